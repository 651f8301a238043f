// The sample programs of the Examples menu: the list as the menu shows it, each sample loaded
// through Examples -> Load with the real host commands (bl-cmd of BL_BUILD_DIR carries every bridge
// call), assembled as the Run button does, and run in c64sim, whose screen picture must show what
// the sample's title promises.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { spawnSync } from 'node:child_process';
import { installDom } from '../support/dom.mjs';
import { buildAutostartPrgForEmulator } from '../../page/asm/autostart.js';
import { bridgeState, _bridgeCreate } from '../../page/bridge.js';
import { getMemoryUsage } from '../../page/core/asm/memory.js';
import { t } from '../../page/core/i18n/lookup.js';
import { languageState } from '../../page/documents/language.js';
import { _getActiveTab } from '../../page/documents/tab-list.js';
import { d64ExportState } from '../../page/export/d64-dialog.js';
import { runMode } from '../../page/export/run.js';
import { program } from '../../page/model/blocks.js';
import { loadSampleFromFile, loadSelectedSample } from '../../page/samples/samples.js';
import { SHELL_SAMPLE_KEYS } from '../../page/shell/translate.js';
// Every page module, as the page loads them, before its start-up.
import '../../page/modules.js';
import { simPath, simSkip } from './generators-support.mjs';
import { waitUntil, repoRoot } from '../browser/window-driver.mjs';
import { SAMPLE_TUNE, libSourceText, multicolourPicture, sampleSourceText } from '../../tools/make-samples.mjs';

// The Examples list: id, translation key, English label, in menu order.
const SAMPLES = [
  ['basic-colors', 'sampleBasic', 'Sample program'],
  ['clear-screen', 'sampleClearScreen', 'Clear screen demo'],
  ['label-border', 'sampleLabel', 'Label example'],
  ['text-demo', 'sampleText', 'TEXT example'],
  ['lowercase-text-demo', 'sampleLowercaseText', 'Lowercase TEXT example'],
  ['macro-demo', 'sampleMacro', 'Complex macro example'],
  ['sprite-demo', 'sampleSprite', 'Sprite movement example'],
  ['setpixel-demo', 'sampleSetpixel', 'Setpixel demo'],
  ['bitmap-demo', 'sampleBitmap', 'Bitmap line demo'],
  ['macro-test', 'sampleMacroTest', 'New macros test'],
  ['loop-demo', 'sampleLoop', 'LOOP / NEXT demo'],
  ['hello-loop-demo', 'sampleHelloLoop', 'Hello World 1-40 (LOOP counter)'],
  ['push-pull-demo', 'samplePushPull', 'PUSH / PULL demo'],
  ['if-else', 'sampleIfElse', 'IF / ELSE / ENDIF demo'],
  ['user-macro-demo', 'sampleUserMacro', 'User MACRO / ENDM demo'],
  ['incbin-demo', 'sampleIncBin', 'INCBIN demo'],
  ['map-copy-demo', 'sampleMapCopyDemo', 'MAP_COPY demo (map-color.bin)'],
  ['loadfile-demo', 'sampleLoadFile', 'LOADFILE demo (runtime D64 load)'],
  ['exo-multicolor-demo', 'sampleExoMulticolorDemo', 'EXODECRUNCH demo (EXO compress + multicolor)'],
  ['include-demo', 'sampleInclude', 'INCLUDE demo'],
  ['sid-demo', 'sampleSidDemo', `SID player - INCBIN (${SAMPLE_TUNE.title})`],
  ['sid-direct-demo', 'sampleSidDirectDemo', `SID player - SID macro (${SAMPLE_TUNE.title})`],
  ['sprite-macro-demo', 'sampleSpriteMacroDemo', 'SPRITE_INIT / SPRITE_POS macro demo'],
  ['joystick-demo', 'sampleJoystickDemo', 'JOYSTICK macro demo'],
  ['mouse-demo', 'sampleMouseDemo', 'MOUSE macro demo'],
  ['collision-demo', 'sampleCollisionDemo', 'SPRITE_COL collision demo'],
  ['10-print', 'sample10Print', '10 PRINT - random maze'],
  ['irq-demo', 'sampleRasterIrqDemo', 'Raster IRQ demo (color flashing)'],
  ['overlapping-raster-demo', 'sampleOverlappingRasterDemo', 'Overlapping raster bars demo'],
  ['memory-overlap-demo', 'sampleMemoryOverlapDemo', 'Memory overlap demo'],
  ['rand-lines-demo', 'sampleRandLinesDemo', 'Random lines demo'],
  ['reu-demo', 'sampleReuDemo', 'REU demo'],
  ['scroll-text-demo', 'sampleScrollTextDemo', 'Smooth scroll demo (per-pixel scrolling)'],
  ['name-input-demo', 'sampleNameInputDemo', 'Name input demo (PETSCII + CHROUT)'],
  ['box', 'sampleBoxDemo', '3D rotating cube (double buffer, hires)'],
  ['macro-showcase', 'sampleMacroShowcase', 'New macros showcase'],
];

