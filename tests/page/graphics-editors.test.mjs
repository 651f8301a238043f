// The character, charset canvas and map editors' data operations, run on the page's own scripts
// (their drawing is checked in the whole-page test tests/browser/graphics-editors.test.mjs).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installDom } from '../support/dom.mjs';
import { bridgeState } from '../../page/bridge.js';
import { _blBuildBinWithMeta, _blReadBinWithMeta } from '../../page/core/graphics/bin-container.js';
import {
  graphicsCharacterEditorState, _ceAsmText, _ceBg, _ceCharColors, _ceData, _ceFg, _ceFlipH, _ceFlipV, _ceInit, _ceInk,
  _ceInvert, _ceLoadBytes, _ceMc1, _ceMc2, _ceMulticolor, _ceShift,
} from '../../page/graphics/character-editor.js';
import {
  graphicsCharsetEditorState, _ccBg, _ccColor, _ccColorRam, _ccData, _ccDrawLine, _ccDrawOval, _ccDrawRect,
  _ccExportCharset, _ccExportMapColor, _ccFill, _ccGetPixel, _ccInit, _ccInk, _ccInkValue, _ccLoadBytes, _ccMc1, _ccMc2,
  _ccPickColor, _ccPushUndo, _ccRedoOp, _ccSetPixel, _ccUndo, _ccUndoOp,
} from '../../page/graphics/charset-editor.js';
import {
  graphicsMapEditorState, _meBgColor, _meCharsetFromEditor, _meCharsetFromRom, _meCharSource, _meColor, _meComposite,
  _meCopy, _meCustomColors, _meExport, _meFloodFill, _meInit, _meLayers, _meListText, _meLoadColorMap, _meLoadMap,
  _meMulticolor, _meNewLayer, _mePasteCommit, _meSetCell, _meSetCustomCharset, _meTileBits, _meUndo, _meUndoOp,
} from '../../page/graphics/map-editor.js';

installDom();

// The host's save_bin: what the page hands it is kept here.
const hostSaves = [];
bridgeState.electronAPI = {
  saveBin: ({ bytes, fileName }) => { hostSaves.push([fileName, Uint8Array.from(bytes)]); return { ok: true }; },
};
const bytes = (a) => [...a];

function charEditorFresh() {
  Object.assign(graphicsCharacterEditorState, { _ceData: null, _ceCharColors: null, _ceMulticolor: false, _ceSel: 0 });
  _ceInit();
}

test('character editor: shifts wrap around, invert and flips keep their pairs', () => {
  const cases = [
    // mode, row byte, operation, expected row byte
    [false, 0x81, () => _ceShift(-1, 0), 0x03],
    [true, 0xC0, () => _ceShift(-1, 0), 0x03],
    [false, 0x81, () => _ceShift(1, 0), 0xC0],
    [true, 0x03, () => _ceShift(1, 0), 0xC0],
    [false, 0x01, () => _ceFlipH(), 0x80],
    [true, 0x1B, () => _ceFlipH(), 0xE4], // pairs 00 01 10 11 -> 11 10 01 00
    [false, 0x5A, () => { _ceInvert(); _ceInvert(); }, 0x5A],
    [true, 0x1B, () => _ceInvert(), 0xE4],
  ];
  for (const [mc, row, op, want] of cases) {
    charEditorFresh();
    graphicsCharacterEditorState._ceMulticolor = mc;
    _ceData[3] = row;
    op();
    assert.equal(_ceData[3], want, `${mc ? 'multicolour' : 'hires'} $${row.toString(16)}`);
  }
  charEditorFresh();
  _ceData.set([1, 2, 3, 4, 5, 6, 7, 8]);
  _ceShift(0, -1);
  assert.deepEqual(bytes(_ceData.slice(0, 8)), [2, 3, 4, 5, 6, 7, 8, 1]);
  _ceShift(0, 1);
  _ceFlipV();
  assert.deepEqual(bytes(_ceData.slice(0, 8)), [8, 7, 6, 5, 4, 3, 2, 1]);
});

