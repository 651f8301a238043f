// The disassembler: byte decoding against Debian's da65 and 64tass, and the disassembly view of
// laid-out programs checked against the assembled image.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { loadPage, toHost } from './load-page.mjs';
import { pageWithElements } from './page-elements.mjs';
import { blocks, setProgram, tass, tassOperand, TASS_MNEMONIC } from './asm-tools.mjs';

const page = await loadPage();
const B = blocks(page);
const hex = (s) => s.split(/\s+/).filter(Boolean).map((h) => parseInt(h, 16));
const BASE = 0xC000;

// One operand value per mode, as 64tass text; branches go to themselves or to the next line, so
// every branch target starts an instruction (da65 splits instructions at targets).
const SAMPLE = {
  implied: '', immediate: '$5A', zeroPage: '$FB', zeroPageX: '$10', zeroPageY: '$20', absolute: '$D020',
  absoluteX: '$0400', absoluteY: '$12FF', indirect: '$1234', indirectX: '$FC', indirectY: '$FE',
};

/** Every (mnemonic, mode) of the catalogue's opcode table as 64tass source lines. */
function everyOpcodeSource(filter) {
  const lines = [];
  for (const [mn, modes] of Object.entries(page.opcodeMap)) {
    if (!filter(mn)) continue;
    for (const mode of Object.keys(modes)) {
      const text = mode === 'relative' ? (lines.length % 2 ? '*' : '*+2') : SAMPLE[mode];
      lines.push(`  ${(TASS_MNEMONIC[mn] || mn).toLowerCase()} ${tassOperand(mode, text)}`);
    }
  }
  return lines;
}

function assembleAt(lines) {
  return tass(`*= $${BASE.toString(16)}\n${lines.join('\n')}\n`).slice(2);
}

