// assemble(program, options) as a plain module: its bytes against 64tass, the image it writes
// into between builds, the runnable build with its BASIC line, and that it leaves the input the
// core reads outside a call as it found it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { assemble } from '../../../page/core/asm/assemble.js';
import { asmInput, useAsmInputOf } from '../../../page/core/asm/input.js';
import { tass } from '../../page/asm-tools.mjs';
import { B } from './core-program.mjs';

const bytesOf = (program, options) => {
  const r = assemble(program, options);
  assert.equal(r.ok, true, r.error);
  return Array.from(r.bytes);
};

// [name, blocks, the same program as 64tass source]
const PROGRAMS = [
  ['code with labels and branches',
    () => [B.org('C000'), B.label('top'), B.ins('LDX', '#$08'), B.label('again'), B.ins('DEX'), B.ins('BNE', 'again'), B.ins('JMP', 'top')],
    '* = $c000\ntop ldx #$08\nagain dex\n bne again\n jmp top\n'],
  ['sections apart: the gap between them is zeros',
    () => [B.org('C000'), B.ins('LDA', '#$01'), B.org('C010'), B.ins('RTS')],
    '* = $c000\n lda #$01\n* = $c010\n rts\n'],
  ['a later section below the first one',
    () => [B.org('C100'), B.ins('NOP'), B.org('C000'), B.ins('INX')],
    '* = $c000\n inx\n* = $c100\n nop\n'],
  ['bytes and words',
    () => [B.org('2000'), B.make('BYTE', { rawOperand: '$01,$02,$FF' }), B.make('WORD', { rawOperand: '$1234,$ABCD' })],
    '* = $2000\n .byte $01,$02,$ff\n .word $1234,$abcd\n'],
];

test('assemble gives the bytes 64tass gives, one program after another', () => {
  // Twice round: each build starts from the image the one before it left.
  for (let round = 0; round < 2; round++) {
    for (const [name, program, source] of PROGRAMS) assert.deepEqual(bytesOf(program()), tass(source), `${name} (round ${round})`);
  }
});

test('a failed build leaves nothing behind for the next one', () => {
  const filled = [B.org('C000'), B.make('FILL', { rawOperand: '32,$EA' })];
  assert.equal(bytesOf(filled).length, 2 + 32);
  const beyond = [B.org('C000'), B.ins('NOP'), B.org('FFFF'), B.make('FILL', { rawOperand: '$10001,$AA' })];
  const r = assemble(beyond);
  assert.equal(r.ok, false);
  assert.match(r.error, /\$FFFF/);
  assert.deepEqual(bytesOf(PROGRAMS[1][1]()), tass(PROGRAMS[1][2]));
});

test('the runnable build: a BASIC SYS line in front, or the code alone at $C000 without it', () => {
  const program = () => [B.org('0801'), B.ins('INC', '$D020'), B.ins('RTS')];
  const code = [0xEE, 0x20, 0xD0, 0x60];
  const withLine = assemble(program(), { run: true });
  assert.deepEqual(Array.from(withLine.bytes), [0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00, ...code]);
  assert.equal(withLine.sysAddress, 0x080D);
  const without = assemble(program(), { run: true, basicSys: false });
  assert.deepEqual(Array.from(without.bytes), [0x00, 0xC0, ...code]);
  assert.deepEqual(bytesOf(program()), [0x01, 0x08, ...code]);
});

test('among plain lines, an operand that fails its check and a block that carries an error fail the build on their line', () => {
  const cases = [
    ['LDA', () => B.ins('LDA', '#$1FF')],
    ['BYTE', () => B.make('BYTE', { rawOperand: '$01', validationError: 'bad' })],
    ['CONST', () => B.make('CONST', { rawOperand: '$01', constName: 'k', validationError: 'bad' })],
  ];
  for (const [mnemonic, line] of cases) {
    const r = assemble([B.org('C000'), B.ins('NOP'), line(), B.ins('RTS')]);
    assert.equal(r.ok, false, mnemonic);
    assert.match(r.error, new RegExp(`^\\[P003\\] \\$C001  ${mnemonic}.*invalid operand on the ${mnemonic} line`), mnemonic);
  }
});

