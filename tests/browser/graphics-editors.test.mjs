// The character, charset canvas and map editors in the whole page, used with the mouse: pixels,
// strokes, lines, fills, undo, the multicolour switch, saving through the host's save dialog
// (real files) and loading those files back through the file picker. The saved charset and map are
// then shown by a block program (INCBIN) and by a Quendel program in the test simulator, whose
// screen picture must equal what the map editor drew, pixel for pixel.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { spawnSync } from 'node:child_process';
import { startTestServer, launchBrowser, openPage, recordTexts, writtenFile } from './harness.mjs';
import { buildDir } from './window-driver.mjs';
import { blocks } from '../page/asm-tools.mjs';
import * as core from '../../page/core/index.js';
import { _CE_COLORS } from '../../page/core/graphics/palette.js';
import { assembleProgramToPrg } from '../../page/core/asm/prg.js';
import { modelState } from '../../page/model/blocks.js';
import { parseUserMacros } from '../../page/model/macros.js';
// The assembler builds the page's program (this module names where the page keeps it).
import '../../page/asm/page-input.js';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-graphics-'));
const file = (name) => path.join(work, name);
const simPath = path.join(buildDir, 'tests', 'support', 'c64sim');
const quendelcPath = path.join(buildDir, 'src', 'compiler', 'quendelc');
let server, browser, page;

before(async () => {
  server = await startTestServer();
  browser = await launchBrowser();
  page = await openPage(browser, server);
  await page.setViewportSize({ width: 1600, height: 1000 });
  await page.evaluate(() => localStorage.setItem('customerMessageSeen', 'welcome-introduction-1'));
  await page.reload({ waitUntil: 'load' });
  await page.evaluate(() => document.getElementById('splash-screen')?.remove());
});

after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

async function openTool(buttonId) {
  await page.click('.control-menu-trigger');
  await page.click('#' + buttonId);
  await page.waitForFunction((id) => document.getElementById(id).open,
    { 'c64-chrrom-btn': 'c64-chrrom-dialog', 'char-editor-btn': 'char-editor-dialog',
      'charset-canvas-btn': 'charset-canvas-dialog', 'map-editor-btn': 'map-editor-dialog' }[buttonId]);
}

/** Runs a "Files ▾" menu item of a dialog. */
async function filesItem(dialogId, itemSelector) {
  await page.click(`#${dialogId} .ed-file-btn`);
  await page.click(`#${dialogId} ${itemSelector}`);
}

/** Saves through a Files menu item; the scripted save dialog answers `name` in the work folder. */
async function saveAs(dialogId, itemSelector, name) {
  const target = file(name);
  await server.addDialogAnswers([target]);
  await filesItem(dialogId, itemSelector);
  // the host writes the whole file at once (a temporary file renamed into place)
  return new Uint8Array(await writtenFile(target));
}

/** Loads a file through a Files menu item and the web view's file picker. */
async function loadFrom(dialogId, itemSelector, name) {
  await page.click(`#${dialogId} .ed-file-btn`);
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click(`#${dialogId} ${itemSelector}`)]);
  await chooser.setFiles(file(name));
}

/** The middle of cell (col, row) of an element divided into cols x rows cells. */
async function cellPoint(selector, cols, rows, col, row) {
  const box = await page.locator(selector).boundingBox();
  return [box.x + ((col + 0.5) * box.width) / cols, box.y + ((row + 0.5) * box.height) / rows];
}

async function drag(selector, cols, rows, from, to) {
  const a = await cellPoint(selector, cols, rows, ...from);
  const b = await cellPoint(selector, cols, rows, ...to);
  await page.mouse.move(a[0], a[1]);
  await page.mouse.down();
  await page.mouse.move(b[0], b[1], { steps: 12 });
  await page.mouse.up();
}

async function click(selector, cols, rows, col, row) {
  const p = await cellPoint(selector, cols, rows, col, row);
  await page.mouse.click(p[0], p[1]);
}

