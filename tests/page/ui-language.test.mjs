// The UI language at start-up and on change, on a page in a window.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import './page-loaded.mjs';
import { pageDir } from '../support/paths.mjs';
import { hostBridge } from './host-stand-in.mjs';
import { bridgeState } from '../../page/bridge.js';
import { t } from '../../page/core/i18n/lookup.js';
import { editorModesState } from '../../page/documents/editor-modes.js';
import { currentLanguage } from '../../page/documents/language.js';
import { applySavedLanguage, handleLanguageChange } from '../../page/shell/i18n.js';

// The window as the page's modules left it when they loaded.
const loaded = { lang: document.documentElement.lang, stored: localStorage.length };

test('the stored language decides the language at start-up, and nothing is written back', async () => {
  const cases = [[null, 'en'], ['', 'en'], ['de', 'de'], ['hu', 'hu'], ['fr', 'hu'], ['EN', 'hu']];
  for (const [stored, lang] of cases) {
    localStorage.clear();
    document.body.replaceChildren();
    if (stored !== null) localStorage.setItem('c64-block-language', stored);
    const select = document.createElement('select');
    select.id = 'language-select';
    for (const code of ['hu', 'en', 'es', 'de', 'nl']) select.append(new Option(code, code));
    document.body.append(select);
    applySavedLanguage();
    assert.equal(currentLanguage, lang, `stored ${stored}`);
    assert.equal(document.documentElement.lang, lang);
    assert.equal(select.value, lang);
    assert.equal(localStorage.getItem('c64-block-language'), stored, 'storage left as it was');
  }
});

test('a language change stores the language, redraws and saves the settings', async () => {
  localStorage.clear();
  editorModesState.expertMode = false;
  const host = hostBridge({ saveUiSettingsGlobal: undefined });
  bridgeState.electronAPI = host.api;
  const doc = document;
  doc.body.innerHTML = `<select id="language-select"><option value="de">Deutsch</option><option value="xx">?</option></select>
    <span id="menu-file-label"></span><div id="program-list"></div><div id="expert-project-tree"></div>`;
  const select = doc.getElementById('language-select');
  const text = (id) => doc.getElementById(id).textContent;
  // what a change redraws (a translated label, the block list, the expert project tree) and the settings saves
  const redrawn = () => {
    const out = [text('menu-file-label'), text('program-list'), text('expert-project-tree'), host.calls.length];
    for (const id of ['menu-file-label', 'program-list', 'expert-project-tree']) doc.getElementById(id).textContent = '';
    host.calls.length = 0;
    return out;
  };

  select.value = 'de';
  handleLanguageChange();
  assert.equal(currentLanguage, 'de');
  assert.equal(localStorage.getItem('c64-block-language'), 'de');
  assert.equal(doc.documentElement.lang, 'de');
  assert.deepEqual(redrawn(), [t('menuFile'), t('emptyState'), '', 1]);

  editorModesState.expertMode = true;
  select.value = 'xx';
  handleLanguageChange();
  assert.equal(currentLanguage, 'hu');
  assert.equal(localStorage.getItem('c64-block-language'), 'hu');
  assert.deepEqual(redrawn(), [t('menuFile'), t('emptyState'), t('projClickToOpen').replace(/\n/g, ''), 1]);
});

test('loading the scripts changes neither the language attribute nor the storage', async () => {
  const markupLang = /<html[^>]*\blang="([^"]*)"/.exec(readFileSync(path.join(pageDir, 'index.html'), 'utf8'))[1];
  assert.equal(loaded.lang, markupLang);
  assert.equal(loaded.stored, 0);
});
