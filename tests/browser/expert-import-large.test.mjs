// Import ASM of a large file in the whole page: a file of a mebibyte of empty lines opens through
// the Program menu into a new tab whose blocks write the same text back, and the page goes on
// answering the user.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startTestServer, launchBrowser, openStartedPage } from './harness.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-expert-import-large-'));
const asmPath = path.join(work, 'empty.asm');
const SOURCE = '\n'.repeat(1 << 20);
let server, browser, page;

before(async () => {
  fs.writeFileSync(asmPath, SOURCE);
  server = await startTestServer({ dialogScript: [asmPath] });
  browser = await launchBrowser();
  page = await openStartedPage(browser, server);
});

after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

test('a mebibyte of empty lines imports into a new tab that keeps every line', async () => {
  assert.equal(await page.evaluate(() => tabs.length), 1);
  await page.click('.control-menu-trigger');
  await page.click('#import-asm');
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
