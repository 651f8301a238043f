// The SID editor in the whole page: notes typed on the computer keyboard's piano keys become the
// song; its player text, assembled by the page, runs in c64sim and writes the SID registers the
// song implies; wrapped as PSID it plays in sidplayfp and in the page's SID player (the host's
// renderer); outside .sid files that cannot play give their toasts.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { DEADLINE_MS, startTestServer, launchBrowser, openStartedPage } from './harness.mjs';
import { buildDir } from './window-driver.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-sid-page-'));
const simPath = path.join(buildDir, 'tests', 'support', 'c64sim');
let server, browser, page;

before(async () => {
  server = await startTestServer();
  browser = await launchBrowser();
  page = await openStartedPage(browser, server);
});

after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

const cellText = (voice, row) => page.locator(`#sid-tracker td[data-voice="${voice}"][data-row="${row}"]`).textContent();

test('notes typed on the piano keys play back as the C64 player writes them', async () => {
  await page.click('#sid-editor-btn');
  await page.waitForFunction(() => document.getElementById('sid-editor-dialog').open, null, { timeout: DEADLINE_MS });
  await page.fill('#sid-speed', '3');
  await page.dispatchEvent('#sid-speed', 'change');

  // voice 1: C-4 at row 0, an empty row, E-5 at row 2; voice 2: C-6 at row 1
  await page.click('#sid-tracker td[data-voice="0"][data-row="0"]');
  await page.keyboard.press('z');
  await page.keyboard.press('.');
  await page.keyboard.press('e');
  await page.click('#sid-tracker td[data-voice="1"][data-row="1"]');
  await page.keyboard.press('i');
  // the octave keys: octave 7 has no room for the upper row
  for (let i = 0; i < 3; i++) await page.keyboard.press('+');
  assert.equal(await page.textContent('#sid-oct-val'), '7');
  await page.keyboard.press('q');
  assert.equal(await cellText(1, 2), '... ..');
  for (let i = 0; i < 3; i++) await page.keyboard.press('-');
  assert.deepEqual([await cellText(0, 0), await cellText(0, 1), await cellText(0, 2), await cellText(1, 1)],
    ['C-4 00', '... ..', 'E-5 00', 'C-6 00']);
  await page.screenshot({ path: path.join(work, 'sid-editor.png') });
  if (process.env.BL_KEEP_SCREENSHOTS) fs.copyFileSync(path.join(work, 'sid-editor.png'), process.env.BL_KEEP_SCREENSHOTS);

  // the preview program the page builds from its player text
  const prg = await page.evaluate(() => Array.from(_buildSidPreviewPrg()));
  assert.deepEqual(prg.slice(0, 2), [0x0D, 0x08]);
  const prgFile = path.join(work, 'song.prg');
  fs.writeFileSync(prgFile, Buffer.from(prg));
  const frame = 63 * 312;
  const run = spawnSync(simPath, [prgFile, '--json', '--sid-writes', '--max-cycles', String(frame * 3 * 40)], { encoding: 'utf8' });
  const writes = JSON.parse(run.stdout).sidWrites.map(([address, value, cycle]) => ({ address, value, cycle }));
  const gates = (reg) => writes.filter((w) => w.address === reg && (w.value & 1));
  const freqBefore = (reg, w) => {
    const last = (a) => writes.filter((x) => x.address === a && x.cycle <= w.cycle).at(-1).value;
    return last(reg) + 256 * last(reg + 1);
  };
  const [v1, v2] = [gates(0xD404), gates(0xD40B)];
  // 40 rows: the one pattern of 32 rows plays, then starts again
  assert.equal(v1.length, 4);
  assert.equal(v2.length, 2);
  const row = 3 * frame;
  assert.ok(Math.abs(v1[2].cycle - v1[0].cycle - 32 * row) < frame / 4, 'the pattern repeats after 32 rows');
  assert.ok(Math.abs(v1[1].cycle - v1[0].cycle - 2 * row) < frame / 4, 'E-5 two rows after C-4');
  assert.ok(Math.abs(v2[0].cycle - v1[0].cycle - row) < frame / 4, 'C-6 one row after C-4');
  const pal = (n) => Math.min(0xFFFF, Math.round(440 * 2 ** ((n - 57) / 12) * 16777216 / 985248));
  assert.equal(freqBefore(0xD400, v1[0]), pal(48));
  assert.equal(freqBefore(0xD400, v1[1]), pal(64));
  assert.equal(freqBefore(0xD407, v2[0]), pal(72));
  const off = writes.filter((w) => w.address === 0xD404 && !(w.value & 1) && w.cycle > v1[0].cycle);
  assert.ok(off.length >= 1 && off[0].cycle < v1[1].cycle, 'the gate goes off before the next note of the voice');

  // the PSID file plays in sidplayfp
  const psid = await page.evaluate(() => Array.from(_buildPsidBytes(_buildSidPreviewPrg(), 0xC000, 0, 'BL SID preview')));
  const sidFile = path.join(work, 'song.sid');
  fs.writeFileSync(sidFile, Buffer.from(psid));
  const played = spawnSync('sidplayfp', ['-q', '-t2', `-w${path.join(work, 'song.wav')}`, sidFile], { encoding: 'utf8', timeout: DEADLINE_MS });
  assert.equal(played.status, 0, played.stderr);
  const pcm = fs.readFileSync(path.join(work, 'song.wav')).subarray(44);
  let loudest = 0;
  for (let i = 0; i + 1 < pcm.length; i += 2) loudest = Math.max(loudest, Math.abs(pcm.readInt16LE(i)));
  assert.ok(loudest > 1000, `sidplayfp rendered silence (${loudest})`);

  // ... and in the page's SID player: Play in mode "all" hands the playback to it (its time to the
  // first sound is measured by bench/sid-render.mjs)
  await page.click('#sid-play');
  await page.waitForFunction(() => _sidWebSidPlaying === true && SidPlayer.scheduledUntil() > 0);
  assert.equal(await page.getAttribute('#sid-play', 'aria-label'), 'Pause');
  await page.waitForFunction(() => SidPlayer.scheduledUntil() > 1);
  await page.click('#sid-play');
  assert.equal(await page.getAttribute('#sid-play', 'aria-label'), 'Resume');
  await page.click('#sid-stop');
  assert.equal(await page.getAttribute('#sid-play', 'aria-label'), 'Play');
  assert.deepEqual(page.blErrors, []);
});