installDom({ markup: true });

const samplesDir = path.join(repoRoot, 'resources', 'samples');
const buildDir = process.env.BL_BUILD_DIR || path.join(repoRoot, 'build');
const blCmd = path.join(buildDir, 'src', 'bl-cmd');
const hostSkip = fs.existsSync(blCmd) && fs.existsSync(path.join(buildDir, 'src', 'resources', 'samples'))
  ? false : 'bl-cmd with its resource folder not built (set BL_BUILD_DIR)';
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-samples-'));
test.after(() => fs.rmSync(tmp, { recursive: true, force: true }));

// ---- the list ----------------------------------------------------------------------------------

test('the Examples list holds the 36 samples in order, labelled by their keys, the SID ones with the tune title', (ctx) => {
  const language = languageState.currentLanguage;
  ctx.after(() => { languageState.currentLanguage = language; });
  const options = [...document.querySelectorAll('#sample-select option')];
  assert.deepEqual(options.map((o) => [o.value, o.textContent]), SAMPLES.map(([id, , label]) => [id, label]));
  assert.deepEqual([...SHELL_SAMPLE_KEYS], SAMPLES.map(([, key]) => key));
  for (const [, key, label] of SAMPLES) assert.equal(t(key), label, key);
  const tune = fs.readFileSync(path.join(samplesDir, 'sample-tune.sid'));
  assert.equal(tune.toString('latin1', 0x16, 0x36).replace(/\0+$/, ''), SAMPLE_TUNE.title);
  for (const lang of ['hu', 'en', 'es', 'de', 'nl']) {
    languageState.currentLanguage = lang;
    for (const key of ['sampleSidDemo', 'sampleSidDirectDemo']) assert.ok(t(key).endsWith(`(${SAMPLE_TUNE.title})`), `${lang} ${key}`);
  }
});

test('every sample document is a program document made from its source text', () => {
  for (const [id] of SAMPLES) {
    const doc = JSON.parse(fs.readFileSync(path.join(samplesDir, id + '.json'), 'utf8'));
    assert.equal(doc.app, 'c64-brightloom', id);
    assert.ok(Array.isArray(doc.program) && doc.program.length > 3, id);
    assert.equal(doc.expertText, sampleSourceText(id), `${id}: run node tools/make-samples.mjs`);
  }
});

// ---- loading through the page with the host's commands -------------------------------------------

// The shell's transport: every bridge call runs as a bl-cmd process with its own settings folder.
function hostTransport(calls) {
  const home = fs.mkdtempSync(path.join(tmp, 'home-'));
  const env = { ...process.env, XDG_CONFIG_HOME: path.join(home, 'config'), XDG_DATA_HOME: path.join(home, 'data') };
  return {
    invoke(cmd, args) {
      calls.push([cmd, args]);
      const r = spawnSync(blCmd, [cmd, JSON.stringify(args)], { encoding: 'utf8', env, maxBuffer: 64 << 20 });
      if (r.status !== 0) return Promise.resolve({ ok: false, error: r.stderr.trim() });
      return Promise.resolve({ ok: true, value: JSON.parse(r.stdout) });
    },
  };
}

function settle(until) {
  return waitUntil('the page to finish loading the sample', until);
}

/** For the test `ctx`: the page's bridge over the host's commands, its calls recorded; the console quiet. */
function useHost(ctx) {
  const calls = [];
  const before = bridgeState.electronAPI;
  bridgeState.electronAPI = _bridgeCreate(hostTransport(calls));
  ctx.after(() => { bridgeState.electronAPI = before; });
  quiet(ctx, ['log', 'warn', 'error']);
  return calls;
}

/** Keeps the page's messages on these console methods out of the test's output. */
function quiet(ctx, methods) {
  for (const method of methods) ctx.mock.method(console, method, () => {});
}

