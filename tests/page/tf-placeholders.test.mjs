// Every `tf` call fills exactly the placeholders of its text: a name the text lacks is a value
// that never shows, a placeholder the call leaves out shows as "{name}" to the user.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { translations, tf, useLanguageOf } from '../../page/core/index.js';
import { pageScriptTexts } from '../../tools/page-globals.mjs';

// The object literal that starts at text[open] ("{"), up to its matching "}".
function literalAt(text, open) {
  let depth = 0;
  let quote = null;
  for (let i = open; i < text.length; i++) {
    const c = text[i];
    if (quote) {
      if (c === '\\') i++;
      else if (c === quote) quote = null;
      continue;
    }
    if (c === "'" || c === '"' || c === '`') quote = c;
    else if (c === '{' || c === '(' || c === '[') depth++;
    else if (c === '}' || c === ')' || c === ']') {
      depth--;
      if (depth === 0) return text.slice(open + 1, i);
    }
  }
  return null;
}

// The top-level property names of an object literal's body (`a: x, b, c: f(1, 2)`).
function topLevelKeys(body) {
  const keys = [];
  let depth = 0;
  let quote = null;
  let start = 0;
  const take = (part) => {
    const m = /^\s*([A-Za-z_$][\w$]*)\s*(?::|$)/.exec(part);
    if (m) keys.push(m[1]);
  };
  for (let i = 0; i < body.length; i++) {
    const c = body[i];
    if (quote) {
      if (c === '\\') i++;
      else if (c === quote) quote = null;
      continue;
    }
    if (c === "'" || c === '"' || c === '`') quote = c;
    else if ('{(['.includes(c)) depth++;
    else if ('})]'.includes(c)) depth--;
    else if (c === ',' && depth === 0) { take(body.slice(start, i)); start = i + 1; }
  }
  take(body.slice(start));
  return keys;
}

/** [{ script, key, names }] for every tf call with a literal key and a literal values object. */
function tfCalls() {
  const out = [];
  for (const { name: script, text } of pageScriptTexts()) {
    for (const m of text.matchAll(/\btf\(\s*'([A-Za-z0-9_]+)'\s*,\s*\{/g)) {
      const body = literalAt(text, m.index + m[0].length - 1);
      if (body !== null) out.push({ script, key: m[1], names: topLevelKeys(body) });
    }
  }
  return out;
}

test('every tf call gives exactly the placeholders its text holds, in every language', () => {
  const calls = tfCalls();
  assert.ok(calls.length > 20, `found ${calls.length} tf calls`);
  const wrong = [];
  for (const { script, key, names } of calls) {
    for (const lang of ['hu', 'en', 'es', 'de', 'nl']) {
      const text = translations[lang][key];
      if (typeof text !== 'string') { wrong.push(`${script}: ${key} has no ${lang} text`); continue; }
      const holes = [...new Set([...text.matchAll(/\{([A-Za-z]+)\}/g)].map((m) => m[1]))].sort();
      const given = [...new Set(names)].sort();
      if (holes.join() !== given.join()) wrong.push(`${script}: ${key} (${lang}) holds {${holes}} but the call gives {${given}}`);
    }
  }
  assert.deepEqual(wrong, []);
});

test('the data-below-the-SYS-line error names both addresses, in every language', () => {
  for (const lang of ['hu', 'en', 'es', 'de', 'nl']) {
    useLanguageOf(() => lang);
    const text = tf('basicStubDataBelowCode', { addr: '$0805', text: '$080D' });
    assert.match(text, /\$0805/, lang);
    assert.match(text, /\$080D/, lang);
    assert.doesNotMatch(text, /\{/, lang);
  }
});