/** da65's reading of bytes at BASE: [{address, bytes, mnemonic, operand}]; its accumulator "a" is no operand. */
function da65(bytes, cpu) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'disasm-da65-'));
  try {
    const file = path.join(dir, 'code.bin');
    fs.writeFileSync(file, Buffer.from(bytes));
    const out = execFileSync('da65', ['--cpu', cpu, '--start-addr', String(BASE), '--comments', '4', file], { encoding: 'utf8' });
    const rows = [];
    for (const line of out.split('\n')) {
      const m = /^(?:\w+:)?\s+([.\w]+)\s*(.*?)\s*;\s*([0-9A-F]{4})((?: [0-9A-F]{2})+)/.exec(line);
      if (!m) continue;
      rows.push({ address: parseInt(m[3], 16), bytes: hex(m[4]), mnemonic: m[1].toUpperCase(), operand: m[2] === 'a' ? '' : m[2].replace(/^a:/, '') });
    }
    return rows;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

/** An operand as its shape and number: "($12FF),Y" -> ["(V),Y", 0x12FF]; labels "L1234" read as $1234. */
function operandShape(text) {
  const s = text.toUpperCase().replace(/\bL([0-9A-F]{4})\b/, '$$$1');
  const m = /\$([0-9A-F]+)/.exec(s);
  return m ? [s.replace(m[0], 'V'), parseInt(m[1], 16)] : [s, null];
}

test('every documented opcode decodes as da65 decodes it', () => {
  const bytes = assembleAt(everyOpcodeSource((mn) => !page.UNDOCUMENTED_MNEMONICS.includes(mn)));
  const ours = toHost(page._disasmBytes(bytes, BASE));
  const theirs = da65(bytes, '6502');
  assert.equal(ours.length, 151);
  assert.equal(theirs.length, ours.length);
  ours.forEach((line, i) => {
    const want = theirs[i];
    assert.deepEqual([line.address, line.bytes, line.mnemonic, operandShape(line.operand)],
      [want.address, want.bytes, want.mnemonic, operandShape(want.operand)], `line ${i}: ${JSON.stringify(want)}`);
  });
});

test('every opcode of the table, undocumented ones included, reassembles to its bytes', () => {
  const bytes = assembleAt(everyOpcodeSource(() => true));
  const lines = toHost(page._disasmBytes(bytes, BASE));
  assert.equal(lines.length, 178);
  const source = lines.map((l) => `  ${(TASS_MNEMONIC[l.mnemonic] || l.mnemonic).toLowerCase()} ${l.operand}`);
  // The operand texts carry their width ("$00FB" stays absolute), so 64tass picks the same opcodes.
  assert.deepEqual(assembleAt(source), bytes);
});

test('byte decoding cases', () => {
  const row = (l) => [l.address.toString(16).toUpperCase(), l.bytes.map((b) => b.toString(16).toUpperCase()).join(' '), l.mnemonic, l.operand];
  const cases = [
    [0xC000, 'A9 0A 8D 20 D0', [['C000', 'A9 A', 'LDA', '#$0A'], ['C002', '8D 20 D0', 'STA', '$D020']]],
    [0xC000, '20', [['C000', '20', 'JSR', '']]],
    [0xC000, 'AD 34', [['C000', 'AD 34', 'LDA', '']]],
    [0xC000, '02', [['C000', '2', '.BYTE', '$02']]],
    [0xC000, 'AB 05', [['C000', 'AB 5', 'LAX', '#$05']]],
    [0xC000, 'EB 01', [['C000', 'EB', '.BYTE', '$EB'], ['C001', '1', 'ORA', '']]],
    [0x1000, 'D0 FE', [['1000', 'D0 FE', 'BNE', '$1000']]],
    [0xFFFE, 'D0 10', [['FFFE', 'D0 10', 'BNE', '$0010']]],
    [0x0000, '6C 00 01 B1 FB A1 02', [['0', '6C 0 1', 'JMP', '($0100)'], ['3', 'B1 FB', 'LDA', '($FB),Y'], ['5', 'A1 2', 'LDA', '($02,X)']]],
  ];
  for (const [base, bytes, want] of cases) {
    assert.deepEqual(toHost(page._disasmBytes(hex(bytes), base)).map(row), want, bytes);
  }
});

test('rows of generated code are the decoded records drawn one by one, cut instructions included', () => {
  // Every byte value as an opcode with two operand bytes, then lists cut inside their last instruction.
  const every = Array.from({ length: 256 }, (_, op) => [op, (op * 37) & 0xFF, (op * 91 + 5) & 0xFF]).flat();
  const lists = [[every, 0x0000], [every, 0xFF80], [hex('20'), 0xC000], [hex('AD 34'), 0xC000], [hex('D0 80'), 0x0010], [[], 0x1000]];
  for (const [bytes, base] of lists) {
    const want = toHost(page._disasmBytes(bytes, base)).map((l) => page._disasmRow(l.address, l.bytes, l.mnemonic, l.operand, 8));
    assert.deepEqual(toHost(page._disasmCodeRows(bytes, base)), want, `${bytes.length} bytes at ${base}`);
  }
});

// ---- the view ----------------------------------------------------------------------------

/** The view's rows as plain text. */
function viewRows(originOverride, stub) {
  const html = page._buildDisasmHTML(originOverride, stub);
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
  setProgram(page, list);
  const prg = toHost(page.assembleProgramToPrg());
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
  setProgram(page, [B.org('C000'), B.make('INCBIN', { incBinFileName: 'pic.bin', incBinBytes: data, incBinAddress: '$2000', validationError: '' })]);
  let rows = viewRows();
  assert.equal(rows.length, 33);
  assert.equal(rows[0], '$2000  00 01 02 03 04 05 06 07  .BYTE  $00, $01, $02, $03, $04, $05, $06, $07');
  assert.equal(rows[32], '; ... 44 more bytes (pic.bin)');
  setProgram(page, [B.org('C000'), B.make('INCBIN', { incBinFileName: 'pic.bin', incBinBytes: [], incBinAddress: '', validationError: '' })]);
  rows = viewRows();
  assert.deepEqual(rows, ['$C000  ; INCBIN "pic.bin" (not loaded)']);
});

test('a DELAY shows its call; the shared routine behind the program is not shown', () => {
  setProgram(page, [B.org('C000'), B.make('DELAY'), B.ins('RTS')]);
  const rows = viewRows();
  assert.deepEqual(rows.map((r) => r.replace(/^\$\w+ {2}[0-9A-F ]+ {2}/, '')), ['LDX  #$08', 'JSR  $C006', 'RTS']);
});