/** Chooses `id` in the list and presses Load; resolves when the tab shows the sample (and its data). */
async function loadThroughMenu(id) {
  document.getElementById('sample-select').value = id;
  loadSelectedSample();
  const dataKind = { 'incbin-demo': 'incBinBytes', 'map-copy-demo': 'incBinBytes', 'exo-multicolor-demo': 'incBinBytes',
    'sid-demo': 'incBinBytes', 'sid-direct-demo': 'sidBytes' }[id];
  await settle(() => {
    const tab = _getActiveTab();
    if (!tab || tab.name !== id + '.c64bl') return false;
    return !dataKind || program.some((b) => Array.isArray(b[dataKind]) && b[dataKind].length > 0);
  });
}

// ---- the simulator's picture -----------------------------------------------------------------------

/** An 8-bit RGB PNG as {width, height, rgb(x, y)}. */
function readPng(file) {
  const b = fs.readFileSync(file);
  let at = 8;
  let width = 0;
  let height = 0;
  const idat = [];
  while (at < b.length) {
    const length = b.readUInt32BE(at);
    const type = b.toString('latin1', at + 4, at + 8);
    const data = b.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') { width = data.readUInt32BE(0); height = data.readUInt32BE(4); assert.equal(data[8], 8); assert.equal(data[9], 2); }
    if (type === 'IDAT') idat.push(data);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * 3;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const v = raw[y * (stride + 1) + 1 + x];
      const left = x >= 3 ? out[y * stride + x - 3] : 0;
      const up = y > 0 ? out[(y - 1) * stride + x] : 0;
      const upLeft = x >= 3 && y > 0 ? out[(y - 1) * stride + x - 3] : 0;
      const p = left + up - upLeft;
      const paeth = [left, up, upLeft].sort((m, n) => Math.abs(p - m) - Math.abs(p - n))[0];
      const predictor = [0, left, up, (left + up) >> 1, Math.abs(p - left) <= Math.abs(p - up) && Math.abs(p - left) <= Math.abs(p - upLeft) ? left : Math.abs(p - up) <= Math.abs(p - upLeft) ? up : upLeft][filter];
      out[y * stride + x] = (v + (predictor === undefined ? paeth : predictor)) & 0xFF;
    }
  }
  return { width, height, rgb: (x, y) => out.toString('hex', (y * width + x) * 3, (y * width + x) * 3 + 3) };
}

const BORDER = 32; // the picture's border around the 320x200 display window

function runSim(prgBytes, name, extra = []) {
  const prg = path.join(tmp, name + '.prg');
  const png = path.join(tmp, name + '.png');
  fs.writeFileSync(prg, Buffer.from(prgBytes));
  const r = spawnSync(simPath, [prg, '--json', '--screenshot', png, ...extra], { encoding: 'utf8' });
  const report = JSON.parse(r.stdout);
  report.picture = readPng(png);
  report.dumps = (report.dumps || []).map((d) => d.bytes);
  return report;
}

// The picture's colour numbers, learned from the simulator itself: cells 0-15 of the screen in
// the 16 colours as solid blocks.
let palette = null;
function colourIndex(picture, x, y) {
  if (!palette) {
    const calibration = [0x00, 0xC0, 0xA2, 0x0F, 0xA9, 0xA0, 0x9D, 0x00, 0x04, 0x8A, 0x9D, 0x00, 0xD8, 0xCA, 0x10, 0xF4, 0x60];
    const shot = runSim(calibration, 'palette').picture;
    palette = new Map(Array.from({ length: 16 }, (_, i) => [shot.rgb(BORDER + 8 * i + 4, BORDER + 4), i]));
    assert.equal(palette.size, 16, 'sixteen distinct colours');
  }
  const rgb = picture.rgb(x, y);
  assert.ok(palette.has(rgb), `pixel ${x},${y} has no C64 colour (${rgb})`);
  return palette.get(rgb);
}

/** Colour number of a pixel of the display window. */
const at = (r, x, y) => colourIndex(r.picture, BORDER + x, BORDER + y);

/** How many pixels of the display window differ from its pixel (0, 0)'s colour... in a box. */
function countInk(r, paper, x0 = 0, y0 = 0, x1 = 320, y1 = 200) {
  let n = 0;
  for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) if (at(r, x, y) !== paper) n++;
  return n;
}

const screenRows = (r) => r.screen.split('\n');

