// Whole-page test harness: the page in headless Chromium, its bridge calls carried to the host's
// dispatcher by the test server (build/tests/host/bl-test-server) over 127.0.0.1.
//
// Use in a test (tests/browser/NAME.test.mjs):
//
//   import { startTestServer, launchBrowser, openPage } from './harness.mjs';
//   const server = await startTestServer({ dialogScript: ['/picked/folder'] });
//   const browser = await launchBrowser();
//   const page = await openPage(browser, server);           // index.html, electronAPI ready
//   await page.evaluate(() => electronAPI.getAppVersion());  // '2.3.7'
//   await server.window();     // { titles: [...], exits: [...] } asked for through the bridge
//   await server.dialogs();    // the dialog requests so far; server.addDialogAnswers([...])
//   await browser.close(); await server.close();
//
// Every Playwright wait of the browser (waitForFunction, waitForSelector, clicks on an element still
// to come) has the one generous deadline DEADLINE_MS; a test waits for the state it checks, never
// for a fixed time, and passes no shorter timeout of its own.
//
// Each server has its own settings folder (server.configFolder, XDG_CONFIG_HOME below
// server.home); `configFiles` ({ 'config.json': text }) are written there first. The page gets
// the transport as window.__brightloomShell (an init script), exactly where the program's
// window injects its own, so bridge.js and every page script run unchanged. Every call needs the
// server's random token. The page is served from page/ with the build's content security policy.
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { existsSync, mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { DEADLINE_MS, buildDir, repoRoot, waitUntil } from './window-driver.mjs';
import { pageNamesModule } from '../support/page-names.mjs';

export { DEADLINE_MS, waitUntil } from './window-driver.mjs';

export const serverPath = path.join(buildDir, 'tests', 'host', 'bl-test-server');
export const cspPath = path.join(buildDir, 'src', 'shell', 'page-csp.txt');

const CHROMIUM_FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

export async function startTestServer({ dialogScript = [], configFiles = {}, pageDir = path.join(repoRoot, 'page') } = {}) {
  const home = mkdtempSync(path.join(tmpdir(), 'bl-page-'));
  const configFolder = path.join(home, 'config', 'hu.mellowhart.c64brightloom');
  mkdirSync(configFolder, { recursive: true });
  for (const [name, text] of Object.entries(configFiles)) writeFileSync(path.join(configFolder, name), text);
  const token = randomBytes(24).toString('hex');
  const child = spawn(serverPath, [pageDir, cspPath], {
    env: {
      ...process.env,
      XDG_CONFIG_HOME: path.join(home, 'config'),
      XDG_DATA_HOME: path.join(home, 'data'),
      BL_TEST_TOKEN: token,
      BL_DIALOG_SCRIPT: JSON.stringify(dialogScript),
    },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const port = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /listening (\d+)/.exec(out);
      if (m) resolve(Number(m[1]));
    });
    child.on('exit', (code) => reject(new Error(`bl-test-server exited with ${code}`)));
  });
  const url = `http://127.0.0.1:${port}/`;
  const get = async (what) => (await fetch(url + what, { headers: { 'X-Bridge-Token': token } })).json();
  return {
    url,
    token,
    home,
    configFolder,
    window: () => get('__window'),
    dialogs: () => get('__dialogs'),
    addDialogAnswers: async (answers) => {
      await fetch(url + '__dialogs', { method: 'POST', headers: { 'X-Bridge-Token': token }, body: JSON.stringify(answers) });
    },
    readConfig: (name = 'config.json') => readFileSync(path.join(configFolder, name), 'utf8'),
    close: async () => {
      child.kill();
      rmSync(home, { recursive: true, force: true });
    },
  };
}

// Chromium with a fresh profile; close() also removes the profile.
export async function launchBrowser() {
  const profile = mkdtempSync(path.join(tmpdir(), 'bl-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_FLAGS,
  });
  context.setDefaultTimeout(DEADLINE_MS);
  const close = context.close.bind(context);
  context.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return context;
}