const container = (bytes) => {
  const tail = bytes.length;
  const m = bytes[tail - 12] | (bytes[tail - 11] << 8);
  return { manifest: JSON.parse(Buffer.from(bytes.subarray(tail - 12 - m, tail - 12)).toString('utf8')), magic: Buffer.from(bytes.subarray(tail - 8)).toString() };
};

test('the character-ROM viewer shows a code\'s glyph, PETSCII code and bytes, in both sets', async () => {
  await openTool('c64-chrrom-btn');
  await page.click('.c64-chrrom-cell[data-code="128"]');
  const detail = await page.locator('#c64-chrrom-detail').innerText();
  assert.match(detail, /SC\s+128 \(\$80\)/);
  assert.match(detail, /Offset\s+\$0000/);
  assert.match(detail, /Rev\s+Yes/);
  await page.click('.c64-chrrom-cell[data-code="65"]');
  await page.click('#c64-chrrom-tab2');
  assert.equal(await page.locator('.c64-chrrom-name').innerText(), 'A');
  await page.click('#c64-chrrom-close');
});

test('the tool dialogs follow the UI language; the Toolkit tab shows the sixteen colours', async () => {
  await page.click('.control-menu-trigger');
  await page.selectOption('#language-select', 'nl');
  await openTool('map-editor-btn');
  assert.equal(await page.locator('#map-editor-dialog .me-title').innerText(), 'Kaarteditor');
  assert.equal(await page.locator('#map-editor-dialog .ed-file-btn').innerText(), 'Bestanden ▾');
  assert.equal(await page.getAttribute('#me-undo', 'aria-label'), 'Ongedaan maken');
  await page.click('#me-close');
  await page.click('.control-menu-trigger');
  await page.selectOption('#language-select', 'en');
  await page.keyboard.press('Escape');
  await page.click('.view-mode-tab[data-mode="toolkit"]');
  const labels = await page.locator('#toolkit-palette .toolkit-swatch').evaluateAll((els) => els.map((e) => e.getAttribute('aria-label')));
  assert.equal(labels.length, 16);
  assert.deepEqual([labels[0], labels[14]], ['0: Black', '14: Light Blue']);
});

test('character editor: pixels and strokes with the mouse, multicolour ink, save and load back', async () => {
  await openTool('char-editor-btn');
  const grid = '#ce-editor-grid';
  await click(grid, 8, 8, 0, 0); // a pixel
  await drag(grid, 8, 8, [0, 2], [7, 2]); // a stroke across row 2
  await drag(grid, 8, 8, [0, 2], [3, 2]); // starting on a set pixel clears
  assert.equal(await page.locator('#ce-char-info').innerText(), 'Char: 0 ($00)');
  let data = await page.evaluate(() => Array.from(_ceData.slice(0, 8)));
  assert.deepEqual(data, [0x80, 0, 0x0F, 0, 0, 0, 0, 0]);

  // select character 17 on the map, give it colour 2, switch to multicolour and paint with MC1
  await click('#ce-map-canvas', 16, 16, 1, 1);
  assert.equal(await page.locator('#ce-char-info').innerText(), 'Char: 17 ($11)');
  await page.click('#ce-fg-colors .ed-swatch[data-color="2"]');
  await page.click('#ce-multicolor');
  assert.equal(await page.locator('#ce-editor-grid .ce-cell').count(), 32, 'four double-wide columns');
  await page.click('#char-editor-dialog .ed-lbl[data-ce-ink="1"]');
  await click(grid, 4, 8, 1, 0);
  await page.click('#char-editor-dialog .ed-lbl[data-ce-ink="3"]');
  await drag(grid, 4, 8, [0, 7], [3, 7]);
  data = await page.evaluate(() => Array.from(_ceData.slice(17 * 8, 17 * 8 + 8)));
  assert.deepEqual(data, [0x10, 0, 0, 0, 0, 0, 0, 0xFF]);

  const saved = await saveAs('char-editor-dialog', '#ce-save-bin', 'charset.bin');
  const { manifest, magic } = container(saved);
  assert.equal(saved.length, 2048 + 256 + JSON.stringify(manifest).length + 12);
  assert.equal(magic, 'BL-BIN1!');
  assert.deepEqual(manifest, { version: 1, kind: 'ce-charset', baseLength: 2048,
    settings: { multicolor: true, fg: 2, bg: 6, mc1: 5, mc2: 13 }, extras: [{ id: 'charColors', offset: 0, length: 256 }] });
  assert.deepEqual([...saved.subarray(0, 3)], [0x80, 0, 0x0F]);
  assert.equal(saved[2048 + 17], 2, 'character 17 keeps its colour');

  // clear the character and leave multicolour, then load the file back
  await page.click('#ce-clear');
  await page.click('#ce-multicolor');
  // "Loaded!" and "Copied!" stand on their buttons for a moment only
  const loadLabel = await recordTexts(page, '#ce-load-bin');
  await loadFrom('char-editor-dialog', '#ce-load-bin', 'charset.bin');
  await page.waitForFunction(() => _ceMulticolor === true);
  assert.deepEqual(await page.evaluate(() => Array.from(_ceData.slice(17 * 8, 17 * 8 + 8))), [0x10, 0, 0, 0, 0, 0, 0, 0xFF]);
  await loadLabel.shown('Loaded!');
  await page.click('#ce-multicolor');
  await browser.grantPermissions(['clipboard-read', 'clipboard-write']);
  const copyLabel = await recordTexts(page, '#ce-copy-asm');
  await filesItem('char-editor-dialog', '#ce-copy-asm');
  await copyLabel.shown('Copied!');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
    '; Color RAM=$2\nchar_11:  ; $11\n        .byte $10, $00, $00, $00, $00, $00, $00, $FF');
  await page.click('#ce-close');
});

