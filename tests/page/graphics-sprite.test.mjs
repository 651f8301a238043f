// The sprite editor's frames: the 64-byte sprite file in both modes and loading it back, the
// multicolour switch, shifts and flips, frame operations, ping-pong playback order, undo, and the
// colours chosen for an imported picture.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, toHost } from './load-page.mjs';

async function fresh() {
  const page = await loadPage({ plainGlobal: true });
  page._spInit();
  return page;
}

const frame = (page, f = page._spFrames[page._spFrame]) => Array.from(f);
const rows = (page) => Array.from({ length: 21 }, (_, y) => frame(page).slice(y * 24, y * 24 + 24).join(''));

test('the hires sprite file: three bytes a row, leftmost pixel in bit 7, byte 63 zero', async () => {
  const page = await fresh();
  page._spSet(0, 0, 1);
  let out = Array.from(page._spFrameBytes());
  assert.equal(out.length, 64);
  assert.deepEqual(out.slice(0, 3), [0x80, 0x00, 0x00]);
  page._spSet(23, 20, 1);
  page._spSet(9, 1, 1);
  out = Array.from(page._spFrameBytes());
  assert.deepEqual([out[4], out[62], out[63]], [0x40, 0x01, 0]);
  page._spCurrent().fill(1);
  assert.equal(page._spFrameBytes()[63], 0);
  assert.equal(page._spHexCSV().split(', ').length, 63);
  assert.ok(page._spHexCSV().startsWith('$FF, $FF'));
});

test('the multicolour sprite file: a pair per two columns, both columns written together', async () => {
  const page = await fresh();
  page._spSetMulti(true);
  page._spSet(1, 0, 1);  // pair 0
  page._spSet(2, 0, 2);  // pair 1
  page._spSet(5, 0, 3);  // pair 2
  assert.deepEqual(frame(page).slice(0, 8), [1, 1, 2, 2, 3, 3, 3, 3].map((v, i) => (i < 6 ? v : 0)));
  const out = Array.from(page._spFrameBytes());
  assert.equal(out[0], 0b01101100);
  // loading the bytes back in multicolour mode gives the same frame
  const back = await fresh();
  back._spSetMulti(true);
  back._spImportBin(Uint8Array.from(out));
  assert.deepEqual(frame(back), frame(page));
});

test('a sprite file gives max(1, length div 64) frames; missing bytes read 0', async () => {
  const page = await fresh();
  const file = Uint8Array.from({ length: 200 }, (_, i) => (i % 64 === 0 ? 0x80 + Math.floor(i / 64) : 0));
  page._spImportBin(file);
  assert.equal(page._spFrames.length, 3);
  assert.equal(page._spFrame, 0);
  assert.deepEqual(toHost(page._spFrames.map((f) => Array.from(page._spFrameBytes(f)).slice(0, 1))), [[0x80], [0x81], [0x82]]);
  page._spImportBin(new Uint8Array(64).fill(0xFF));
  assert.equal(page._spFrames.length, 1);
  page._spImportBin(new Uint8Array(10).fill(0xFF));
  assert.equal(page._spFrames.length, 1);
  assert.deepEqual(rows(page).slice(0, 4), ['1'.repeat(24), '1'.repeat(24), '1'.repeat(24), '1'.repeat(8) + '0'.repeat(16)]);
  // saved and loaded again: the same bytes
  const saved = Array.from(page._spFrameBytes());
  page._spImportBin(Uint8Array.from(saved));
  assert.deepEqual(Array.from(page._spFrameBytes()), saved);
});

test('entering multicolour merges pairs; a set hires pixel becomes multicolour 1', async () => {
  const page = await fresh();
  page._spSet(1, 0, 1);
  page._spSet(2, 0, 1);
  page._spSet(3, 0, 1);
  page._spSlot = 'mc2';
  page._spSetMulti(true);
  assert.deepEqual(frame(page).slice(0, 6), [1, 1, 1, 1, 0, 0]);
  assert.equal(page._spSlotVal('mc2'), 3);
  assert.equal(page._spSlotVal('sprite'), 2);
  page._spSetMulti(false); // leaving changes no data; the multicolour slot falls back
  assert.equal(page._spSlot, 'sprite');
  assert.deepEqual(frame(page).slice(0, 6), [1, 1, 1, 1, 0, 0]);
  page._spUndoOp();
  page._spUndoOp();
  assert.equal(page._spMulti, false);
  assert.deepEqual(frame(page).slice(0, 6), [0, 1, 1, 1, 0, 0]);
});

test('shifts move by a pixel, by a pair in multicolour, and wrap when asked', async () => {
  const page = await fresh();
  page._spSet(0, 0, 1);
  page._spShift(-1, 0);
  assert.ok(frame(page).every((v) => v === 0), 'shifted out');
  page._spUndoOp();
  page._spWrap = true;
  page._spShift(-1, 0);
  assert.equal(page._spGet(23, 0), 1);
  page._spShift(0, -1);
  assert.equal(page._spGet(23, 20), 1);
  page._spShift(0, 1);
  page._spShift(1, 0);
  assert.equal(page._spGet(0, 0), 1);
  page._spWrap = false;
  page._spSetMulti(true);
  page._spShift(1, 0);
  assert.deepEqual(frame(page).slice(0, 4), [0, 0, 1, 1]);
  page._spFlipH();
  assert.deepEqual(frame(page).slice(20, 24), [1, 1, 0, 0]);
  page._spFlipV();
  assert.deepEqual(frame(page).slice(20 * 24 + 20, 20 * 24 + 24), [1, 1, 0, 0]);
});

