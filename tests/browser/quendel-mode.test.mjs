// The Quendel editor mode in the whole page, typed with the keyboard: errors with their lines, the
// build map, the disassembly and monitor against the compiled PRG, find, autocomplete, breakpoints.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startTestServer, launchBrowser, openStartedPage } from './harness.mjs';

let server, browser, page;
const shotDir = process.env.BL_SCREENSHOT_DIR || tmpdir();

before(async () => {
  server = await startTestServer();
  browser = await launchBrowser();
  page = await openStartedPage(browser, server);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

async function typeProgram(text) {
  await page.click('#qd-editor');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  await page.keyboard.type(text);
}

test('the Q button turns the mode on with the default text and marks the mode everywhere', async () => {
  await page.click('#qd-mode-tb-btn');
  assert.equal(await page.isVisible('#qd-panel'), true);
  assert.equal(await page.evaluate(() => document.body.classList.contains('qd-mode')), true);
  assert.equal(await page.inputValue('#qd-editor'), 'color bg 0\ncolor border 0\n\nprint "HELLO FROM QUENDEL"');
  assert.equal(await page.evaluate(() => _getActiveTab().editorMode), 'qd');
  assert.match(await page.innerHTML('#qd-highlight-code'), /<span class="qd-kw">print<\/span> <span class="qd-string">"HELLO FROM QUENDEL"<\/span>/);
});

test('a build error names its line, and selecting it in the error list puts the caret there', async () => {
  await typeProgram('var a = 1\nprint a\ngoto nowhere\n');
  await page.click('#qd-build-btn');
  await page.waitForFunction(() => /error/.test(document.getElementById('qd-status').textContent));
  const output = await page.textContent('#qd-build-output');
  assert.match(output, /line 3/);
  assert.equal(await page.evaluate(() => document.getElementById('qd-build-output').classList.contains('qd-build-output--error')), true);
  // the editor's selection is the whole line named by the first error
  const sel = await page.evaluate(() => {
    const e = document.getElementById('qd-editor');
    return e.value.slice(e.selectionStart, e.selectionEnd);
  });
  assert.equal(sel, 'goto nowhere');
  await page.keyboard.press('Escape');
  await page.evaluate(() => document.querySelectorAll('dialog[open]').forEach((d) => d.close()));
});

test('a good program shows the build map, a disassembly and a monitor of the compiled PRG', async () => {
  await typeProgram('var count = 3\nsub greet\nprint "HI"\nend\ncall greet\n');
  await page.click('#qd-build-btn');
  await page.waitForFunction(() => /Build successful/.test(document.getElementById('qd-status').textContent));
  const output = await page.textContent('#qd-build-output');
  assert.match(output, /^Build successful — \d+ code bytes\nLoad: \$080D/);
  assert.match(output, /Variables:\n {2}count +\$[0-9A-F]{2} {2}int/);
  assert.match(output, /Subroutines:\n {2}greet +\$[0-9A-F]{4}/);

  await page.click('#qd-disasm-btn');
  assert.equal(await page.isVisible('#qd-disasm-panel'), true);
  const check = await page.evaluate(() => {
    const r = _qdLastResult;
    const prg = r.prg;
    const load = prg[0] | (prg[1] << 8);
    // every instruction row's bytes equal the PRG's bytes at that address
    const rows = document.getElementById('qd-disasm-output').textContent.split('\n');
    let checked = 0, wrong = [];
    for (const row of rows) {
      const m = /^\$([0-9A-F]{4}) {2}((?:[0-9A-F]{2} ?)+)/.exec(row);
      if (!m) continue;
      const addr = parseInt(m[1], 16);
      const bytes = m[2].trim().split(' ').map((h) => parseInt(h, 16));
      bytes.forEach((b, i) => { if (prg[2 + addr - load + i] !== b) wrong.push(row); });
      checked++;
    }
    const greet = r.map.subroutines.find((s) => s.name === 'greet');
    return { checked, wrong, named: rows.includes('greet:'), jsr: rows.some((x) => / JSR {2}greet$/.test(x)), greet: !!greet };
  });
  assert.ok(check.checked > 5);
  assert.deepEqual(check.wrong, []);
  assert.equal(check.named, true);
  assert.equal(check.jsr, true);

  await page.click('#qd-monitor-btn');
  assert.equal(await page.isVisible('#qd-disasm-panel'), false);
  const monitor = await page.textContent('#qd-monitor-output');
  const first = await page.evaluate(() => _qdLastResult.map.codeBytes.slice(0, 3).map((b) => b.toString(16).toUpperCase().padStart(2, '0')).join(' '));
  assert.match(monitor, new RegExp('^>\\$0808 .*' + first));
  await page.screenshot({ path: path.join(shotDir, 'brightloom-quendel.png') });
});

test('autocomplete offers words by typing and Tab inserts the first', async () => {
  await typeProgram('pr');
  await page.waitForSelector('#qd-ac:not([hidden])');
  const words = await page.$$eval('#qd-ac .expert-ac-item-kw', (els) => els.map((e) => e.textContent));
  assert.deepEqual(words, ['print', 'print#', 'priority']);
  await page.keyboard.press('Tab');
  assert.equal(await page.inputValue('#qd-editor'), 'print');
});

test('find counts matches without overlap and Enter steps through them', async () => {
  await typeProgram('aaaa\nprint aa\n');
  await page.keyboard.press('Control+f');
  assert.equal(await page.isVisible('#qd-find-bar'), true);
  await page.fill('#qd-find-input', 'aa');
  assert.equal(await page.textContent('#qd-find-count'), '1 / 3');
  await page.press('#qd-find-input', 'Enter');
  assert.equal(await page.textContent('#qd-find-count'), '2 / 3');
  await page.press('#qd-find-input', 'Shift+Enter');
  await page.press('#qd-find-input', 'Shift+Enter');
  assert.equal(await page.textContent('#qd-find-count'), '3 / 3');
  await page.fill('#qd-find-input', 'zz');
  assert.equal(await page.textContent('#qd-find-count'), 'No results.');
  await page.press('#qd-find-input', 'Escape');
  assert.equal(await page.isVisible('#qd-find-bar'), false);
});

test('a gutter click sets a breakpoint on that line and marks the tab dirty', async () => {
  await typeProgram('print 1\nprint 2\nprint 3\n');
  await page.click('#qd-line-numbers-content .bp-toggle >> nth=1');
  assert.deepEqual(await page.evaluate(() => _getTabBreakpointLines('qd')), [1]);
  assert.equal(await page.evaluate(() => document.querySelectorAll('#qd-line-numbers-content .bp-active').length), 1);
  assert.equal(await page.evaluate(() => _getActiveTab().dirty), true);
  assert.deepEqual(page.blErrors, []);
});

test('a new tab starts with the starter text drawn as code, one gutter number per line, and clean', async () => {
  const before = await page.evaluate(() => tabs.length);
  await page.click('#tab-new-btn');
  await page.waitForFunction((n) => tabs.length === n + 1, before);
  assert.equal(await page.inputValue('#qd-editor'), 'color bg 0\ncolor border 0\n\nprint "HELLO FROM QUENDEL"');
  assert.match(await page.innerHTML('#qd-highlight-code'), /<span class="qd-kw">print<\/span>/);
  const gutter = await page.evaluate(() => [...document.querySelectorAll('#qd-line-numbers-content .bp-toggle')].map((b) => b.textContent));
  assert.deepEqual(gutter, ['1', '2', '3', '4']);
  assert.equal(await page.evaluate(() => _getActiveTab().dirty), false);
  assert.deepEqual(page.blErrors, []);
});