test('character editor: loading plain and container files, and the assembly text', () => {
  charEditorFresh();
  _ceCharColors[5] = 3;
  _ceLoadBytes(Uint8Array.from({ length: 100 }, (_, i) => i + 1));
  assert.equal(_ceData[99], 100);
  assert.equal(_ceData[100], 0);
  assert.ok(bytes(_ceCharColors).every((c) => c === 14), 'colours reset to 14');

  // a cc-map container: 512 payload bytes into characters 0-63, colours from charColors, settings not applied
  const payload = Uint8Array.from({ length: 512 }, (_, i) => i & 255);
  const file = _blBuildBinWithMeta(payload, { kind: 'cc-map', settings: { multicolor: true, bgColor: 1 },
    extras: { charset: new Uint8Array(2048).fill(9), charColors: new Uint8Array(256).fill(2) } });
  _ceLoadBytes(file);
  assert.deepEqual(bytes(_ceData.slice(0, 512)), bytes(payload));
  assert.equal(_ceData[512], 0);
  assert.equal(_ceCharColors[200], 2);
  assert.equal(_ceMulticolor, false);

  // a ce-charset container applies its settings
  Object.assign(graphicsCharacterEditorState, { _ceMulticolor: true, _ceBg: 0, _ceMc1: 7, _ceMc2: 9 });
  _ceCharColors[0] = 14;
  graphicsCharacterEditorState._ceFg = 6;
  const saved = _blBuildBinWithMeta(_ceData, { kind: 'ce-charset',
    settings: { multicolor: true, fg: 6, bg: 0, mc1: 7, mc2: 9 }, extras: { charColors: _ceCharColors } });
  charEditorFresh();
  _ceLoadBytes(saved);
  assert.deepEqual([_ceMulticolor, _ceBg, _ceMc1, _ceMc2, _ceFg, _ceInk], [true, 0, 7, 9, 6, 3]);
  assert.equal(_ceAsmText().split('\n')[0],
    '; Multicolor: $D016 bit 4 = 1, $D021=$0, $D022=$7, $D023=$9, Color RAM=$E');
  graphicsCharacterEditorState._ceMulticolor = false;
  _ceData.set([0x18, 0x3C, 0, 0, 0, 0, 0, 0xFF], 0);
  assert.equal(_ceAsmText(), '; Color RAM=$E\nchar_00:  ; $00\n        .byte $18, $3C, $00, $00, $00, $00, $00, $FF');
});

function canvasFresh(mc = false) {
  Object.assign(graphicsCharsetEditorState, { _ccData: null, _ccColorRam: null, _ccUndo: [], _ccRedo: [] });
  _ccInit();
  Object.assign(graphicsCharsetEditorState, {
    _ccMulticolor: mc, _ccColor: 14, _ccBg: 6, _ccMc1: 5, _ccMc2: 13, _ccInk: 3, _ccTool: 'pencil',
  });
}

test('charset canvas: pixel addressing, tool values, colour RAM and palette picks', () => {
  canvasFresh();
  _ccSetPixel(9, 10, 1); // character 16 + 1, row 2, column 1
  assert.equal(_ccData[17 * 8 + 2], 0x40);
  assert.equal(_ccColorRam[17], 14);
  _ccSetPixel(128, 0, 1); // outside: ignored
  assert.equal(_ccGetPixel(128, 0), 0);
  graphicsCharsetEditorState._ccColor = 6; // the background: the pencil clears
  assert.equal(_ccInkValue(), 0);

  canvasFresh(true);
  _ccPickColor(12);
  assert.deepEqual([_ccMc2, _ccInk], [12, 2]);
  _ccPickColor(5);
  assert.equal(_ccInk, 1);
  _ccPickColor(10);
  graphicsCharsetEditorState._ccInk = 3;
  _ccSetPixel(0, 0, 3);
  assert.equal(_ccColorRam[0], 10); // 8 OR (10 AND 7)
  _ccColorRam[1] = 5;
  _ccSetPixel(4, 0, 1);
  assert.equal(_ccColorRam[1], 13); // keeps the low three bits, sets 8
  assert.equal(_ccData[8], 0x40);
});

