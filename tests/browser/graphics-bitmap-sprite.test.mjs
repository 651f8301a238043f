// The bitmap and sprite editors in the whole page, used with the mouse: pixels, lines, shapes and
// fills drawn on the canvas, the files saved through the save dialog checked byte by byte, undo,
// the mode switches, the sprite animation and picture import. What the editors save is then run
// in c64sim: the bitmap through the editor's own loader program (hires) and a Quendel Koala
// program (multicolour), the sprite through a block program with INCBIN and a Quendel program;
// the simulator's screen picture must show the pixels the editor's canvas shows.
// Screenshots go to $BL_SCREENSHOT_DIR (default the system's temporary folder).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { spawnSync } from 'node:child_process';
import { startTestServer, launchBrowser, openStartedPage, recordTexts, writtenFile } from './harness.mjs';
import { buildDir } from './window-driver.mjs';

const shotDir = process.env.BL_SCREENSHOT_DIR || os.tmpdir();
const c64sim = path.join(buildDir, 'tests', 'support', 'c64sim');
const quendelc = path.join(buildDir, 'src', 'compiler', 'quendelc');
const simSkip = fs.existsSync(c64sim) && fs.existsSync(quendelc) ? false : 'c64sim and quendelc are not built';

// The sixteen display colours, as the independent reference of the nearest-colour rule.
const PALETTE = ['000000', 'ffffff', '68372b', '70a4b2', '6f3d86', '588d43', '352879', 'b8c76f', '6f4f25', '433900',
  '9a6759', '444444', '6c6c6c', '9ad284', '6c5eb5', '959595'].map((h) => [0, 2, 4].map((i) => parseInt(h.slice(i, i + 2), 16)));
const rgbNumber = ([r, g, b]) => (r << 16) | (g << 8) | b;

let server, browser, work;

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-gfx-'));
  server = await startTestServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

// ---- files ------------------------------------------------------------------------------------

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const crc32 = (buf) => {
  let c = 0xFFFFFFFF;
  for (const b of buf) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
};