test('charset canvas: pencil, line, rectangle and fill, undo and redo, both saves and a load', async () => {
  await openTool('charset-canvas-btn');
  const canvas = '#cc-canvas';
  await click(canvas, 128, 128, 0, 0);
  await page.click('#charset-canvas-dialog [data-cc-tool="line"]');
  await drag(canvas, 128, 128, [0, 10], [15, 10]);
  await page.click('#charset-canvas-dialog [data-cc-tool="rect"]');
  await drag(canvas, 128, 128, [16, 16], [23, 23]);
  await page.click('#charset-canvas-dialog [data-cc-tool="fill"]');
  await click(canvas, 128, 128, 19, 19);
  const rows = (c) => page.evaluate((ch) => Array.from(_ccData.slice(ch * 8, ch * 8 + 8)), c);
  assert.deepEqual(await rows(0), [0x80, 0, 0, 0, 0, 0, 0, 0]);
  assert.deepEqual([(await rows(16))[2], (await rows(17))[2]], [0xFF, 0xFF]);
  assert.deepEqual(await rows(34), Array(8).fill(0xFF));
  await page.click('#cc-undo');
  assert.deepEqual(await rows(34), [0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF]);
  await page.keyboard.press('Control+Shift+Z');
  assert.deepEqual(await rows(34), Array(8).fill(0xFF));

  const charset = await saveAs('charset-canvas-dialog', '#cc-save-charset', 'charset-canvas.bin');
  assert.deepEqual([...charset.subarray(34 * 8, 34 * 8 + 8)], Array(8).fill(0xFF));
  const { manifest } = container(charset);
  assert.deepEqual(manifest.extras, [{ id: 'color', offset: 0, length: 256 }, { id: 'charColors', offset: 256, length: 256 }]);
  assert.equal(charset[2048 + 34], 14);
  const map = await saveAs('charset-canvas-dialog', '#cc-save-map', 'charset-canvas-map-color.bin');
  assert.deepEqual([...map.subarray(0, 4)], [0, 1, 2, 3]);
  assert.deepEqual([...map.subarray(512, 512 + 2048)], [...charset.subarray(0, 2048)], 'the charset extra');

  // multicolour: the colour RAM gets 8 OR its colour; a pencil pixel writes the ink's bit pair
  await page.click('#cc-multicolor');
  await page.click('#charset-canvas-dialog [data-cc-tool="pencil"]');
  await page.click('#cc-palette .ed-swatch[data-color="5"]'); // multicolour 1: ink 1
  await click(canvas, 64, 128, 1, 40);
  assert.deepEqual(await page.evaluate(() => [_ccData[5 * 128 + 0 * 8 + 0], _ccColorRam[80], _ccInk]), [0x10, 14, 1]);
  await page.click('#cc-clear');
  assert.deepEqual(await rows(34), Array(8).fill(0));
  await loadFrom('charset-canvas-dialog', '#cc-load-bin', 'charset-canvas.bin');
  await page.waitForFunction(() => _ccData[34 * 8] === 0xFF);
  assert.equal(await page.evaluate(() => _ccMulticolor), false, 'the saved hires mode comes back');
  await page.click('#cc-close');
});

