// Behaviour of generated code in the test simulator c64sim: screen codes and CHROUT text, loop
// counts, every run-time condition over all 256 register values, BOX_HIT, SCORE_BCD, the delay
// routine and the exact ranges of the copy and fill macros.
import test from 'node:test';
import assert from 'node:assert/strict';
import { addLayoutLabels, asmKindOf, asmKindSize, buildDelayHelperBytes, createLabelMap } from '../../page/core/index.js';
import { block, generate, image, simulate, simSkip } from './generators-support.mjs';

const CODE = 0x1000;

// Raw instruction bytes as a BYTE block.
const raw = (...bytes) => block('isByteMacro', { rawOperand: bytes.join(','), base: 'dec' });

// Lays out blocks from `address` with the layout's sizes, gives them the label pass's symbols
// (plus `labels`), and answers the concatenated bytes of every block.
function assemble(address, blocks, labels = {}) {
  const lines = [];
  let at = address;
  for (const b of blocks) {
    const size = asmKindSize(asmKindOf(b), b, at);
    lines.push({ block: b, address: at, size });
    at += size;
  }
  const map = Object.assign(createLabelMap(), labels);
  for (const line of lines) addLayoutLabels(map, line);
  const bytes = [];
  for (const line of lines) {
    const r = generate(line.block, line.address, map);
    assert.ok(r.ok, `${JSON.stringify(line.block)}: ${r.error}`);
    assert.equal(r.bytes.length, line.size);
    bytes.push(...r.bytes);
  }
  return bytes;
}

// Runs blocks at CODE (a BRK follows them) with extra memory pieces; answers the report.
function run(blocks, { pieces = [], dumps = [], labels = {}, keys } = {}) {
  const code = [...assemble(CODE, blocks, labels), 0x00];
  return simulate(image([[CODE, code], ...pieces]), { run: CODE, dumps, keys });
}

const LDX = (v) => raw(0xA2, v);
const LDY = (v) => raw(0xA0, v);
const LDA = (v) => raw(0xA9, v);
const INC16 = (addr) => raw(0xEE, addr & 0xFF, addr >> 8, 0xD0, 0x03, 0xEE, (addr + 1) & 0xFF, (addr + 1) >> 8);

test('TEXT, STRING and PRINT put the right codes on the screen', { skip: simSkip }, () => {
  const r = run([
    block('isClearScreenMacro', {}),
    block('isTextMacro', { rawOperand: 'HI', textX: 1, textY: 1 }),
    block('isStringMacro', { rawOperand: 'Az!', stringAddress: 'C100', charOffset: '80' }),
    block('isPrintMacro', { rawOperand: 'HELLO, C64' }),
    LDX(0x3C),
    block('isPrintHexMacro', { printReg: 'X' }),
    block('isPrintCharMacro', { rawOperand: '$21' }),
  ], { dumps: [[0x0429, 2], [0xC100, 3]] });
  assert.deepEqual(r.dumps[0], [0x08, 0x09]);
  assert.deepEqual(r.dumps[1], [0x81, 0x9A, 0xA1]);
  assert.deepEqual(r.outputBytes, [0x93, ...Buffer.from('HELLO, C643C!')]);
  assert.equal(r.screen.split('\n')[0], 'HELLO, C643C!');
});

test('PRINT_HEX prints every value of A as two hex digits', { skip: simSkip }, () => {
  const blocks = [];
  for (let v = 0; v < 256; v++) blocks.push(LDA(v), block('isPrintHexMacro', {}));
  const r = run(blocks);
  const expected = Array.from({ length: 256 }, (_, v) => v.toString(16).toUpperCase().padStart(2, '0')).join('');
  assert.equal(r.output, expected);
});

