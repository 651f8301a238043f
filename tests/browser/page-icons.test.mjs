// The whole page in Chromium: the buttons of the expert and Quendel editors and of REGION cards
// show icons the page itself can draw, and the Quendel project heading fits its panel.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startTestServer, launchBrowser, openStartedPage, waitUntil } from './harness.mjs';
import { UNDRAWN_ICONS } from './drawn-icons.mjs';

let server, browser;

before(async () => {
  server = await startTestServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const undrawn = (page) => page.evaluate(`(() => {${UNDRAWN_ICONS}})()`);

test('a REGION card draws its buttons, before and after a copy', async () => {
  const page = await openStartedPage(browser, server);
  await page.fill('#palette-search', 'REGION');
  await page.locator('#palette-list .palette-item', { has: page.locator('.palette-item-mnemonic', { hasText: /^REGION$/ }) }).first().click();
  await page.click('#add-selected');
  await waitUntil('the REGION card', () => page.isVisible('.region-copy-btn'));
  assert.deepEqual(await undrawn(page), []);
  await page.click('.region-copy-btn');
  assert.deepEqual(await undrawn(page), []);
  assert.deepEqual(page.blErrors, []);
  await page.close();
});

test('expert and Quendel buttons draw their icons; the project heading is shown whole', async () => {
  const page = await openStartedPage(browser, server);
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.click('#expert-mode-tb-btn');
  await page.click('#expert-project-btn');
  await waitUntil('the expert project panel', () => page.isVisible('#expert-project-panel'));
  assert.deepEqual(await undrawn(page), []);
  await page.click('#qd-mode-tb-btn');
  await waitUntil('the Quendel panel', () => page.isVisible('#qd-project-name'));
  assert.deepEqual(await undrawn(page), []);
  const heading = await page.evaluate(() => {
    const el = document.getElementById('qd-project-name');
    const range = document.createRange();
    range.selectNodeContents(el);
    return { text: el.textContent, cut: range.getBoundingClientRect().width > el.getBoundingClientRect().width + 0.5 };
  });
  assert.equal(heading.cut, false, `"${heading.text}" is cut`);
  assert.deepEqual(page.blErrors, []);
  await page.evaluate(() => localStorage.clear());
  await page.close();
});
