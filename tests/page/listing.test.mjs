// The assembly listing view: texts of layout lines, numbering, block ranges, colouring, marking.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installDom } from '../support/dom.mjs';
// Every module of the page, as it loads before its start-up: each hands the others what it provides
// (the page's program as the assembler's input, the views a redraw of the listing draws).
import '../../page/modules.js';
import * as core from '../../page/core/index.js';
import { assembleProgramToPrg } from '../../page/core/index.js';
import {
  applyAsmHighlight, chunkBytes, renderAsmOutput, scrollAsmOutputToLine, withAsmLineNumbers,
} from '../../page/editor/listing.js';
import { BlockRanges, asmBlockRanges, asmDisplayText, asmPlainText } from '../../page/model/blocks.js';
import { toHost } from '../support/host-values.mjs';
import { blocks, tass, useProgram } from './asm-tools.mjs';

const { document } = installDom({ markup: true });
const B = blocks(core);
const el = () => document.getElementById('asm-output');
const render = (list) => { useProgram(list); renderAsmOutput(); return asmPlainText.split('\n'); };

test('a small program: addresses, bytes, ranges, and 64tass rebuilds the same bytes from the listing', () => {
  const top = B.label('top');
  const byte = B.make('BYTE', { rawOperand: Array.from({ length: 17 }, (_, i) => String(i + 1)).join(', '), base: 'dec' });
  const list = [B.org('1000'), top, B.raw('LDA', 'immediate', '01'), B.anon('-'), B.raw('BNE', 'relative', 'top'), byte,
    B.make('WORD', { rawOperand: '03E8, 07D0', base: 'hex' }), B.make('FILL', { rawOperand: '16, $FF' }), B.raw('RTS', 'implied')];
  const lines = render(list);
  assert.deepEqual(lines.slice(0, 5), ['* = $1000', 'top:  ; $1000', '    LDA #$01', '-  ; $1002', '    BNE top']);
  const bytesLines = lines.filter((l) => l.startsWith('    .byte '));
  assert.deepEqual(bytesLines.map((l) => l.split(', ').length), [8, 8, 1]);
  assert.ok(lines.includes('    .word $03E8, $07D0'));
  assert.ok(lines.includes('    .fill 16, $FF'));
  assert.deepEqual(toHost(asmBlockRanges.get(byte.id)), { firstLine: 5, lastLine: 7 });
  assert.deepEqual(toHost(asmBlockRanges.get(top.id)), { firstLine: 1, lastLine: 1 });
  const ours = toHost(assembleProgramToPrg());
  assert.equal(ours.error, undefined);
  assert.deepEqual(ours.bytes, tass(asmPlainText + '\n'));
});