// An RGBA PNG whose pixel(x, y) gives [r, g, b, a].
function pngFile(width, height, pixel) {
  const chunk = (type, data) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([len, body, crc]);
  };
  const raw = Buffer.alloc(height * (1 + width * 4));
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) Buffer.from(pixel(x, y)).copy(raw, y * (1 + width * 4) + 1 + x * 4);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// The 320 x 200 display window of a c64sim screenshot (8-bit RGB, unfiltered rows) as RGB numbers.
function simWindow(file) {
  const png = fs.readFileSync(file);
  let at = 8, width = 0, height = 0;
  const idat = [];
  while (at < png.length) {
    const len = png.readUInt32BE(at), type = png.toString('ascii', at + 4, at + 8), data = png.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') { width = data.readUInt32BE(0); height = data.readUInt32BE(4); }
    if (type === 'IDAT') idat.push(data);
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  assert.equal(raw.length, height * (1 + width * 3));
  const out = [];
  for (let y = 32; y < 232; y++) {
    assert.equal(raw[y * (1 + width * 3)], 0, 'unfiltered rows');
    for (let x = 32; x < 352; x++) {
      const k = y * (1 + width * 3) + 1 + x * 3;
      out.push((raw[k] << 16) | (raw[k + 1] << 8) | raw[k + 2]);
    }
  }
  return out;
}

function runSim(prgBytes, name, extra = []) {
  const prg = path.join(work, name + '.prg');
  const shot = path.join(work, name + '.png');
  fs.writeFileSync(prg, Buffer.from(prgBytes));
  const r = spawnSync(c64sim, [prg, '--json', '--max-cycles', '20000000', '--screenshot', shot, ...extra], { encoding: 'utf8' });
  assert.equal(r.status, 0, `c64sim: ${r.stdout}\n${r.stderr}`);
  return simWindow(shot);
}

function compileQuendel(name, source) {
  const src = path.join(work, name + '.qd');
  const out = path.join(work, name + '.qd.prg');
  fs.writeFileSync(src, source);
  const r = spawnSync(quendelc, [src, '-o', out], { encoding: 'utf8' });
  assert.equal(r.status, 0, `quendelc: ${r.stdout}\n${r.stderr}`);
  return fs.readFileSync(out);
}

// ---- the page ---------------------------------------------------------------------------------

async function startPage() {
  const page = await openStartedPage(browser, server);
  return page;
}

// Picks a Files menu item of a dialog and answers the save dialog with `file`.
async function saveThrough(page, header, item, file) {
  await server.addDialogAnswers([file]);
  await page.click(`${header} .ed-file-btn`);
  await page.click(item);
  // the host writes the whole file at once (a temporary file renamed into place)
  return Array.from(await writtenFile(file));
}

// Mouse helpers on a canvas whose picture pixels are w x h display pixels.
function canvasMouse(page, selector, size) {
  const at = async (x, y) => {
    const box = await page.locator(selector).boundingBox();
    const s = size();
    return [box.x + (x + 0.5) * s.w, box.y + (y + 0.5) * s.h];
  };
  return {
    click: async (x, y) => { await page.mouse.click(...(await at(x, y))); },
    drag: async (x0, y0, x1, y1) => {
      await page.mouse.move(...(await at(x0, y0)));
      await page.mouse.down();
      await page.mouse.move(...(await at(x1, y1)), { steps: 6 });
      await page.mouse.up();
    },
  };
}

// The colour of each picture pixel as the canvas shows it (sampled in the middle of the pixel).
function canvasPixels(page, id, width, height, zoom) {
  return page.evaluate(({ id, width, height, zoom }) => {
    const c = document.getElementById(id);
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const out = [];
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        const k = ((y * zoom + (zoom >> 1)) * c.width + x * zoom + (zoom >> 1)) * 4;
        out.push((d[k] << 16) | (d[k + 1] << 8) | d[k + 2]);
      }
    }
    return out;
  }, { id, width, height, zoom });
}

function assertSamePicture(actual, expected, what) {
  const wrong = [];
  for (let i = 0; i < expected.length && wrong.length < 5; i++) {
    if (actual[i] !== expected[i]) wrong.push(`(${i % 320}, ${Math.floor(i / 320)}): ${actual[i].toString(16)} != ${expected[i].toString(16)}`);
  }
  assert.deepEqual(wrong, [], what);
}

// ---- the bitmap editor ------------------------------------------------------------------------