/** Colour number of pixel (dx, dy) of a sprite placed at the VIC-II position (x, y). */
const spriteAt = (r, x, y, dx, dy) => at(r, x - 24 + dx, y - 50 + dy);

// What each sample must show after its run. Options: args and cycles for c64sim, dumps
// [[address, length]] of memory or registers after the run, loaded() checks on the loaded tab.
const EXPECT = {
  'basic-colors': { check(r) {
    assert.equal(colourIndex(r.picture, 4, 4), 0, 'black border');
    assert.equal(at(r, 4, 4), 6, 'blue background');
    assert.equal(screenRows(r)[12].trim(), 'HELLO C64 BRIGHTLOOM');
    assert.ok(countInk(r, 6, 80, 96, 240, 104) > 100, 'the greeting shows');
    assert.equal(countInk(r, 6, 0, 0, 320, 90), 0, 'nothing above it');
  } },
  'clear-screen': { check(r) {
    assert.equal(screenRows(r)[12].trim(), 'SCREEN CLEARED');
    assert.deepEqual(screenRows(r).filter((row) => row.trim()).length, 1);
    assert.equal(at(r, 4, 4), 6);
  } },
  'label-border': { check(r) { assert.equal(colourIndex(r.picture, 2, 2), 14, 'the border ends light blue'); } },
  'text-demo': { check(r) {
    const rows = screenRows(r);
    assert.equal(rows[4].trim(), 'C64 BRIGHTLOOM');
    assert.equal(rows[10].trim(), 'TEXT GOES TO THE SCREEN');
    assert.ok(countInk(r, 0, 96, 32, 208, 40) > 100, 'the title shows');
  } },
  'lowercase-text-demo': { dumps: [[0xD018, 1], [0x0540 + 10, 5]], check(r) {
    assert.equal(r.dumps[0][0] & 0x02, 0x02, 'upper/lower case set');
    assert.deepEqual(r.dumps[1], [0x48, 0x05, 0x0C, 0x0C, 0x0F], '"Hello" in the mixed set');
  } },
  'macro-demo': { check(r) {
    assert.equal(screenRows(r)[6].trim(), 'COMPLEX MACRO DEMO');
    assert.ok(r.output.includes('PRINTED WITH THE PRINT MACRO'));
    assert.equal(countInk(r, 0, 0, 0, 320, 8), 320 * 8, 'the frame line');
  } },
  'sprite-demo': { dumps: [[0xD000, 2], [0xD015, 1], [0x07F8, 1], [0x2000, 3]], check(r) {
    assert.deepEqual(r.dumps[1], [0x01]);
    assert.deepEqual(r.dumps[2], [0x80]);
    assert.deepEqual(r.dumps[3], [0x00, 0x7E, 0x00]);
    assert.ok(r.dumps[0][0] > 0x18, 'the balloon has moved');
    assert.equal(spriteAt(r, r.dumps[0][0], 128, 12, 5), 7, 'the yellow balloon shows');
  } },
  'setpixel-demo': { check(r) {
    const wave = (x) => Math.round(100 + 80 * Math.sin((x / 256) * 2 * Math.PI));
    for (const x of [0, 40, 64, 100, 192, 250]) assert.equal(at(r, 32 + x, wave(x)), 1, `wave at x ${x}`);
    assert.equal(at(r, 32 + 2, 50), 0, 'paper between');
  } },
  'bitmap-demo': { check(r) {
    assert.equal(at(r, 32, 0), 13, 'the fan starts in the corner');
    assert.equal(at(r, 32 + 255, 100), 13, 'right edge of the frame');
    assert.equal(at(r, 32 + 128, 199), 13, 'bottom edge of the frame');
    assert.equal(at(r, 32 + 250, 20), 0, 'paper above the fan');
    assert.ok(countInk(r, 0) > 3000);
  } },
  'macro-test': { check(r) {
    const rows = screenRows(r);
    assert.equal(rows[0], '*'.repeat(40));
    assert.equal(rows[2], '*'.repeat(20));
    assert.equal(rows[5], 'C6');
    assert.equal(rows[8].slice(0, 4), '0050');
    assert.equal(rows[10].trim(), 'ALL MACROS RAN');
  } },
  'loop-demo': { dumps: [[0xD9E0, 40]], check(r) {
    assert.equal(screenRows(r)[10].trim(), 'LOOP / NEXT DEMO');
    assert.deepEqual(r.dumps[0].map((c) => c & 15), Array.from({ length: 40 }, (_, i) => (i + 1) & 15));
    assert.equal(at(r, 8 * 5 + 4, 12 * 8 + 4), 6 % 16, 'block of column 5 in colour 6');
  } },
  'hello-loop-demo': { check(r) {
    const lines = r.output.split('\n').filter(Boolean);
    assert.equal(lines.length, 40);
    assert.equal(lines[0], 'HELLO WORLD 01');
    assert.equal(lines[39], 'HELLO WORLD 40');
  } },
  'push-pull-demo': { dumps: [[0x04AA, 5], [0x04FA, 5]], check(r) {
    assert.deepEqual([r.dumps[0][0], r.dumps[0][2], r.dumps[0][4]], [1, 2, 3]);
    assert.deepEqual([r.dumps[1][0], r.dumps[1][2], r.dumps[1][4]], [1, 2, 3], 'the registers came back');
    assert.equal(screenRows(r)[0], '*'.repeat(40));
  } },
  'if-else': { check(r) {
    for (let col = 0; col < 40; col++) assert.equal(at(r, col * 8 + 4, 12 * 8 + 4), col < 20 ? 2 : 5, `column ${col}`);
  } },
  'user-macro-demo': { check(r) {
    assert.deepEqual([10, 15, 20].map((col) => at(r, col * 8 + 4, 12 * 8 + 4)), [2, 5, 6]);
  } },
  'incbin-demo': { check(r) {
    const colours = [2, 8, 7, 5, 14, 6, 4, 10];
    for (let col = 0; col < 40; col += 3) assert.equal(at(r, col * 8 + 4, 4), colours[(col >> 3) & 7], `cell ${col}`);
  } },
  'map-copy-demo': { check(r) {
    const map = fs.readFileSync(path.join(samplesDir, 'map-color.bin'));
    for (const [col, row] of [[0, 0], [20, 6], [5, 17], [30, 24]]) {
      assert.equal(at(r, col * 8 + 4, row * 8 + 4), map[1000 + row * 40 + col] & 15, `cell ${col},${row}`);
    }
  } },
  'loadfile-demo': { args: ['--disk', `BARS=${path.join(samplesDir, 'loadfile-bars.prg')}`], check(r) {
    assert.equal(screenRows(r)[8].trim(), 'BARS LOADED');
    const bars = fs.readFileSync(path.join(samplesDir, 'loadfile-bars.prg'));
    for (let col = 0; col < 40; col += 4) assert.equal(at(r, col * 8 + 4, 12 * 8 + 4), bars[2 + col], `bar ${col}`);
  } },
  'exo-multicolor-demo': { check(r) {
    const picture = multicolourPicture();
    const colourOf = (x, y) => {
      const cell = (y >> 3) * 40 + (x >> 2);
      const bits = (picture[(y >> 3) * 320 + (x >> 2) * 8 + (y & 7)] >> (6 - 2 * (x & 3))) & 3;
      return [0, picture[8000 + cell] >> 4, picture[8000 + cell] & 15, picture[9000 + cell] & 15][bits];
    };
    for (let y = 0; y < 200; y += 3) for (let x = 0; x < 160; x += 3) assert.equal(at(r, 2 * x, y), colourOf(x, y), `pixel ${x},${y}`);
  } },
  'include-demo': { dumps: [[0x0400, 1000]], check(r) {
    assert.ok(r.dumps[0].every((c) => c === 0x66), 'the library filled the screen');
    for (const [x, y] of [[4, 4], [164, 100], [316, 196]]) assert.equal(at(r, x, y), 3, 'in cyan');
  } },
  'sid-demo': { dumps: [[0xD400, 2], [0xD418, 1]], check(r) {
    assert.equal(screenRows(r)[10].trim(), SAMPLE_TUNE.title.toUpperCase());
    assert.deepEqual(r.dumps[1], [0x0F], 'volume set by init');
    assert.notDeepEqual(r.dumps[0], [0, 0], 'the player set a note');
  } },
  'sid-direct-demo': { dumps: [[0xD400, 2], [0xD418, 1]], check(r) {
    assert.equal(screenRows(r)[10].trim(), SAMPLE_TUNE.title.toUpperCase());
    assert.deepEqual(r.dumps[1], [0x0F]);
    assert.notDeepEqual(r.dumps[0], [0, 0]);
  } },
  'sprite-macro-demo': { dumps: [[0xD000, 6], [0xD010, 1], [0xD015, 1], [0xD027, 3]], check(r) {
    assert.deepEqual(r.dumps[0], [60, 120, 160, 140, 290 - 256, 160]);
    assert.deepEqual(r.dumps[1], [0x04]);
    assert.deepEqual(r.dumps[2], [0x07]);
    assert.deepEqual(r.dumps[3].map((c) => c & 15), [2, 5, 7]);
    assert.deepEqual([[60, 120], [160, 140], [290, 160]].map(([x, y]) => spriteAt(r, x, y, 12, 10)), [2, 5, 7], 'three diamonds');
  } },
  'joystick-demo': { args: ['--joystick', '2:8'], cycles: 1_000_000, dumps: [[0xD000, 2], [0xD015, 1]], check(r) {
    assert.deepEqual(r.dumps[1], [0x01]);
    assert.ok(r.dumps[0][0] > 172, 'pushed right, the ball moved right');
    assert.equal(r.dumps[0][1], 140);
    assert.equal(spriteAt(r, r.dumps[0][0], 140, 12, 10), 1, 'the ball shows where it went');
  } },
  'mouse-demo': { dumps: [[0xD015, 1], [0x07F8, 1]], check(r) {
    assert.deepEqual(r.dumps[0], [0x01]);
    assert.deepEqual(r.dumps[1], [0x80]);
    assert.equal(spriteAt(r, 172, 140, 0, 0), 1, "the arrow's tip");
  } },
  'collision-demo': { dumps: [[0xD000, 4], [0xD015, 1]], check(r) {
    assert.deepEqual(r.dumps[1], [0x03]);
    assert.ok(r.dumps[0][0] > 40 && r.dumps[0][2] < 240, 'the squares move towards each other');
    assert.equal(spriteAt(r, r.dumps[0][0], 140, 12, 10), 7);
    assert.equal(spriteAt(r, r.dumps[0][2], 140, 12, 10), 14);
  } },
  '10-print': { dumps: [[0x0400, 1000]], check(r) {
    assert.ok(r.dumps[0].every((c) => c === 0 || c === 1));
    assert.ok(r.dumps[0].filter((c) => c === 0).length > 300 && r.dumps[0].filter((c) => c === 1).length > 300);
    // each cell shows its diagonal: "\" starts top left, "/" top right
    for (let cell = 0; cell < 1000; cell += 37) {
      const x = (cell % 40) * 8;
      const y = Math.floor(cell / 40) * 8;
      const diagonal = r.dumps[0][cell] === 0 ? [x, x + 7] : [x + 7, x];
      assert.equal(at(r, diagonal[0], y), 14, `cell ${cell} ink`);
      assert.equal(at(r, diagonal[1], y), 6, `cell ${cell} paper`);
    }
  } },
  'irq-demo': { check(r) {
    assert.equal(screenRows(r)[12].trim(), 'RASTER IRQ COLOR FLASH');
    assert.ok(r.cycles > 1_000_000, 'ran for many frames');
    assert.notEqual(colourIndex(r.picture, 2, 2), 14, 'the border colour has changed');
  } },
  'overlapping-raster-demo': { dumps: [[0xC000, 96], [0x00FB, 1]], check(r) {
    assert.ok(r.dumps[1][0] > 10, 'many frames drawn');
    assert.ok(r.dumps[0].filter((c) => c !== 0).length >= 16, 'the bars are in the line table');
  } },
  'memory-overlap-demo': { loaded() {
    const overlaps = getMemoryUsage().overlaps.map((o) => [o.overlapStart, o.bytes]);
    assert.deepEqual(overlaps, [[0xC010, 16]], 'the memory map shows the overlap');
  }, check(r) {
    assert.equal(screenRows(r)[12].trim(), 'A'.repeat(16) + 'B'.repeat(16));
  } },
  'rand-lines-demo': { check(r) {
    assert.ok(countInk(r, 0) > 2000, 'lines drawn');
    assert.equal(countInk(r, 0, 0, 0, 32, 200), 0, 'nothing left of the drawing area');
  } },
  'reu-demo': { args: ['--reu'], check(r) {
    assert.equal(screenRows(r)[10].trim(), 'THIS TEXT GOES TO THE REU');
    assert.equal(screenRows(r)[14].trim(), 'AND CAME BACK FROM IT');
  } },
  'scroll-text-demo': { dumps: [[0xD016, 1]], check(r) {
    assert.match(screenRows(r)[12], /[A-Z]/, 'the message has come in');
    assert.equal(r.dumps[0][0] & 0x08, 0, '38 columns');
  } },
  'name-input-demo': { args: ['--keys', 'ADA\n'], check(r) {
    assert.ok(r.output.endsWith('WHAT IS YOUR NAME? ADA\n\nHELLO, ADA!'), JSON.stringify(r.output));
  } },
  'box': { dumps: [[0xDD00, 1]], check(r) {
    assert.ok(countInk(r, 0) > 500, 'the cube is drawn');
  } },
  'macro-showcase': { check(r) {
    const rows = screenRows(r);
    assert.equal(rows[4].slice(5), '*'.repeat(10));
    assert.equal(rows[6].slice(8, 16), 'ABCDEFGH');
    assert.equal(rows[8].slice(8, 20), '.'.repeat(12));
    assert.equal(rows[12][10], '1', 'the boxes overlap');
    assert.match(rows[14], /000150/);
  } },
};

