// A language switch leaves no English text on the page: after switching to each language, no text,
// tooltip, label or placeholder outside the hidden panels equals an English table text that the
// language translates differently.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startPage } from './page-start.mjs';
import { translations } from '../../page/core/index.js';
import { currentLanguage } from '../../page/documents/language.js';
import { SHELL_TEXT_WRITES } from '../../page/shell/translate.js';

await startPage();

// Texts shown on the page: [where, text] of text nodes and of title, aria-label and placeholder.
function shownTexts(doc) {
  const out = [];
  const hidden = (el) => !!el.closest('[hidden], script, style, template');
  const walker = doc.createTreeWalker(doc.body, 4 /* text nodes */);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const el = n.parentElement;
    if (!hidden(el)) out.push([el.id || el.className || el.tagName, n.textContent.trim()]);
  }
  for (const el of doc.querySelectorAll('[title], [aria-label], [placeholder]')) {
    if (hidden(el)) continue;
    for (const a of ['title', 'aria-label', 'placeholder']) {
      if (el.hasAttribute(a)) out.push([`${a} of ${el.id || el.className}`, el.getAttribute(a).trim()]);
    }
  }
  return out;
}

test('after a switch to each language no English text of the tables is left on the page', async () => {
  const doc = document;
  const en = translations.en;
  const left = [];
  for (const lang of ['hu', 'es', 'de', 'nl', 'en']) {
    const select = doc.getElementById('language-select');
    select.value = lang;
    select.dispatchEvent(new Event('change'));
    assert.equal(currentLanguage, lang);
    if (lang === 'en') break;
    const table = translations[lang];
    const english = new Map();
    for (const [key, text] of Object.entries(en)) {
      if (typeof text === 'string' && text.trim() && table[key] !== text) english.set(text.trim(), key);
    }
    for (const [where, text] of shownTexts(doc)) {
      if (english.has(text)) left.push(`${lang}: ${where} shows "${text}" (${english.get(text)})`);
    }
  }
  assert.deepEqual(left, []);
});

test('switching back to English shows every table-1 text in English again', async () => {
  const doc = document;
  const select = doc.getElementById('language-select');
  for (const lang of ['nl', 'en']) {
    select.value = lang;
    select.dispatchEvent(new Event('change'));
  }
  for (const [selector, key] of SHELL_TEXT_WRITES) {
    for (const el of doc.querySelectorAll(selector)) assert.equal(el.textContent, translations.en[key], selector);
  }
});
