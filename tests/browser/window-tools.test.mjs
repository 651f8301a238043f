// The page's tools in the real program window under X, used with the mouse and the keyboard: a
// file picked in the native chooser reaches the graphics tools with its bytes (the web view reads
// the page's own blobs) and Save writes through the save dialog; a PNG is decoded by the web
// view for the bitmap editor; Examples and a tutorial load samples from the resource folder; the
// SID editor plays a typed song through the host's renderer; the manuals go to the desktop's PDF
// handler (a stand-in named in private XDG folders).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {
  makeHome, xwin, repoRoot, waitUntil, clickElement as click, startForUser, otherWindow,
  answerFileChooser, answerSaveDialog,
} from './window-driver.mjs';

const hasDisplay = Boolean(process.env.DISPLAY);
const skip = !hasDisplay && 'no X display';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const APP_ID = 'hu.mellowhart.c64brightloom';

// A 320 x 200 RGB PNG: white where x < 160, black to the right.
function halfWhitePng() {
  const row = Buffer.alloc(1 + 320 * 3);
  row.fill(255, 1, 1 + 160 * 3);
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(Buffer.concat([head.subarray(4), data])));
    return Buffer.concat([head, data, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(320, 0);
  header.writeUInt32BE(200, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(Array(200).fill(row)))), chunk('IEND', Buffer.alloc(0))]);
}

const shot = (name) => xwin('shot', path.join(os.tmpdir(), `bl-window-tools-${name}.png`));

test('graphics tools: Load reads the file picked in the chooser, Save writes it back, a PNG imports into the bitmap editor', { skip }, async () => {
  const home = makeHome();
  const font = Buffer.from(Array.from({ length: 2048 }, (_, i) => (i * 37 + 5) & 255));
  fs.writeFileSync(path.join(home.root, 'font.bin'), font);
  fs.writeFileSync(path.join(home.root, 'half.png'), halfWhitePng());
  const saved = path.join(home.root, 'saved-font.bin');
  const program = await startForUser(home);
  try {
    await click(program, '#char-editor-btn');
    await click(program, '#char-editor-dialog .ed-file-btn');
    await click(program, '#ce-load-bin');
    await answerFileChooser(program, path.join(home.root, 'font.bin'));
    await waitUntil('the charset to load', () => program.evaluate('return _ceData[0] === 5 && _ceData[2047] !== 0'));
    assert.deepEqual(await program.evaluate('return Array.from(_ceData)'), [...font]);
    // Reading its own blobs opens no way to the files themselves.
    const fileUrl = JSON.stringify(`file://${path.join(home.root, 'font.bin')}`);
    assert.equal(await program.evaluate(`try { await fetch(${fileUrl}); return "read" } catch (e) { return "refused" }`), 'refused');

    await click(program, '#char-editor-dialog .ed-file-btn');
    await click(program, '#ce-save-bin');
    await answerSaveDialog(program, saved);
    await waitUntil('the saved file', () => fs.existsSync(saved));
    const bytes = fs.readFileSync(saved);
    assert.ok(bytes.subarray(0, 2048).equals(font), 'the charset leads the saved file');
    assert.equal(bytes.subarray(-8).toString('latin1'), 'BL-BIN1!');
    shot('charset');

    await click(program, '#ce-close');
    await click(program, '#hires-editor-btn');
    await click(program, '#hires-editor-dialog .ed-file-btn');
    await click(program, '#hg-import');
    await answerFileChooser(program, path.join(home.root, 'half.png'));
    // Every pixel shows its colour: white (1) on the left half only.
    const whites = 'let left = 0, right = 0; for (let y = 0; y < 200; y++) for (let x = 0; x < 320; x++) { const cell = (y >> 3) * 40 + (x >> 3); const c = _hgBit[y * 320 + x] ? _hgFgCell[cell] : _hgBgCell[cell]; if (c === 1) { if (x < 160) left++; else right++; } } return [left, right]';
    await waitUntil('the picture to import', async () => (await program.evaluate(whites))[0] > 0);
    assert.deepEqual(await program.evaluate(whites), [32000, 0]);
    shot('picture');
  } finally {
    program.kill();
    home.cleanup();
  }
});