// ---- the map editor and the simulator ---------------------------------------------------------

/** The map editor's canvas (grid off) as 320 x 200 colour numbers. */
function mapEditorPicture() {
  return page.evaluate(() => {
    const canvas = document.getElementById('me-canvas');
    const px = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const index = new Map(_CE_COLORS.map((hex, i) => [hex.slice(1).toLowerCase(), i]));
    const scale = canvas.width / 320;
    const out = [];
    for (let y = 0; y < 200; y++) {
      for (let x = 0; x < 320; x++) {
        const at = (Math.floor(y * scale) * canvas.width + Math.floor(x * scale)) * 4;
        const hex = [px[at], px[at + 1], px[at + 2]].map((v) => v.toString(16).padStart(2, '0')).join('');
        out.push(index.has(hex) ? index.get(hex) : -1);
      }
    }
    return out;
  });
}

let editorPicture = null; // the map editor's canvas as 320 x 200 colour numbers

test('map editor: paint, line, rectangle and fill with undo, a custom charset, both exports and loading back', async () => {
  await openTool('map-editor-btn');
  await page.click('#me-grid-toggle'); // grid off: the canvas shows the plain screen
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#me-charset-load')]);
  await chooser.setFiles(file('charset-canvas.bin'));
  await page.waitForFunction(() => _meCharSource === 'custom');
  const map = '#me-canvas';
  const tile = async (code, color) => {
    await click('#me-bank' + (code >> 7), 16, 8, code % 16, (code % 128) >> 4);
    await page.click(`#me-palette .ed-swatch[data-color="${color}"]`);
  };
  await tile(34, 1);
  await click(map, 40, 25, 0, 0); // paint
  await page.click('#map-editor-dialog .me-tool[data-tool="line"]');
  await drag(map, 40, 25, [0, 2], [9, 2]);
  await tile(16, 7);
  await page.click('#map-editor-dialog .me-tool[data-tool="rect"]');
  await drag(map, 40, 25, [12, 4], [20, 9]);
  await tile(0, 2);
  await page.click('#map-editor-dialog .me-tool[data-tool="fill"]');
  await click(map, 40, 25, 30, 20); // every empty cell outside the rectangle
  const composite = () => page.evaluate(() => { const c = _meComposite(); return { screen: Array.from(c.screen), color: Array.from(c.color) }; });
  let flat = await composite();
  assert.deepEqual([flat.screen[0], flat.color[0], flat.screen[80], flat.screen[89], flat.screen[4 * 40 + 12], flat.color[4 * 40 + 12]],
    [34, 1, 34, 34, 16, 7]);
  assert.deepEqual([flat.screen[1], flat.screen[24 * 40 + 39], flat.screen[6 * 40 + 15]], [0, 0, 0x20], 'the fill stops at the rectangle');
  await page.click('#me-undo');
  flat = await composite();
  assert.deepEqual([flat.screen[1], flat.screen[4 * 40 + 12]], [0x20, 16]);
  await page.keyboard.press('Control+y');
  await click(map, 40, 25, 15, 6); // and inside it
  await page.click('#me-multicolor');
  assert.equal(await page.evaluate(() => _meMulticolor), true);
  await page.keyboard.press('Control+z');
  assert.equal(await page.evaluate(() => _meMulticolor), false, 'the multicolour switch is undone');
  flat = await composite();
  assert.equal(flat.screen[6 * 40 + 15], 0);

  const withColors = await saveAs('map-editor-dialog', '[data-export="bin-color"]', 'map-color.bin');
  assert.deepEqual([...withColors.subarray(0, 2000)], [...flat.screen, ...flat.color]);
  const c1 = container(withColors).manifest;
  assert.deepEqual([c1.kind, c1.baseLength, c1.settings.charSource, c1.extras.map((e) => [e.id, e.length])],
    ['me-map', 2000, 'custom', [['charset', 2048], ['charColors', 256]]]);
  const plain = await saveAs('map-editor-dialog', '[data-export="bin"]', 'map.bin');
  assert.deepEqual(container(plain).manifest.extras.map((e) => [e.id, e.offset, e.length]),
    [['charset', 0, 2048], ['charColors', 2048, 256], ['color', 2304, 1000]]);
  assert.deepEqual([...plain.subarray(1000 + 2304, 1000 + 2304 + 1000)], flat.color);
  const layer = await saveAs('map-editor-dialog', '[data-export="layer-bin"]', 'layer-0.bin');
  assert.deepEqual([...layer], flat.screen, 'a plain layer file');

  editorPicture = await mapEditorPicture();
  assert.ok(!editorPicture.includes(-1), 'every canvas pixel is one of the sixteen colours');
  assert.deepEqual([...new Set(editorPicture)].sort((a, b) => a - b), [1, 2, 6, 7], 'the background and the three tile colours');

  // clearing and loading the saved map gives the same cells
  await page.click('#me-clear');
  assert.equal((await composite()).screen[0], 0x20);
  await loadFrom('map-editor-dialog', '#me-load-map', 'map-color.bin');
  await page.waitForFunction(() => _meComposite().screen[0] === 34);
  assert.deepEqual(await composite(), flat);
  await page.screenshot({ path: file('map-editor.png') });
  await page.click('#me-close');
});

