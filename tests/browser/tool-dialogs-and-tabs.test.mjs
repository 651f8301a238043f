// Dialogs and tabs in the whole page (Chromium), used with the mouse and the keyboard: Build D64
// names the disk and program after the open document; the Hi-Res editor closes on Escape and
// leaves the toolbar usable; a new tab in Quendel mode starts with its own build output; Quendel
// mode turned on in a block tab shows that tab's own text, never the file of another tab.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { clickMenuItem, useServerAndBrowser, waitUntil } from './harness.mjs';

const work = fs.mkdtempSync(path.join(tmpdir(), 'bl-dialogs-'));
const border = path.join(work, 'border.json');
fs.writeFileSync(border, JSON.stringify({ app: 'c64-brightloom', program: [
  { mnemonic: 'LDA', rawOperand: '00', operand: '#$00', addressingMode: 'immediate', base: 'hex' },
  { mnemonic: 'STA', rawOperand: 'D020', operand: '$D020', addressingMode: 'absolute', base: 'hex' },
  { mnemonic: 'RTS', addressingMode: 'implied', base: 'hex' },
] }));

const source = path.join(work, 'one.qd');
fs.writeFileSync(source, 'print 1\n');

const shared = useServerAndBrowser({ dialogScript: [border, source, null] }, { started: true });
after(() => fs.rmSync(work, { recursive: true, force: true }));

const menu = (id) => clickMenuItem(shared.page, id);

const isOpen = (id) => shared.page.evaluate((el) => document.getElementById(el).open, id);

test('Build D64 names the disk and the program after the document', async () => {
  await menu('#load-project');
  await shared.page.waitForFunction(() => _getActiveTab().name === 'border.json');
  await menu('#save-d64');
  await shared.page.waitForFunction(() => document.getElementById('d64-export-dialog').open);
  assert.deepEqual([await shared.page.inputValue('#d64-export-diskname'), await shared.page.inputValue('#d64-export-progname')], ['BORDER', 'BORDER']);
  await shared.page.keyboard.press('Escape');
  await shared.page.waitForFunction(() => !document.getElementById('d64-export-dialog').open);
});

test('the Hi-Res editor closes on Escape and the toolbar answers again', async () => {
  await shared.page.click('#hires-editor-btn');
  await shared.page.waitForFunction(() => document.getElementById('hires-editor-dialog').open);
  await shared.page.keyboard.press('Escape');
  await shared.page.waitForFunction(() => !document.getElementById('hires-editor-dialog').open);
  await shared.page.click('#expert-mode-tb-btn');
  await shared.page.waitForFunction(() => expertMode === true);
  await shared.page.click('#expert-mode-tb-btn');
  await shared.page.waitForFunction(() => expertMode === false);
  assert.equal(await isOpen('hires-editor-dialog'), false);
});

test('a new tab in Quendel mode does not show the build output of the tab before', async () => {
  await shared.page.click('#qd-mode-tb-btn');
  await shared.page.waitForFunction(() => quendelMode === true);
  await shared.page.evaluate(() => _qdSetBuildOutput('Build successful', false));
  await shared.page.click('#tab-new-btn');
  await shared.page.waitForFunction(() => tabs.length === 2);
  assert.doesNotMatch(await shared.page.textContent('#qd-build-output'), /Build successful/);
  const shown = await shared.page.evaluate(() => ({
    lines: document.getElementById('qd-editor').value.split('\n').length,
    gutter: document.querySelectorAll('#qd-line-numbers-content > *').length || document.getElementById('qd-line-numbers-content').textContent.length,
  }));
  assert.equal(shown.gutter, shown.lines);
});

test('the Quendel resizers show their dragging look while dragged with the mouse', async () => {
  if (!(await shared.page.evaluate(() => quendelMode))) await shared.page.click('#qd-mode-tb-btn');
  let dragged = 0;
  for (const id of ['#qd-disasm-resizer', '#qd-command-resizer', '#qd-symbols-splitter']) {
    const box = await shared.page.locator(id).boundingBox();
    if (!box || !box.width) continue; // a strip of a view that is not shown
    await shared.page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await shared.page.mouse.down();
    await shared.page.mouse.move(box.x + box.width / 2 + 4, box.y + box.height / 2 + 4);
    assert.equal(await shared.page.evaluate((sel) => document.querySelector(sel).classList.contains('dragging'), id), true, id);
    await shared.page.mouse.up();
    assert.equal(await shared.page.evaluate((sel) => document.querySelector(sel).classList.contains('dragging'), id), false, id);
    dragged += 1;
  }
  assert.ok(dragged >= 2, `${dragged} strips shown`);
});

test('Quendel mode turned on in a block tab shows its own text: Save asks for a file, never writes another tab\'s', async () => {
  const page = shared.page;
  if (!(await page.evaluate(() => quendelMode))) await page.click('#qd-mode-tb-btn');
  await page.click('#qd-open-btn');
  await page.waitForFunction(() => _getActiveTab().name === 'one.qd' && document.getElementById('qd-editor').value === 'print 1\n');
  await page.click('#qd-mode-tb-btn');
  await page.waitForFunction(() => quendelMode === false);
  const count = await page.evaluate(() => tabs.length);
  await page.click('#tab-new-btn');
  await page.waitForFunction((n) => tabs.length === n + 1, count);
  await page.click('#qd-mode-tb-btn');
  await page.waitForFunction(() => quendelMode === true);
  assert.equal(await page.inputValue('#qd-editor'), 'color bg 0\ncolor border 0\n\nprint "HELLO FROM QUENDEL"');
  await page.click('#qd-editor');
  await page.keyboard.press('Control+End');
  await page.keyboard.type('\nprint 2');
  const asked = (await shared.server.dialogs()).length;
  await page.keyboard.press('Control+s');
  await waitUntil('the save dialog', async () => (await shared.server.dialogs()).length > asked);
  assert.equal((await shared.server.dialogs()).at(-1).dialog, 'save_file');
  assert.equal(fs.readFileSync(source, 'utf8'), 'print 1\n');
  assert.notEqual(await page.evaluate(() => _getActiveTab().name), 'one.qd');
});
