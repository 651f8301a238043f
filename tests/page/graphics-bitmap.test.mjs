// The bitmap editor's picture: pixel writes with the hires colour clash, shapes and flood fill,
// the two C64 file layouts it writes and everything it reads back, mode switches with undo, the
// loader program and the D64 extra file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { _hgNearestColor } from '../../page/core/graphics/picture-colors.js';
import { assembleProgramToPrg } from '../../page/core/asm/prg.js';
import { modelState } from '../../page/model/blocks.js';
import { d64ExportState } from '../../page/export/d64-dialog.js';
import {
  graphicsBitmapEditorState, _hgBgCell, _hgBit, _hgClear, _hgClipboard, _hgCopySelection, _hgExportBlocks,
  _hgExportBytes, _hgExportMultiNative, _hgFgCell, _hgFloodFill, _hgGet, _hgImportBytes, _hgInit, _hgLinePoints,
  _hgLoaderText, _hgMulti, _hgOvalPoints, _hgPixMC, _hgPushUndo, _hgRect, _hgRectPoints, _hgRedo, _hgRedoOp,
  _hgSaveToD64, _hgSet, _hgSetMulti, _hgSetPaper, _hgStampClipboard, _hgUndo, _hgUndoOp,
} from '../../page/graphics/bitmap-editor.js';
// Every page module, as in the page: the loader program goes into the page's program through them.
import '../../page/modules.js';

// The display colours, written out here as the independent reference of the nearest-colour rule.
const PALETTE = ['000000', 'ffffff', '68372b', '70a4b2', '6f3d86', '588d43', '352879', 'b8c76f', '6f4f25', '433900',
  '9a6759', '444444', '6c6c6c', '9ad284', '6c5eb5', '959595'].map((h) => [0, 2, 4].map((i) => parseInt(h.slice(i, i + 2), 16)));

// The editor as it starts: an empty hires picture on black paper, no steps to undo or redo,
// nothing selected or copied (_hgInit makes the picture again once it is dropped).
function fresh() {
  Object.assign(graphicsBitmapEditorState, {
    _hgMulti: false, _hgPaper: 0, _hgBit: null, _hgRedo: [], _hgSelection: null, _hgClipboard: null, _hgPaste: null,
  });
  _hgUndo.length = 0;
  _hgInit();
}

test('hires writes: a new colour recolours the cell, its background clears the bit', () => {
  fresh();
  _hgSet(0, 0, 1);
  _hgSet(3, 5, 1);
  _hgSet(9, 0, 1); // the next cell keeps white
  assert.equal(_hgGet(0, 0), 1);
  _hgSet(7, 7, 2);
  assert.deepEqual([_hgGet(0, 0), _hgGet(3, 5), _hgGet(7, 7), _hgGet(9, 0)], [2, 2, 2, 1]);
  _hgSet(3, 5, 0); // the cell's background (the paper)
  assert.equal(_hgBit[5 * 320 + 3], 0);
  assert.equal(_hgFgCell[0], 2);
  assert.equal(_hgGet(-1, 0), -1);
  assert.equal(_hgGet(320, 0), -1);
  _hgSet(400, 5, 3); // outside: ignored
});

test('the hires file: cell-ordered bitmap rows and foreground x 16 + background', () => {
  fresh();
  _hgSet(0, 0, 1);   // cell 0 row 0 bit 7
  _hgSet(9, 1, 7);   // cell 1 row 1 bit 6
  _hgSet(319, 199, 14); // cell 999 row 7 bit 0
  _hgSetPaper(6);
  const out = Array.from(_hgExportBytes());
  assert.equal(out.length, 9000);
  assert.equal(out[0], 0x80);
  assert.equal(out[8 + 1], 0x40);
  assert.equal(out[999 * 8 + 7], 0x01);
  assert.deepEqual([out[8000], out[8001], out[8002], out[8999]], [0x16, 0x76, 0x16, 0xE6]);
  assert.equal(out.filter((b, i) => i < 8000 && b).length, 3);
});

