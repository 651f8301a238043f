// The sprite file and the two bitmap files: their byte layouts and reading them back.
import test from 'node:test';
import assert from 'node:assert/strict';
import {
  SP_W, _spEmptyFrame, _spEncodeFrame, _spDecodeFrame, _hgHiresFile, _hgHiresOfFile, _hgMultiFile, _hgMultiOfFile,
} from '../../page/core/index.js';

function frameOf(pixels) {
  const f = _spEmptyFrame();
  for (const [x, y, v] of pixels) f[y * SP_W + x] = v;
  return f;
}

test('sprite frames: three bytes a row in either mode, byte 63 zero, decoded back alike', () => {
  const cases = [
    // [mode, pixels [x, y, value], [byte index, value]...]
    ['hires', false, [[0, 0, 1], [9, 1, 1], [23, 20, 1]], [[0, 0x80], [4, 0x40], [62, 0x01], [63, 0]]],
    ['multicolour', true, [[0, 0, 1], [1, 0, 1], [2, 0, 2], [3, 0, 2], [4, 0, 3], [5, 0, 3], [22, 20, 2], [23, 20, 2]],
      [[0, 0b01101100], [62, 0b10], [63, 0]]],
  ];
  for (const [name, multi, pixels, want] of cases) {
    const frame = frameOf(pixels);
    const bytes = _spEncodeFrame(frame, multi);
    assert.equal(bytes.length, 64, name);
    for (const [at, value] of want) assert.equal(bytes[at], value, `${name} byte ${at}`);
    assert.deepEqual(_spDecodeFrame(bytes, 0, multi), frame, name);
    // a frame later in a file, cut short: the missing bytes read 0
    const file = Uint8Array.from([...new Uint8Array(64), ...bytes.slice(0, 3)]);
    assert.deepEqual(_spDecodeFrame(file, 64, multi), frameOf(pixels.filter(([, y]) => y === 0)), `${name} cut short`);
  }
});

test('the hires file: cell-ordered rows, foreground x 16 + background, read back; 8000 bytes are white on black', () => {
  const bits = Uint8Array.from({ length: 64000 }, (_, i) => ((i * 7919) >> 3) & 1);
  const fg = Uint8Array.from({ length: 1000 }, (_, i) => i % 16);
  const bg = Uint8Array.from({ length: 1000 }, (_, i) => (i * 5) % 16);
  const file = _hgHiresFile(bits, fg, bg);
  assert.equal(file.length, 9000);
  // cell 1, row 2 holds pixels 8-15 of line 2
  const row = Array.from({ length: 8 }, (_, i) => bits[2 * 320 + 8 + i]).reduce((b, v) => (b << 1) | v, 0);
  assert.equal(file[8 + 2], row);
  assert.equal(file[8000 + 3], (3 << 4) | 15);
  assert.deepEqual(_hgHiresOfFile(file), { bits, fg, bg });
  const bare = _hgHiresOfFile(file.slice(0, 8000));
  assert.deepEqual(bare.bits, bits);
  assert.ok(bare.fg.every((c) => c === 1) && bare.bg.every((c) => c === 0));
});

test('the multicolour file: up to three colours a cell besides the paper, read back on the same paper', () => {
  const paper = 11;
  const pix = new Uint8Array(32000);
  for (let cell = 0; cell < 1000; cell++) {
    for (let k = 0; k < 32; k++) {
      const x = (cell % 40) * 4 + (k & 3), y = Math.floor(cell / 40) * 8 + (k >> 2);
      pix[y * 160 + x] = [paper, cell % 16, (cell * 3 + 1) % 16, (cell * 5 + 2) % 16][(k * 13 + cell) % 4];
    }
  }
  const file = _hgMultiFile(pix, paper);
  assert.equal(file.length, 10000);
  assert.deepEqual(_hgMultiOfFile(file, paper), pix);
  // a fourth colour in a cell becomes paper
  const crowded = new Uint8Array(32000).fill(paper);
  [1, 2, 3, 4].forEach((c, i) => { crowded[i] = c; });
  assert.deepEqual(Array.from(_hgMultiOfFile(_hgMultiFile(crowded, paper), paper).slice(0, 5)), [1, 2, 3, paper, paper]);
});
