// Invariants of the translation tables, over every translation file of the core (page/core/i18n):
// the five languages hold the same keys (flat and nested), no text is empty, every language uses
// the same {placeholders} per key, and only the texts meant as markup hold markup.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pageDir } from '../support/paths.mjs';
import { translations } from '../../page/core/index.js';

const i18nFiles = fs.readdirSync(path.join(pageDir, 'core', 'i18n')).sort();
const LANGUAGES = ['hu', 'en', 'es', 'de', 'nl'];
const PLACEHOLDER_NAMES = new Set(['addr', 'aside', 'base', 'boundary', 'ch', 'count', 'directive', 'error', 'fmt', 'index', 'label',
  'max', 'min', 'mnemonic', 'mode', 'name', 'n', 'offset', 'off', 'operand', 'op', 'path', 'per', 'regs', 'size',
  's', 'text', 'value']);
const MARKUP_KEYS = new Set(['autoSwitchedC000', 'autoSwitchedToC000FreeRamBrSpanStyleColo', 'basicStubInfo',
  'runHintNoBasic', 'runHintFixAddr', 'runHintSys']);
const MARKUP_RE = /<\/?(a|b|i|u|em|strong|span|div|br|p|code|kbd|small|ul|ol|li|img|button|script|style|iframe)\b[^<>]*>/i;

// Every text of one language as [path, text]; nested tables give "table.key" paths.
function entries(table) {
  const out = [];
  for (const [key, value] of Object.entries(table)) {
    if (value !== null && typeof value === 'object') {
      for (const [sub, text] of Object.entries(value)) out.push([`${key}.${sub}`, text]);
    } else {
      out.push([key, value]);
    }
  }
  return out;
}

const placeholders = (text) => [...new Set(text.match(/\{[A-Za-z]+\}/g) || [])].sort();

test('the core loads every feature table beside the root table', () => {
  const list = fs.readFileSync(path.join(pageDir, 'core', 'i18n', 'tables.js'), 'utf8');
  const tables = i18nFiles.filter((f) => !['translations.js', 'lookup.js', 'tables.js'].includes(f));
  assert.ok(tables.length > 1, i18nFiles.join(', '));
  assert.deepEqual(tables.filter((f) => !list.includes(`import './${f}';`)), [], 'tables page/core/i18n/tables.js does not import');
});

test('the five languages, in their order', () => {
  assert.deepEqual(Object.keys(translations), LANGUAGES);
});

test('every language holds the same keys, flat and nested', () => {
  const english = entries(translations.en).map(([k]) => k).sort();
  for (const lang of LANGUAGES) {
    const keys = entries(translations[lang]).map(([k]) => k).sort();
    const missing = english.filter((k) => !keys.includes(k));
    const extra = keys.filter((k) => !english.includes(k));
    assert.deepEqual({ missing, extra }, { missing: [], extra: [] }, `keys of "${lang}" against "en"`);
  }
});

test('keys are identifiers and every text is a non-empty string', () => {
  for (const lang of LANGUAGES) {
    for (const [key, text] of entries(translations[lang])) {
      assert.match(key, /^[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)?$/, `${lang} ${key}`);
      assert.equal(typeof text, 'string', `${lang} ${key} is text`);
      assert.notEqual(text.trim(), '', `${lang} ${key} is empty`);
    }
  }
});

test('every language uses the same placeholders per key, from the known names', () => {
  const english = new Map(entries(translations.en));
  for (const lang of LANGUAGES) {
    for (const [key, text] of entries(translations[lang])) {
      assert.deepEqual(placeholders(text), placeholders(english.get(key) ?? ''), `placeholders of ${lang} ${key}`);
      for (const p of placeholders(text)) {
        assert.ok(PLACEHOLDER_NAMES.has(p.slice(1, -1)), `${lang} ${key} uses the unknown placeholder ${p}`);
      }
    }
  }
});

test('only the texts meant as markup hold markup', () => {
  for (const lang of LANGUAGES) {
    for (const [key, text] of entries(translations[lang])) {
      if (!MARKUP_KEYS.has(key)) assert.doesNotMatch(text, MARKUP_RE, `${lang} ${key} holds markup`);
    }
  }
});

test('memory segments and palette categories', () => {
  for (const lang of LANGUAGES) {
    assert.equal(Object.keys(translations[lang].memorySegments).length, 26, lang);
    assert.equal(Object.keys(translations[lang].categoryNames).length, 11, lang);
  }
  assert.equal(translations.en.memorySegments.basicRamLabel, 'BASIC / user RAM');
  assert.equal(translations.en.memorySegments.cia2Note, 'I/O, serial bus and banking.');
  assert.equal(translations.en.categoryNames.ShiftEsRotate, 'Shift and rotate');
  assert.equal(translations.hu.categoryNames.Illegalis, 'Illegális opkódok');
});