test('charset canvas: shapes, flood fill, undo limit and the two exports', () => {
  canvasFresh();
  const line = _ccDrawLine(0, 0, 5, 2);
  assert.deepEqual(line[0], [0, 0]);
  assert.deepEqual(line[line.length - 1], [5, 2]);
  assert.equal(line.length, 6);
  const oval = _ccDrawOval(10, 10, 20, 16);
  assert.ok(oval.some(([x, y]) => x === 20 && y === 13) && oval.some(([x, y]) => x === 15 && y === 10));
  _ccDrawRect(0, 0, 9, 9).forEach(([x, y]) => _ccSetPixel(x, y, 1));
  _ccFill(5, 5, 1);
  assert.equal(_ccData[0], 0xFF);
  assert.equal(_ccData[8], 0xC0); // character 1, row 0: columns 8-9
  assert.equal(_ccGetPixel(10, 5), 0, 'the fill stops at the outline');
  _ccPushUndo();
  const before = bytes(_ccData);
  _ccFill(5, 5, 1); // already that value: nothing changes
  assert.deepEqual(bytes(_ccData), before);

  for (let i = 0; i < 61; i++) _ccPushUndo();
  assert.equal(_ccUndo.length, 60);
  _ccData[0] = 0x11;
  _ccUndoOp();
  assert.equal(_ccData[0], 0xFF);
  _ccRedoOp();
  assert.equal(_ccData[0], 0x11);

  graphicsCharsetEditorState._ccMulticolor = true;
  _ccColorRam[3] = 14;
  const map = _blReadBinWithMeta(_ccExportMapColor());
  assert.equal(map.manifest.kind, 'cc-map');
  assert.deepEqual(bytes(map.payload.slice(0, 4)), [0, 1, 2, 3]);
  assert.equal(map.payload[256 + 3], 14);
  assert.deepEqual(map.manifest.extras.map((e) => e.id), ['charset', 'charColors']);
  const set = _blReadBinWithMeta(_ccExportCharset());
  assert.deepEqual(set.manifest.extras.map((e) => [e.id, e.length]), [['color', 256], ['charColors', 256]]);
  assert.deepEqual(set.manifest.settings, { multicolor: true, fg: 14, bg: 6, mc1: 5, mc2: 13 });
  // loading a ce-charset file takes its charset, colours and settings
  canvasFresh();
  const ce = _blBuildBinWithMeta(new Uint8Array(2048).fill(0x55), { kind: 'ce-charset',
    settings: { multicolor: false, fg: 2, bg: 0, mc1: 1, mc2: 3 }, extras: { charColors: new Uint8Array(256).fill(7) } });
  _ccLoadBytes(ce);
  assert.deepEqual([_ccData[2047], _ccColorRam[255], _ccColor, _ccBg, _ccMc1, _ccMc2],
    [0x55, 7, 2, 0, 1, 3]);
});

function mapFresh() {
  Object.assign(graphicsMapEditorState, {
    _meLayers: null, _meUndo: [], _meRedo: [], _meColor: 14, _meTile: 1, _meCharSource: 'rom', _meCustomData: null,
    _meCustomColors: null, _meClipboard: null, _mePasteMode: null,
  });
  _meInit();
}

test('map editor: layers, composite, transparent paste and bucket fill', () => {
  mapFresh();
  _meSetCell(0, 65, 2);
  _meLayers.push(_meNewLayer('Layer 1'));
  graphicsMapEditorState._meActiveLayer = 1;
  _meSetCell(0, 0x20, 5); // empty on the upper layer: the lower one shows
  _meSetCell(1, 66, 3);
  let flat = _meComposite();
  assert.deepEqual([flat.screen[0], flat.color[0], flat.screen[1], flat.color[1], flat.screen[2], flat.color[2]], [65, 2, 66, 3, 0x20, 14]);
  _meLayers[1].visible = false;
  flat = _meComposite();
  assert.equal(flat.screen[1], 0x20);

  _meLayers[1].visible = true;
  graphicsMapEditorState._meSelection = { a: 0, b: 41 };
  _meCopy(); // cells 0, 1, 40, 41 of layer 1: $20, 66, $20, $20
  graphicsMapEditorState._meActiveLayer = 0;
  _meSetCell(80, 67, 4);
  _meSetCell(120, 68, 4);
  graphicsMapEditorState._mePasteMode = 'transparent';
  _mePasteCommit(80);
  assert.deepEqual([80, 81, 120, 121].map((i) => _meLayers[0].screen[i]), [67, 66, 68, 0x20]);
  graphicsMapEditorState._mePasteMode = 'normal';
  _mePasteCommit(80);
  assert.deepEqual([80, 120].map((i) => _meLayers[0].screen[i]), [0x20, 0x20], 'a normal paste writes the empty cells too');
  _mePasteCommit(79); // the clipboard's right column falls off the map
  assert.equal(_meLayers[0].screen[80], 0x20);

  mapFresh();
  graphicsMapEditorState._meTile = 7;
  graphicsMapEditorState._meColor = 9;
  const changed = _meFloodFill(500);
  assert.equal(changed.length, 1000);
  _meSetCell(0, 1, 1);
  graphicsMapEditorState._meTile = 7;
  graphicsMapEditorState._meColor = 3;
  _meFloodFill(10);
  assert.equal(_meLayers[0].color[10], 3, 'the same tile only recolours its cell');
  assert.equal(_meLayers[0].color[11], 9);
});

