// Translation lookup (t, tf) and the language it follows, in plain node.
import { test } from 'node:test';
import assert from 'node:assert/strict';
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

test('the language of the documents layer leads the lookup without the window around it', () => {
  // plain node: no page, no shell, no storage
  const texts = [t('themeToggle')];
  for (const code of ['de', 'nl', 'fr', 'en']) texts.push([chooseLanguage(code), t('themeToggle')]);
  assert.deepEqual(texts, ['Toggle theme', ['de', 'Design wechseln'], ['nl', 'Thema wisselen'], ['hu', 'Téma váltása'],
    ['en', 'Toggle theme']]);
});
