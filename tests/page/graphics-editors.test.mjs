// The character, charset canvas and map editors' data operations, run on the page's own scripts
// (their drawing is checked in the whole-page test tests/browser/graphics-editors.test.mjs).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, toHost } from './load-page.mjs';

// The host's save_bin: what the page hands it is kept here.
const hostSaves = [];
const page = await loadPage({ dom: true });
page.electronAPI = { saveBin: ({ bytes, fileName }) => { hostSaves.push([fileName, Uint8Array.from(bytes)]); return { ok: true }; } };
const bytes = (a) => [...a];

function charEditorFresh() {
  page._ceData = null;
  page._ceCharColors = null;
  page._ceMulticolor = false;
  page._ceSel = 0;
  page._ceInit();
}

test('character editor: shifts wrap around, invert and flips keep their pairs', () => {
  const cases = [
    // mode, row byte, operation, expected row byte
    [false, 0x81, () => page._ceShift(-1, 0), 0x03],
    [true, 0xC0, () => page._ceShift(-1, 0), 0x03],
    [false, 0x81, () => page._ceShift(1, 0), 0xC0],
    [true, 0x03, () => page._ceShift(1, 0), 0xC0],
    [false, 0x01, () => page._ceFlipH(), 0x80],
    [true, 0x1B, () => page._ceFlipH(), 0xE4], // pairs 00 01 10 11 -> 11 10 01 00
    [false, 0x5A, () => { page._ceInvert(); page._ceInvert(); }, 0x5A],
    [true, 0x1B, () => page._ceInvert(), 0xE4],
  ];
  for (const [mc, row, op, want] of cases) {
    charEditorFresh();
    page._ceMulticolor = mc;
    page._ceData[3] = row;
    op();
    assert.equal(page._ceData[3], want, `${mc ? 'multicolour' : 'hires'} $${row.toString(16)}`);
  }
  charEditorFresh();
  page._ceData.set([1, 2, 3, 4, 5, 6, 7, 8]);
  page._ceShift(0, -1);
  assert.deepEqual(bytes(page._ceData.slice(0, 8)), [2, 3, 4, 5, 6, 7, 8, 1]);
  page._ceShift(0, 1);
  page._ceFlipV();
  assert.deepEqual(bytes(page._ceData.slice(0, 8)), [8, 7, 6, 5, 4, 3, 2, 1]);
});

test('character editor: loading plain and container files, and the assembly text', () => {
  charEditorFresh();
  page._ceCharColors[5] = 3;
  page._ceLoadBytes(Uint8Array.from({ length: 100 }, (_, i) => i + 1));
  assert.equal(page._ceData[99], 100);
  assert.equal(page._ceData[100], 0);
  assert.ok(bytes(page._ceCharColors).every((c) => c === 14), 'colours reset to 14');

  // a cc-map container: 512 payload bytes into characters 0-63, colours from charColors, settings not applied
  const payload = Uint8Array.from({ length: 512 }, (_, i) => i & 255);
  const file = page._blBuildBinWithMeta(payload, { kind: 'cc-map', settings: { multicolor: true, bgColor: 1 },
    extras: { charset: new Uint8Array(2048).fill(9), charColors: new Uint8Array(256).fill(2) } });
  page._ceLoadBytes(file);
  assert.deepEqual(bytes(page._ceData.slice(0, 512)), bytes(payload));
  assert.equal(page._ceData[512], 0);
  assert.equal(page._ceCharColors[200], 2);
  assert.equal(page._ceMulticolor, false);

  // a ce-charset container applies its settings
  page._ceMulticolor = true;
  page._ceBg = 0;
  page._ceMc1 = 7;
  page._ceMc2 = 9;
  page._ceCharColors[0] = 14;
  page._ceFg = 6;
  const saved = page._blBuildBinWithMeta(page._ceData, { kind: 'ce-charset',
    settings: { multicolor: true, fg: 6, bg: 0, mc1: 7, mc2: 9 }, extras: { charColors: page._ceCharColors } });
  charEditorFresh();
  page._ceLoadBytes(saved);
  assert.deepEqual([page._ceMulticolor, page._ceBg, page._ceMc1, page._ceMc2, page._ceFg, page._ceInk], [true, 0, 7, 9, 6, 3]);
  assert.equal(page._ceAsmText().split('\n')[0],
    '; Multicolor: $D016 bit 4 = 1, $D021=$0, $D022=$7, $D023=$9, Color RAM=$E');
  page._ceMulticolor = false;
  page._ceData.set([0x18, 0x3C, 0, 0, 0, 0, 0, 0xFF], 0);
  assert.equal(page._ceAsmText(), '; Color RAM=$E\nchar_00:  ; $00\n        .byte $18, $3C, $00, $00, $00, $00, $00, $FF');
});