test('map editor: exports, map and colour-map loading', async () => {
  mapFresh();
  _meSetCell(0, 1, 2);
  hostSaves.length = 0;
  await _meExport('bin');
  await _meExport('bin-color');
  const saved = hostSaves.slice();
  const [[n1, mapBin], [n2, mapColor]] = saved;
  assert.deepEqual([n1, n2], ['map.bin', 'map-color.bin']);
  const a = _blReadBinWithMeta(mapBin);
  assert.equal(a.payload.length, 1000);
  assert.deepEqual(a.manifest.extras, [{ id: 'color', offset: 0, length: 1000 }]);
  assert.deepEqual([mapBin[0], mapBin[1000], mapBin[1001]], [1, 2, 14], 'the colours follow the codes');
  const b = _blReadBinWithMeta(mapColor);
  assert.equal(b.payload.length, 2000);
  assert.ok(new TextDecoder().decode(mapColor).includes('"extras":[]}'));
  assert.deepEqual(b.manifest.settings, { multicolor: false, bgColor: 6, mc1Color: 5, mc2Color: 13, charSource: 'rom' });

  _meSetCustomCharset(new Uint8Array(2048).fill(1), new Uint8Array(256).fill(4));
  hostSaves.length = 0;
  await _meExport('bin');
  const custom = _blReadBinWithMeta(hostSaves[0][1]);
  assert.deepEqual(custom.manifest.extras.map((e) => [e.id, e.length]), [['charset', 2048], ['charColors', 256], ['color', 1000]]);

  mapFresh();
  _meLoadMap(Uint8Array.from({ length: 1000 }, () => 3)); // plain codes: colours kept
  assert.deepEqual([_meLayers[0].screen[999], _meLayers[0].color[999]], [3, 14]);
  _meLoadMap(Uint8Array.from({ length: 2000 }, (_, i) => (i < 1000 ? 4 : 0xF5))); // codes and colours
  assert.deepEqual([_meLayers[0].screen[0], _meLayers[0].color[0]], [4, 5]);
  _meLoadMap(mapBin);
  assert.deepEqual([_meLayers[0].screen[0], _meLayers[0].color[0], _meLayers[0].color[1]], [1, 2, 14]);
  _meLoadColorMap(new Uint8Array(999).fill(1));
  assert.equal(_meLayers[0].color[0], 2, 'a colour map under 1000 bytes is ignored');
  _meLoadColorMap(new Uint8Array(1200).fill(0x17));
  assert.equal(_meLayers[0].color[999], 7);
  _meUndoOp();
  assert.equal(_meLayers[0].color[0], 2);
  assert.equal(_meListText(new Uint8Array(1000).fill(0xA)).split('\n')[0], Array(40).fill('$0A').join(', ') + ',');
  assert.ok(_meListText(new Uint8Array(1000)).endsWith('$00\n'));
});

test('map editor: the character editor\'s charset, colours and mode as the custom charset', () => {
  mapFresh();
  graphicsCharacterEditorState._ceData = null;
  _meCharsetFromEditor(); // nothing to take yet: the map keeps the C64 glyphs
  assert.equal(_meCharSource, 'rom');
  charEditorFresh();
  _ceData[8] = 0xAA;
  _ceCharColors[1] = 10;
  Object.assign(graphicsCharacterEditorState, { _ceMulticolor: true, _ceBg: 0 });
  graphicsMapEditorState._meTile = 1;
  _meCharsetFromEditor();
  assert.deepEqual([_meCharSource, _meTileBits(1)[0], _meMulticolor, _meBgColor, _meColor],
    ['custom', 0xAA, true, 0, 10]);
  assert.equal(_meUndo.length, 0, 'taking the editor\'s charset is not an undo step');
  _meCharsetFromRom();
  assert.deepEqual([_meCharSource, _meCustomColors], ['rom', null]);
  assert.deepEqual(bytes(_meTileBits(32)), Array(8).fill(0), 'the space glyph');
});