test('every sample loads through Examples -> Load, assembles and shows its result in c64sim', { skip: hostSkip }, async (ctx) => {
  const calls = useHost(ctx);
  for (const [id] of SAMPLES) {
    await ctx.test(id, { skip: simSkip && !EXPECT[id] }, async () => {
      await loadThroughMenu(id);
      const tab = _getActiveTab();
      assert.equal(tab.dirty, false);
      assert.equal(tab.filePath, null);
      assert.ok(program.some((b) => b.isOrgMacro));
      assert.deepEqual(program.filter((b) => b.validationError).map((b) => `${b.mnemonic}: ${b.validationError}`), []);
      const built = buildAutostartPrgForEmulator(true);
      assert.ok(built.ok, JSON.stringify(built.errors));
      const expect = EXPECT[id];
      if (expect.loaded) expect.loaded();
      if (simSkip) return;
      const args = ['--max-cycles', String(expect.cycles || 4_000_000), ...(expect.args || [])];
      for (const [a, n] of expect.dumps || []) args.push('--dump', `${a}:${n}`);
      const report = runSim(built.bytes, id, args);
      assert.ok(['rts', 'jump-to-self', 'cycle-limit'].includes(report.reason), `${report.reason}: ${report.message}`);
      expect.check(report);
    });
  }
  assert.ok(calls.some(([cmd, args]) => cmd === 'load_sid_sample' && args.fileName === 'sample-tune.sid'));
});

