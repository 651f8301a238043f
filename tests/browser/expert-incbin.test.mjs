// .incbin typed in the expert text (whole page in Chromium, the host's own file commands): the
// file is read a moment after the typing stops, its bytes go to the address the text's "* =" gives,
// and the program built for Run holds them there; a file that cannot be read is an error on its
// line and the build refuses.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startTestServer, launchBrowser, openStartedPage } from './harness.mjs';

const work = fs.mkdtempSync(path.join(tmpdir(), 'bl-incbin-'));
const sprite = path.join(work, 'sprite.bin');
const SPRITE = Array.from({ length: 63 }, (_, i) => (i * 7 + 3) & 255);
fs.writeFileSync(sprite, Buffer.from(SPRITE));

let server, browser, page;

before(async () => {
  server = await startTestServer();
  browser = await launchBrowser();
  page = await openStartedPage(browser, server);
  await page.click('#expert-mode-tb-btn');
});

after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

async function typeText(text) {
  await page.click('#expert-editor');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  for (const [i, line] of text.split('\n').entries()) {
    if (i) { await page.keyboard.press('Escape'); await page.keyboard.press('Enter'); }
    await page.keyboard.type(line);
  }
  await page.keyboard.press('Escape');
}

const incbin = () => page.evaluate(() => program.filter((b) => b.isIncBinMacro).map((b) => ({ bytes: (b.incBinBytes || []).length, address: b.incBinAddress, error: b.validationError }))[0]);

test('the named file is read and placed at the address of its "* =" line', async () => {
  await typeText(`* = $0801\nrts\n* = $2000\n; the sprite\n.incbin "${sprite}"`);
  await page.waitForFunction(() => program.some((b) => b.isIncBinMacro && (b.incBinBytes || []).length === 63));
  assert.deepEqual(await incbin(), { bytes: 63, address: '$2000', error: '' });
  const prg = await page.evaluate(() => { const r = buildAutostartPrgForEmulator(); return r.ok ? Array.from(r.bytes) : r.error; });
  assert.ok(Array.isArray(prg), String(prg));
  assert.deepEqual(prg.slice(0, 2), [0x01, 0x08]);
  const at = 2 + 0x2000 - 0x0801;
  assert.deepEqual(prg.slice(at, at + 63), SPRITE);
});

test('a file that cannot be read is an error on its line and the build refuses', async () => {
  await typeText('* = $0340\n.incbin "missing.bin"\n* = $0801\nrts');
  await page.waitForFunction(() => program.some((b) => b.isIncBinMacro && /missing\.bin/.test(b.validationError || '')));
  await page.waitForFunction(() => document.getElementById('expert-status').classList.contains('expert-status--error'));
  const lines = await page.$$eval('#expert-hl-code .expert-hl-line', (spans) => spans.flatMap((s, i) => (s.classList.contains('expert-err-line') ? [i] : [])));
  assert.deepEqual(lines, [1]);
  const built = await page.evaluate(() => { const r = buildAutostartPrgForEmulator(); return { ok: r.ok, error: r.error }; });
  assert.equal(built.ok, false);
  assert.match(built.error, /missing\.bin/);
});