test('bitmap editor: pixel, line and fill with the mouse, saved bytes, undo, modes, C64 pictures', async (t) => {
  const page = await startPage();
  await page.click('#hires-editor-btn');
  assert.equal(await page.locator('#hires-editor-dialog').evaluate((d) => d.open), true);
  assert.equal(await page.locator('.hg-title').textContent(), 'HI-RES GRAPHICS EDITOR');
  const mouse = canvasMouse(page, '#hg-canvas', () => ({ w: 3, h: 3 }));

  // hires: a white pixel, a red line, a one-cell box filled in cyan (the clash recolours its edge)
  await mouse.click(5, 5);
  await page.click('#hg-palette [data-color="2"]');
  await page.click('.hg-tool[data-tool="line"]');
  await mouse.drag(20, 10, 40, 10);
  await page.click('#hg-palette [data-color="1"]');
  await page.click('.hg-tool[data-tool="rect"]');
  await mouse.drag(8, 8, 15, 15);
  await page.click('#hg-palette [data-color="3"]');
  await page.click('.hg-tool[data-tool="fill"]');
  await mouse.click(11, 11);

  let saved = await saveThrough(page, '.hg-hdr', '#hg-export', path.join(work, 'hires-1.bin'));
  assert.equal(saved.length, 9000);
  assert.equal(saved[5], 0x04, 'pixel (5, 5): cell 0, row 5, bit 2');
  assert.equal(saved[8000], 0x10);
  assert.deepEqual(saved.slice(42 * 8, 46 * 8).filter((_, i) => i % 8 === 2), [0x0F, 0xFF, 0xFF, 0x80], 'the line on row 10');
  assert.deepEqual(saved.slice(8042, 8046), [0x20, 0x20, 0x20, 0x20]);
  assert.deepEqual(saved.slice(41 * 8, 42 * 8), Array(8).fill(0xFF), 'the filled box is cell 41');
  assert.equal(saved[8041], 0x30);
  assert.equal(saved.filter((b, i) => i < 8000 && b).length, 1 + 4 + 8);

  // undo takes the fill back; the box's edge is white again
  await page.click('#hg-undo');
  saved = await saveThrough(page, '.hg-hdr', '#hg-export', path.join(work, 'hires-2.bin'));
  assert.deepEqual(saved.slice(41 * 8, 42 * 8), [0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF]);
  assert.equal(saved[8041], 0x10);
  await page.click('#hg-redo');
  await page.screenshot({ path: path.join(shotDir, 'brightloom-bitmap-hires.png') });

  // the editor's own loader program shows the saved picture in c64sim as the canvas shows it
  const hiresShown = await canvasPixels(page, 'hg-canvas', 320, 200, 3);
  saved = await saveThrough(page, '.hg-hdr', '#hg-export', path.join(work, 'hires-3.bin'));
  await page.evaluate(() => { program.length = 0; });
  await page.click('.hg-hdr .ed-file-btn');
  await page.click('#hg-export-blocks');
  assert.equal(await page.locator('#hires-editor-dialog').evaluate((d) => d.open), false, 'the loader closes the dialog');
  const loader = await page.evaluate(() => { const r = assembleProgramToPrg(); return { ok: r.ok, error: r.error, bytes: r.ok ? Array.from(r.bytes) : null }; });
  assert.equal(loader.ok, true, loader.error);
  if (!simSkip) {
    const disk = path.join(work, 'HIRES');
    fs.writeFileSync(disk, Buffer.from([0x00, 0x20, ...saved]));
    assertSamePicture(runSim(loader.bytes, 'hires-loader', ['--disk', `HIRES=${disk}`]), hiresShown, 'hires picture in c64sim');
  }

  // multicolour: the mode switch converts the picture, undo brings hires back
  await page.click('#hires-editor-btn');
  await page.click('#hg-multicolor');
  assert.equal(await page.evaluate(() => _hgMulti), true);
  await page.click('#hg-undo');
  assert.equal(await page.locator('#hg-multicolor').isChecked(), false);
  assert.equal(await page.evaluate(() => _hgMulti), false);
  await page.click('#hg-multicolor');
  // paper 6 (right click), a cleared picture, a green box outline filled with yellow
  await page.click('#hg-palette [data-color="6"]', { button: 'right' });
  await page.click('#hg-clear');
  await page.click('#hg-palette [data-color="5"]');
  const mc = canvasMouse(page, '#hg-canvas', () => ({ w: 6, h: 3 }));
  await page.click('.hg-tool[data-tool="rect"]');
  await mc.drag(10, 10, 17, 17);
  await page.click('#hg-palette [data-color="7"]');
  await page.click('.hg-tool[data-tool="fill"]');
  await mc.click(12, 12);
  await page.click('#hg-palette [data-color="2"]');
  await page.click('.hg-tool[data-tool="pencil"]');
  await mc.click(100, 150);
  saved = await saveThrough(page, '.hg-hdr', '#hg-export', path.join(work, 'image-mc.bin'));
  assert.equal(saved.length, 10000);
  const cell42 = saved.slice(42 * 8, 43 * 8); // x 8-11, y 8-15
  assert.deepEqual(cell42, [0, 0, 0x05, 0x06, 0x06, 0x06, 0x06, 0x06]);
  assert.deepEqual([saved[8042], saved[9042]], [0x57, 0]);
  assert.equal(saved[(18 * 40 + 25) * 8 + 6], 0b01000000, 'pixel (100, 150)');
  assert.equal(saved[8000 + 18 * 40 + 25], 0x20);
  await page.screenshot({ path: path.join(shotDir, 'brightloom-bitmap-multicolor.png') });
  // the saved file loads back through Files -> Import as the same picture
  await page.click('#hg-clear');
  await page.setInputFiles('#hg-import-file', { name: 'image-mc.bin', mimeType: 'application/octet-stream', buffer: Buffer.from(saved) });
  await page.waitForFunction(() => _hgGet(12, 12) === 7);
  assert.deepEqual(await saveThrough(page, '.hg-hdr', '#hg-export', path.join(work, 'image-mc-again.bin')), saved);

  if (!simSkip) {
    // with the load address $6000 in front and the paper behind, the file is a Koala picture
    const koala = path.join(work, 'picture.kla');
    fs.writeFileSync(koala, Buffer.from([0x00, 0x60, ...saved, 6]));
    const prg = compileQuendel('koala', 'koala load "picture.kla"\nkoala show\n');
    assertSamePicture(runSim(prg, 'koala'), await canvasPixels(page, 'hg-canvas', 320, 200, 3), 'Koala picture in c64sim');
  }

  // select and copy with the keys, paste with a click; Escape leaves paste mode, not the dialog
  await page.click('.hg-tool[data-tool="select"]');
  await mc.drag(10, 10, 12, 11);
  // the status line shows each note for a moment only
  const hgStatus = await recordTexts(page, '#hg-status');
  let mark = await hgStatus.mark();
  await page.keyboard.press('Control+c');
  await hgStatus.shown('Copied 3×2 pixels', mark);
  mark = await hgStatus.mark();
  await page.keyboard.press('Control+Shift+v');
  await hgStatus.shown('Click on canvas to place (transparent) — Esc to cancel', mark);
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => _hgPaste), null);
  assert.equal(await page.locator('#hires-editor-dialog').evaluate((d) => d.open), true);
  await page.keyboard.press('Control+v');
  await mc.click(60, 60);
  assert.deepEqual(await page.evaluate(() => [_hgGet(60, 60), _hgGet(61, 60), _hgGet(62, 61), _hgGet(63, 60)]), [5, 5, 7, 6]);

  // picture import: bands of known colours land on their nearest display colours
  const bands = [[255, 0, 0], [0, 255, 0], [0, 0, 255], [255, 255, 0], [128, 128, 128], [255, 128, 0], [20, 20, 20], [200, 200, 255]];
  const nearest = (rgb) => PALETTE.reduce((best, p, i) => {
    const d = p.reduce((s, v, k) => s + (v - rgb[k]) ** 2, 0);
    return d < best.d ? { i, d } : best;
  }, { i: 0, d: Infinity }).i;
  await page.setInputFiles('#hg-import-file', {
    name: 'bands.png', mimeType: 'image/png', buffer: pngFile(160, 200, (x) => [...bands[x >> 5 & 7], 255].slice(0, 4)),
  });
  await page.waitForFunction(() => _hgGet(0, 100) !== 6 || _hgGet(159, 100) !== 6);
  const shown = await page.evaluate(() => [0, 32, 64, 96, 128].map((x) => _hgGet(x + 5, 100)));
  assert.deepEqual(shown, bands.slice(0, 5).map(nearest));
  await page.screenshot({ path: path.join(shotDir, 'brightloom-bitmap-import.png') });
  assert.deepEqual(page.blErrors, []);
  await page.close();
  if (simSkip) t.diagnostic(simSkip);
});

