// The curve editor in the whole page: the toolbar button opens it, the controls resample the
// table, the graph and ball are drawn, and "Insert into editor" puts the table into the program
// once, replacing an earlier insert.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { startTestServer, launchBrowser, openStartedPage } from './harness.mjs';

let server, browser, page;

before(async () => {
  server = await startTestServer();
  browser = await launchBrowser();
  page = await openStartedPage(browser, server);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test('the curve editor samples, draws and inserts its table', async () => {
  await page.click('#curve-gen-btn');
  assert.equal(await page.evaluate(() => document.getElementById('curve-gen-dialog').open), true);
  await page.waitForFunction(() => document.getElementById('cg-meta-bytes').textContent === '256 Bytes');
  assert.equal(await page.textContent('#cg-meta-range'), 'Min 0 · Max 255');
  await page.selectOption('#cg-curve', 'square');
  assert.equal(await page.inputValue('#cg-label'), 'squareTable');
  assert.equal(await page.isHidden('#cg-phase-field'), true);
  await page.fill('#cg-count-num', '4');
  await page.dispatchEvent('#cg-count-num', 'change');
  assert.equal(await page.textContent('#cg-meta-bytes'), '4 Bytes');
  assert.match(await page.inputValue('#cg-output'), /^squareTable:\n {4}\.byte \$00, \$00, \$FF, \$FF$/m);
  await page.selectOption('#cg-bits', '16');
  assert.equal(await page.textContent('#cg-meta-bytes'), '8 Bytes (lo+hi)');
  assert.equal(await page.inputValue('#cg-end-num'), '320');
  if (process.env.BL_KEEP_SCREENSHOTS) await page.screenshot({ path: process.env.BL_KEEP_SCREENSHOTS });
  const blocksBefore = await page.evaluate(() => program.length);
  await page.click('#cg-insert');
  assert.equal(await page.evaluate(() => document.getElementById('curve-gen-dialog').open), false);
  assert.match(await page.textContent('#vice-toast-text'), /Inserted \(\d+ blocks\)$/);
  const afterFirst = await page.evaluate(() => program.length);
  assert.ok(afterFirst > blocksBefore);
  await page.click('#curve-gen-btn');
  await page.click('#cg-insert');
  assert.equal(await page.evaluate(() => program.length), afterFirst);
  assert.deepEqual(page.blErrors, []);
});
