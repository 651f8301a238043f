// The disassembler of the core: byte decoding against Debian's da65 and 64tass, and the rows of
// generated code.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { _disasmBytes, _disasmCodeRows, _disasmRow, opcodeMap, UNDOCUMENTED_MNEMONICS } from '../../../page/core/index.js';
import { tass, tassOperand, TASS_MNEMONIC } from '../../page/asm-tools.mjs';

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
  for (const [mn, modes] of Object.entries(opcodeMap)) {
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
  const bytes = assembleAt(everyOpcodeSource((mn) => !UNDOCUMENTED_MNEMONICS.includes(mn)));
  const ours = _disasmBytes(bytes, BASE);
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
  const lines = _disasmBytes(bytes, BASE);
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
    assert.deepEqual(_disasmBytes(hex(bytes), base).map(row), want, bytes);
  }
});

test('rows of generated code are the decoded records drawn one by one, cut instructions included', () => {
  // Every byte value as an opcode with two operand bytes, then lists cut inside their last instruction.
  const every = Array.from({ length: 256 }, (_, op) => [op, (op * 37) & 0xFF, (op * 91 + 5) & 0xFF]).flat();
  const lists = [[every, 0x0000], [every, 0xFF80], [hex('20'), 0xC000], [hex('AD 34'), 0xC000], [hex('D0 80'), 0x0010], [[], 0x1000]];
  for (const [bytes, base] of lists) {
    const want = _disasmBytes(bytes, base).map((l) => _disasmRow(l.address, l.bytes, l.mnemonic, l.operand, 8));
    assert.deepEqual(_disasmCodeRows(bytes, base), want, `${bytes.length} bytes at ${base}`);
  }
});
