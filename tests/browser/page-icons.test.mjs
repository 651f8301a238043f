// The whole page in Chromium: the buttons of the expert and Quendel editors show icons the page
// itself can draw, and the Quendel project heading fits its panel.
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
  await page.close();
});