test('outside .sid files that cannot play give their toasts; a good one opens the player dialog', async () => {
  const psid = (code) => {
    const h = Buffer.alloc(124);
    h.write('PSID', 0);
    h.writeUInt16BE(2, 4); h.writeUInt16BE(124, 6); h.writeUInt16BE(0x1000, 8); h.writeUInt16BE(0x1000, 10);
    h.writeUInt16BE(0x1010, 12); h.writeUInt16BE(1, 14); h.writeUInt16BE(1, 16);
    const body = Buffer.alloc(0x11, 0x60);
    Buffer.from(code).copy(body);
    return Buffer.concat([h, body]);
  };
  const cases = [
    ['tiny.sid', Buffer.alloc(100, 0x50), 'A fájl túl kicsi vagy sérült .sid.'],
    ['song.wav', Buffer.concat([Buffer.from('RIFF'), Buffer.alloc(200)]), 'Nem PSID/RSID fájl: song.wav'],
    ['halt.sid', psid([0x02]), 'SID lejátszás hiba.'],
  ];
  for (const [name, buffer, toast] of cases) {
    await page.evaluate(() => { document.getElementById('vice-toast-text').textContent = ''; });
    await page.setInputFiles('#sid-sid-file', { name, mimeType: 'application/octet-stream', buffer });
    await page.waitForFunction((want) => document.getElementById('vice-toast-text').textContent === want, toast);
    assert.equal(await page.evaluate(() => document.getElementById('websid-play-dialog').open), false, name);
  }
  await page.setInputFiles('#sid-sid-file', { name: 'a4 <b>.sid', mimeType: 'application/octet-stream',
    buffer: psid([0xA9, 0x0F, 0x8D, 0x18, 0xD4, 0x60]) });
  await page.waitForFunction(() => document.getElementById('websid-play-dialog').open);
  assert.equal(await page.textContent('#websid-play-file'), 'a4 <b>.sid');
  assert.equal(await page.textContent('.websid-title'), 'External SID playback');
  await page.click('#websid-play-stop');
  assert.equal(await page.evaluate(() => document.getElementById('websid-play-dialog').open), false);
});

test('the same tune opens and plays every time, also after earlier tunes were rendered and freed', async () => {
  const results = await page.evaluate(async () => {
    const tune = Array.from(_buildPsidBytes(_buildSidPreviewPrg(), 0xC000, 0, 'BL SID preview'));
    const out = [];
    for (let i = 0; i < 12; i++) {
      const opened = await electronAPI.sidRenderOpen(tune);
      out.push(opened.ok ? 'ok' : opened.error);
      if (!opened.ok) continue;
      for (let k = 0; k < 4; k++) await electronAPI.sidRenderRead(opened.session);
      await electronAPI.sidRenderClose(opened.session);
    }
    return out;
  });
  assert.deepEqual(results, Array(12).fill('ok'));
});

test('the tracker\'s row numbers between the beats are dimmed by their colour: nothing in its scrolled box has an opacity of its own', async () => {
  if (!(await page.evaluate(() => document.getElementById('sid-editor-dialog').open))) {
    await page.click('#sid-editor-btn');
    await page.waitForFunction(() => document.getElementById('sid-editor-dialog').open, null, { timeout: DEADLINE_MS });
  }
  const looks = await page.evaluate(() => {
    // the colour's alpha: its fourth number (rgba(r, g, b, a) or color(srgb r g b / a)), else 1
    const alpha = (el) => Number(getComputedStyle(el).color.match(/[\d.]+/g)[3] ?? 1);
    const number = (row) => document.querySelector(`#sid-tracker tr[data-row="${row}"] td.sid-rownum`);
    return {
      ownOpacity: Array.from(document.querySelectorAll('#sid-tracker-wrap *')).filter((el) => getComputedStyle(el).opacity !== '1').length,
      beat: alpha(number(0)),
      between: alpha(number(1)),
    };
  });
  assert.deepEqual(looks, { ownOpacity: 0, beat: 1, between: 0.6 });
});
