// The disassembly view of laid-out programs, checked against the assembled image, and the BASIC
// stub it shows.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installDom } from '../support/dom.mjs';
// Every module of the page, as it loads before its start-up: each hands the others what it provides
// (the page's program as the assembler's input, the expert text's build).
import '../../page/modules.js';
import * as core from '../../page/core/index.js';
import { assembleProgramToPrg, buildBasicSysStub } from '../../page/core/index.js';
import { editorModesState } from '../../page/documents/editor-modes.js';
import {
  _buildDisasmHTML, _expertRenderDisasm, _extractBasicStubSection, _getDisassemblyCodeOrigin, _getGeneratedBasicStubSection,
  renderDisasmOutput,
} from '../../page/editor/output-views.js';
import { program, userMacros } from '../../page/model/blocks.js';
import { toHost } from '../support/host-values.mjs';
import { addElements } from './page-elements.mjs';
import { blocks, useProgram } from './asm-tools.mjs';

const { document: doc } = installDom();
const B = blocks(core);
const hex = (s) => s.split(/\s+/).filter(Boolean).map((h) => parseInt(h, 16));

// ---- the view ----------------------------------------------------------------------------

/** The view's rows as plain text. */
function viewRows(originOverride, stub) {
  const html = _buildDisasmHTML(originOverride, stub);
  return html.split('\n').map((r) => r.replace(/<[^>]*>/g, '').replace(/&quot;/g, '"').replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>').replace(/&amp;/g, '&'));
}

/** address -> byte of every row that shows an address and a hex dump. */
function rowBytes(rows) {
  const mem = new Map();
  for (const r of rows) {
    const m = /^\$([0-9A-F]{4}) {2}((?:[0-9A-F]{2} ?)+)/.exec(r);
    if (!m) continue;
    hex(m[2]).forEach((b, i) => mem.set(parseInt(m[1], 16) + i, b));
  }
  return mem;
}

test('the view shows the assembled bytes at their addresses, in memory order', () => {
  const list = [B.org('C000'), B.label('start'), B.ins('LDA', '#$01'), B.ins('BNE', 'start'),
    B.make('RAWBYTES', { rawOperand: '1,2,3', rawBytesAddress: 'C100' }),
    B.make('BYTE', { rawOperand: '$EA, 10, 20', operand: '$EA, 10, 20' }),
    B.make('STRING', { rawOperand: 'AB', stringAddress: 'C200' }), B.ins('RTS')];
  useProgram(list);
  const prg = toHost(assembleProgramToPrg());
  assert.equal(prg.ok, true);
  const rows = viewRows();
  const load = prg.bytes[0] | (prg.bytes[1] << 8);
  const mem = rowBytes(rows);
  for (const [address, byte] of mem) assert.equal(byte, prg.bytes[2 + address - load], `$${address.toString(16)}`);
  const addresses = rows.map((r) => /^\$([0-9A-F]{4})/.exec(r)).filter(Boolean).map((m) => parseInt(m[1], 16));
  assert.deepEqual(addresses, [...addresses].sort((a, b) => a - b));
  assert.deepEqual(rows.slice(0, 4), ['start:', '$C000  A9 01     LDA  #$01', '$C002  D0 FC     BNE  $C000',
    '$C004  EA 0A 14  BYTE  $EA, 10, 20']);
  // The STRING's code is shown where it runs, its text is not shown at $C200; RAWBYTES lie at $C100.
  assert.ok(!mem.has(0xC200));
  assert.equal(rows.at(-1), '$C100  01 02 03  .BYTE  $01, $02, $03');
});

test('INCBIN rows: 256 bytes shown, the rest counted; not loaded', () => {
  const data = Array.from({ length: 300 }, (_, i) => i & 0xFF);
  useProgram([B.org('C000'), B.make('INCBIN', { incBinFileName: 'pic.bin', incBinBytes: data, incBinAddress: '$2000', validationError: '' })]);
  let rows = viewRows();
  assert.equal(rows.length, 33);
  assert.equal(rows[0], '$2000  00 01 02 03 04 05 06 07  .BYTE  $00, $01, $02, $03, $04, $05, $06, $07');
  assert.equal(rows[32], '; ... 44 more bytes (pic.bin)');
  useProgram([B.org('C000'), B.make('INCBIN', { incBinFileName: 'pic.bin', incBinBytes: [], incBinAddress: '', validationError: '' })]);
  rows = viewRows();
  assert.deepEqual(rows, ['$C000  ; INCBIN "pic.bin" (not loaded)']);
});

test('a DELAY shows its call; the shared routine behind the program is not shown', () => {
  useProgram([B.org('C000'), B.make('DELAY'), B.ins('RTS')]);
  const rows = viewRows();
  assert.deepEqual(rows.map((r) => r.replace(/^\$\w+ {2}[0-9A-F ]+ {2}/, '')), ['LDX  #$08', 'JSR  $C006', 'RTS']);
});

test('BASIC stub section: extraction, rows and the code origin', () => {
  const stub = _extractBasicStubSection(buildBasicSysStub(0x080D));
  assert.deepEqual(toHost(stub), { address: 0x0801, bytes: hex('0B 08 0A 00 9E 32 30 36 31 00 00 00') });
  assert.equal(_extractBasicStubSection([0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x99, 0, 0]), null);
  assert.equal(_extractBasicStubSection([0x01, 0x08, 0xFF, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0]), null);
  assert.equal(_extractBasicStubSection([0x00, 0xC0, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0]), null);
  useProgram([B.org('0801'), B.ins('RTS')]);
  assert.equal(_getDisassemblyCodeOrigin(), 0x080D);
  const rows = viewRows(0x080D, stub);
  assert.deepEqual(rows, ['basic_stub:', '$0801  0B 08 0A 00 9E 32 30 36  .BYTE  $0B, $08, $0A, $00, $9E, $32, $30, $36',
    '$0809  31 00 00 00  .BYTE  $31, $00, $00, $00', '', '$080D  60        RTS']);
});

test('the generated stub follows both options and leaves out programs with their own BASIC line', (t) => {
  const el = addElements({ 'basic-sys-toggle': 'input', 'show-basic-stub-toggle': 'input', 'disasm-output': 'pre' });
  // the other views are drawn without the options
  t.after(() => Object.values(el).forEach((e) => e.remove()));
  for (const box of [el['basic-sys-toggle'], el['show-basic-stub-toggle']]) Object.assign(box, { type: 'checkbox', checked: true });
  useProgram([B.org('0801'), B.ins('RTS')]);
  renderDisasmOutput();
  assert.match(doc.getElementById('disasm-output').textContent, /^basic_stub:\n\$0801 {2}0B 08/);
  assert.match(doc.getElementById('disasm-output').textContent, /\$080D {2}60 {8}RTS$/);
  doc.getElementById('basic-sys-toggle').checked = false;
  assert.equal(_getGeneratedBasicStubSection(), null);
  assert.equal(_getDisassemblyCodeOrigin(), 0xC000);
  doc.getElementById('basic-sys-toggle').checked = true;
  const own = B.make('BYTE', { rawOperand: '$0B,$08,$0A,$00,$9E,$32,$30,$36,$31,$00,$00,$00' });
  useProgram([B.org('0801'), own, B.ins('RTS')]);
  assert.equal(_getDisassemblyCodeOrigin(), null);
  assert.equal(_getGeneratedBasicStubSection(), null);
  useProgram([]);
  renderDisasmOutput();
  assert.equal(doc.getElementById('disasm-output').textContent, '; Disassembly will appear here');
});

test('a failure while building ends the view with its message', () => {
  // A block that throws when read stands in for any fault inside the build.
  const broken = B.ins('RTS');
  Object.defineProperty(broken, 'addressingMode', { get() { throw new Error('<boom>'); } });
  useProgram([B.org('C000'), broken]);
  assert.equal(_buildDisasmHTML(), '<span class="asm-tok-comment">; Error: &lt;boom&gt;</span>');
});

test('the expert pane disassembles the expert text and puts the live program back, also on failure', () => {
  const { 'expert-disasm-output': pane, 'expert-editor': editor } = addElements({ 'expert-disasm-output': 'div', 'expert-editor': 'textarea' });
  // a live block whose file data cannot be read makes the text's reading fail
  const unreadable = B.make('INCBIN', { incBinFile: 'a.bin', incBinFileName: 'a.bin' });
  Object.defineProperty(unreadable, 'incBinBytes', { get() { throw new Error('line 3: <bad>'); } });
  const live = [B.org('C000'), B.make('MACRO', { macroName: 'm' }), B.make('ENDM'), unreadable];
  useProgram(live);
  const liveMacros = userMacros;
  editorModesState.expertMode = true;
  try {
    editor.value = '* = $C000\n    INX';
    _expertRenderDisasm();
    assert.equal(pane.textContent, '$C000  E8        INX');
    editor.value = '* = $C000\n.incbin "a.bin"';
    _expertRenderDisasm();
    assert.deepEqual([pane.textContent, pane.children.length], ['line 3: <bad>', 0]);
    assert.equal(program, live);
    assert.equal(userMacros, liveMacros);
  } finally {
    editorModesState.expertMode = false;
  }
});