test('Examples loads a sample with its INCBIN data; a tutorial step loads its sample', { skip }, async () => {
  const home = makeHome();
  const program = await startForUser(home);
  try {
    await click(program, '.control-menu-trigger');
    // The drop-down list is a window of its own; a loaded machine can be slow to give it the keys,
    // so a choice that did not arrive is made again, as a person would.
    const chosen = 'return document.getElementById("sample-select").value === "incbin-demo"';
    for (let attempt = 1; !(await program.evaluate(chosen)); attempt++) {
      const steps = await program.evaluate('const s = document.getElementById("sample-select"); return [...s.options].findIndex((o) => o.value === "incbin-demo") - s.selectedIndex');
      await click(program, '#sample-select');
      const list = await otherWindow(program, 'the sample list');
      await sleep(300 * attempt);
      for (let i = 0; i < Math.abs(steps); i++) xwin('key', list, steps > 0 ? 'Down' : 'Up');
      xwin('key', list, 'Return');
      const ok = await waitUntil('the chosen sample', () => program.evaluate(chosen), 5000).catch(() => false);
      if (!ok && attempt === 3) assert.fail('the sample list did not take the choice');
    }
    await click(program, '#load-sample');
    const incbin = 'const b = program.find((b) => b.isIncBinMacro); return b && b.incBinBytes && b.incBinBytes.length ? Array.from(b.incBinBytes) : null';
    const data = await waitUntil('the INCBIN data', () => program.evaluate(incbin));
    assert.deepEqual(data, [...fs.readFileSync(path.join(repoRoot, 'resources', 'samples', 'demo-colors.bin'))]);
    assert.match(await program.evaluate('return document.querySelector(".tab-item--active .tab-name")?.textContent'), /incbin-demo\.c64bl/);

    await click(program, '#tutorial-btn');
    await waitUntil('the tutorials', () => program.evaluate('return document.getElementById("tutorial-dialog").open'));
    await click(program, '[data-lesson-id="loops"]');
    await click(program, '.tutorial-load-sample[data-sample="loop-demo"]');
    await waitUntil('the lesson sample', () => program.evaluate('return !document.getElementById("tutorial-dialog").open && program.some((b) => b.mnemonic === "LOOP")'));
    assert.match(await program.evaluate('return document.querySelector(".tab-item--active .tab-name")?.textContent'), /loop-demo\.c64bl/);
    shot('samples');
  } finally {
    program.kill();
    home.cleanup();
  }
});

test('SID editor: the warm-up tune loads, a typed song plays and stops', { skip }, async () => {
  const home = makeHome();
  const program = await startForUser(home);
  try {
    await click(program, '#sid-editor-btn');
    const warmUp = await program.waitFor((e) => e.event === 'call' && e.cmd === 'sid_render_open', 'the warm-up tune');
    assert.equal(JSON.parse(warmUp.reply).ok, true, warmUp.reply.slice(0, 200));
    await click(program, '#sid-tracker td.sid-cell[data-voice="0"][data-row="0"]');
    // the keys go to the grid once the click has given it the focus
    await waitUntil('the grid focused', () => program.evaluate('return document.activeElement === document.getElementById("sid-tracker-wrap")'));
    xwin('type', program.window, 'qwer');
    await waitUntil('the typed notes', () => program.evaluate('return _sidCurPat()[0][3].note !== null'));
    assert.deepEqual(await program.evaluate('return _sidCurPat()[0].slice(0, 4).map((c) => c.note)'), [60, 62, 64, 65]);

    await click(program, '#sid-play');
    const first = await waitUntil('the song to play', () => program.evaluate('return _sidWebSidPlaying && SidPlayer.scheduledUntil()'));
    await waitUntil('more of the song', async () => (await program.evaluate('return SidPlayer.scheduledUntil()')) > first + 0.5);
    assert.equal(await program.evaluate('return document.getElementById("sid-play").getAttribute("aria-label")'), 'Pause');
    shot('sid');
    await click(program, '#sid-stop');
    await waitUntil('the song to stop', async () => !(await program.evaluate('return _sidWebSidPlaying')));
    assert.equal(await program.evaluate('return document.getElementById("sid-play").getAttribute("aria-label")'), 'Play');
  } finally {
    program.kill();
    home.cleanup();
  }
});

test('Manual and Quendel manual go to the default PDF handler', { skip }, async () => {
  const home = makeHome();
  const record = path.join(home.root, 'opened.txt');
  const viewer = path.join(home.root, 'viewer.sh');
  fs.mkdirSync(path.join(home.env.XDG_DATA_HOME, 'applications'), { recursive: true });
  fs.mkdirSync(home.env.XDG_CONFIG_HOME, { recursive: true });
  fs.writeFileSync(viewer, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`, { mode: 0o755 });
  fs.writeFileSync(path.join(home.env.XDG_DATA_HOME, 'applications', 'bl-stand-in-viewer.desktop'),
    `[Desktop Entry]\nType=Application\nName=Stand-in viewer\nExec=${viewer} %f\nMimeType=application/pdf;\n`);
  fs.writeFileSync(path.join(home.env.XDG_CONFIG_HOME, 'mimeapps.list'), '[Default Applications]\napplication/pdf=bl-stand-in-viewer.desktop\n');
  home.env = { ...home.env, XDG_DATA_DIRS: '/usr/share', XDG_CURRENT_DESKTOP: 'X-Generic' };
  const opened = () => (fs.existsSync(record) ? fs.readFileSync(record, 'utf8').split('\n').filter(Boolean) : []);
  const program = await startForUser(home);
  try {
    await click(program, '.control-menu-trigger');
    await click(program, '#help-manual-btn');
    const [manual] = await waitUntil('the manual to open', () => opened().length === 1 && opened());
    assert.match(manual, /\/docs\/Brightloom Manual\.pdf$/);
    assert.equal(fs.readFileSync(manual).subarray(0, 5).toString(), '%PDF-');

    await click(program, '#qd-mode-tb-btn');
    await click(program, '#qd-manual-btn');
    const quendel = (await waitUntil('the Quendel manual to open', () => opened().length === 2 && opened()))[1];
    assert.equal(quendel, path.join(home.env.XDG_DATA_HOME, APP_ID, 'Quendel-MANUAL.pdf'));
    assert.equal(fs.readFileSync(quendel).subarray(0, 8).toString(), '%PDF-1.4');
  } finally {
    program.kill();
    home.cleanup();
  }
});