test('the layout, labels and errors come back with the bytes', () => {
  const r = assemble([B.org('1000'), B.label('start'), B.ins('JMP', 'nowhere')]);
  assert.equal(r.ok, false);
  assert.equal(r.bytes, null);
  assert.match(r.errors[0].text, /nowhere/);
  const ok = assemble([B.org('1000'), B.label('start'), B.ins('JMP', 'start')]);
  assert.equal(ok.labels.start, 0x1000);
  assert.deepEqual(ok.layout.lines.map((l) => [l.address, l.size]), [[0x1000, 0], [0x1000, 0], [0x1000, 3]]);
});

test('assemble reads only its arguments and puts the outside input back, also when the build throws', () => {
  const outside = { program: [B.org('C000'), B.ins('RTS')], macros: {} };
  useAsmInputOf(outside);
  try {
    assert.deepEqual(bytesOf([B.org('2000'), B.ins('NOP')]), [0x00, 0x20, 0xEA]);
    assert.equal(asmInput(), outside);
    const broken = B.ins('NOP');
    Object.defineProperty(broken, 'addressingMode', { get() { throw new Error('unreadable'); } });
    assert.throws(() => assemble([B.org('2000'), broken]), /unreadable/);
    assert.equal(asmInput(), outside);
  } finally {
    useAsmInputOf(null);
  }
});

// What a caller keeps of a build (the bytes, the label map, the layout) as it was when the build answered.
const snapshot = (r) => ({ bytes: Array.from(r.bytes), labels: { ...r.labels }, lines: r.layout.lines.map((l) => ({ ...l })) });

test('what a build answered stays as it was through the builds after it', () => {
  const loop = (name, count) => [B.org('C000'), B.label(name), B.ins('LDX', `#$${count}`), B.label(`${name}2`), B.ins('DEX'), B.ins('BNE', `${name}2`), B.ins('JMP', name)];
  const first = loop('top', '08');
  const r1 = assemble(first);
  const kept = snapshot(r1);
  // [what happens before the next build, the program built]
  const steps = [
    ['another program over the same addresses', () => [B.org('C000'), ...Array.from({ length: 40 }, () => B.ins('NOP')), ...loop('other', '10')]],
    ['the same program again', () => first],
    ['a label renamed in place', () => { first[1].labelName = 'start'; first[6] = B.ins('JMP', 'start'); return first; }],
    ['an operand changed in place', () => { first[2].rawOperand = '#$20'; first[2].operand = '#$20'; return first; }],
  ];
  for (const [what, next] of steps) {
    const program = next();
    const r = assemble(program);
    assert.equal(r.ok, true, `${what}: ${r.error}`);
    assert.deepEqual(snapshot(r1), kept, `after ${what}`);
  }
  const last = assemble(first);
  assert.deepEqual([last.labels.start, last.labels.top, Array.from(last.bytes)], [0xC000, undefined, tass('* = $c000\nstart ldx #$20\ntop2 dex\n bne top2\n jmp start\n')]);
});

test('a layout whose lines are first read after its program changed in place shows the lines it was built from', () => {
  const fields = (lines) => lines.map((l) => [l.address, l.size, l.end, l.kindRow && l.kindRow.flag, !!l.conditionallySkipped]);
  const program = () => [B.org('C000'), B.label('top'), B.ins('NOP'), B.make('BYTE', { rawOperand: '$01,$02' }),
    B.make('DEFINE', { defineSymbol: 'ON', rawOperand: 'ON' }), B.make('IF', { ifCondition: 'OFF', rawOperand: 'OFF' }), B.ins('INX'),
    B.make('ENDIF'), B.ins('JMP', 'top')];
  const plain = program().filter((b) => !b.isDefineMacro && !b.isIfMacro && !b.isEndIfMacro && b.mnemonic !== 'INX');
  for (const [what, list] of [['a program the layout places as it is', plain], ['a program with conditional blocks', program()]]) {
    const blocks = list.slice();
    const built = assemble(list);
    // the same program, copied and read at once
    const expected = fields(assemble(JSON.parse(JSON.stringify(list))).layout.lines);
    list.splice(1, 1);
    list.push(B.ins('RTS'));
    const nop = list.find((b) => b.mnemonic === 'NOP');
    for (const key of Object.keys(nop)) delete nop[key];
    Object.assign(nop, B.make('BYTE', { rawOperand: '$EA' }));
    assert.deepEqual(built.layout.lines.map((l) => l.block), blocks, what);
    assert.deepEqual(fields(built.layout.lines), expected, what);
  }
});