// ---- the sprite editor ------------------------------------------------------------------------

test('sprite editor: drawing, the saved file, animation order, image import, the sprite in c64sim', async (t) => {
  const page = await startPage();
  await page.click('#sprite-editor-btn');
  assert.equal(await page.locator('#sprite-editor-dialog').evaluate((d) => d.open), true);
  const mouse = canvasMouse(page, '#se-canvas', () => ({ w: 13, h: 13 }));

  await mouse.click(0, 0);
  await page.click('.se-tool[data-tool="line"]');
  await mouse.drag(0, 2, 23, 2);
  await page.click('.se-tool[data-tool="rect"]');
  await mouse.drag(4, 6, 11, 12);
  await page.click('.se-tool[data-tool="pencil"]');
  await mouse.click(20, 20);
  await mouse.click(20, 20); // a set pixel clicked again is cleared
  let saved = await saveThrough(page, '.se-hdr', '#se-save-bin', path.join(work, 'sprite-1.bin'));
  assert.equal(saved.length, 64);
  assert.deepEqual(saved.slice(0, 9), [0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF]);
  assert.deepEqual(saved.slice(18, 21), [0x0F, 0xF0, 0x00]);
  assert.deepEqual(saved.slice(21, 24), [0x08, 0x10, 0x00]);
  assert.deepEqual(saved.slice(60, 64), [0, 0, 0, 0]);
  await page.keyboard.press('Control+z'); // the erasing click
  saved = await saveThrough(page, '.se-hdr', '#se-save-bin', path.join(work, 'sprite-2.bin'));
  assert.equal(saved[62], 0x08);
  await page.keyboard.press('Control+y');
  assert.equal(await page.evaluate(() => _spGet(20, 20)), 0);
  await page.keyboard.press('Control+z');
  assert.equal(await page.evaluate(() => _spGet(20, 20)), 1);
  await page.click('#se-undo');
  await page.click('#se-multicolor');
  await page.click('#se-colors [data-slot="mc2"]');
  await page.click('#se-palette [data-color="13"]');
  await mouse.click(22, 20);
  saved = await saveThrough(page, '.se-hdr', '#se-save-bin', path.join(work, 'sprite-mc.bin'));
  assert.equal(saved[62], 0b00000011, 'multicolour 2 in the last pair (columns 22 and 23)');
  assert.equal(saved[0], 0x40, 'the hires pixel became multicolour 1');
  await page.screenshot({ path: path.join(shotDir, 'brightloom-sprite.png') });
  // Files -> Load .bin reads the saved file back as the same frame
  await page.click('#se-clear');
  await page.setInputFiles('#se-open-spd-file', { name: 'sprite.bin', mimeType: 'application/octet-stream', buffer: Buffer.from(saved) });
  await page.waitForFunction(() => _spFrames[0][0] !== 0);
  assert.deepEqual(await saveThrough(page, '.se-hdr', '#se-save-bin', path.join(work, 'sprite-mc-again.bin')), saved);

  if (!simSkip) {
    const zoom = 13;
    const shownSprite = await canvasPixels(page, 'se-canvas', 24, 21, zoom);
    const values = await page.evaluate(() => Array.from(_spFrames[_spFrame]));
    const bg = rgbNumber(PALETTE[6]);
    const expected = shownSprite.map((c, i) => (values[i] ? c : bg));
    const region = (window, left, top) => Array.from({ length: 21 * 24 }, (_, i) => window[(top + Math.floor(i / 24)) * 320 + left + (i % 24)]);
    // a block program places the file with INCBIN at $2000 and shows sprite 0 at X 100, Y 80
    await page.click('#se-close');
    await page.evaluate((bytes) => {
      program.length = 0;
      exportAsmToBlocks([
        '* = $080D', 'LDX #$00', 'clear:', 'LDA #$20', 'STA $0400,X', 'STA $0500,X', 'STA $0600,X', 'STA $0700,X', 'INX', 'BNE clear',
        'LDA #$06', 'STA $D021', 'LDA #$80', 'STA $07F8', 'LDA #100', 'STA $D000', 'LDA #80', 'STA $D001', 'LDA #$00', 'STA $D010',
        'LDA #$01', 'STA $D015', 'STA $D01C', 'STA $D027', 'LDA #$00', 'STA $D025', 'LDA #$0D', 'STA $D026',
        'RTS', '.incbin "sprite.bin", $2000'].join('\n'));
      program.filter((b) => b.isIncBinMacro).forEach((b) => { b.incBinBytes = bytes; });
    }, saved);
    const blocks = await page.evaluate(() => { const r = assembleProgramToPrg(); return { ok: r.ok, error: r.error, bytes: r.ok ? Array.from(r.bytes) : null }; });
    assert.equal(blocks.ok, true, blocks.error);
    assertSamePicture(region(runSim(blocks.bytes, 'sprite-blocks'), 76, 30), expected, 'sprite of the block program');

    fs.writeFileSync(path.join(work, 'sprite.bin'), Buffer.from(saved));
    const qd = compileQuendel('sprite', ['cls', 'color bg 6', 'incbin "sprite.bin", $3000', 'sprite 0, 100, 80, $3000',
      'sprite color 0, 1', 'sprite multi 0, on', 'poke 53285, 0', 'poke 53286, 13', 'sprite on 0', ''].join('\n'));
    assertSamePicture(region(runSim(qd, 'sprite-quendel'), 76, 30), expected, 'sprite of the Quendel program');
    await page.click('#sprite-editor-btn');
  }

  // animation: three frames play in order
  await page.click('#se-clear');
  await page.click('#se-add');
  await page.click('#se-add');
  assert.equal(await page.locator('#se-frame-label').textContent(), 'Frame 3 / 3');
  await page.locator('#se-fps').fill('30');
  await page.evaluate(() => {
    window.__frames = [];
    new MutationObserver(() => window.__frames.push(document.getElementById('se-frame-label').textContent))
      .observe(document.getElementById('se-frame-label'), { childList: true, characterData: true, subtree: true });
  });
  await page.click('#se-play');
  assert.equal(await page.locator('#se-play').textContent(), '■ Stop');
  await page.waitForFunction(() => window.__frames.length >= 7);
  await page.click('#se-play');
  assert.equal(await page.locator('#se-play').textContent(), '▶ Play');
  const played = (await page.evaluate(() => window.__frames)).map((s) => Number(/Frame (\d+)/.exec(s)[1]));
  played.slice(1).forEach((f, i) => assert.equal(f, (played[i] % 3) + 1, `order ${played}`));

  // picture import: a PNG of white and red with a transparent corner
  await page.click('#se-multicolor'); // back to hires
  await page.setInputFiles('#se-import-image-file', {
    name: 'sprite.png', mimeType: 'image/png',
    buffer: pngFile(24, 21, (x, y) => (x < 4 && y < 4 ? [0, 0, 0, 0] : x < 12 ? [255, 255, 255, 255] : [0x68, 0x37, 0x2b, 255])),
  });
  await page.waitForFunction(() => _spCol.sprite !== 1);
  const imported = await page.evaluate(() => ({ col: _spCol, row: Array.from(_spFrames[_spFrame].slice(10 * 24, 11 * 24)).join(''),
    corner: _spFrames[_spFrame][0] }));
  // the background stays; red, the most frequent colour, becomes the sprite colour; white is nearer
  // to the blue background than to red
  assert.deepEqual([imported.col.bg, imported.col.sprite], [6, 2]);
  assert.equal(imported.row, '0'.repeat(12) + '1'.repeat(12));
  assert.equal(imported.corner, 0);
  await page.screenshot({ path: path.join(shotDir, 'brightloom-sprite-import.png') });
  assert.deepEqual(page.blErrors, []);
  await page.close();
  if (simSkip) t.diagnostic(simSkip);
});

