// The expert text editor in the whole page, typed with the keyboard: live validation with the
// error line and the status line, the dirty mark and undo, the text and caret across tab
// switches, the expert text in a saved document, and the block of the caret line in block mode.
import { test, after, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openPageAlone } from './harness.mjs';

const work = mkdtempSync(path.join(tmpdir(), 'bl-expert-'));
const docPath = path.join(work, 'typed.json');
let alone, page;
const errors = [];

// Each test types into a page of its own (its own settings too), in expert mode.
beforeEach(async () => {
  alone = await openPageAlone({ dialogScript: [docPath, docPath] });
  page = alone.page;
  page.on('pageerror', (e) => errors.push(e.message));
  await page.click('#expert-mode-tb-btn');
});

afterEach(async () => {
  await alone?.close();
});

after(() => rmSync(work, { recursive: true, force: true }));

const editorText = () => page.inputValue('#expert-editor');
const errorLines = () => page.$$eval('#expert-hl-code .expert-hl-line', (spans) =>
  spans.flatMap((s, i) => (s.classList.contains('expert-err-line') ? [i] : [])));
const status = () => page.$eval('#expert-status', (el) => ({ text: el.textContent, cls: el.className }));

test('an operand out of range marks its line and shows the error on the status line, then undo restores the text', async () => {
  assert.equal(await editorText(), '* = $0801');
  assert.equal(await page.isDisabled('#undo-action'), true);
  await page.click('#expert-editor');
  await page.keyboard.press('Control+End');
  const steps = await page.evaluate(() => _getActiveTab().undoStack.length);
  await page.keyboard.type('\nlda #300');
  // the status stays as it was until the typing pauses for the validation delay
  await page.waitForFunction(() => document.getElementById('expert-status').textContent === 'Cannot compile: invalid operand on the LDA line.');
  assert.deepEqual(await status(), { text: 'Cannot compile: invalid operand on the LDA line.', cls: 'expert-status expert-status--error' });
  assert.deepEqual(await errorLines(), [1]);
  assert.equal(await page.evaluate(() => _getActiveTab().dirty), true);
  assert.equal(await page.$$eval('#tab-bar .tab-item--active .tab-dirty-dot', (els) => els.length), 1);
  await page.screenshot({ path: path.join(work, 'expert-error.png') });

  // typing is grouped: one step for the new line and one for every pause of a second within it
  // (a busy machine may pause between two keys), never one a key
  const typed = (await page.evaluate(() => _getActiveTab().undoStack.length)) - steps;
  assert.ok(typed >= 1 && typed < '\nlda #300'.length, `${typed} undo steps for 9 keys`);
  assert.equal(await page.isDisabled('#undo-action'), false);
  for (let i = 0; i < typed; i++) await page.click('#undo-action');
  assert.equal(await editorText(), '* = $0801');
  assert.equal(await page.isDisabled('#undo-action'), true);
  // the validation of each undone state follows; the one of the first text comes last
  await page.waitForFunction(() => document.getElementById('expert-status').textContent === '1 block : OK');
  assert.deepEqual(await status(), { text: '1 block : OK', cls: 'expert-status expert-status--ok' });
  assert.deepEqual(await errorLines(), []);
  for (let i = 0; i < typed; i++) await page.click('#redo-action');
  assert.equal(await editorText(), '* = $0801\nlda #300');
});

test('a text typed as markup stays text in the line layer and on the status line', async () => {
  await page.click('#expert-editor');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('* = $0801\nlda <img src=x onerror=alert(1)>');
  await page.waitForFunction(() => document.getElementById('expert-status').classList.contains('expert-status--error'));
  assert.equal(await page.$$eval('#expert-panel img', (els) => els.length), 0);
  assert.match(await page.textContent('#expert-hl-code'), /<img src=x onerror=alert\(1\)>/);
});

test('switching to another tab and back keeps every typed character and the caret', async () => {
  const typed = '* = $C000\nstart:\n  lda #$01\n  sta $d020\n  rts';
  await page.click('#expert-editor');
  await page.keyboard.press('Control+A');
  await page.keyboard.type(typed);
  // the completion list of "rts" closes, then the caret goes after "lda" on line 3
  await page.keyboard.press('Escape');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('Home');
  for (let i = 0; i < 5; i++) await page.keyboard.press('ArrowRight');
  const caret = await page.$eval('#expert-editor', (e) => [e.selectionStart, e.selectionEnd]);
  assert.equal(typed.slice(0, caret[0]).split('\n').pop(), '  lda');

  await page.click('#tab-new-btn');
  assert.equal(await page.$$eval('#tab-bar .tab-item', (els) => els.length), 2);
  assert.notEqual(await editorText(), typed);
  await page.locator('#tab-bar .tab-item').first().click();
  assert.equal(await editorText(), typed);
  // the text shown again offers no completion for its last word
  assert.equal(await page.isVisible('#expert-ac'), false);
  assert.deepEqual(await page.$eval('#expert-editor', (e) => [e.selectionStart, e.selectionEnd]), caret);
  // the line and column of the text shown again follow it once it has settled
  await page.waitForFunction(() => document.getElementById('expert-cursor-pos').textContent === 'Ln 3, Col 6');
  assert.equal(await page.evaluate(() => _getActiveTab().dirty), true);
  // typing goes on where the caret was
  await page.click('#expert-editor', { position: { x: 400, y: 300 } }).catch(() => {});
  await page.$eval('#expert-editor', (e, c) => { e.focus(); e.setSelectionRange(c[0], c[1]); }, caret);
  await page.keyboard.type(' ');
  assert.equal(await editorText(), typed.replace('  lda #$01', '  lda  #$01'));
  await page.keyboard.press('Backspace');
});

