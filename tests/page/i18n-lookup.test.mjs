// Translation lookup (t, tf) and the UI language at start-up and on change.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { loadPage, pageDir } from './load-page.mjs';
import { hostBridge } from './host-stand-in.mjs';
import { chooseLanguage, currentLanguage, languageState } from '../../page/documents/language.js';
import { t, tf } from '../../page/core/i18n/lookup.js';
import { translations } from '../../page/core/i18n/translations.js';

/** Adds the test's own keys to the tables (once; the same values each time). */
function useTestTables() {
  Object.assign(translations.hu, { onlyHu: 'csak magyar', both: 'mindkettő', sprite: 'Sprite {n}', blank: '' });
  Object.assign(translations.en, { both: 'both', sprite: 'Sprite {n}', twice: '{path} and {path}' });
  Object.assign(translations.de, { sprite: 'Sprite-Nr. {n}' });
}

test('t falls back to English, then Hungarian, then the key', () => {
  useTestTables();
  assert.equal(currentLanguage, 'en');
  const cases = [
    // language, key, text
    ['de', 'sprite', 'Sprite-Nr. {n}'], ['de', 'both', 'both'], ['de', 'onlyHu', 'csak magyar'],
    ['de', 'nowhere', 'nowhere'], ['hu', 'both', 'mindkettő'], ['en', 'blank', ''],
    ['en', 'toString', 'toString'], ['en', 'memorySegments.stackLabel', 'memorySegments.stackLabel'],
  ];
  try {
    for (const [lang, key, text] of cases) {
      languageState.currentLanguage = lang;
      assert.equal(t(key), text, `${lang} ${key}`);
    }
  } finally {
    languageState.currentLanguage = 'en';
  }
});

test('tf replaces named placeholders one name after the other', () => {
  useTestTables();
  const cases = [
    ['sprite', { n: 3 }, 'Sprite 3'],
    ['sprite', undefined, 'Sprite {n}'],
    ['sprite', { x: 1 }, 'Sprite {n}'],
    ['twice', { path: 'a.prg' }, 'a.prg and a.prg'],
    ['twice', { path: '$& {n}', n: 7 }, '$& 7 and $& 7'],
    ['twice', { n: 7, path: '{n}' }, '{n} and {n}'],
    ['Line {n}: {text}', { n: 0, text: '<b>' }, 'Line 0: <b>'],
  ];
  for (const [key, values, text] of cases) assert.equal(tf(key, values), text, `${key} ${JSON.stringify(values)}`);
});

test('the stored language decides the language at start-up, and nothing is written back', async () => {
  const cases = [[null, 'en'], ['', 'en'], ['de', 'de'], ['hu', 'hu'], ['fr', 'hu'], ['EN', 'hu']];
  for (const [stored, lang] of cases) {
    const page = await loadPage({ dom: true });
    if (stored !== null) page.localStorage.setItem('c64-block-language', stored);
    const select = page.document.createElement('select');
    select.id = 'language-select';
    for (const code of ['hu', 'en', 'es', 'de', 'nl']) select.append(new page.Option(code, code));
    page.document.body.append(select);
    page.applySavedLanguage();
    assert.equal(page.currentLanguage, lang, `stored ${stored}`);
    assert.equal(page.document.documentElement.lang, lang);
    assert.equal(select.value, lang);
    assert.equal(page.localStorage.getItem('c64-block-language'), stored, 'storage left as it was');
  }
});

test('a language change stores the language, redraws and saves the settings', async () => {
  const page = await loadPage({ dom: true });
  const host = hostBridge({ saveUiSettingsGlobal: undefined });
  page.electronAPI = host.api;
  const doc = page.document;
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
  page.handleLanguageChange();
  assert.equal(page.currentLanguage, 'de');
  assert.equal(page.localStorage.getItem('c64-block-language'), 'de');
  assert.equal(doc.documentElement.lang, 'de');
  assert.deepEqual(redrawn(), [page.t('menuFile'), page.t('emptyState'), '', 1]);

  page.expertMode = true;
  select.value = 'xx';
  page.handleLanguageChange();
  assert.equal(page.currentLanguage, 'hu');
  assert.equal(page.localStorage.getItem('c64-block-language'), 'hu');
  assert.deepEqual(redrawn(), [page.t('menuFile'), page.t('emptyState'), page.t('projClickToOpen').replace(/\n/g, ''), 1]);
});

test('the language of the documents layer leads the lookup without the window around it', () => {
  // plain node: no page, no shell, no storage
  const texts = [t('themeToggle')];
  for (const code of ['de', 'nl', 'fr', 'en']) texts.push([chooseLanguage(code), t('themeToggle')]);
  assert.deepEqual(texts, ['Toggle theme', ['de', 'Design wechseln'], ['nl', 'Thema wisselen'], ['hu', 'Téma váltása'],
    ['en', 'Toggle theme']]);
});

test('loading the scripts changes neither the language attribute nor the storage', async () => {
  const markupLang = /<html[^>]*\blang="([^"]*)"/.exec(readFileSync(path.join(pageDir, 'index.html'), 'utf8'))[1];
  const page = await loadPage({ dom: true });
  assert.equal(page.document.documentElement.lang, markupLang);
  assert.equal(page.localStorage.length, 0);
});
