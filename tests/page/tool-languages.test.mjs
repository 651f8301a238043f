// Tools built when first opened read in the UI language chosen before: the page's translation
// pass ran before they existed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { freshPage } from './page-markup.mjs';
import { languageState } from '../../page/documents/language.js';
import { setupSidEditor } from '../../page/sound/tracker.js';
import { applyTranslations } from '../../page/shell/translate.js';
import { handleLanguageChange } from '../../page/shell/i18n.js';
import { modeText } from '../../page/core/index.js';
import { _fillCategorySelect } from '../../page/editor/palette-extras.js';
import { syncAddressingModes, syncMnemonicMenu } from '../../page/editor/palette.js';

test('the SID editor opened first in German lists chord types, play modes and arpeggio directions in German', () => {
  const doc = freshPage();
  languageState.currentLanguage = 'de';
  applyTranslations();
  setupSidEditor();
  doc.getElementById('sid-editor-btn').click();
  const options = (id) => [...doc.getElementById(id).options].map((o) => o.textContent);
  const chords = [...doc.getElementById('sid-chord-type').options];
  assert.equal(chords.length, 16);
  assert.deepEqual(chords.slice(0, 3).map((o) => o.textContent), ['Dur', 'Moll', 'Vermindert']);
  assert.deepEqual(chords.filter((o) => o.textContent === o.value).map((o) => o.value), [], 'no raw values');
  assert.deepEqual(options('sid-play-mode'), ['Pattern', 'Alle']);
  assert.deepEqual(options('sid-arp-direction'), ['Auf', 'Ab', 'Auf/ab']);
  languageState.currentLanguage = 'en';
});

test('the palette names the addressing modes in the language switched to, keeping the chosen mode', () => {
  const doc = freshPage();
  _fillCategorySelect();
  doc.getElementById('category-select').value = 'Adatmozgas';
  syncMnemonicMenu();
  doc.getElementById('mnemonic-select').value = 'LDA';
  syncAddressingModes();
  const select = doc.getElementById('addressing-select');
  select.value = 'zeroPage';
  const language = doc.getElementById('language-select');
  for (const [lang, zeroPage] of [['de', 'Zeropage'], ['nl', 'Nulpagina'], ['en', 'Zero page']]) {
    language.value = lang;
    handleLanguageChange();
    assert.equal(select.value, 'zeroPage', lang);
    assert.equal(select.selectedOptions[0].textContent, zeroPage, lang);
    assert.deepEqual([...select.options].map((o) => o.textContent), [...select.options].map((o) => modeText(o.value, 'label')), lang);
  }
});
