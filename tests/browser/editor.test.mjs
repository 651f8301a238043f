// The block editor in the whole page: pick LDA immediate in the palette, add it, edit its operand
// on the card, and the program assembles. A screenshot is written to $BL_SCREENSHOT_DIR (default
// the system's temporary folder).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startTestServer, launchBrowser, openPage } from './harness.mjs';

let server, browser;
const shotDir = process.env.BL_SCREENSHOT_DIR || tmpdir();

before(async () => {
  server = await startTestServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test('an instruction picked in the palette is added, edited on its card and assembled', async () => {
  const page = await openPage(browser, server);
  await page.setViewportSize({ width: 1600, height: 980 });
  await page.evaluate(() => {
    localStorage.setItem('customerMessageSeen', 'welcome-introduction-1');
  });
  await page.reload({ waitUntil: 'load' });
  await page.evaluate(() => document.getElementById('splash-screen')?.remove());

  await page.fill('#palette-search', 'lda');
  const item = page.locator('#palette-list .palette-item').first();
  assert.equal(await item.locator('.palette-mnemonic').textContent(), 'LDA');
  await item.click();
  await page.fill('#palette-search', '');
  await page.selectOption('#addressing-select', 'immediate');
  await page.fill('#operand-input', '1');
  await page.click('#add-selected');

  const card = page.locator('#program-list .asm-block', { has: page.locator('.block-mnemonic', { hasText: 'LDA' }) });
  assert.equal(await card.count(), 1);
  assert.equal(await card.getAttribute('data-category-tone'), 'data');
  await card.locator('.collapse-toggle').click();
  const operand = page.locator('#program-list .asm-block:has(.block-mnemonic:text-is("LDA")) .block-operand');
  await operand.fill('$2a');
  assert.equal(await page.locator('#program-list .asm-block:has(.block-mnemonic:text-is("LDA")) .collapsed-operand').textContent(), '#$2A');

  const result = await page.evaluate(() => {
    const r = assembleProgramToPrg();
    return { ok: r.ok, error: r.error, bytes: r.ok ? Array.from(r.bytes) : null };
  });
  assert.equal(result.ok, true, result.error);
  assert.deepEqual(result.bytes.slice(-2), [0xA9, 0x2A]);
  await page.screenshot({ path: path.join(shotDir, 'brightloom-editor.png') });
  assert.deepEqual(page.blErrors, []);
  await page.close();
});