test('a sample loads into the active tab with its data, D64 extras and run mode', { skip: hostSkip }, async (ctx) => {
  useHost(ctx);
  await loadThroughMenu('sid-direct-demo');
  const sid = program.find((b) => b.isSidMacro);
  assert.equal(sid.sidTitle, SAMPLE_TUNE.title);
  assert.equal(sid.sidAuthor, SAMPLE_TUNE.author);
  assert.equal(sid.sidLoadAddress, 0x1000);
  assert.equal(sid.sidPlayAddress, 0x1003);
  assert.match(document.title, /sid-direct-demo\.c64bl$/);

  await loadThroughMenu('loadfile-demo');
  assert.equal(runMode, 'd64');
  assert.equal(d64ExportState.diskName, 'LOADFILE DEMO');
  const extras = d64ExportState.extras;
  assert.equal(extras.length, 1);
  assert.equal(extras[0].name, 'BARS');
  assert.deepEqual(Array.from(extras[0].bytes), [...fs.readFileSync(path.join(samplesDir, 'loadfile-bars.prg'))]);

  // a tutorial's button loads the document only: the tune stays for the Examples list to fetch
  assert.equal(await loadSampleFromFile('sid-demo'), true);
  assert.deepEqual(Array.from(program.find((b) => b.isIncBinMacro).incBinBytes || []), []);
  assert.equal(d64ExportState.diskName, '');
  assert.equal(d64ExportState.extras.length, 0);

  // an id with no sample leaves the tab as it was
  const before = JSON.stringify(program);
  assert.equal(await loadSampleFromFile('no-such-sample'), false);
  assert.equal(JSON.stringify(program), before);
  assert.equal(_getActiveTab().name, 'sid-demo.c64bl');
});