test('saving in expert mode writes the expert text and loading it restores the text exactly', async () => {
  const typed = '* = $C000\n; a comment   with  spacing\nstart:\n  lda #$01\n\n\n  rts   ';
  await page.click('#expert-editor');
  await page.keyboard.press('Control+A');
  await page.keyboard.type(typed);
  await page.evaluate(() => saveProjectToFile());
  await page.waitForFunction(() => _getActiveTab().dirty === false);
  const doc = JSON.parse(readFileSync(docPath, 'utf8'));
  assert.equal(doc.expertText, typed);
  assert.ok(doc.program.some((b) => b.mnemonic === 'LDA'));

  // the file's tab closed (a new one stays), then the file opened again
  await page.click('#tab-new-btn');
  await page.locator('#tab-bar .tab-item').first().locator('.tab-close').click();
  await page.click('#app-confirm-yes');
  await page.waitForFunction(() => tabs.length === 1);
  assert.equal(await editorText(), '* = $0801');
  assert.equal(await page.evaluate(() => loadProjectFromFile()), true);
  assert.equal(await editorText(), typed);
  assert.deepEqual(await page.evaluate(() => tabs.map((tab) => [tab.name, tab.dirty])), [['typed.json', false]]);
});

test('leaving expert mode selects the block on the caret line', async () => {
  const typed = '* = $C000\nstart:\n  lda #$01\n  sta $d020\n\n  rts';
  await page.click('#expert-editor');
  await page.keyboard.press('Control+A');
  await page.keyboard.type(typed);
  // the caret on the STA line, two lines above the end
  await page.keyboard.press('Escape');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowUp');
  await page.click('#expert-mode-tb-btn');
  assert.equal(await page.evaluate(() => expertMode), false);
  assert.equal(await page.isVisible('#expert-panel'), false);
  await page.waitForFunction(() => selectedBlockId !== null);
  const picked = await page.evaluate(() => program.find((b) => b.id === selectedBlockId));
  assert.equal(picked.mnemonic, 'STA');
  assert.equal(picked._srcLine, 3);
  assert.deepEqual(errors, []);
});

// Every program shown before a switch of mode is one undo step, however soon the next typing
// comes: the typing window is made an hour long, so only the switch can end the step.
test('undo over expert and block round trips reaches every program the user saw', async () => {
  await page.evaluate(() => { HISTORY_TYPING_PAUSE_MS = 3600000; });
  const mnemonics = () => page.evaluate(() => program.filter((b) => b.mnemonic && !b.isOrgMacro).map((b) => b.mnemonic.toLowerCase()).join(' '));
  const toggle = async (on) => {
    await page.click('#expert-mode-tb-btn');
    assert.equal(await page.evaluate(() => expertMode), on);
  };
  // program A put in over the whole text (one change), then shown as blocks
  await page.click('#expert-editor');
  await page.keyboard.press('Control+A');
  await page.keyboard.insertText('* = $0801\nlda #1\nrts');
  await toggle(false);
  const seen = [await mnemonics()];
  // programs B and C: the last line typed anew key by key, the line count kept, each shown as blocks
  for (const line of ['    inx', '    dex']) {
    await toggle(true);
    await page.click('#expert-editor');
    await page.keyboard.press('Control+End');
    await page.keyboard.press('Shift+Home');
    await page.keyboard.type(line);
    await page.keyboard.press('Escape');
    await toggle(false);
    seen.unshift(await mnemonics());
  }
  assert.deepEqual(seen, ['lda dex', 'lda inx', 'lda rts']);

  // each Undo steps back one program shown, down to the starting ORG; Redo comes back
  const undone = [];
  while (!(await page.isDisabled('#undo-action'))) {
    await page.click('#undo-action');
    undone.push(await mnemonics());
  }
  assert.deepEqual(undone, [...seen.slice(1), '']);
  for (let i = 0; i < undone.length; i++) await page.click('#redo-action');
  assert.equal(await mnemonics(), seen[0]);
  assert.deepEqual(errors, []);
});