test('an operand error keeps its line with the warning; the listing goes on', () => {
  const bad = B.raw('LDA', 'immediate', '1FF');
  const lines = render([B.org('1000'), bad, B.raw('RTS', 'implied')]);
  assert.match(lines[1], /^ {4}LDA #\$1FF ; WARNING: \S/);
  assert.equal(lines[2], '    RTS');
  const html = el().innerHTML;
  assert.match(html, /<span class="asm-tok-lineno">002 \| <\/span> {4}<span class="asm-tok-mnemonic">LDA<\/span>/);
  assert.match(html, /<span class="asm-tok-comment"> ; WARNING: /);
});

test('empty program, numbering width, remote data sorted after the code', () => {
  render([]);
  assert.equal(asmDisplayText, '001 | *= $0801\n002 | ; The C64 assembly source will appear here');
  const numbered = (n) => withAsmLineNumbers(Array(n).fill('x').join('\n')).split('\n');
  assert.deepEqual([numbered(999)[0], numbered(999)[998]], ['001 | x', '999 | x']);
  assert.deepEqual([numbered(1000)[0], numbered(1000)[999]], ['0001 | x', '1000 | x']);
  const lines = render([B.org('0810'), B.make('DATA', { rawOperand: '01, 02', dataAddress: 'C000', base: 'hex' }),
    B.make('TEXT', { rawOperand: 'Hi', textX: 0, textY: 0, textCharset: 'lower' }), B.raw('RTS', 'implied')]);
  const at = lines.indexOf('; Remote memory data');
  assert.ok(at > 0);
  assert.equal(lines[at - 1], '');
  const rest = lines.slice(at + 2);
  assert.equal(rest[0], 'text_03:');
  assert.deepEqual(rest.slice(2, 4), ['    ; $0400', '    .byte $48, $09']);
  assert.deepEqual(rest.slice(4), ['data_02:', '    ; .data 01, 02 -> $C000', '    ; $C000', '    .byte $01, $02']);
});

test('marking a block and a line; user text reaches the view as text', () => {
  const note = B.make('COMMENT', { rawOperand: '<b>x</b> & y' });
  const nop = B.raw('NOP', 'implied');
  render([B.org('1000'), note, nop]);
  assert.ok(el().innerHTML.includes('&lt;b&gt;x&lt;/b&gt; &amp; y'));
  assert.equal(el().querySelector('b'), null);
  applyAsmHighlight(nop.id);
  const marked = [...el().querySelectorAll('.asm-line-highlight')].map((m) => m.textContent);
  assert.deepEqual(marked, ['003 |     NOP']);
  assert.equal(el().textContent, asmDisplayText);
  scrollAsmOutputToLine(2);
  assert.deepEqual([...el().querySelectorAll('.asm-line-highlight')].map((m) => m.textContent), ['002 | ; <b>x</b> & y']);
  scrollAsmOutputToLine(0);
  applyAsmHighlight('no-such-block');
  assert.equal(el().querySelectorAll('.asm-line-highlight').length, 1);
  assert.deepEqual(toHost(chunkBytes([1, 2, 3, 4, 5], 2)), [[1, 2], [3, 4], [5]]);
  assert.deepEqual(toHost(chunkBytes([], 4)), []);
});

test('an INVOKE shares its range with the expanded body', () => {
  const inv = B.make('INVOKE', { invokeMacroName: 'm' });
  const lines = render([B.org('1000'), B.make('MACRO', { macroName: 'm', rawOperand: 'm' }), B.raw('INX', 'implied'),
    B.raw('INY', 'implied'), B.raw('NOP', 'implied'), B.make('ENDM'), inv]);
  const r = toHost(asmBlockRanges.get(inv.id));
  assert.deepEqual(lines.slice(r.firstLine, r.lastLine + 1), ['; .invoke m', '    INX', '    INY', '    NOP']);
});

test('texts of built-in kinds', () => {
  const sid = B.make('SID', { sidFileName: 'tune.sid', sidLoadAddress: 0x1000, sidInitAddress: 0x1000, sidPlayAddress: 0x1003,
    sidBytes: [1, 2, 3], sidCustomAddress: '2000' });
  const cases = [
    [B.make('LOOP', { loopCount: '', loopLabel: 'loop' }), '    LDX #$0A\nloop:'],
    [B.make('ALIGN', { rawOperand: '256', base: 'dec' }), '; .align 256 → $0900 (238 bytes)'],
    [sid, '; .sid "tune.sid" @ $2000 [relocated]  init:$2000  play:$2003  (3 bytes)'],
    [B.make('PUSH', { pushRegs: 'AXY' }), '    PHA\n    TXA\n    PHA\n    TYA\n    PHA'],
    [B.make('PULL', { pullRegs: 'AX' }), '    PLA\n    TAX\n    PLA'],
    [B.make('MEMSET', { memsetDst: '$0400', memsetValue: '20', memsetSize: '3E8' }), '; .memset addr=$0400, value=$20, size=$03E8'],
    [B.make('INCBIN'), '; .incbin "?" @ $0812 (no file loaded)'],
  ];
  const petscii = B.make('PETSCII', { rawOperand: 'HI', petsciiAddress: 'C000', petsciiNullTerminated: true, petsciiCharset: 'upper' });
  const remote = render([B.org('0812'), petscii]);
  assert.deepEqual(remote.slice(remote.indexOf('petscii_02:')), ['petscii_02:', '    ; .petscii "HI", null -> $C000',
    '    ; $C000', '    .byte $48, $49', '    ; $C002', '    .byte 00  ; null terminator']);
  for (const [block, want] of cases) {
    const lines = render([B.org('0812'), block]);
    assert.equal(lines.slice(1).join('\n'), want, block.mnemonic);
  }
});

test('a BYTE list reads as its block is now on every redraw: a label it names at its new address, its numbers in its base', () => {
  const bytes = (list) => render(list).filter((l) => l.startsWith('    .byte ')).join(' / ');
  // origin, list, base, expected .byte lines; each list is drawn twice in turn
  const cases = [
    ['1000', 'top+1', 'hex', '    .byte $01'],
    ['1010', 'top+1', 'hex', '    .byte $11'],
    ['1000', '10, 20', 'dec', '    .byte $0A, $14'],
    ['1000', '10, 20', 'hex', '    .byte $10, $20'],
  ];
  for (let round = 0; round < 2; round++) {
    for (const [origin, raw, base, want] of cases) {
      assert.equal(bytes([B.org(origin), B.label('top'), B.make('BYTE', { rawOperand: raw, base })]), want, `${raw} (${base}) at $${origin}`);
    }
  }
});

test('block ranges: runs of one block joined, a block seen again extended, the same with the index made early or full', () => {
  const runs = [['a', 0, 1], ['a', 2, 2], ['b', 3, 5], ['a', 6, 6], ['c', 7, 7]];
  const want = { a: { firstLine: 0, lastLine: 6 }, b: { firstLine: 3, lastLine: 5 }, c: { firstLine: 7, lastLine: 7 } };
  // the index made at a look-up halfway, and capacities too small for the runs
  for (const [capacity, lookAt] of [[5, -1], [5, 2], [2, -1], [0, -1]]) {
    const ranges = new BlockRanges(capacity);
    runs.forEach(([key, first, last], k) => { ranges.addLines(key, first, last); if (k === lookAt) ranges.get('a'); });
    assert.deepEqual(Object.fromEntries(ranges), want, `capacity ${capacity}, looked at ${lookAt}`);
    assert.equal(ranges.get('d'), undefined);
  }
});

test('an assembly error is tagged with the listing line of its block', () => {
  const bad = B.raw('LDA', 'absolute', 'nowhere');
  const lines = render([B.org('1000'), B.raw('NOP', 'implied'), B.raw('NOP', 'implied'), bad, B.raw('RTS', 'implied')]);
  const result = toHost(assembleProgramToPrg());
  const first = asmBlockRanges.get(bad.id).firstLine;
  assert.ok(lines[first].includes('nowhere'));
  assert.ok(result.errors.some((e) => e.asmLine === first + 1 && e.text.startsWith(`[L${String(first + 1).padStart(3, '0')}]`)), JSON.stringify(result.errors));
});