test('the multicolour file: three colours per cell in order of appearance, the fourth as paper', () => {
  fresh();
  _hgSetMulti(true);
  _hgSetPaper(6);
  _hgPixMC.fill(6);
  // cell 0, row 0: paper, 5, 2, 5 ; row 1: 9, 11 (a fourth colour)
  [[0, 0, 6], [1, 0, 5], [2, 0, 2], [3, 0, 5], [0, 1, 9], [1, 1, 11]].forEach(([x, y, c]) => _hgSet(x, y, c));
  const out = Array.from(_hgExportMultiNative());
  assert.equal(out.length, 10000);
  assert.equal(out[0], 0b00011001);
  assert.equal(out[1], 0b11000000);
  assert.equal(out[8000], 0x52);
  assert.equal(out[9000], 9);
  // a cell holding only paper
  assert.deepEqual([out[8001], out[9001], out[8]], [0, 0, 0]);
});

test('exported files load back as the same picture (hires, multicolour, Koala layout)', () => {
  fresh();
  for (let i = 0; i < 3000; i++) _hgSet((i * 37) % 320, (i * 91) % 200, (i * 7) % 16);
  const hires = Array.from(_hgExportBytes());
  const shown = (w) => Array.from({ length: w * 200 }, (_, i) => _hgGet(i % w, Math.floor(i / w)));
  const before = shown(320);
  fresh();
  _hgSetMulti(true); // a 9000-byte file loads as hires whatever the mode
  _hgImportBytes(Uint8Array.from(hires));
  assert.equal(_hgMulti, false);
  assert.deepEqual(shown(320), before);

  fresh();
  _hgSetMulti(true);
  _hgSetPaper(11);
  for (let cell = 0; cell < 1000; cell++) { // up to three colours per cell besides the paper
    for (let k = 0; k < 32; k++) {
      const x = (cell % 40) * 4 + (k & 3), y = Math.floor(cell / 40) * 8 + (k >> 2);
      _hgSet(x, y, [11, cell % 16, (cell * 3 + 1) % 16, (cell * 5 + 2) % 16][(k * 13 + cell) % 4]);
    }
  }
  const native = Array.from(_hgExportMultiNative());
  const mcBefore = shown(160);
  fresh();
  _hgSetPaper(11);
  _hgImportBytes(Uint8Array.from(native));
  assert.equal(_hgMulti, true);
  assert.deepEqual(shown(160), mcBefore);
  assert.deepEqual(Array.from(_hgExportMultiNative()), native);
});

test('files chosen by length: 32000, 8000, 64000 and odd sizes', () => {
  fresh();
  _hgImportBytes(Uint8Array.from({ length: 32000 }, (_, i) => (i % 16) | 0xF0));
  assert.equal(_hgMulti, true);
  assert.equal(_hgGet(17, 0), 1);

  _hgImportBytes(Uint8Array.from({ length: 8000 }, (_, i) => (i === 0 ? 0x80 : 0)));
  assert.equal(_hgMulti, false);
  assert.deepEqual([_hgGet(0, 0), _hgGet(1, 0)], [1, 0]);

  // 64000 colours reduced per cell: the most frequent is the background, the next the foreground
  const full = new Uint8Array(64000).fill(3);
  full[0] = 4; full[1] = 4; full[2] = 5;
  _hgImportBytes(full);
  assert.deepEqual([_hgBgCell[0], _hgFgCell[0]], [3, 4]);
  // green is nearer to the purple foreground than to the cyan background
  assert.deepEqual([_hgGet(0, 0), _hgGet(2, 0), _hgGet(3, 0)], [4, 4, 3]);
  assert.deepEqual([_hgBgCell[1], _hgFgCell[1]], [3, 3]);

  // 500 bytes in hires mode: the first 500 pixels from the file, the rest paper, reduced per cell
  _hgSetPaper(0);
  _hgImportBytes(new Uint8Array(500).fill(1));
  assert.equal(_hgMulti, false);
  assert.deepEqual([_hgGet(0, 0), _hgGet(319, 0), _hgGet(179, 1), _hgGet(180, 1), _hgGet(0, 2)],
    [1, 1, 1, 0, 0]);
  // ... and in multicolour mode byte i is pixel i
  _hgSetMulti(true);
  _hgImportBytes(Uint8Array.from([0x12, 0x03]));
  assert.deepEqual([_hgGet(0, 0), _hgGet(1, 0), _hgGet(2, 0)], [2, 3, 0]);
});