function canvasFresh(mc = false) {
  page._ccData = null;
  page._ccColorRam = null;
  page._ccUndo = [];
  page._ccRedo = [];
  page._ccInit();
  page._ccMulticolor = mc;
  page._ccColor = 14;
  page._ccBg = 6;
  page._ccMc1 = 5;
  page._ccMc2 = 13;
  page._ccInk = 3;
  page._ccTool = 'pencil';
}

test('charset canvas: pixel addressing, tool values, colour RAM and palette picks', () => {
  canvasFresh();
  page._ccSetPixel(9, 10, 1); // character 16 + 1, row 2, column 1
  assert.equal(page._ccData[17 * 8 + 2], 0x40);
  assert.equal(page._ccColorRam[17], 14);
  page._ccSetPixel(128, 0, 1); // outside: ignored
  assert.equal(page._ccGetPixel(128, 0), 0);
  page._ccColor = 6; // the background: the pencil clears
  assert.equal(page._ccInkValue(), 0);

  canvasFresh(true);
  page._ccPickColor(12);
  assert.deepEqual([page._ccMc2, page._ccInk], [12, 2]);
  page._ccPickColor(5);
  assert.equal(page._ccInk, 1);
  page._ccPickColor(10);
  page._ccInk = 3;
  page._ccSetPixel(0, 0, 3);
  assert.equal(page._ccColorRam[0], 10); // 8 OR (10 AND 7)
  page._ccColorRam[1] = 5;
  page._ccSetPixel(4, 0, 1);
  assert.equal(page._ccColorRam[1], 13); // keeps the low three bits, sets 8
  assert.equal(page._ccData[8], 0x40);
});

test('charset canvas: shapes, flood fill, undo limit and the two exports', () => {
  canvasFresh();
  const line = toHost(page._ccDrawLine(0, 0, 5, 2));
  assert.deepEqual(line[0], [0, 0]);
  assert.deepEqual(line[line.length - 1], [5, 2]);
  assert.equal(line.length, 6);
  const oval = toHost(page._ccDrawOval(10, 10, 20, 16));
  assert.ok(oval.some(([x, y]) => x === 20 && y === 13) && oval.some(([x, y]) => x === 15 && y === 10));
  page._ccDrawRect(0, 0, 9, 9).forEach(([x, y]) => page._ccSetPixel(x, y, 1));
  page._ccFill(5, 5, 1);
  assert.equal(page._ccData[0], 0xFF);
  assert.equal(page._ccData[8], 0xC0); // character 1, row 0: columns 8-9
  assert.equal(page._ccGetPixel(10, 5), 0, 'the fill stops at the outline');
  page._ccPushUndo();
  const before = bytes(page._ccData);
  page._ccFill(5, 5, 1); // already that value: nothing changes
  assert.deepEqual(bytes(page._ccData), before);

  for (let i = 0; i < 61; i++) page._ccPushUndo();
  assert.equal(page._ccUndo.length, 60);
  page._ccData[0] = 0x11;
  page._ccUndoOp();
  assert.equal(page._ccData[0], 0xFF);
  page._ccRedoOp();
  assert.equal(page._ccData[0], 0x11);

  page._ccMulticolor = true;
  page._ccColorRam[3] = 14;
  const map = page._blReadBinWithMeta(page._ccExportMapColor());
  assert.equal(map.manifest.kind, 'cc-map');
  assert.deepEqual(bytes(map.payload.slice(0, 4)), [0, 1, 2, 3]);
  assert.equal(map.payload[256 + 3], 14);
  assert.deepEqual(toHost(map.manifest.extras).map((e) => e.id), ['charset', 'charColors']);
  const set = page._blReadBinWithMeta(page._ccExportCharset());
  assert.deepEqual(toHost(set.manifest.extras).map((e) => [e.id, e.length]), [['color', 256], ['charColors', 256]]);
  assert.deepEqual(toHost(set.manifest.settings), { multicolor: true, fg: 14, bg: 6, mc1: 5, mc2: 13 });
  // loading a ce-charset file takes its charset, colours and settings
  canvasFresh();
  const ce = page._blBuildBinWithMeta(new Uint8Array(2048).fill(0x55), { kind: 'ce-charset',
    settings: { multicolor: false, fg: 2, bg: 0, mc1: 1, mc2: 3 }, extras: { charColors: new Uint8Array(256).fill(7) } });
  page._ccLoadBytes(ce);
  assert.deepEqual([page._ccData[2047], page._ccColorRam[255], page._ccColor, page._ccBg, page._ccMc1, page._ccMc2],
    [0x55, 7, 2, 0, 1, 3]);
});