test('a sample without an ORG block gets one from its origin text; a known run mode is switched to', async () => {
  const answers = [
    { origin: '$c000', program: [{ id: 'a', isComment: true, mnemonic: ';', operand: 'x' }] },
    { program: [{ id: 'b', isComment: true, mnemonic: ';', operand: 'y' }], ui: { runMode: 'ultimate' } },
    { program: [{ id: 'c', isComment: true, mnemonic: ';', operand: 'z' }], ui: { runMode: 'nowhere' } },
    { program: [{ isComment: true, mnemonic: ';', operand: 'left aside' }], useExpertTextProgram: true, expertText: '* = $c000\n    nop\n' },
  ];
  bridgeState.electronAPI = { loadSample: async () => ({ ok: true, sample: { app: 'c64-brightloom', ...answers.shift() }, filePath: '/s/x.json', extrasLoaded: [] }) };
  await loadSampleFromFile('first');
  assert.equal(program[0].isOrgMacro, true);
  assert.equal(program[0].orgAddress, 'C000');
  await loadSampleFromFile('second');
  assert.equal(program[0].orgAddress, '0801');
  assert.equal(runMode, 'ultimate');
  await loadSampleFromFile('third');
  assert.equal(runMode, 'ultimate', 'an unknown run mode is ignored');
  assert.equal(_getActiveTab().name, 'third.c64bl');
  await loadSampleFromFile('fourth');
  assert.deepEqual(program.filter((b) => !b.isBlankLine).map((b) => b.mnemonic), ['ORG', 'NOP'], 'blocks from the expert text');
  assert.equal(program[0].orgAddress, 'C000');
  assert.equal(_getActiveTab().expertText, '* = $c000\n    nop\n');
});