test('BASIC stub section: extraction, rows and the code origin', () => {
  const stub = page._extractBasicStubSection(page.buildBasicSysStub(0x080D));
  assert.deepEqual(toHost(stub), { address: 0x0801, bytes: hex('0B 08 0A 00 9E 32 30 36 31 00 00 00') });
  assert.equal(page._extractBasicStubSection([0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x99, 0, 0]), null);
  assert.equal(page._extractBasicStubSection([0x01, 0x08, 0xFF, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0]), null);
  assert.equal(page._extractBasicStubSection([0x00, 0xC0, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0]), null);
  setProgram(page, [B.org('0801'), B.ins('RTS')]);
  assert.equal(page._getDisassemblyCodeOrigin(), 0x080D);
  const rows = viewRows(0x080D, stub);
  assert.deepEqual(rows, ['basic_stub:', '$0801  0B 08 0A 00 9E 32 30 36  .BYTE  $0B, $08, $0A, $00, $9E, $32, $30, $36',
    '$0809  31 00 00 00  .BYTE  $31, $00, $00, $00', '', '$080D  60        RTS']);
});

test('the generated stub follows both options and leaves out programs with their own BASIC line', async () => {
  const { dom, doc, el } = await pageWithElements({ 'basic-sys-toggle': 'input', 'show-basic-stub-toggle': 'input', 'disasm-output': 'pre' });
  for (const box of [el['basic-sys-toggle'], el['show-basic-stub-toggle']]) Object.assign(box, { type: 'checkbox', checked: true });
  const D = blocks(dom);
  setProgram(dom, [D.org('0801'), D.ins('RTS')]);
  dom.renderDisasmOutput();
  assert.match(doc.getElementById('disasm-output').textContent, /^basic_stub:\n\$0801 {2}0B 08/);
  assert.match(doc.getElementById('disasm-output').textContent, /\$080D {2}60 {8}RTS$/);
  doc.getElementById('basic-sys-toggle').checked = false;
  assert.equal(dom._getGeneratedBasicStubSection(), null);
  assert.equal(dom._getDisassemblyCodeOrigin(), 0xC000);
  doc.getElementById('basic-sys-toggle').checked = true;
  const own = D.make('BYTE', { rawOperand: '$0B,$08,$0A,$00,$9E,$32,$30,$36,$31,$00,$00,$00' });
  setProgram(dom, [D.org('0801'), own, D.ins('RTS')]);
  assert.equal(dom._getDisassemblyCodeOrigin(), null);
  assert.equal(dom._getGeneratedBasicStubSection(), null);
  setProgram(dom, []);
  dom.renderDisasmOutput();
  assert.equal(doc.getElementById('disasm-output').textContent, '; Disassembly will appear here');
});

test('a failure while building ends the view with its message', async () => {
  // A block that throws when read stands in for any fault inside the build.
  const { dom } = await pageWithElements({});
  const D = blocks(dom);
  const broken = D.ins('RTS');
  Object.defineProperty(broken, 'addressingMode', { get() { throw new Error('<boom>'); } });
  setProgram(dom, [D.org('C000'), broken]);
  assert.equal(dom._buildDisasmHTML(), '<span class="asm-tok-comment">; Error: &lt;boom&gt;</span>');
});

test('the expert pane disassembles the expert text and puts the live program back, also on failure', async () => {
  const { dom, el: { 'expert-disasm-panel': pane, 'expert-editor': editor } } =
    await pageWithElements({ 'expert-disasm-panel': 'pre', 'expert-editor': 'textarea' });
  const D = blocks(dom);
  // a live block whose file data cannot be read makes the text's reading fail
  const unreadable = D.make('INCBIN', { incBinFile: 'a.bin', incBinFileName: 'a.bin' });
  Object.defineProperty(unreadable, 'incBinBytes', { get() { throw new Error('line 3: <bad>'); } });
  const live = [D.org('C000'), D.make('MACRO', { macroName: 'm' }), D.make('ENDM'), unreadable];
  setProgram(dom, live);
  const liveMacros = dom.userMacros;
  dom.expertMode = true;
  editor.value = '* = $C000\n    INX';
  dom._expertRenderDisasm();
  assert.equal(pane.textContent, '$C000  E8        INX');
  editor.value = '* = $C000\n.incbin "a.bin"';
  dom._expertRenderDisasm();
  assert.deepEqual([pane.textContent, pane.children.length], ['line 3: <bad>', 0]);
  assert.equal(dom.program, live);
  assert.equal(dom.userMacros, liveMacros);
});
