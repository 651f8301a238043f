// Import ASM in the whole page: a file holding lines the reader cannot read opens with those
// lines named, marked in the expert editor and counted on its status line; Run refuses (the
// compile-error dialog, no emulator started) until the lines are turned into comments with the
// keyboard, and then runs. The note names the lines as the editor numbers them, also when the
// text written back from the blocks is longer than the file.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startTestServer, launchBrowser, openStartedPage, recordTexts, writtenFile } from './harness.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-expert-import-'));
const asmPath = path.join(work, 'intro.asm');
const longPath = path.join(work, 'table.asm');
const vice = path.join(work, 'x64sc');
const viceLog = path.join(work, 'vice.log');
let server, browser, page;

// lines 3 and 5 (1-based) are forms of other assemblers that the reader does not read
const SOURCE = ['* = $1000', 'start', '!source "music.a"', '  inc $d020', 'music: {', '  jmp start'].join('\n');
// a list of twelve values, written back as two lines of eight and four, before a line not read (line 5 of the file)
const LONG_LINE = ['* = $1000', 'table:', '!byte 1,2,3,4,5,6,7,8,9,10,11,12', '  rts', '!source "music.a"'].join('\n');

before(async () => {
  fs.writeFileSync(asmPath, SOURCE);
  fs.writeFileSync(longPath, LONG_LINE);
  // a stand-in VICE that writes down its arguments
  fs.writeFileSync(vice, `#!/bin/sh\nprintf '%s\\n' "$@" > '${viceLog}.part' && mv '${viceLog}.part' '${viceLog}'\n`, { mode: 0o755 });
  server = await startTestServer({ dialogScript: [asmPath, longPath], configFiles: { 'config.json': JSON.stringify({ vicePath: vice }) } });
  browser = await launchBrowser();
  page = await openStartedPage(browser, server);
  await page.waitForFunction((p) => vicePath === p, vice);
  await page.click('#expert-mode-tb-btn');
});

after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

const errorLines = () => page.$$eval('#expert-hl-code .expert-hl-line', (spans) =>
  spans.flatMap((s, i) => (s.classList.contains('expert-err-line') ? [i] : [])));
const statusText = () => page.textContent('#expert-status');

async function runRefused() {
  await page.click('#run-emulator');
  await page.waitForFunction(() => document.getElementById('compile-error-dialog').open);
  const text = await page.textContent('#compile-error-dialog');
  await page.click('#compile-error-close');
  assert.equal(fs.existsSync(viceLog), false, 'no emulator was started');
  return text;
}

test('an imported file names the lines it could not read, and Run refuses until they are comments', async () => {
  // the toast hides again a few seconds after it shows: its texts are kept
  const toast = await recordTexts(page, '#vice-toast-text');
  await page.click('.control-menu-trigger');
  await page.click('#import-asm');
  assert.equal(await toast.shown(/Lines not read/), 'Loaded: intro.asm \u2014 Lines not read (2): 3, 5');

  // the text keeps both lines as they were; the validation marks them and counts them
  assert.equal(await page.inputValue('#expert-editor'), SOURCE.replace('start\n', 'start:\n').replace('  inc $d020', '    INC $D020')
    .replace('  jmp start', '    JMP start'));
  await page.waitForFunction(() => /\(\+1 more\)/.test(document.getElementById('expert-status').textContent));
  assert.equal(await statusText(), 'Line not understood: !source "music.a" (+1 more)');
  assert.deepEqual(await errorLines(), [2, 4]);
  assert.match(await runRefused(), /Line not understood: !source "music\.a"/);

  // the user turns both lines into comments with the keyboard
  await page.click('#expert-editor');
  for (const line of [2, 4]) {
    await page.keyboard.press('Control+Home');
    for (let i = 0; i < line; i++) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Home');
    await page.keyboard.type('; ');
  }
  await page.waitForFunction(() => /: OK$/.test(document.getElementById('expert-status').textContent));
  assert.deepEqual(await errorLines(), []);

  await page.click('#run-emulator');
  const prg = fs.readFileSync((await writtenFile(viceLog)).toString('utf8').trim());
  // the BASIC SYS line at $0801 (on by default), then start: INC $D020, JMP start at $1000
  const load = prg[0] | (prg[1] << 8);
  assert.deepEqual([...prg.subarray(2 + 0x1000 - load)], [0xEE, 0x20, 0xD0, 0x4C, 0x00, 0x10]);
  assert.deepEqual(page.blErrors, []);
});

test('after an import whose text is written back longer, the note, the editor and the compile-error dialog name the same line', async () => {
  const toast = await recordTexts(page, '#vice-toast-text');
  await page.click('.control-menu-trigger');
  await page.click('#import-asm');
  const note = await toast.shown(/table\.asm/);
  const lines = (await page.inputValue('#expert-editor')).split('\n');
  const line = lines.indexOf('!source "music.a"') + 1;
  assert.equal(line, 6, 'the two .byte lines come before it');
  assert.equal(note, `Loaded: table.asm \u2014 Lines not read (1): ${line}`);
  await page.waitForFunction(() => /Line not understood/.test(document.getElementById('expert-status').textContent));
  assert.deepEqual(await errorLines(), [line - 1]);
  // the dialog's entry goes to that line of the editor, and its tag counts the same
  await page.click('#run-emulator');
  await page.waitForFunction(() => document.getElementById('compile-error-dialog').open);
  const entries = await page.$$eval('#compile-error-list li', (items) => items.map((li) => [li.textContent, li.dataset.sourceLine]));
  await page.click('#compile-error-close');
  assert.deepEqual(entries, [[`[P00${line}] COMMENT \u2014 Line not understood: !source "music.a"`, String(line - 1)]]);
});