test('LOOP/NEXT and FOR/ENDF run their body the right number of times', { skip: simSkip }, () => {
  for (const reg of ['X', 'Y']) {
    for (const count of [1, 5, 255, 0]) {
      const r = run([
        block('isLoopMacro', { loopReg: reg, loopCount: count.toString(16), loopLabel: 'loop1' }),
        INC16(0xC000),
        block('isNextMacro', { nextLabel: 'loop1', nextReg: reg }),
      ], { dumps: [[0xC000, 2]] });
      assert.equal(r.dumps[0][0] + 256 * r.dumps[0][1], count || 256, `LOOP ${reg} ${count}`);
    }
    for (const limit of [1, 10, 200]) {
      // body: register + 1 stored at $C100 + register, and a count
      const store = reg === 'X' ? [0x8A, 0x18, 0x69, 0x01, 0x9D, 0x00, 0xC1] : [0x98, 0x18, 0x69, 0x01, 0x99, 0x00, 0xC1];
      const r = run([
        block('isForMacro', { loopReg: reg, loopCount: limit.toString(16), loopLabel: 'for1' }),
        raw(...store), INC16(0xC000),
        block('isEndfMacro', { nextLabel: 'for1', nextReg: reg, nextCount: limit.toString(16) }),
      ], { dumps: [[0xC000, 2], [0xC100, 256]] });
      assert.equal(r.dumps[0][0], limit, `FOR ${reg} ${limit}`);
      assert.deepEqual(r.dumps[1], Array.from({ length: 256 }, (_, i) => (i < limit ? i + 1 : 0)));
    }
  }
});

const CONDITIONS = {
  '==': (v, k) => v === k, '!=': (v, k) => v !== k, '<': (v, k) => v < k,
  '>=': (v, k) => v >= k, '<=': (v, k) => v <= k, '>': (v, k) => v > k,
};
// Per register: the load opcode, the compared value and how the operand is written.
const SECTIONS = [
  { reg: 'A', load: 0xA9, k: 0x80, operand: '#$80' },
  { reg: 'X', load: 0xA2, k: 0x01, operand: 'kval' },
  { reg: 'Y', load: 0xA0, k: 0xFF, operand: '#255', base: 'dec' },
];

test('run-time IF/ELSE/ENDIF: for every operator and all 256 values the right branch runs', { skip: simSkip }, () => {
  for (const op of Object.keys(CONDITIONS)) {
    const blocks = [];
    SECTIONS.forEach((s, si) => {
      for (let v = 0; v < 256; v++) {
        const S = `${si}_${v}`;
        const labels = { runtimeIfElseLabel: `_if_else_${S}`, runtimeIfEndLabel: `_if_end_${S}` };
        blocks.push(raw(s.load, v),
          block('isRuntimeIfMacro', { runtimeIfReg: s.reg, runtimeIfOp: op, rawOperand: s.operand, base: s.base ?? 'hex', ...labels }),
          raw(0xEE, v, 0x80 + si),
          block('isRuntimeElseMacro', labels),
          raw(0xEE, v, 0x90 + si),
          block('isRuntimeEndIfMacro', { ...labels, hasElse: true }));
      }
    });
    const r = run(blocks, { labels: { kval: 0x00FB }, pieces: [[0x00FB, [0x01]]],
      dumps: SECTIONS.flatMap((_, si) => [[0x8000 + 256 * si, 256], [0x9000 + 256 * si, 256]]) });
    SECTIONS.forEach((s, si) => {
      const want = Array.from({ length: 256 }, (_, v) => (CONDITIONS[op](v, s.k) ? 1 : 0));
      assert.deepEqual(r.dumps[2 * si], want, `IF ${s.reg} ${op} ${s.operand}: then-branch`);
      assert.deepEqual(r.dumps[2 * si + 1], want.map((w) => 1 - w), `IF ${s.reg} ${op} ${s.operand}: else-branch`);
    });
  }
});