/** The 320 x 200 display window of c64sim's picture of `prg` as colour numbers. */
function simPicture(prg, name, extra = []) {
  const prgPath = file(name + '.prg');
  const png = file(name + '.png');
  fs.writeFileSync(prgPath, Buffer.from(prg));
  const r = spawnSync(simPath, [prgPath, '--screenshot', png, ...extra], { encoding: 'utf8' });
  assert.equal(r.status, 0, r.stdout + r.stderr);
  const b = fs.readFileSync(png);
  let at = 8;
  let width = 0;
  const idat = [];
  while (at < b.length) {
    const length = b.readUInt32BE(at);
    const type = b.toString('latin1', at + 4, at + 8);
    if (type === 'IHDR') width = b.readUInt32BE(at + 8);
    if (type === 'IDAT') idat.push(b.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat)); // every row has filter 0
  const colors = new Map(_CE_COLORS.map((hex, i) => [hex.slice(1).toLowerCase(), i]));
  const out = [];
  for (let y = 0; y < 200; y++) {
    for (let x = 0; x < 320; x++) {
      const o = (y + 32) * (width * 3 + 1) + 1 + (x + 32) * 3;
      out.push(colors.get(raw.toString('hex', o, o + 3)) ?? -1);
    }
  }
  return out;
}

function differences(a, b) {
  let n = 0;
  let first = null;
  for (let i = 0; i < a.length; i++) {
    if (a[i] !== b[i]) {
      n += 1;
      if (!first) first = `x ${i % 320} y ${Math.floor(i / 320)}: ${a[i]} against ${b[i]}`;
    }
  }
  return n ? `${n} pixels differ, first at ${first}` : '';
}

const simSkip = fs.existsSync(simPath) ? false : 'c64sim not built';