function mapFresh() {
  page._meLayers = null;
  page._meUndo = [];
  page._meRedo = [];
  page._meColor = 14;
  page._meTile = 1;
  page._meCharSource = 'rom';
  page._meCustomData = null;
  page._meCustomColors = null;
  page._meClipboard = null;
  page._mePasteMode = null;
  page._meInit();
}

test('map editor: layers, composite, transparent paste and bucket fill', () => {
  mapFresh();
  page._meSetCell(0, 65, 2);
  page._meLayers.push(page._meNewLayer('Layer 1'));
  page._meActiveLayer = 1;
  page._meSetCell(0, 0x20, 5); // empty on the upper layer: the lower one shows
  page._meSetCell(1, 66, 3);
  let flat = page._meComposite();
  assert.deepEqual([flat.screen[0], flat.color[0], flat.screen[1], flat.color[1], flat.screen[2], flat.color[2]], [65, 2, 66, 3, 0x20, 14]);
  page._meLayers[1].visible = false;
  flat = page._meComposite();
  assert.equal(flat.screen[1], 0x20);

  page._meLayers[1].visible = true;
  page._meSelection = { a: 0, b: 41 };
  page._meCopy(); // cells 0, 1, 40, 41 of layer 1: $20, 66, $20, $20
  page._meActiveLayer = 0;
  page._meSetCell(80, 67, 4);
  page._meSetCell(120, 68, 4);
  page._mePasteMode = 'transparent';
  page._mePasteCommit(80);
  assert.deepEqual([80, 81, 120, 121].map((i) => page._meLayers[0].screen[i]), [67, 66, 68, 0x20]);
  page._mePasteMode = 'normal';
  page._mePasteCommit(80);
  assert.deepEqual([80, 120].map((i) => page._meLayers[0].screen[i]), [0x20, 0x20], 'a normal paste writes the empty cells too');
  page._mePasteCommit(79); // the clipboard's right column falls off the map
  assert.equal(page._meLayers[0].screen[80], 0x20);

  mapFresh();
  page._meTile = 7;
  page._meColor = 9;
  const changed = page._meFloodFill(500);
  assert.equal(changed.length, 1000);
  page._meSetCell(0, 1, 1);
  page._meTile = 7;
  page._meColor = 3;
  page._meFloodFill(10);
  assert.equal(page._meLayers[0].color[10], 3, 'the same tile only recolours its cell');
  assert.equal(page._meLayers[0].color[11], 9);
});