test('lines placed past 2^31 keep their addresses and sizes as they are', () => {
  const fills = 33000;
  const program = [B.org('C000'), ...Array.from({ length: fills }, () => B.make('FILL', { rawOperand: '65536,0' })), B.label('past')];
  const r = assemble(program);
  const top = 0xC000 + fills * 65536;
  assert.equal(r.ok, false);
  assert.match(r.error, new RegExp(`\\$${(top - 1).toString(16).toUpperCase()}`));
  assert.equal(r.labels.past, top);
  const lines = r.layout.lines;
  assert.deepEqual([lines[fills], lines[fills + 1]].map((l) => [l.address, l.size, l.end]), [[top - 65536, 65536, top - 1], [top, 0, top - 1]]);
  assert.equal(r.layout.end, top - 1);
});

test('a build that fails half way through its labels leaves none of them to the next one', () => {
  const names = ['a', 'b', 'c'];
  const program = [B.org('C000'), ...names.map((n) => B.label(n)), B.ins('JMP', 'c')];
  assert.deepEqual({ ...assemble(program).labels }, { a: 0xC000, b: 0xC000, c: 0xC000, _anonAddrs: [] });
  program[2].labelName = 'x';
  let unreadable = true;
  Object.defineProperty(program[3], 'labelName', {
    get() { if (unreadable) { unreadable = false; throw new Error('unreadable'); } return 'c'; }, enumerable: true, configurable: true,
  });
  assert.throws(() => assemble(program), /unreadable/);
  assert.deepEqual({ ...assemble(program).labels }, { a: 0xC000, x: 0xC000, c: 0xC000, _anonAddrs: [] });
});

test('a block that carries a field of the layout\'s own ("_...") or a second kind flag builds as the plain one, by every flag it carries', async () => {
  const { parseExpertText } = await import('../../../page/core/expert/reader.js');
  const groups = Array.from({ length: 20 }, (_, n) => `l${n}\nc${n} = $${(n + 16).toString(16)}\nd${n} = c${n} + 3\n` +
    `    lda #c${n}\n    inx\n    bne l${n}\n; note\n    .byte d${n}\n`);
  const source = '* = $0801\n' + groups.join('') + '-    dex\n    bne -\n    .word $1234\n';
  const plain = parseExpertText(source);
  const built = assemble(plain);
  assert.equal(built.ok, true, built.error);
  assert.deepEqual(Array.from(built.bytes), tass(source));
  // every block read in full: the same bytes and labels
  const marked = plain.map((b) => ({ ...b, _note: 1 }));
  const again = assemble(marked);
  assert.equal(again.ok, true, again.error);
  assert.deepEqual(Array.from(again.bytes), Array.from(built.bytes));
  assert.deepEqual({ ...again.labels }, { ...built.labels });
  // a label that is also a constant defines both names
  const both = [B.org('C000'), B.make('LABEL', { labelName: 'here', isConstMacro: true, constName: 'five', rawOperand: '5' }),
    B.ins('LDA', '#five'), B.ins('JMP', 'here')];
  const r = assemble(both);
  assert.equal(r.ok, true, r.error);
  assert.deepEqual([r.labels.here, r.labels.five], [0xC000, 5]);
  assert.deepEqual(Array.from(r.bytes), tass('* = $c000\nhere\nfive = 5\n lda #five\n jmp here\n'));
});
