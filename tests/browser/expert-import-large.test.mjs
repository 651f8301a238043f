// A large assembly file in the whole page: a file of a mebibyte of empty lines opens through
// Import ASM of the Program menu into a new tab whose blocks write the same text back, and a
// quarter of that through Load .asm of the expert toolbar, too long for the text editor, into a new
// tab of blocks that keeps the file. Both are read a piece at a time with the progress in the
// toast, the page answering the user meanwhile: a second file chosen then is refused, and a key
// typed into the tab shown meanwhile stays in that tab.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { clickMenuItem, recordTexts, useServerAndBrowser } from './harness.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-expert-import-large-'));
const asmPath = path.join(work, 'empty.asm');
const SOURCE = '\n'.repeat(1 << 20);
fs.writeFileSync(asmPath, SOURCE);
const loadPath = path.join(work, 'quarter.asm');
const LOADED = '\n'.repeat(1 << 18);
fs.writeFileSync(loadPath, LOADED);
const shared = useServerAndBrowser({ dialogScript: [asmPath, loadPath] }, { started: true });
after(() => fs.rmSync(work, { recursive: true, force: true }));

/** The toast's texts from now on; the reading's pieces made as short as they go (a millisecond), so that it spans many turns of the page however fast it reads. */
async function watchReading(page) {
  await page.evaluate(() => { asmFilesState.ASM_READ_PIECE_MS = 1; });
  return recordTexts(page, '#vice-toast-text');
}

/** The percentages the toast showed for `name`, in order. */
async function progressOf(toast, name) {
  const re = new RegExp(`^Reading ${name.replace('.', '\\.')}: (\\d+)%$`);
  return (await toast.texts()).map((t) => re.exec(t)).filter(Boolean).map((m) => Number(m[1]));
}

function assertRising(percents) {
  assert.ok(percents.length > 2 && percents[0] < 100 && percents.at(-1) === 100, `progress ${percents.join(' ')}`);
  assert.ok(percents.every((p, i) => !i || p >= percents[i - 1]), `progress ${percents.join(' ')}`);
}

test('a mebibyte of empty lines imports into a new tab that keeps every line, the page answering while it reads', async () => {
  const { page, server } = shared;
  assert.equal(await page.evaluate(() => tabs.length), 1);
  const toast = await watchReading(page);
  // the toast of each frame the page paints, up to the first drawing of the cards after the reading began
  await page.evaluate(() => {
    const log = window.blDrawLog = [];
    const box = document.getElementById('vice-toast');
    const frame = () => {
      if (log.includes('cards drawn')) return;
      log.push(box.hidden ? '' : document.getElementById('vice-toast-text').textContent);
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    new MutationObserver((changes, observer) => {
      if (!log.some((text) => text.startsWith('Reading empty.asm'))) return;
      log.push('cards drawn');
      observer.disconnect();
    }).observe(document.getElementById('program-list'), { childList: true, subtree: true, characterData: true });
  });
  await clickMenuItem(page, '#import-asm');
  await toast.shown(/^Reading empty\.asm: \d+%$/);

  // while it reads: the menu opens, and a second Import ASM is refused without asking for a file
  await clickMenuItem(page, '#import-asm');
  await toast.shown('Still reading empty.asm; open the next file once it is done');
  assert.equal((await server.dialogs()).length, 1);
  assert.ok(await page.evaluate(() => asmFilesState._asmfOpening === 'empty.asm' && tabs.length === 1));

  await page.waitForFunction(() => tabs.length === 2 && _getActiveTab().name === 'empty.asm' && asmFilesState._asmfOpening === null);
  assertRising(await progressOf(toast, 'empty.asm'));
  // the last frame painted before the new tab's cards were drawn showed the reading done
  const frames = await page.evaluate(() => window.blDrawLog);
  assert.equal(frames.at(-1), 'cards drawn');
  assert.equal(frames.at(-2), 'Reading empty.asm: 100%', frames.slice(-5).join(' | '));

  // one line of the file, one blank block; written back, the same text
  const kept = await page.evaluate((size) => {
    const text = _expertTextOfBlocks(program);
    return { blocks: program.length, blank: program.every((b) => b.isBlankLine), same: text === '\n'.repeat(size) };
  }, SOURCE.length);
  assert.deepEqual(kept, { blocks: SOURCE.length + 1, blank: true, same: true });
  assert.match(await page.textContent('.tab-item--active'), /empty\.asm/);

  // the page answers: the Program menu opens again and the first tab comes back with a click
  await page.click('.control-menu-trigger');
  await page.waitForSelector('#import-asm', { state: 'visible' });
  await page.keyboard.press('Escape');
  await page.click('.tab-item:not(.tab-item--active) .tab-name');
  await page.waitForFunction(() => _getActiveTab().id === tabs[0].id && program.length === 1);
  assert.deepEqual(page.blErrors, []);
});

test('a quarter of a mebibyte of empty lines, too long for the text editor, loads as the blocks of a new tab that keeps the file', async () => {
  const { page } = shared;
  await page.click('#expert-mode-tb-btn');
  await page.waitForFunction(() => expertMode);
  const before = await page.evaluate(() => ({ tabs: tabs.length, text: document.getElementById('expert-editor').value }));
  // the caret at the end of the text first: while the file is read, the line goes in at once (as
  // one input, so that a busy machine does not see the read end between its keys)
  await page.click('#expert-editor');
  await page.keyboard.press('Control+End');
  const toast = await watchReading(page);
  await page.click('#expert-load-asm-btn');
  await toast.shown(/^Reading quarter\.asm: \d+%$/);

  // while it reads, the text of the tab shown takes a line put in at its end
  await page.focus('#expert-editor');
  await page.keyboard.insertText('\n; typed meanwhile');
  await page.waitForFunction(() => document.getElementById('expert-editor').value.endsWith('\n; typed meanwhile'));
  assert.ok(await page.evaluate(() => asmFilesState._asmfOpening === 'quarter.asm'));

  const message = 'Loaded: quarter.asm \u2014 quarter.asm has 262145 lines, too long for the text editor: it opens as blocks';
  await toast.shown(message);
  assertRising(await progressOf(toast, 'quarter.asm'));
  const opened = await page.evaluate(() => ({
    tabs: tabs.length, file: _getActiveTab().filePath, expertMode, blocks: program.length, blank: program.every((b) => b.isBlankLine),
  }));
  assert.deepEqual(opened, { tabs: before.tabs + 1, file: loadPath, expertMode: false, blocks: LOADED.length + 1, blank: true });

  // the tab left for it comes back in the text editor with the line typed while the file was read
  await page.click(`.tab-item[data-tab-id="${await page.evaluate(() => tabs[0].id)}"] .tab-name`);
  await page.waitForFunction(() => expertMode && _getActiveTab().id === tabs[0].id);
  assert.equal(await page.evaluate(() => document.getElementById('expert-editor').value), before.text + '\n; typed meanwhile');
  assert.deepEqual(page.blErrors, []);
});
