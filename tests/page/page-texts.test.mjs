// Texts of the page's own markup in the UI language: what the dialogs and views show once drawn.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { freshPage } from './page-markup.mjs';
import { languageState } from '../../page/documents/language.js';
import { _renderProjectSnapshotHistory } from '../../page/documents/snapshots.js';
import { _qdRenderProjectFiles, quendelProjectState } from '../../page/quendel/project.js';

test('the snapshot dialog says there are no snapshots yet', async () => {
  for (const [lang, text] of [['en', 'No snapshots yet.'], ['de', 'Noch keine Snapshots.']]) {
    const doc = freshPage();
    languageState.currentLanguage = lang;
    await _renderProjectSnapshotHistory();
    const empty = doc.getElementById('project-snapshot-empty');
    assert.ok(empty, 'the dialog has the line');
    assert.equal(empty.hidden, false, lang);
    assert.equal(empty.textContent, text, lang);
    assert.equal(empty.closest('dialog').id, 'project-snapshot-dialog');
  }
  languageState.currentLanguage = 'en';
});

test('the Quendel project tree draws its folder and file icons from the page\'s symbol sheet, not as emoji', () => {
  const doc = freshPage();
  quendelProjectState._qdProjectData = { name: 'demo', files: [{ name: 'main.qd', path: 'main.qd', type: 'file' }], _projPath: '/w/demo.proj' };
  _qdRenderProjectFiles();
  const icons = [...doc.querySelectorAll('#qd-project-files .expert-project-icon')];
  assert.equal(icons.length, 2);
  for (const icon of icons) {
    assert.equal(icon.textContent, '', 'no character to draw');
    const symbol = icon.querySelector('svg use').getAttribute('href');
    assert.ok(doc.querySelector(`symbol${symbol}`), `${symbol} is in the symbol sheet`);
  }
  assert.deepEqual(icons.map((i) => i.querySelector('use').getAttribute('href')), ['#icon-folder', '#icon-file']);
  quendelProjectState._qdProjectData = null;
});
