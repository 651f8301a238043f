// The sprite editor's frames: the 64-byte sprite file in both modes and loading it back, the
// multicolour switch, shifts and flips, frame operations, ping-pong playback order, undo, and the
// colours chosen for an imported picture.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  graphicsSpriteEditorState, _spAddFrame, _spAdvance, _spCol, _spCopyFrame, _spCurrent, _spDeleteFrame, _spFlipH,
  _spFlipV, _spFrame, _spFrameBytes, _spFrames, _spGet, _spHexCSV, _spImportBin, _spImportImage, _spInit, _spMulti,
  _spPasteFrame, _spPointerDown, _spPointerMove, _spPointerUp, _spPushUndo, _spRedoOp, _spSelectFrame, _spSet, _spSetMulti, _spShift, _spSlot, _spSlotVal, _spUndo,
  _spUndoOp,
} from '../../page/graphics/sprite-editor.js';

// The editor as it starts: one empty hires frame in the default colours, nothing to undo or redo,
// nothing copied, playback forwards (_spInit makes the frame again once the frames are dropped).
function fresh() {
  Object.assign(graphicsSpriteEditorState, {
    _spFrames: null, _spFrame: 0, _spMulti: false, _spCol: { sprite: 1, bg: 6, mc1: 0, mc2: 11 }, _spSlot: 'sprite',
    _spWrap: false, _spPingPong: false, _spDirection: 1, _spFrameClipboard: null, _spRedo: [],
  });
  _spUndo.length = 0;
  _spInit();
}

const frame = (f = _spFrames[_spFrame]) => Array.from(f);
const rows = () => Array.from({ length: 21 }, (_, y) => frame().slice(y * 24, y * 24 + 24).join(''));

test('the hires sprite file: three bytes a row, leftmost pixel in bit 7, byte 63 zero', () => {
  fresh();
  _spSet(0, 0, 1);
  let out = Array.from(_spFrameBytes());
  assert.equal(out.length, 64);
  assert.deepEqual(out.slice(0, 3), [0x80, 0x00, 0x00]);
  _spSet(23, 20, 1);
  _spSet(9, 1, 1);
  out = Array.from(_spFrameBytes());
  assert.deepEqual([out[4], out[62], out[63]], [0x40, 0x01, 0]);
  _spCurrent().fill(1);
  assert.equal(_spFrameBytes()[63], 0);
  assert.equal(_spHexCSV().split(', ').length, 63);
  assert.ok(_spHexCSV().startsWith('$FF, $FF'));
});

test('the multicolour sprite file: a pair per two columns, both columns written together', () => {
  fresh();
  _spSetMulti(true);
  _spSet(1, 0, 1);  // pair 0
  _spSet(2, 0, 2);  // pair 1
  _spSet(5, 0, 3);  // pair 2
  assert.deepEqual(frame().slice(0, 8), [1, 1, 2, 2, 3, 3, 3, 3].map((v, i) => (i < 6 ? v : 0)));
  const out = Array.from(_spFrameBytes());
  assert.equal(out[0], 0b01101100);
  // loading the bytes back in multicolour mode gives the same frame
  const drawn = frame();
  fresh();
  _spSetMulti(true);
  _spImportBin(Uint8Array.from(out));
  assert.deepEqual(frame(), drawn);
});

test('a sprite file gives max(1, length div 64) frames; missing bytes read 0', () => {
  fresh();
  const file = Uint8Array.from({ length: 200 }, (_, i) => (i % 64 === 0 ? 0x80 + Math.floor(i / 64) : 0));
  _spImportBin(file);
  assert.equal(_spFrames.length, 3);
  assert.equal(_spFrame, 0);
  assert.deepEqual(_spFrames.map((f) => Array.from(_spFrameBytes(f)).slice(0, 1)), [[0x80], [0x81], [0x82]]);
  _spImportBin(new Uint8Array(64).fill(0xFF));
  assert.equal(_spFrames.length, 1);
  _spImportBin(new Uint8Array(10).fill(0xFF));
  assert.equal(_spFrames.length, 1);
  assert.deepEqual(rows().slice(0, 4), ['1'.repeat(24), '1'.repeat(24), '1'.repeat(24), '1'.repeat(8) + '0'.repeat(16)]);
  // saved and loaded again: the same bytes
  const saved = Array.from(_spFrameBytes());
  _spImportBin(Uint8Array.from(saved));
  assert.deepEqual(Array.from(_spFrameBytes()), saved);
});

