// Texts of the page's own markup in the UI language: what the dialogs and views show once drawn.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { freshPage } from './page-markup.mjs';
import { languageState } from '../../page/documents/language.js';
import { _renderProjectSnapshotHistory } from '../../page/documents/snapshots.js';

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