test('the nearest display colour and the cell reduction agree with the palette', () => {
  fresh();
  const nearest = (r, g, b) => {
    let best = 0, bestD = Infinity;
    PALETTE.forEach(([pr, pg, pb], i) => {
      const d = (r - pr) ** 2 + (g - pg) ** 2 + (b - pb) ** 2;
      if (d < bestD) { best = i; bestD = d; }
    });
    return best;
  };
  for (const rgb of [[255, 0, 0], [0, 0, 255], [0, 255, 0], [128, 128, 128], [200, 200, 80], [108, 108, 108], [10, 20, 30]]) {
    assert.equal(_hgNearestColor(...rgb), nearest(...rgb), String(rgb));
  }
  PALETTE.forEach((rgb, i) => assert.equal(_hgNearestColor(...rgb), i));
  // Colours 11 and 12 are equally far from the grey between them: the lower index wins.
  assert.equal(_hgNearestColor(0x58, 0x58, 0x58), 11);
});

test('switching modes converts the picture and undo brings the old mode back', () => {
  fresh();
  _hgSet(2, 0, 1);  // pair 1: paper, white -> white
  _hgSet(4, 0, 1);  // pair 2: white, white -> white
  _hgSet(7, 0, 1);  // pair 3: paper, white -> white
  _hgSet(8, 0, 2);  // next cell
  _hgSetMulti(true);
  assert.equal(_hgMulti, true);
  assert.deepEqual([0, 1, 2, 3, 4, 5].map((x) => _hgGet(x, 0)), [0, 1, 1, 1, 2, 0]);
  _hgUndoOp();
  assert.equal(_hgMulti, false);
  assert.deepEqual([_hgGet(2, 0), _hgGet(3, 0), _hgGet(8, 0)], [1, 0, 2]);
  _hgRedoOp();
  assert.equal(_hgMulti, true);
  // back to hires: each multicolour pixel becomes two hires pixels, reduced per cell
  _hgSetMulti(false);
  assert.deepEqual([0, 1, 2, 3, 8, 9].map((x) => _hgGet(x, 0)), [0, 0, 1, 1, 2, 2]);
  _hgSetMulti(false); // the same mode only redraws
  assert.equal(_hgUndo.length, 2);
});

test('undo keeps 40 steps; a new step empties redo', () => {
  fresh();
  for (let i = 0; i < 45; i++) { _hgPushUndo(); _hgSet(i, 0, 1); }
  assert.equal(_hgUndo.length, 40);
  for (let i = 0; i < 40; i++) _hgUndoOp();
  assert.equal(_hgGet(4, 0), 1); // the five oldest steps are gone
  assert.equal(_hgGet(5, 0), 0);
  _hgUndoOp(); // nothing left: no change
  assert.equal(_hgRedo.length, 40);
  _hgPushUndo();
  assert.equal(_hgRedo.length, 0);
});

test('shapes: lines with both ends, outlines, filled boxes and ovals', () => {
  fresh();
  const pts = (a) => a.map(([x, y]) => `${x},${y}`);
  assert.deepEqual(pts(_hgLinePoints(0, 0, 4, 2)), ['0,0', '1,0', '2,1', '3,1', '4,2']);
  assert.deepEqual(pts(_hgLinePoints(2, 2, 2, 2)), ['2,2']);
  assert.equal(_hgRectPoints(0, 0, 3, 2, false).length, 10);
  assert.equal(_hgRectPoints(3, 2, 0, 0, true).length, 12);
  const filled = new Set(pts(_hgOvalPoints(0, 0, 10, 6, true)));
  assert.ok(filled.has('5,3') && filled.has('0,3') && filled.has('10,3') && filled.has('5,0'));
  assert.ok(!filled.has('0,0') && !filled.has('10,6'));
  const outline = new Set(pts(_hgOvalPoints(0, 0, 10, 6, false)));
  assert.ok(outline.has('10,3') && outline.has('0,3') && outline.has('5,0') && outline.has('5,6'));
  assert.ok(!outline.has('5,3'));
});

