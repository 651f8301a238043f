// The whole page in Chromium: its regions, the three-column workspace, theme and language
// changes, the first paint of a saved theme, the narrow layout, and a screenshot to look at
// (written to $BL_SCREENSHOT_DIR, default the system's temporary folder).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startTestServer, launchBrowser, openPage, openStartedPage } from './harness.mjs';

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

// The page with the splash gone and the first draw done, as a returning user sees it: the welcome
// message, which would otherwise open over the page once the splash leaves (late on a busy
// machine), was seen before.
async function readyPage(width = 1600, height = 980) {
  const page = await openStartedPage(browser, server);
  await page.setViewportSize({ width, height });
  await page.evaluate(() => document.fonts.ready);
  return page;
}

const box = (page, selector) => page.locator(selector).first().boundingBox();

test('the regions stand as three columns, every named region exists, and nothing fails to load', async () => {
  const page = await readyPage();
  const ids = ['memory-strip-top', 'tab-bar', 'tab-new-btn', 'category-select', 'palette-list', 'program-list',
    'output-stack', 'asm-output', 'expert-panel', 'qd-panel', 'memory-map', 'crt-overlay', 'vice-toast',
    'hardware-settings-dialog', 'd64-export-dialog', 'compile-error-dialog', 'work-progress-dialog', 'about-dialog'];
  for (const id of ids) assert.equal(await page.locator(`#${id}`).count(), 1, id);
  const palette = await box(page, '.palette-panel');
  const program = await box(page, '.program-panel');
  const output = await box(page, '.output-panel');
  assert.ok(palette.x + palette.width <= program.x && program.x + program.width <= output.x, 'three columns');
  assert.ok(palette.width >= 240 && palette.width <= 300, `palette width ${palette.width}`);
  assert.ok(Math.abs(program.width - output.width) < 2, 'program and output share the rest');
  assert.equal(await page.locator('#expert-panel').isVisible(), false);
  assert.equal(await page.locator('.main-toolbar [title]').count(), 0, 'toolbar tooltips come from aria-label');
  await page.screenshot({ path: path.join(shotDir, 'brightloom-light.png') });
  assert.deepEqual(page.blErrors, []);
  await page.close();
});

test('the menu opens, Dark is chosen from the picker, the language switches to German', async () => {
  const page = await readyPage();
  await page.click('.control-menu-trigger');
  assert.equal(await page.locator('.control-menu-panel').isVisible(), true);
  await page.click('#theme-toggle');
  await page.click('.theme-option[data-theme-opt="dark"]');
  assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'dark');
  assert.equal(await page.evaluate(() => localStorage.getItem('c64-block-theme')), 'dark');
  const bg = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  assert.equal(bg, 'rgb(26, 27, 38)');
  await page.selectOption('#language-select', 'de');
  assert.equal(await page.textContent('#menu-file-label'), 'Datei');
  assert.equal(await page.locator('.main-toolbar [title]').count(), 0);
  await page.screenshot({ path: path.join(shotDir, 'brightloom-dark-menu.png') });
  await page.evaluate(() => { localStorage.clear(); });
  assert.deepEqual(page.blErrors, []);
  await page.close();
});

test('a saved OLED theme paints the root near-black before the style sheet', async () => {
  const page = await openPage(browser, server, 'index.html');
  await page.evaluate(() => localStorage.setItem('c64-block-theme', 'oled'));
  await page.route('**/style.css*', (route) => route.abort());
  await page.reload({ waitUntil: 'load' });
  assert.equal(await page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor), 'rgb(13, 13, 18)');
  await page.evaluate(() => localStorage.clear());
  await page.close();
});

test('at 1000 px the palette, program and output panels stack in one column', async () => {
  const page = await readyPage(1000, 900);
  const palette = await box(page, '.palette-panel');
  const program = await box(page, '.program-panel');
  const output = await box(page, '.output-panel');
  assert.ok(palette.y + palette.height <= program.y && program.y + program.height <= output.y, 'one column');
  assert.equal(Math.round(palette.x), Math.round(program.x));
  await page.close();
});

// Keeps what the splash shows while it is on the page, from before the page's scripts run: on a
// busy machine the page may finish loading after the splash has come and gone.
function watchSplash() {
  window.__splashShown = { ready: '', version: '' };
  document.addEventListener('DOMContentLoaded', () => {
    const splash = document.getElementById('splash-screen');
    new MutationObserver(() => {
      if (!splash.isConnected) return;
      window.__splashShown = {
        ready: document.getElementById('splash-ready-text').textContent,
        version: document.getElementById('splash-version').textContent,
      };
    }).observe(splash, { subtree: true, childList: true, characterData: true });
  });
}

test('the splash types READY., shows the version, leaves, and the welcome message follows until dismissed', async () => {
  await browser.addInitScript(watchSplash);
  const page = await openPage(browser, server);
  // a first start: the other tests' pages saw the welcome message before
  await page.evaluate(() => localStorage.clear());
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.__splashShown.ready === 'READY.' && window.__splashShown.version === 'v2.3.7');
  await page.waitForSelector('#splash-screen', { state: 'detached' });
  await page.waitForSelector('#customer-message-dialog[open]');
  assert.equal(await page.textContent('#customer-message-title'), 'Welcome to Brightloom v2.3.7');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'customer-message-close');
  await page.click('#customer-message-dismiss');
  assert.equal(await page.evaluate(() => localStorage.getItem('customerMessageSeen')), 'welcome-introduction-1');
  await page.reload({ waitUntil: 'load' });
  await page.waitForSelector('#splash-screen', { state: 'detached' });
  assert.equal(await page.locator('#customer-message-dialog[open]').count(), 0);
  await page.evaluate(() => localStorage.clear());
  assert.deepEqual(page.blErrors, []);
  await page.close();
});

test('the active output tab keeps its label readable under the pointer, in every theme', async () => {
  const page = await readyPage();
  const tab = page.locator('.view-mode-tab.active');
  for (const theme of ['dark', 'light']) {
    await page.evaluate((name) => { document.documentElement.dataset.theme = name; }, theme);
    const calm = await tab.evaluate((el) => getComputedStyle(el).backgroundColor);
    await tab.hover();
    const looks = await tab.evaluate((el) => ({ hovered: el.matches(':hover'), background: getComputedStyle(el).backgroundColor, color: getComputedStyle(el).color }));
    assert.equal(looks.hovered, true, theme);
    assert.notEqual(looks.color, looks.background, `${theme}: label and background differ`);
    assert.equal(looks.background, calm, `${theme}: the active tab keeps its look`);
    await page.mouse.move(0, 0);
  }
  await page.close();
});