test('frames: add, duplicate, copy and paste, delete; the only frame clears', async () => {
  const page = await fresh();
  page._spSet(0, 0, 1);
  page._spAddFrame(true);
  assert.equal(page._spFrames.length, 2);
  assert.equal(page._spFrame, 1);
  assert.equal(page._spGet(0, 0), 1);
  page._spAddFrame(false);
  assert.deepEqual([page._spFrames.length, page._spFrame, page._spGet(0, 0)], [3, 2, 0]);
  page._spSelectFrame(0);
  page._spCopyFrame();
  page._spSelectFrame(2);
  page._spPasteFrame();
  assert.equal(page._spGet(0, 0), 1);
  page._spDeleteFrame();
  page._spDeleteFrame();
  assert.deepEqual([page._spFrames.length, page._spFrame], [1, 0]);
  page._spDeleteFrame();
  assert.equal(page._spFrames.length, 1);
  assert.ok(frame(page).every((v) => v === 0));
});

test('playback order: cyclic, and 0 1 2 1 0 1 in ping-pong', async () => {
  const page = await fresh();
  page._spAddFrame(false);
  page._spAddFrame(false);
  page._spSelectFrame(0);
  const run = (n) => Array.from({ length: n }, () => { const f = page._spFrame; page._spAdvance(); return f; });
  assert.deepEqual(run(7), [0, 1, 2, 0, 1, 2, 0]);
  page._spSelectFrame(0);
  page._spPingPong = true;
  page._spDirection = 1;
  assert.deepEqual(run(8), [0, 1, 2, 1, 0, 1, 2, 1]);
});

test('undo keeps 60 steps and restores frames, index, mode and colours', async () => {
  const page = await fresh();
  for (let i = 0; i < 65; i++) { page._spPushUndo(); page._spSet(i % 24, Math.floor(i / 24), 1); }
  assert.equal(page._spUndo.length, 60);
  page._spAddFrame(false);
  page._spCol.sprite = 5;
  page._spPushUndo();
  page._spSetMulti(true);
  page._spUndoOp();
  assert.deepEqual([page._spFrames.length, page._spFrame, page._spMulti, page._spCol.sprite], [2, 1, false, 5]);
  page._spUndoOp();
  page._spUndoOp();
  assert.deepEqual([page._spFrames.length, page._spFrame, page._spMulti], [1, 0, false]);
  page._spRedoOp();
  assert.deepEqual([page._spFrames.length, page._spFrame], [2, 1]);
});

// ImageData as the web view's decoder gives it: RGBA bytes, row by row.
function image(width, height, pixel) {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) data.set(pixel(x, y), (y * width + x) * 4);
  return { width, height, data };
}

test('an imported picture chooses its colours by frequency and maps pixels to the nearest slot', async () => {
  const WHITE = [255, 255, 255, 255], RED = [0x68, 0x37, 0x2b, 255], CLEAR = [0, 0, 0, 0], BLUE = [0, 0, 200, 255];
  // hires, no transparent pixels: the most frequent colour is the background, the next the sprite
  let page = await fresh();
  page._spImportImage(image(24, 21, (x) => (x < 16 ? WHITE : RED)));
  assert.deepEqual([page._spCol.bg, page._spCol.sprite], [1, 2]);
  assert.deepEqual(rows(page)[0], '0'.repeat(16) + '1'.repeat(8));
  // hires with transparent pixels: the background stays, the first other colour is the sprite's
  page = await fresh();
  page._spImportImage(image(24, 21, (x) => (x < 4 ? CLEAR : x < 10 ? BLUE : RED)));
  assert.deepEqual([page._spCol.bg, page._spCol.sprite], [6, 2]);
  // blue (0, 0, 200) is nearest to colour 6, the background: value 0 like the transparent pixels
  assert.deepEqual(rows(page)[5], '0'.repeat(10) + '1'.repeat(14));
  // a single colour, no transparency: the sprite colour must differ from the background
  page = await fresh();
  page._spCol.sprite = 1;
  page._spImportImage(image(24, 21, () => WHITE));
  assert.deepEqual([page._spCol.bg, page._spCol.sprite], [1, 0]);
  // multicolour: background, then multicolour 1, the sprite colour, multicolour 2 by frequency
  page = await fresh();
  page._spSetMulti(true);
  const GREEN = [0x58, 0x8d, 0x43, 255], YELLOW = [0xb8, 0xc7, 0x6f, 255];
  page._spImportImage(image(12, 21, (x) => [WHITE, WHITE, WHITE, WHITE, WHITE, RED, RED, RED, RED, GREEN, GREEN, YELLOW][x]));
  assert.deepEqual(toHost(page._spCol), { sprite: 5, bg: 1, mc1: 2, mc2: 7 });
  assert.deepEqual(frame(page).slice(0, 24), [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3]);
  page._spUndoOp();
  assert.deepEqual(toHost(page._spCol), { sprite: 1, bg: 6, mc1: 0, mc2: 11 });
});