test('entering multicolour merges pairs; a set hires pixel becomes multicolour 1', () => {
  fresh();
  _spSet(1, 0, 1);
  _spSet(2, 0, 1);
  _spSet(3, 0, 1);
  graphicsSpriteEditorState._spSlot = 'mc2';
  _spSetMulti(true);
  assert.deepEqual(frame().slice(0, 6), [1, 1, 1, 1, 0, 0]);
  assert.equal(_spSlotVal('mc2'), 3);
  assert.equal(_spSlotVal('sprite'), 2);
  _spSetMulti(false); // leaving changes no data; the multicolour slot falls back
  assert.equal(_spSlot, 'sprite');
  assert.deepEqual(frame().slice(0, 6), [1, 1, 1, 1, 0, 0]);
  _spUndoOp();
  _spUndoOp();
  assert.equal(_spMulti, false);
  assert.deepEqual(frame().slice(0, 6), [0, 1, 1, 1, 0, 0]);
});

test('shifts move by a pixel, by a pair in multicolour, and wrap when asked', () => {
  fresh();
  _spSet(0, 0, 1);
  _spShift(-1, 0);
  assert.ok(frame().every((v) => v === 0), 'shifted out');
  _spUndoOp();
  graphicsSpriteEditorState._spWrap = true;
  _spShift(-1, 0);
  assert.equal(_spGet(23, 0), 1);
  _spShift(0, -1);
  assert.equal(_spGet(23, 20), 1);
  _spShift(0, 1);
  _spShift(1, 0);
  assert.equal(_spGet(0, 0), 1);
  graphicsSpriteEditorState._spWrap = false;
  _spSetMulti(true);
  _spShift(1, 0);
  assert.deepEqual(frame().slice(0, 4), [0, 0, 1, 1]);
  _spFlipH();
  assert.deepEqual(frame().slice(20, 24), [1, 1, 0, 0]);
  _spFlipV();
  assert.deepEqual(frame().slice(20 * 24 + 20, 20 * 24 + 24), [1, 1, 0, 0]);
});

test('frames: add, duplicate, copy and paste, delete; the only frame clears', () => {
  fresh();
  _spSet(0, 0, 1);
  _spAddFrame(true);
  assert.equal(_spFrames.length, 2);
  assert.equal(_spFrame, 1);
  assert.equal(_spGet(0, 0), 1);
  _spAddFrame(false);
  assert.deepEqual([_spFrames.length, _spFrame, _spGet(0, 0)], [3, 2, 0]);
  _spSelectFrame(0);
  _spCopyFrame();
  _spSelectFrame(2);
  _spPasteFrame();
  assert.equal(_spGet(0, 0), 1);
  _spDeleteFrame();
  _spDeleteFrame();
  assert.deepEqual([_spFrames.length, _spFrame], [1, 0]);
  _spDeleteFrame();
  assert.equal(_spFrames.length, 1);
  assert.ok(frame().every((v) => v === 0));
});

test('playback order: cyclic, and 0 1 2 1 0 1 in ping-pong', () => {
  fresh();
  _spAddFrame(false);
  _spAddFrame(false);
  _spSelectFrame(0);
  const run = (n) => Array.from({ length: n }, () => { const f = _spFrame; _spAdvance(); return f; });
  assert.deepEqual(run(7), [0, 1, 2, 0, 1, 2, 0]);
  _spSelectFrame(0);
  graphicsSpriteEditorState._spPingPong = true;
  graphicsSpriteEditorState._spDirection = 1;
  assert.deepEqual(run(8), [0, 1, 2, 1, 0, 1, 2, 1]);
});

