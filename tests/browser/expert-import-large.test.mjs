// A large assembly file in the whole page: a file of a mebibyte of empty lines opens through
// Import ASM of the Program menu into a new tab whose blocks write the same text back, and a
// quarter of that through Load .asm of the expert toolbar into a new tab whose editor holds the
// text; the page goes on answering the user.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { clickMenuItem, useServerAndBrowser } from './harness.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-expert-import-large-'));
const asmPath = path.join(work, 'empty.asm');
const SOURCE = '\n'.repeat(1 << 20);
fs.writeFileSync(asmPath, SOURCE);
// for the expert editor a quarter of it: more lines than a call takes as arguments, laid out sooner
const loadPath = path.join(work, 'quarter.asm');
const LOADED = '\n'.repeat(1 << 18);
fs.writeFileSync(loadPath, LOADED);
const shared = useServerAndBrowser({ dialogScript: [asmPath, loadPath] }, { started: true });
after(() => fs.rmSync(work, { recursive: true, force: true }));

test('a mebibyte of empty lines imports into a new tab that keeps every line', async () => {
  const { page } = shared;
  assert.equal(await page.evaluate(() => tabs.length), 1);
  await clickMenuItem(page, '#import-asm');
  await page.waitForFunction(() => tabs.length === 2 && _getActiveTab().name === 'empty.asm');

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

test('a quarter of a mebibyte of empty lines loads into the expert editor of a new tab that keeps the file', async () => {
  const { page } = shared;
  await page.click('#expert-mode-tb-btn');
  await page.waitForFunction(() => expertMode);
  const before = await page.evaluate(() => tabs.length);
  await page.click('#expert-load-asm-btn');
  await page.waitForFunction((n) => tabs.length === n + 1 && /Loaded: quarter\.asm/.test(document.getElementById('expert-status').textContent), before);
  const kept = await page.evaluate((size) => ({
    file: _getActiveTab().filePath, same: document.getElementById('expert-editor').value === '\n'.repeat(size),
  }), LOADED.length);
  assert.deepEqual(kept, { file: loadPath, same: true });

  // the page answers: the caret goes to the end of the text with the keyboard
  await page.click('#expert-editor');
  await page.keyboard.press('Control+End');
  await page.waitForFunction((size) => document.getElementById('expert-editor').selectionStart === size, LOADED.length);
  assert.deepEqual(page.blErrors, []);
});
