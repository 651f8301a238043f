// Memory usage in the page: the panel, the overlap badge and the strip.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installDom } from '../support/dom.mjs';
// Every module of the page, as it loads before its start-up: each hands the others what it provides
// (the page's program as the assembler's input).
import '../../page/modules.js';
import * as core from '../../page/core/index.js';
import { t, translations } from '../../page/core/index.js';
import { renderMemoryMap } from '../../page/asm/memory-map.js';
import { languageState } from '../../page/documents/language.js';
import { addElements } from './page-elements.mjs';
import { blocks, useProgram } from './asm-tools.mjs';

const { document: doc } = installDom();
const B = blocks(core);
const elements = () => addElements({ 'memory-strip-top': 'div', 'memory-overlap-badge': 'div', 'memory-strip': 'div', 'memory-map': 'div' });

test('panel, badge and strip in the page', () => {
  elements();
  useProgram([B.org('D01E'), B.ins('NOP'), B.ins('NOP'), B.ins('NOP'),
    B.make('RAWTEXT', { rawOperand: '<b>', rawTextAddress: 'D020' })]);
  renderMemoryMap();
  const badge = doc.getElementById('memory-overlap-badge');
  assert.deepEqual([badge.hidden, badge.textContent], [false, '\u26A0 1 overlap found']);
  const entries = [...doc.querySelectorAll('#memory-map details')];
  assert.equal(entries.length, 14);
  assert.match(entries[0].textContent, /^\u26A0\uFE0F Memory overlap 1 overlap found.*Warning: regions overlap!\$D020\u2013\$D020 \(1 byte\) Code \$D01E\u2013\$D020 \u2194 RAWTEXT "<b>" -> \$D020$/);
  const vic = entries[7];
  assert.equal(vic.open, true);
  assert.match(vic.textContent, /^VIC-II \$D000 - \$D3FF 5 byte used/);
  assert.match(vic.textContent, /Used range: \$D01E - \$D022 \(5 byte\)/);
  assert.match(vic.textContent, /The program overlaps this sensitive range\.$/);
  assert.equal(doc.querySelectorAll('#memory-map b').length, 0, 'document texts stay text');
  const free = entries[6];
  assert.deepEqual([free.open, free.querySelector('summary').textContent], [false, 'Free RAM $C000 - $CFFF Free RAM']);
  assert.match(entries[5].textContent, /BASIC ROM.*No usage in this segment\./);
  const strip = doc.getElementById('memory-strip');
  assert.equal(strip.innerHTML, doc.getElementById('memory-strip-top').innerHTML);
  assert.equal(strip.querySelectorAll('.memory-strip__segment').length, 13);
  assert.equal(strip.querySelector('.memory-strip__collision').getAttribute('title'),
    '\u26A0 1 byte overlap: Code $D01E\u2013$D020 \u2194 RAWTEXT "<b>" -> $D020');
  assert.match(strip.querySelector('.memory-strip__collision').getAttribute('style'), /width:0\.2%/);
  useProgram([]);
  renderMemoryMap();
  assert.equal(badge.hidden, true);
  assert.equal(strip.querySelector('.memory-strip__collisions'), null);
});

test('a redraw after an edit shows the edit: changed overlaps, the language, an unchanged map kept as drawn', () => {
  elements();
  const text = (s, at) => B.make('RAWTEXT', { rawOperand: s, rawTextAddress: at });
  const list = [B.org('C000'), text('AB', 'C000'), text('XYZ', 'C001'), text('Q', 'C100'), text('R', 'C100')];
  const titles = () => [...doc.querySelectorAll('#memory-strip .memory-strip__collision')].map((e) => e.getAttribute('title'));
  const rows = () => [...doc.querySelectorAll('#memory-map .memory-map__overlaps li')].map((e) => e.textContent);
  useProgram(list);
  renderMemoryMap();
  assert.deepEqual(rows(), ['$C001\u2013$C001 (1 byte) RAWTEXT "AB" -> $C000 \u2194 RAWTEXT "XYZ" -> $C001',
    '$C100\u2013$C100 (1 byte) RAWTEXT "Q" -> $C100 \u2194 RAWTEXT "R" -> $C100']);
  // An entry the user folded stays folded while the map does not change.
  doc.querySelector('#memory-map details').open = false;
  renderMemoryMap();
  assert.equal(doc.querySelector('#memory-map details').open, false);
  list[3].rawOperand = 'QQ';
  list[2].rawTextAddress = 'C002';
  renderMemoryMap();
  assert.deepEqual(rows(), ['$C100\u2013$C100 (1 byte) RAWTEXT "QQ" -> $C100 \u2194 RAWTEXT "R" -> $C100']);
  assert.equal(doc.querySelector('#memory-map details').open, true);
  languageState.currentLanguage = 'de';
  renderMemoryMap();
  assert.deepEqual(titles(), [`\u26A0 1 ${t('memoryOverlapBytes')}: RAWTEXT "QQ" -> $C100 \u2194 RAWTEXT "R" -> $C100`]);
  assert.notEqual(t('memoryOverlapBytes'), translations.en.memoryOverlapBytes);
  languageState.currentLanguage = 'en';
});

test('overlaps whose bytes meet or touch draw as one mark and one row; the badge still counts every overlap', () => {
  elements();
  const text = (s, at) => B.make('RAWTEXT', { rawOperand: s, rawTextAddress: at });
  // $C000-$C003, $C002-$C005 and $C004-$C007 give overlaps $C002-$C003 and $C004-$C005 (touching: one run);
  // $C100 twice gives a run of its own.
  useProgram([B.org('C000'), text('ABCD', 'C000'), text('EFGH', 'C002'), text('IJKL', 'C004'), text('Q', 'C100'), text('R', 'C100')]);
  renderMemoryMap();
  assert.equal(doc.getElementById('memory-overlap-badge').textContent, '\u26A0 3 overlaps found');
  const rows = [...doc.querySelectorAll('#memory-map .memory-map__overlaps li')].map((e) => e.textContent);
  assert.deepEqual(rows, [
    '$C002\u2013$C005 (4 byte) RAWTEXT "ABCD" -> $C000 \u2194 RAWTEXT "EFGH" -> $C002 \u2026 (2 overlaps found)',
    '$C100\u2013$C100 (1 byte) RAWTEXT "Q" -> $C100 \u2194 RAWTEXT "R" -> $C100']);
  const marks = [...doc.querySelectorAll('#memory-strip .memory-strip__collision')];
  assert.deepEqual(marks.map((m) => m.getAttribute('title')), [
    '\u26A0 4 byte overlap: RAWTEXT "ABCD" -> $C000 \u2194 RAWTEXT "EFGH" -> $C002 \u2026 (2 overlaps found)',
    '\u26A0 1 byte overlap: RAWTEXT "Q" -> $C100 \u2194 RAWTEXT "R" -> $C100']);
});