// Installs the HTTP transport of the bridge in every page of `context`.
async function installTransport(context, server) {
  if (context.__blTransport === server.token) return;
  context.__blTransport = server.token;
  // the page's exported names by name, for the tests' page.evaluate bodies (the page puts only the
  // host's names on the global object): a module script after the page's own entry
  await context.route(/\/index\.html$/, async (route) => {
    const response = await route.fetch();
    const html = (await response.text()).replace(/(<script type="module" src="main\.js[^"]*"><\/script>)/, '$1\n<script type="module" src="__page-names.js"></script>');
    const headers = { ...response.headers() };
    delete headers['content-length'];
    await route.fulfill({ response, headers, body: html });
  });
  await context.route(/\/__page-names\.js$/, (route) => route.fulfill({ contentType: 'text/javascript', body: pageNamesModule() }));
  await context.addInitScript(({ token }) => {
    Object.defineProperty(window, '__brightloomShell', {
      value: Object.freeze({
        invoke: (cmd, args) =>
          fetch('/bridge', {
            method: 'POST',
            headers: { 'Content-Type': 'application/json', 'X-Bridge-Token': token },
            body: JSON.stringify({ cmd: String(cmd), args: args === undefined ? {} : args }),
          }).then((r) => r.text()),
      }),
      writable: false,
      configurable: false,
    });
  }, { token: server.token });
}

// Opens `pagePath` of the server in a new tab of `context` and waits for it to load. Page errors,
// console errors and failed requests are collected in page.blErrors.
export async function openPage(context, server, pagePath = 'index.html') {
  await installTransport(context, server);
  const page = await context.newPage();
  page.blErrors = [];
  page.on('pageerror', (e) => page.blErrors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') page.blErrors.push(m.text()); });
  page.on('response', (r) => { if (r.status() >= 400) page.blErrors.push(`${r.status()} ${r.url()}`); });
  await page.goto(server.url + pagePath, { waitUntil: 'load' });
  return page;
}

// openPage at the window's size with the splash screen and the one-time customer message out of
// the way, as a returning user sees the page.
export async function openStartedPage(context, server) {
  const page = await openPage(context, server);
  await page.setViewportSize({ width: 1600, height: 980 });
  await page.evaluate(() => localStorage.setItem('customerMessageSeen', 'welcome-introduction-1'));
  await page.reload({ waitUntil: 'load' });
  await page.evaluate(() => document.getElementById('splash-screen')?.remove());
  return page;
}

// openStartedPage with a test server (settings, dialog script) and a browser (profile, storage) of
// its own, so that nothing one test leaves behind reaches another; close() ends all three.
export async function openPageAlone(serverOptions = {}) {
  const server = await startTestServer(serverOptions);
  const browser = await launchBrowser();
  const page = await openStartedPage(browser, server);
  return { server, browser, page, close: async () => { await browser.close(); await server.close(); } };
}

// A test server and a browser for the tests of one file: started before the first test, ended
// after the last (with `serverOptions` as startTestServer takes them). With `started: true` the
// answer's page is a started page (openStartedPage) the tests share.
//   const shared = useServerAndBrowser({ dialogScript: [...] }, { started: true });
//   test('...', async () => { await shared.page.click(...); });
export function useServerAndBrowser(serverOptions = {}, { started = false } = {}) {
  const shared = { server: null, browser: null, page: null };
  before(async () => {
    shared.server = await startTestServer(serverOptions);
    shared.browser = await launchBrowser();
    if (started) shared.page = await openStartedPage(shared.browser, shared.server);
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}

// Clicks the item `selector` of the main menu as a user does: opens the menu when it is closed,
// then clicks the item. An item clicked just before still closes the menu a moment after its
// click (the panel shows it closing): that close is waited for first, so the item is never
// clicked in a menu about to vanish.
export async function clickMenuItem(page, selector) {
  await page.waitForFunction(() => !document.querySelector('.control-menu-panel').classList.contains('menu-closing'));
  if (!(await page.evaluate(() => document.querySelector('details.control-menu').open))) await page.click('.control-menu-trigger');
  await page.click(selector);
}

// Resolves once the page has handled what was already queued: two frames drawn and the timers
// due by then run. A check that something did NOT happen follows it.
export function pageTurn(page) {
  return page.evaluate(() => new Promise((resolve) => {
    requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 0)));
  }));
}

// Starts keeping every text the element `selector` shows from now on; `texts()` answers them in
// order, so a test can check a message that the page replaces soon after. `mark()` answers how many
// texts are kept so far (take it before an action); `shown(want, from)` waits until a text kept at
// or after `from` equals `want` (a string) or matches it (a RegExp), and answers that text.
//   const status = await recordTexts(page, '#qd-status');
//   const mark = await status.mark();
//   await page.click('#qd-project-save-btn');
//   await status.shown(/Project saved/, mark);
export async function recordTexts(page, selector) {
  const key = await page.evaluate((sel) => {
    const el = document.querySelector(sel);
    const seen = [el.textContent];
    // each record's own text: two changes within one task are both kept, and so is a text
    // written again (the same message after a later action)
    new MutationObserver((records) => {
      for (const r of records) {
        seen.push(r.type === 'characterData' ? r.target.data : Array.from(r.addedNodes, (n) => n.textContent).join(''));
      }
    })
      .observe(el, { childList: true, characterData: true, subtree: true });
    window.__blRecordedTexts = window.__blRecordedTexts || [];
    return window.__blRecordedTexts.push(seen) - 1;
  }, selector);
  const texts = () => page.evaluate((k) => window.__blRecordedTexts[k].slice(), key);
  const matches = (want) => (t) => (want instanceof RegExp ? want.test(t) : t === want);
  return {
    texts,
    mark: async () => (await texts()).length,
    shown: (want, from = 0) => waitUntil(`${selector} to show ${want}`, async () => (await texts()).slice(from).find(matches(want))),
  };
}

// The answer of the page's next bridge call of the host command `cmd` (call it before the action
// that makes the call): resolves once the host has done the command and its answer has arrived.
export async function bridgeAnswer(page, cmd) {
  const answer = await page.waitForResponse((r) => r.url().endsWith('/bridge') && JSON.parse(r.request().postData() || '{}').cmd === cmd);
  await answer.finished();
  return answer;
}

// The bytes of `file` once a program outside the page (the host, a stand-in tool) has written it
// and `done(bytes)` holds (by default: the file is there and not empty).
export function writtenFile(file, done = (bytes) => bytes.length > 0) {
  return waitUntil(`${file} to be written`, () => {
    const bytes = existsSync(file) ? readFileSync(file) : null;
    return bytes && done(bytes) ? bytes : null;
  });
}

// Runs `action` in the page and answers Yes to every confirmation the page asks meanwhile;
// resolves { value: the action's result, asked: the number of questions }.
export async function confirmingAll(page, action) {
  const done = page.evaluate(action).then((value) => ({ value }));
  let asked = 0;
  for (;;) {
    const question = page.waitForSelector('#app-confirm-yes', { state: 'visible' }).then(() => null, () => null);
    const r = await Promise.race([done, question]);
    if (r) return { value: r.value, asked };
    // Yes closes the question in its click handler: what shows next is the next question
    await page.click('#app-confirm-yes');
    asked++;
  }
}