test('flood fill stays inside its area and does nothing on its own colour', () => {
  fresh();
  _hgSetMulti(true);
  _hgRect(10, 10, 20, 20, 5, false);
  _hgFloodFill(15, 15, 7);
  assert.equal(_hgGet(15, 15), 7);
  assert.equal(_hgGet(11, 19), 7);
  assert.equal(_hgGet(10, 15), 5);
  assert.equal(_hgGet(9, 15), 0);
  assert.equal(_hgGet(21, 21), 0);
  const before = Array.from(_hgPixMC);
  _hgFloodFill(15, 15, 7);
  _hgFloodFill(-1, 15, 3);
  assert.deepEqual(Array.from(_hgPixMC), before);
  // the whole empty hires picture fills in one go
  _hgSetMulti(false);
  _hgClear();
  _hgFloodFill(100, 100, 2);
  assert.ok(Array.from({ length: 64000 }, (_, i) => _hgGet(i % 320, Math.floor(i / 320))).every((c) => c === 2));
});

test('copy and transparent paste stamp the clipboard, skipping its paper', () => {
  fresh();
  _hgSetMulti(true);
  _hgSet(1, 1, 4);
  graphicsBitmapEditorState._hgSelection = { x: 0, y: 0, w: 3, h: 2 };
  assert.equal(_hgCopySelection(), true);
  assert.deepEqual(_hgClipboard.pixels, [0, 0, 0, 0, 4, 0]);
  _hgSet(51, 50, 9);
  _hgStampClipboard(50, 50, true);
  assert.deepEqual([_hgGet(50, 50), _hgGet(51, 50), _hgGet(51, 51)], [0, 9, 4]);
  _hgStampClipboard(50, 50, false);
  assert.equal(_hgGet(51, 50), 0);
  graphicsBitmapEditorState._hgSelection = null;
  assert.equal(_hgCopySelection(), false);
});

test('the loader program: copy passes, colour RAM for multicolour and the paper in $D021', () => {
  fresh();
  const hires = _hgLoaderText().split('\n');
  assert.equal(hires[0], '; Hi-res bitmap loader');
  assert.ok(hires.includes('.loadfile "HIRES", 8, $2000'));
  assert.deepEqual(hires.slice(9, 13), ['.for X, $FA, scr0', 'LDA $3F40,X', 'STA $0400,X', '.endf scr0']);
  assert.ok(hires.includes('LDA $422E,X') && hires.includes('STA $06EE,X'));
  assert.ok(!hires.some((l) => l.includes('$D800')));
  assert.deepEqual(hires.slice(-7), ['LDA #$00', 'STA $D020', 'LDA #$00', 'STA $D021', '', 'hires_loop:', 'JMP hires_loop']);
  _hgSetMulti(true);
  _hgSetPaper(6);
  const multi = _hgLoaderText().split('\n');
  assert.equal(multi[0], '; Multicolor bitmap loader');
  assert.ok(multi.includes('; Color RAM $4328 → $D800') && multi.includes('LDA $4616,X') && multi.includes('STA $DAEE,X'));
  assert.ok(multi.includes('; VIC-II multicolor bitmap') && multi.includes('LDA #$18'));
  assert.deepEqual(multi.slice(-5, -3), ['LDA #$06', 'STA $D021']);
});

test('the loader program goes into the program as blocks that assemble', () => {
  fresh();
  modelState.program = [];
  _hgSetMulti(true);
  const added = _hgExportBlocks();
  assert.ok(added > 20, `blocks added: ${added}`);
  const result = assembleProgramToPrg();
  assert.equal(result.ok, true, result.error);
});

test('adding the picture to the D64 twice keeps one HIRES entry, the newest', () => {
  fresh();
  d64ExportState.extras = [{ name: 'OTHER', bytes: [1] }];
  _hgSaveToD64();
  _hgSetMulti(true);
  _hgSaveToD64();
  const extras = d64ExportState.extras;
  assert.deepEqual(extras.map((e) => e.name), ['OTHER', 'HIRES']);
  const hires = extras[1];
  assert.equal(hires.bytes.length, 10000);
  assert.equal(hires.loadAddress, '2000');
  assert.equal(hires.crunch, false);
  assert.equal(hires.sourcePath, '(multicolor editor — image-mc-native)');
});
