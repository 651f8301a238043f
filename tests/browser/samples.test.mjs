// Examples -> Load in the whole page (Chromium) with the host's own sample commands: the user opens
// the main menu, picks a sample in the list and presses Load; the menu closes, the sample fills the
// tab and the samples with a data file get it. A screenshot goes to $BL_SCREENSHOT_DIR (default
// the system's temporary folder).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startTestServer, launchBrowser, openStartedPage, serverPath } from './harness.mjs';
import { repoRoot } from './window-driver.mjs';

const skip = fs.existsSync(path.join(path.dirname(serverPath), 'resources', 'samples')) ? false : 'bl-test-server without its resource folder';
const shotDir = process.env.BL_SCREENSHOT_DIR || tmpdir();
let server, browser;

before(async () => {
  if (skip) return;
  server = await startTestServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// The page as a returning user sees it: the welcome message, which would otherwise open over the
// page once the splash leaves (late on a busy machine), was seen before.
async function readyPage() {
  const page = await openStartedPage(browser, server);
  await page.evaluate(() => document.querySelectorAll('dialog[open]').forEach((d) => d.close()));
  return page;
}

async function loadFromMenu(page, label) {
  await page.click('.control-menu-trigger');
  await page.selectOption('#sample-select', { label });
  await page.click('#load-sample');
  assert.equal(await page.locator('.control-menu').evaluate((m) => m.open), false, 'the menu closes at once');
}

test('Examples -> Load puts the chosen sample into the tab, with its tune', { skip }, async () => {
  const page = await readyPage();
  assert.equal(await page.locator('#load-sample').isDisabled(), false);

  await loadFromMenu(page, '10 PRINT - random maze');
  await page.waitForFunction(() => _getActiveTab().name === '10-print.c64bl');
  const state = await page.evaluate(() => ({ dirty: _getActiveTab().dirty, blocks: program.length, title: document.title,
    built: buildAutostartPrgForEmulator(true).ok, cards: document.querySelectorAll('#program-list > *').length }));
  assert.equal(state.dirty, false);
  assert.ok(state.blocks > 20);
  assert.ok(state.built);
  assert.ok(state.cards > 20, 'the blocks are drawn');
  assert.match(state.title, /10-print\.c64bl$/);
  await page.screenshot({ path: path.join(shotDir, 'bl-sample-10-print.png') });

  await loadFromMenu(page, 'SID player - SID macro (Brightloom Morning)');
  await page.waitForFunction(() => program.some((b) => b.isSidMacro && b.sidBytes.length > 0));
  const sid = await page.evaluate(() => { const b = program.find((x) => x.isSidMacro); return { title: b.sidTitle, file: b.sidFileName, load: b.sidLoadAddress }; });
  assert.deepEqual(sid, { title: 'Brightloom Morning', file: 'sample-tune.sid', load: 0x1000 });

  await loadFromMenu(page, 'INCBIN demo');
  await page.waitForFunction(() => program.some((b) => b.isIncBinMacro && b.incBinBytes && b.incBinBytes.length > 0));
  const incbin = await page.evaluate(() => program.find((b) => b.isIncBinMacro).incBinBytes);
  assert.deepEqual(incbin, [...fs.readFileSync(path.join(repoRoot, 'resources', 'samples', 'demo-colors.bin'))]);
  assert.deepEqual(page.blErrors, []);
});
