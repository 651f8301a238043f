// The whole page in Chromium: the buttons of the expert and Quendel editors and of REGION cards,
// and the rows of the expert project panel (folder, files, regions, macros, labels), show icons
// the page itself can draw, and the project headings fit their panels.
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

// A heading whose content (its text, or anything hung from it) is wider than its box: its text, else "".
const HEADING_CUT = (id) => `(() => { const el = document.getElementById(${JSON.stringify(id)});
  return el.scrollWidth > el.clientWidth ? el.textContent + ': ' + el.clientWidth + ' of ' + el.scrollWidth + ' px' : ''; })()`;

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
  assert.equal(await page.evaluate(HEADING_CUT('expert-project-name')), '');
  // a project with a program document and a text file, and a text with a region, a macro and a label
  await page.evaluate(() => {
    documentsProjectState._expertProjectData = { name: 'demo', files: [{ name: 'main.json', path: 'main.json' }, { name: 'notes.asm', path: 'notes.asm' }] };
    _expertRenderProjectTree();
  });
  await page.fill('#expert-editor', '* = $C000\n.region intro\n.macro m()\n.endm\nstart:\n    rts\n.endregion');
  await waitUntil('the project rows', () => page.evaluate(() => document.querySelectorAll('#expert-project-panel .expert-project-icon').length >= 6));
  assert.deepEqual(await undrawn(page), []);
  await page.evaluate(() => { documentsProjectState._expertProjectData = null; _expertRenderProjectTree(); });
  await page.click('#qd-mode-tb-btn');
  await waitUntil('the Quendel panel', () => page.isVisible('#qd-project-name'));
  assert.deepEqual(await undrawn(page), []);
  // the heading, and the tooltip that hangs from it, are not cut by its box
  assert.equal(await page.evaluate(HEADING_CUT('qd-project-name')), '');
  await page.hover('#qd-project-name');
  await waitUntil('the heading\'s tooltip', () => page.evaluate(() => getComputedStyle(document.getElementById('qd-project-name'), '::after').opacity === '1'));
  assert.deepEqual(page.blErrors, []);
  await page.evaluate(() => localStorage.clear());
  await page.close();
});