test('bitmap editor: an image imported in hires mode is reduced to two nearest colours per cell', async () => {
  const page = await startPage();
  await page.click('#hires-editor-btn');
  const red = [255, 0, 0], blue = [0, 0, 200], white = [250, 250, 250];
  const nearest = (rgb) => PALETTE.reduce((best, p, i) => {
    const d = p.reduce((s, v, k) => s + (v - rgb[k]) ** 2, 0);
    return d < best.d ? { i, d } : best;
  }, { i: 0, d: Infinity }).i;
  await page.setInputFiles('#hg-import-file', {
    name: 'halves.png', mimeType: 'image/png',
    buffer: pngFile(320, 200, (x, y) => [...(x === 0 && y === 0 ? white : x < 160 ? red : blue), 255]),
  });
  await page.waitForFunction(() => _hgGet(300, 100) !== 0);
  const saved = await saveThrough(page, '.hg-hdr', '#hg-export', path.join(work, 'halves.bin'));
  assert.equal(saved[0], 0x80, 'the one white pixel is the only set bit of cell 0');
  assert.equal(saved.slice(1, 8000).filter((b) => b).length, 0);
  assert.equal(saved[8000], (nearest(white) << 4) | nearest(red));
  assert.equal(saved[8001] & 15, nearest(red));
  assert.equal(saved[8039] & 15, nearest(blue));
  // Files -> Save to D64 puts the same bytes among the D64 export's extra files, twice makes one
  for (let i = 0; i < 2; i++) {
    await page.click('.hg-hdr .ed-file-btn');
    await page.click('#hg-save-d64');
  }
  assert.equal(await page.locator('#vice-toast-text').textContent(), 'HIRES (9000 bytes) added to the D64 extra files');
  const extras = await page.evaluate(() => d64ExportState.extras.map((e) => ({ name: e.name, loadAddress: e.loadAddress, bytes: e.bytes })));
  assert.deepEqual(extras, [{ name: 'HIRES', loadAddress: '2000', bytes: saved }]);
  assert.deepEqual(page.blErrors, []);
  await page.close();
});