test('D64 extras that the host could not read stay pending for the D64 dialog, with the sample folder as base', async (ctx) => {
  quiet(ctx, ['log']);
  const extra = { name: 'GONE', sourcePath: 'missing.bin', loadAddress: 'C000', decompressAddress: '', crunch: false };
  bridgeState.electronAPI = { loadSample: async () => ({ ok: true, filePath: '/opt/bl/resources/samples/d.json', extrasLoaded: [],
    sample: { app: 'c64-brightloom', program: [], d64: { diskName: 'DISK', progName: 'PROG', extras: [extra] } } }) };
  assert.equal(await loadSampleFromFile('d'), true);
  assert.equal(d64ExportState.diskName, 'DISK');
  assert.deepEqual(d64ExportState.extras, []);
  assert.deepEqual(d64ExportState._pendingExtras, [extra]);
  assert.equal(d64ExportState._pendingExtrasBaseDir, '/opt/bl/resources/samples');

  bridgeState.electronAPI = { loadSample: async () => ({ ok: false, error: 'No such file or directory (os error 2)' }) };
  assert.equal(await loadSampleFromFile('x'), false);
  assert.equal(_getActiveTab().name, 'd.c64bl', 'a failed load leaves the tab');
  bridgeState.electronAPI = undefined;
  assert.equal(await loadSampleFromFile('d'), false, 'no bridge: nothing loads');
});

test('the sample tune plays in sidplayfp under its title', { skip: spawnSync('sidplayfp', ['--help']).error ? 'sidplayfp not installed' : false }, () => {
  const wav = path.join(tmp, 'tune.wav');
  const r = spawnSync('sidplayfp', ['-t2', `-w${wav}`, path.join(samplesDir, 'sample-tune.sid')], { encoding: 'utf8' });
  assert.match(r.stdout + r.stderr, new RegExp(`Title\\s*: ${SAMPLE_TUNE.title}`));
  const samples = fs.readFileSync(wav).subarray(44);
  let energy = 0;
  for (let i = 0; i + 1 < samples.length; i += 2) energy += samples.readInt16LE(i) ** 2;
  assert.ok(Math.sqrt(energy / (samples.length / 2)) > 200, 'the tune is not silent');
});

test('64tass assembles the tune player to the bytes of the sample tune', { skip: spawnSync('64tass', ['--version']).error ? '64tass not installed' : false }, () => {
  const source = path.join(tmp, 'player.s');
  const out = path.join(tmp, 'player.bin');
  fs.writeFileSync(source, libSourceText('tune-player') + '\n');
  const r = spawnSync('64tass', ['--nostart', '-q', '-o', out, source], { encoding: 'utf8' });
  assert.equal(r.status, 0, r.stderr);
  assert.deepEqual(fs.readFileSync(out), fs.readFileSync(path.join(samplesDir, 'sample-tune.bin')));
  const sid = fs.readFileSync(path.join(samplesDir, 'sample-tune.sid'));
  assert.deepEqual(sid.subarray(0x7E), fs.readFileSync(out), 'the PSID file carries the same player');
});