test('WHILE/ENDW and REPEAT/UNTIL loop while the condition holds', { skip: simSkip }, () => {
  const w = { whileStartLabel: '_while_start_1', whileEndLabel: '_while_end_1' };
  const r1 = run([LDX(3),
    block('isRuntimeWhileMacro', { runtimeIfReg: 'X', runtimeIfOp: '<', rawOperand: '#10', base: 'dec', ...w }),
    raw(0xE8), INC16(0xC000),
    block('isRuntimeEndwMacro', w)], { dumps: [[0xC000, 1]] });
  assert.equal(r1.dumps[0][0], 7);
  assert.equal(r1.registers.x, 10);
  const r2 = run([LDX(10),
    block('isRuntimeWhileMacro', { runtimeIfReg: 'X', runtimeIfOp: '<', rawOperand: '#10', base: 'dec', ...w }),
    raw(0xE8), INC16(0xC000),
    block('isRuntimeEndwMacro', w)], { dumps: [[0xC000, 1]] });
  assert.equal(r2.dumps[0][0], 0, 'a false condition skips the body');
  const r3 = run([LDY(0),
    block('isRuntimeRepeatMacro', { repeatStartLabel: '_repeat_start_1' }),
    raw(0xC8), INC16(0xC000),
    block('isRuntimeUntilMacro', { runtimeIfReg: 'Y', runtimeIfOp: '==', rawOperand: '#$05', repeatStartLabel: '_repeat_start_1' }),
  ], { dumps: [[0xC000, 1]] });
  assert.equal(r3.dumps[0][0], 5);
});

test('BOX_HIT truth table', { skip: simSkip }, () => {
  // [box1 (left, top, right, bottom), box2, overlap]
  const cases = [
    [[10, 10, 20, 20], [15, 15, 25, 25], 1],
    [[10, 10, 20, 20], [20, 20, 30, 30], 1], // touching corner
    [[10, 10, 20, 20], [21, 10, 30, 20], 0], // right of it
    [[21, 10, 30, 20], [10, 10, 20, 20], 0], // left of it
    [[10, 10, 20, 20], [10, 21, 20, 30], 0], // below
    [[10, 21, 20, 30], [10, 10, 20, 20], 0], // above
    [[0, 0, 255, 255], [100, 100, 101, 101], 1], // containing
    [[5, 5, 5, 5], [5, 5, 5, 5], 1],
  ];
  const blocks = [];
  cases.forEach(([b1, b2], i) => {
    [...b1, ...b2].forEach((v, j) => blocks.push(LDA(v), raw(0x85, (j < 4 ? 0xFB : 0xF7) + (j % 4))));
    blocks.push(block('isBoxHitMacro', { boxHitBox1ZP: '$FB', boxHitBox2ZP: '$F7' }), raw(0x8D, i, 0xC0));
  });
  const r = run(blocks, { dumps: [[0xC000, cases.length]] });
  assert.deepEqual(r.dumps[0], cases.map((c) => c[2]));
});

test('SCORE_BCD adds in decimal and shows the digits', { skip: simSkip }, () => {
  const cases = [
    // digits, stored score (lowest byte first), points, result bytes, screen text
    [4, [0x95, 0x09], '1005', [0x00, 0x20], '2000'],
    [4, [0x00, 0x00], '100', [0x00, 0x01], '0100'],
    [2, [0x99], '1', [0x00], '00'],
    [6, [0x99, 0x99, 0x12], '123456', [0x55, 0x34, 0x25], '253455'],
  ];
  for (const [digits, score, points, want, text] of cases) {
    const r = run([block('isScoreBcdMacro', { scoreBcdAddr: 'C200', scoreDigits: digits, scoreAddPoints: points, scoreScreenAddr: '0400' })],
      { pieces: [[0xC200, score]], dumps: [[0xC200, score.length], [0x0400, digits]] });
    assert.deepEqual(r.dumps[0], want, `${score} + ${points}`);
    assert.equal(String.fromCharCode(...r.dumps[1]), text);
  }
});

test('the delay routine waits and keeps A, X and Y', { skip: simSkip }, () => {
  const code = assemble(CODE, [LDA(0x11), LDY(0x33), block('isDelayMacro', { delayFrames: 2 })], { __delay_wait_frames: 0x2000 });
  const r = simulate(image([[CODE, [...code, 0x00]], [0x2000, buildDelayHelperBytes(0x2000)]]), { run: CODE });
  assert.equal(r.reason, 'brk');
  assert.deepEqual([r.registers.a, r.registers.x, r.registers.y], [0x11, 0x02, 0x33]);
  assert.ok(r.cycles > 312 * 63, `waited ${r.cycles} cycles`);
});

// A source pattern without zeros, and a sentinel around the destination.
const pattern = (n) => Array.from({ length: n }, (_, i) => 1 + (i % 251));
const SENTINEL = 0xEE;