test('undo keeps 60 steps and restores frames, index, mode and colours', () => {
  fresh();
  for (let i = 0; i < 65; i++) { _spPushUndo(); _spSet(i % 24, Math.floor(i / 24), 1); }
  assert.equal(_spUndo.length, 60);
  _spAddFrame(false);
  _spCol.sprite = 5;
  _spPushUndo();
  _spSetMulti(true);
  _spUndoOp();
  assert.deepEqual([_spFrames.length, _spFrame, _spMulti, _spCol.sprite], [2, 1, false, 5]);
  _spUndoOp();
  _spUndoOp();
  assert.deepEqual([_spFrames.length, _spFrame, _spMulti], [1, 0, false]);
  _spRedoOp();
  assert.deepEqual([_spFrames.length, _spFrame], [2, 1]);
});

// ImageData as the web view's decoder gives it: RGBA bytes, row by row.
function image(width, height, pixel) {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) data.set(pixel(x, y), (y * width + x) * 4);
  return { width, height, data };
}

test('an imported picture chooses its colours by frequency and maps pixels to the nearest slot', () => {
  const WHITE = [255, 255, 255, 255], RED = [0x68, 0x37, 0x2b, 255], CLEAR = [0, 0, 0, 0], BLUE = [0, 0, 200, 255];
  // hires, no transparent pixels: the most frequent colour is the background, the next the sprite
  fresh();
  _spImportImage(image(24, 21, (x) => (x < 16 ? WHITE : RED)));
  assert.deepEqual([_spCol.bg, _spCol.sprite], [1, 2]);
  assert.deepEqual(rows()[0], '0'.repeat(16) + '1'.repeat(8));
  // hires with transparent pixels: the background stays, the first other colour is the sprite's
  fresh();
  _spImportImage(image(24, 21, (x) => (x < 4 ? CLEAR : x < 10 ? BLUE : RED)));
  assert.deepEqual([_spCol.bg, _spCol.sprite], [6, 2]);
  // blue (0, 0, 200) is nearest to colour 6, the background: value 0 like the transparent pixels
  assert.deepEqual(rows()[5], '0'.repeat(10) + '1'.repeat(14));
  // a single colour, no transparency: the sprite colour must differ from the background
  fresh();
  _spCol.sprite = 1;
  _spImportImage(image(24, 21, () => WHITE));
  assert.deepEqual([_spCol.bg, _spCol.sprite], [1, 0]);
  // multicolour: background, then multicolour 1, the sprite colour, multicolour 2 by frequency
  fresh();
  _spSetMulti(true);
  const GREEN = [0x58, 0x8d, 0x43, 255], YELLOW = [0xb8, 0xc7, 0x6f, 255];
  _spImportImage(image(12, 21, (x) => [WHITE, WHITE, WHITE, WHITE, WHITE, RED, RED, RED, RED, GREEN, GREEN, YELLOW][x]));
  assert.deepEqual(_spCol, { sprite: 5, bg: 1, mc1: 2, mc2: 7 });
  assert.deepEqual(frame().slice(0, 24), [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3]);
  _spUndoOp();
  assert.deepEqual(_spCol, { sprite: 1, bg: 6, mc1: 0, mc2: 11 });
});

test('a quick pen stroke is one unbroken line from pointer event to pointer event', () => {
  fresh();
  graphicsSpriteEditorState._spTool = 'pencil';
  // a stand-in for the drawing canvas: 24 x 21 pixels of 10 screen pixels each at the origin
  const zoom = graphicsSpriteEditorState._spZoom;
  const canvas = {
    width: 24 * zoom, height: 21 * zoom, focus() {}, setPointerCapture() {}, releasePointerCapture() {},
    getBoundingClientRect: () => ({ left: 0, top: 0, width: 240, height: 210 }),
  };
  const at = (x, y) => ({ button: 0, pointerId: 1, clientX: x * 10 + 5, clientY: y * 10 + 5, preventDefault() {}, type: 'pointermove' });
  _spPointerDown(at(1, 1), canvas);
  _spPointerMove(at(12, 1), canvas);   // eleven pixels in one event
  _spPointerMove(at(12, 9), canvas);
  _spPointerUp({ ...at(12, 9), type: 'pointerup' }, canvas);
  const set = [];
  for (let y = 0; y < 21; y++) for (let x = 0; x < 24; x++) if (_spGet(x, y)) set.push(`${x},${y}`);
  const want = [];
  for (let x = 1; x <= 12; x++) want.push(`${x},1`);
  for (let y = 2; y <= 9; y++) want.push(`12,${y}`);
  assert.deepEqual(set.sort(), want.sort());
});