/** A block program at $C000 showing the map file (INCBIN at $2000) with the charset file (at $3000). */
function blockProgram(mapName, charsetName, registers) {
  const B = blocks(core);
  const incbin = (name, address) => B.make('INCBIN', { incBinFile: file(name), incBinFileName: name,
    incBinBytes: [...fs.readFileSync(file(name))], incBinAddress: address, validationError: '' });
  const copy = [];
  for (let p = 0; p < 4; p++) {
    copy.push(B.ins('LDA', `$${(0x2000 + p * 256).toString(16)},X`), B.ins('STA', `$${(0x0400 + p * 256).toString(16)},X`));
    copy.push(B.ins('LDA', `$${(0x23E8 + p * 256).toString(16)},X`), B.ins('STA', `$${(0xD800 + p * 256).toString(16)},X`));
  }
  const setup = Object.entries(registers).flatMap(([reg, value]) => [B.ins('LDA', `#$${value.toString(16)}`), B.ins('STA', reg)]);
  modelState.program = [B.org('C000'), ...setup, B.ins('LDX', '#$00'), B.label('copy'), ...copy, B.ins('INX'),
    B.ins('BNE', 'copy'), B.label('done'), B.ins('JMP', 'done'), incbin(mapName, '$2000'), incbin(charsetName, '$3000')];
  parseUserMacros();
  const built = assembleProgramToPrg();
  assert.equal(built.ok, true, JSON.stringify(built.errors));
  return Array.from(built.bytes);
}

/** A Quendel program showing `mapName` with the charset file at $3000, compiled by quendelc. */
function quendelProgram(mapName, charsetName) {
  const source = file('show.qd');
  fs.writeFileSync(source, `incbin "${charsetName}", $3000\nmap load "${mapName}"\nmap draw 0, 0\npoke 53272, 28\n`);
  const out = file('show.prg');
  const r = spawnSync(quendelcPath, [source, '-o', out], { encoding: 'utf8', cwd: work });
  assert.equal(r.status, 0, r.stdout + r.stderr);
  return fs.readFileSync(out);
}

const quendelSkip = simSkip || (fs.existsSync(quendelcPath) ? false : 'quendelc not built');

test('a block program with the saved charset and map as INCBIN shows the editor\'s picture in c64sim', { skip: simSkip }, async () => {
  assert.ok(editorPicture, 'the map editor test ran first');
  const prg = blockProgram('map-color.bin', 'charset-canvas.bin', { $D018: 0x1C, $D016: 0xC8, $D021: 6 });
  assert.equal(differences(simPicture(prg, 'blocks', ['--start', '0xC000']), editorPicture), '');
});

test('a Quendel program with the saved charset and map.bin shows the editor\'s picture in c64sim', { skip: quendelSkip }, async () => {
  assert.ok(editorPicture, 'the map editor test ran first');
  assert.equal(differences(simPicture(quendelProgram('map.bin', 'charset-canvas.bin'), 'quendel'), editorPicture), '');
});