function checkRange(report, index, size, want) {
  const d = report.dumps[index];
  assert.equal(d[0], SENTINEL, 'byte before the range');
  assert.deepEqual(d.slice(1, size + 1), want);
  assert.equal(d[size + 1], SENTINEL, 'byte after the range');
}

test('MEMCPY, MEMSET and MAP_COPY move exactly their ranges', { skip: simSkip }, () => {
  for (const size of [1, 255, 256, 300, 512]) {
    const src = pattern(size);
    const around = Array(size + 2).fill(SENTINEL);
    const cpy = run([block('isMemCpyMacro', { memcpySrc: '2000', memcpyDst: '3000', memcpySize: `$${size.toString(16)}` })],
      { pieces: [[0x2000, src], [0x2FFF, around]], dumps: [[0x2FFF, size + 2]] });
    checkRange(cpy, 0, size, src);
    const set = run([block('isMemSetMacro', { memsetDst: '3000', memsetValue: '$20', memsetSize: `$${size.toString(16)}` })],
      { pieces: [[0x2FFF, around]], dumps: [[0x2FFF, size + 2]] });
    checkRange(set, 0, size, Array(size).fill(0x20));
  }
  const map = pattern(2000);
  const r = run([block('isMapCopyMacro', { mapCopySrc: '2000', mapCopyDst: '3000', mapCopySize: 1000, mapCopyCombined: true, mapCopyColorDst: '3800' })],
    { pieces: [[0x2000, map], [0x2FFF, Array(1002).fill(SENTINEL)], [0x37FF, Array(1002).fill(SENTINEL)]],
      dumps: [[0x2FFF, 1002], [0x37FF, 1002]] });
  checkRange(r, 0, 1000, map.slice(0, 1000));
  checkRange(r, 1, 1000, map.slice(1000));
});

test('RAND walks all 255 non-zero values; WAIT_KEY returns the key', { skip: simSkip }, () => {
  const blocks = [];
  for (let i = 0; i < 255; i++) blocks.push(block('isRandMacro', { randSeed: '$FB' }), raw(0x8D, i, 0xC0));
  const r = run(blocks, { dumps: [[0xC000, 255], [0x00FB, 1]] });
  assert.deepEqual([...r.dumps[0]].sort((a, b) => a - b), Array.from({ length: 255 }, (_, i) => i + 1));
  assert.equal(r.dumps[1][0], r.dumps[0][254], 'the seed byte holds the last value');
  const k = run([block('isWaitKeyMacro', {}), raw(0x8D, 0x00, 0xC0)], { keys: 'Q', dumps: [[0xC000, 1]] });
  assert.equal(k.dumps[0][0], 0x51);
});

test('SPRITE_ANIM steps through its frame list; IRQ_SETUP starts a raster interrupt', { skip: simSkip }, () => {
  const blocks = [];
  for (let i = 0; i < 6; i++) {
    blocks.push(block('isSpriteAnimMacro', { animSpriteNum: 1, animFrameCount: 4, animFrameListAddr: 'C100', animFrameZP: 'FB' }),
      raw(0xAD, 0xF9, 0x07, 0x8D, i, 0xC0));
  }
  const a = run(blocks, { pieces: [[0xC100, [10, 11, 12, 13]]], dumps: [[0xC000, 6]] });
  assert.deepEqual(a.dumps[0], [11, 12, 13, 10, 11, 12]);

  // handler: INC $C000; acknowledge; leave through the KERNAL's register restore
  const handler = [0xEE, 0x00, 0xC0, 0xA9, 0x01, 0x8D, 0x19, 0xD0, 0x4C, 0x81, 0xEA];
  const r = run([
    block('isIrqSetupMacro', { irqHandler: 'my_irq', irqRaster: '80' }),
    raw(0xAD, 0x00, 0xC0, 0xC9, 0x03, 0x90, 0xF9, 0x78), // wait until three interrupts ran; SEI
  ], { labels: { my_irq: 0x3000 }, pieces: [[0x3000, handler]], dumps: [[0xC000, 1]] });
  assert.equal(r.reason, 'brk');
  assert.equal(r.dumps[0][0], 3);
});