test('the copy and paste keys in the bitmap and sprite editors leave the program behind them alone', async () => {
  const page = await startPage();
  // a block copied in the block editor: the page's paste key would insert it into the program
  await page.click('#program-list [data-index="0"]');
  await page.keyboard.press('Control+c');
  const programBefore = await page.evaluate(() => JSON.stringify(program));
  for (const [button, close] of [['#hires-editor-btn', '#hg-close'], ['#sprite-editor-btn', '#se-close']]) {
    await page.click(button);
    await page.keyboard.press('Control+c');
    await page.keyboard.press('Control+v');
    await page.click(close);
    assert.equal(await page.evaluate(() => JSON.stringify(program)), programBefore, button);
  }
  assert.deepEqual(page.blErrors, []);
  await page.close();
});

test('a picture the web view cannot decode is an error toast and leaves the editors as they were', async () => {
  const page = await startPage();
  const toast = await recordTexts(page, '#vice-toast-text');
  for (const [button, input, picture, close] of [
    ['#hires-editor-btn', '#hg-import-file', () => Array.from(_hgBit || []).join(''), '#hg-close'],
    ['#sprite-editor-btn', '#se-import-image-file', () => JSON.stringify(_spFrames), '#se-close'],
  ]) {
    await page.click(button);
    const before = await page.evaluate(picture);
    const mark = await toast.mark();
    await page.setInputFiles(input, { name: 'broken.png', mimeType: 'image/png', buffer: Buffer.from('not a picture') });
    // the second editor's toast says what the first one's did
    await toast.shown('broken.png cannot be read as a picture.', mark);
    assert.equal(await page.evaluate(picture), before, button);
    await page.click(close);
  }
  await page.close();
});