test('a multicolour map: cells coloured 8-15 are multicolour characters, 0-7 hires, in the editor and in c64sim', { skip: quendelSkip }, async () => {
  await openTool('map-editor-btn');
  await page.click('#me-multicolor');
  await page.selectOption('#me-mc1-color', '2');
  await page.selectOption('#me-mc2-color', '7');
  const map = '#me-canvas';
  const tile = async (code, color) => {
    await click('#me-bank' + (code >> 7), 16, 8, code % 16, (code % 128) >> 4);
    await page.click(`#me-palette .ed-swatch[data-color="${color}"]`);
  };
  await page.click('#map-editor-dialog .me-tool[data-tool="line"]');
  await tile(0, 13); // row 0 $80: the bit pair 10, multicolour 2
  await drag(map, 40, 25, [0, 12], [39, 12]);
  await tile(34, 11); // all pairs 11: colour 11 AND 7
  await drag(map, 40, 25, [0, 13], [39, 13]);
  await tile(34, 3); // colour 3: a hires character
  await drag(map, 40, 25, [0, 14], [39, 14]);
  await tile(16, 8); // row 2 $FF: colour 0 in multicolour
  await drag(map, 40, 25, [0, 15], [39, 15]);
  const picture = await mapEditorPicture();
  const at = (x, y) => picture[y * 320 + x];
  assert.deepEqual([at(0, 96), at(1, 96), at(2, 96), at(0, 104), at(0, 112), at(0, 122)], [7, 7, 6, 3, 3, 0]);
  const mc = await saveAs('map-editor-dialog', '[data-export="bin-color"]', 'map-mc.bin');
  assert.deepEqual(container(mc).manifest.settings, { multicolor: true, bgColor: 6, mc1Color: 2, mc2Color: 7, charSource: 'custom' });
  await page.click('#me-close');
  const prg = blockProgram('map-mc.bin', 'charset-canvas.bin', { $D018: 0x1C, $D016: 0xD8, $D021: 6, $D022: 2, $D023: 7 });
  assert.equal(differences(simPicture(prg, 'blocks-mc', ['--start', '0xC000']), picture), '');
  assert.equal(differences(simPicture(quendelProgram('map-mc.bin', 'charset-canvas.bin'), 'quendel-mc'), picture), '');
});

test('map editor: select, copy and paste with the keys; the program behind the dialog is untouched', async () => {
  // a block copied in the block editor: the page's paste key would insert it into the program
  await page.click('#program-list [data-index="0"]');
  await page.keyboard.press('Control+c');
  const programBefore = await page.evaluate(() => JSON.stringify(program));
  await openTool('map-editor-btn');
  const target = () => page.evaluate(() => [20 * 40 + 10, 20 * 40 + 13, 21 * 40 + 10].map((i) => [_meComposite().screen[i], _meComposite().color[i]]));
  const before = await target();
  await page.click('#map-editor-dialog .me-tool[data-tool="select"]');
  await drag('#me-canvas', 40, 25, [0, 12], [3, 13]);
  assert.equal(await page.isDisabled('#me-copy'), false);
  await page.keyboard.press('Control+c');
  assert.equal(await page.isDisabled('#me-paste'), false);
  await page.keyboard.press('Control+v');
  await click('#me-canvas', 40, 25, 10, 20);
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => document.getElementById('map-editor-dialog').open), true, 'Escape left paste mode only');
  const cells = await page.evaluate(() => {
    const c = _meComposite();
    return [[12 * 40, 12 * 40 + 3, 13 * 40], [20 * 40 + 10, 20 * 40 + 13, 21 * 40 + 10]].map((list) => list.map((i) => [c.screen[i], c.color[i]]));
  });
  assert.deepEqual(cells[1], cells[0]);
  await page.click('#me-undo');
  assert.notDeepEqual(before, cells[1]);
  assert.deepEqual(await target(), before, 'undo takes the stamp back');
  await page.click('#me-close');
  assert.equal(await page.evaluate(() => JSON.stringify(program)), programBefore);
});

test('charset canvas: the spray drops at most its number of pixels within its radius; undo takes them back', async () => {
  await openTool('charset-canvas-btn');
  await page.click('#cc-spray-tool');
  await page.click('[data-cc-spray-intensity="5"]');
  assert.equal(await page.isHidden('#cc-spray-menu'), true);
  await page.click('#cc-clear');
  await click('#cc-canvas', 128, 128, 100, 100);
  const lit = await page.evaluate(() => {
    const out = [];
    for (let y = 0; y < 128; y++) for (let x = 0; x < 128; x++) if (_ccGetPixel(x, y)) out.push([x, y]);
    return out;
  });
  assert.ok(lit.length >= 1 && lit.length <= 15, `${lit.length} drops`);
  for (const [x, y] of lit) assert.ok(Math.hypot(x - 100, y - 100) <= 3 + Math.SQRT1_2, `drop at ${x},${y}`);
  await page.click('#cc-undo');
  assert.equal(await page.evaluate(() => _ccData.some((b) => b !== 0)), false);
  await page.click('#cc-close');
});