test('map editor: exports, map and colour-map loading', async () => {
  mapFresh();
  page._meSetCell(0, 1, 2);
  hostSaves.length = 0;
  await page._meExport('bin');
  await page._meExport('bin-color');
  const saved = hostSaves.slice();
  const [[n1, mapBin], [n2, mapColor]] = saved;
  assert.deepEqual([n1, n2], ['map.bin', 'map-color.bin']);
  const a = page._blReadBinWithMeta(mapBin);
  assert.equal(a.payload.length, 1000);
  assert.deepEqual(toHost(a.manifest.extras), [{ id: 'color', offset: 0, length: 1000 }]);
  assert.deepEqual([mapBin[0], mapBin[1000], mapBin[1001]], [1, 2, 14], 'the colours follow the codes');
  const b = page._blReadBinWithMeta(mapColor);
  assert.equal(b.payload.length, 2000);
  assert.ok(new TextDecoder().decode(mapColor).includes('"extras":[]}'));
  assert.deepEqual(toHost(b.manifest.settings), { multicolor: false, bgColor: 6, mc1Color: 5, mc2Color: 13, charSource: 'rom' });

  page._meSetCustomCharset(new Uint8Array(2048).fill(1), new Uint8Array(256).fill(4));
  hostSaves.length = 0;
  await page._meExport('bin');
  const custom = page._blReadBinWithMeta(hostSaves[0][1]);
  assert.deepEqual(toHost(custom.manifest.extras).map((e) => [e.id, e.length]), [['charset', 2048], ['charColors', 256], ['color', 1000]]);

  mapFresh();
  page._meLoadMap(Uint8Array.from({ length: 1000 }, () => 3)); // plain codes: colours kept
  assert.deepEqual([page._meLayers[0].screen[999], page._meLayers[0].color[999]], [3, 14]);
  page._meLoadMap(Uint8Array.from({ length: 2000 }, (_, i) => (i < 1000 ? 4 : 0xF5))); // codes and colours
  assert.deepEqual([page._meLayers[0].screen[0], page._meLayers[0].color[0]], [4, 5]);
  page._meLoadMap(mapBin);
  assert.deepEqual([page._meLayers[0].screen[0], page._meLayers[0].color[0], page._meLayers[0].color[1]], [1, 2, 14]);
  page._meLoadColorMap(new Uint8Array(999).fill(1));
  assert.equal(page._meLayers[0].color[0], 2, 'a colour map under 1000 bytes is ignored');
  page._meLoadColorMap(new Uint8Array(1200).fill(0x17));
  assert.equal(page._meLayers[0].color[999], 7);
  page._meUndoOp();
  assert.equal(page._meLayers[0].color[0], 2);
  assert.equal(page._meListText(new Uint8Array(1000).fill(0xA)).split('\n')[0], Array(40).fill('$0A').join(', ') + ',');
  assert.ok(page._meListText(new Uint8Array(1000)).endsWith('$00\n'));
});

test('map editor: the character editor\'s charset, colours and mode as the custom charset', () => {
  mapFresh();
  page._ceData = null;
  page._meCharsetFromEditor(); // nothing to take yet: the map keeps the C64 glyphs
  assert.equal(page._meCharSource, 'rom');
  charEditorFresh();
  page._ceData[8] = 0xAA;
  page._ceCharColors[1] = 10;
  page._ceMulticolor = true;
  page._ceBg = 0;
  page._meTile = 1;
  page._meCharsetFromEditor();
  assert.deepEqual([page._meCharSource, page._meTileBits(1)[0], page._meMulticolor, page._meBgColor, page._meColor],
    ['custom', 0xAA, true, 0, 10]);
  assert.equal(page._meUndo.length, 0, 'taking the editor\'s charset is not an undo step');
  page._meCharsetFromRom();
  assert.deepEqual([page._meCharSource, page._meCustomColors], ['rom', null]);
  assert.deepEqual(bytes(page._meTileBits(32)), Array(8).fill(0), 'the space glyph');
});
