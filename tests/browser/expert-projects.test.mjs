// Projects and assembly files of the expert editor in the whole page, with real files in a
// temporary folder and the scripted file dialog: a project created, members added, a member
// opened, saved, closed and opened again; the symbol list with the labels' addresses and its
// jumps; Load .asm, Save .asm (reassembled by 64tass to the same PRG) and Import ASM.
import { test, before, after, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { openPageAlone, bridgeAnswer, confirmingAll, pageTurn, recordTexts, waitUntil } from './harness.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-expert-proj-'));
const proj = path.join(work, 'demo.proj');
const mainDoc = path.join(work, 'main.json');
const libAsm = path.join(work, 'src', 'lib.asm');
let alone, server, page, statusLog;

const SOURCE = [
  '* = $0801',
  'start:',
  '    LDX #$00',
  'loop:',
  '    LDA text,X',
  '    BEQ done',
  '    STA $0400,X',
  '    INX',
  '    BNE loop',
  'done:',
  '    RTS',
  'text:',
  '.byte 8,5,12,12,15,0',
  '',
].join('\n');
const SOURCE_BLOCKS = 14; // the blank last line is a block of its own

before(() => {
  fs.mkdirSync(path.dirname(libAsm));
  fs.writeFileSync(libAsm, SOURCE);
});

// Each test works in a page of its own (its own settings too), in expert mode.
beforeEach(async () => {
  alone = await openPageAlone();
  ({ server, page } = alone);
  await page.click('#expert-mode-tb-btn');
  await page.waitForFunction(() => expertMode === true);
  statusLog = await recordTexts(page, '#expert-status');
});

afterEach(async () => {
  await alone?.close();
});

after(() => fs.rmSync(work, { recursive: true, force: true }));

// A message of the status line, which the validation of the text ("N blocks : OK") may replace a
// moment later: it was shown, and only validations followed it.
async function statusSaid(message) {
  const texts = await waitUntil(`the status line to say "${message}"`, async () => {
    const seen = await statusLog.texts();
    return seen.includes(message) && seen;
  });
  const after = texts.slice(texts.lastIndexOf(message) + 1);
  assert.ok(after.every((t) => /^\d+ blocks? : OK$/.test(t)), `after "${message}": ${JSON.stringify(after)}`);
}

// A freshly opened file: "Loaded: NAME" on the status line, then the validation of its text
// (`blocks` blocks, no error) once the validation delay has passed.
async function loadedThenValidated(name, blocks) {
  const final = `${blocks} blocks : OK`;
  await page.waitForFunction((want) => document.getElementById('expert-status').textContent === want, final);
  await statusSaid(`Loaded: ${name}`);
  assert.equal((await statusLog.texts()).at(-1), final);
}

const prgOf = () => page.evaluate(() => {
  const saved = program;
  try {
    program = _expertBuildProgram();
    parseUserMacros();
    const r = assembleProgramToPrg();
    return r.ok ? Array.from(r.bytes) : String(r.error);
  } finally { program = saved; parseUserMacros(); }
});

test('Load .asm opens the file in a new tab; Save .asm as writes text that 64tass assembles to the same PRG', async () => {
  const before = await page.evaluate(() => tabs.length);
  await server.addDialogAnswers([libAsm]);
  const n0 = await page.evaluate(() => tabs.length);
  await page.click('#expert-load-asm-btn');
  await page.waitForFunction((n) => tabs.length === n + 1, before);
  await loadedThenValidated('lib.asm', SOURCE_BLOCKS);
  assert.equal(await page.inputValue('#expert-editor'), SOURCE, 'the file\'s own text');
  const tab = await page.evaluate(() => ({ name: _getActiveTab().name, filePath: _getActiveTab().filePath, dirty: _getActiveTab().dirty }));
  assert.deepEqual(tab, { name: 'lib.asm', filePath: libAsm, dirty: false });
  assert.ok(await page.evaluate(() => program.some((b) => b.isLabel && b.labelName === 'loop')), 'the blocks of the text');

  const out = path.join(work, 'out.asm');
  await server.addDialogAnswers([out]);
  let mark = await statusLog.mark();
  await page.click('#expert-save-asm-as-btn');
  await statusLog.shown(/^Saved: out\.asm$/, mark);
  assert.equal(await page.evaluate(() => _getActiveTab().filePath), out);
  const ours = await prgOf();
  assert.ok(Array.isArray(ours), String(ours));
  const prgFile = path.join(work, 'out.prg');
  const r = spawnSync('64tass', ['--quiet', '-o', prgFile, out], { encoding: 'utf8' });
  assert.equal(r.status, 0, r.stdout + r.stderr);
  assert.deepEqual([...fs.readFileSync(prgFile)], ours);

  // A plain save goes to the tab's .asm file and asks before overwriting it: No keeps the file.
  await page.evaluate(() => { const e = document.getElementById('expert-editor'); e.value += '    NOP\n'; e.dispatchEvent(new Event('input')); });
  const text = fs.readFileSync(out, 'utf8');
  await server.addDialogAnswers([false]);
  const declined = bridgeAnswer(page, 'save_asm_file');
  await page.click('#expert-save-asm-btn');
  await declined;
  assert.equal(fs.readFileSync(out, 'utf8'), text);
  await server.addDialogAnswers([true]);
  await page.evaluate(() => _expertSetStatus(''));
  mark = await statusLog.mark();
  await page.click('#expert-save-asm-btn');
  await statusLog.shown(/^Saved: out\.asm$/, mark);
  assert.match(fs.readFileSync(out, 'utf8'), /NOP\n$/);
});

test('Import ASM appends a new unsaved tab holding the parsed blocks, the text rewritten from them', async () => {
  const before = await page.evaluate(() => tabs.map((t) => t.id));
  await server.addDialogAnswers([libAsm]);
  await page.evaluate(() => importAsmFile());
  const after = await page.evaluate(() => ({ ids: tabs.map((t) => t.id), active: _getActiveTab(), n: program.length }));
  assert.deepEqual(after.ids.slice(0, before.length), before, 'the open tabs stay, the new one is appended');
  assert.equal(after.ids.length, before.length + 1);
  assert.equal(after.active.name, 'lib.asm');
  assert.equal(after.active.filePath, null);
  await loadedThenValidated('lib.asm', SOURCE_BLOCKS);
  assert.deepEqual(await prgOf(), await page.evaluate(() => Array.from(assembleProgramToPrg().bytes)));
});

test('a project: created, members added, the startup star, saved, closed and opened again', async () => {
  // The member document is written by the page itself.
  const doc = await page.evaluate(() => _docBuild(undefined, [makeDefaultOrgBlock()].concat(parseExpertText('main:\n    JSR $FFE4\n    RTS'))));
  fs.writeFileSync(mainDoc, JSON.stringify(doc));
  await page.click('#expert-project-btn');
  assert.equal(await page.isVisible('#expert-project-panel'), true);
  await server.addDialogAnswers([proj]);
  let mark = await statusLog.mark();
  await page.click('#expert-project-new-btn');
  await statusLog.shown(/Project saved/, mark);
  assert.equal(await page.textContent('#expert-project-name'), 'demo', 'named after its file');
  await server.addDialogAnswers([mainDoc]);
  await page.click('#expert-project-add-btn');
  await page.waitForFunction(() => _expertProjectData.files.length === 1);
  await server.addDialogAnswers([libAsm]);
  await page.click('#expert-project-add-btn');
  await page.waitForFunction(() => _expertProjectData.files.length === 2);
  await server.addDialogAnswers([libAsm]);
  const addedAgain = bridgeAnswer(page, 'choose_proj_member');
  await page.click('#expert-project-add-btn');
  await addedAgain;
  await pageTurn(page);
  const rows = page.locator('#expert-project-tree .expert-project-item--file');
  assert.equal(await rows.count(), 2, 'a member is added once');
  await rows.nth(0).locator('.expert-project-item-star').click();
  await page.evaluate(() => _expertSetStatus(''));
  mark = await statusLog.mark();
  await page.click('#expert-project-save-btn');
  await statusLog.shown(/Project saved/, mark);
  assert.deepEqual(JSON.parse(fs.readFileSync(proj, 'utf8')), {
    name: 'demo',
    files: [{ type: 'file', name: 'main.json', path: 'main.json' }, { type: 'file', name: 'lib.asm', path: 'src/lib.asm' }],
    startupFile: 'main.json',
  });

  // a click on a member opens it in a tab of its own; a second click only activates that tab
  await rows.nth(1).click();
  await page.waitForFunction(() => _getActiveTab().name === 'lib.asm' && (_getActiveTab().filePath || '').endsWith('src/lib.asm'));
  await statusSaid('Opened: lib.asm');
  const count = await page.evaluate(() => tabs.length);
  await page.locator('#expert-project-tree .expert-project-item--file').nth(1).click();
  assert.equal(await page.evaluate(() => tabs.length), count);
  assert.match(await page.getAttribute('#expert-project-tree .expert-project-item--file >> nth=1', 'class'), /expert-project-item--active/);

  const closed = await confirmingAll(page, () => _closeProject());
  assert.equal(closed.value, true);
  assert.equal(await page.evaluate(() => _expertProjectData), null);
  assert.equal(await page.isVisible('#expert-project-panel'), false);
  await statusSaid('Project closed');

  await page.click('#expert-project-btn');
  await server.addDialogAnswers([proj]);
  await confirmingAll(page, () => _expertOpenProject());
  await statusSaid('Project opened: demo');
  const opened = await page.evaluate(() => ({ tabs: tabs.map((t) => t.name), active: _getActiveTab().filePath,
    text: document.getElementById('expert-editor').value }));
  assert.deepEqual(opened.tabs.slice(-1), ['main.json']);
  assert.ok(opened.tabs.length <= 2, 'the blank tab and the startup member');
  assert.equal(opened.active, mainDoc);
  assert.match(opened.text, /JSR \$FFE4/);
  assert.match(await page.getAttribute('#expert-project-tree .expert-project-item--file >> nth=0', 'class'), /expert-project-item--startup/);

  // File menu "Save project" always asks for the place; the project keeps its own name.
  const copy = path.join(work, 'copy.proj');
  await server.addDialogAnswers([copy]);
  await page.evaluate(() => _expertSetStatus(''));
  mark = await statusLog.mark();
  await page.evaluate(() => { document.getElementById('menu-save-project').click(); });
  await statusLog.shown(/Project saved/, mark);
  assert.equal(JSON.parse(fs.readFileSync(copy, 'utf8')).name, 'demo');
  assert.equal(await page.evaluate(() => _expertProjectData._projPath), copy);
});

const SYMBOL_TEXT = [
  '* = $0801',
  '.region Intro ; first part',
  'start:',
  '    LDX #$00',
  'loop:',
  '    INX',
  '    BNE loop',
  'done: ; the end',
  '    RTS',
  '.endregion',
  '.macro blink(x)',
  '    INC $D020',
  '.endm',
  '.data $C000, 1, 2, 3 :sprites',
  'after: lda #1',
].join('\n');

test('the symbol list shows regions, macros and labels with their addresses; a click selects the declaring line', async () => {
  await page.evaluate((text) => {
    _tabNew();
    const e = document.getElementById('expert-editor');
    e.value = text;
    e.dispatchEvent(new Event('input'));
  }, SYMBOL_TEXT);
  if (!(await page.isVisible('#expert-project-panel'))) await page.click('#expert-project-btn');
  await page.evaluate(() => _expertRenderSymbols());
  // each row: its drawn icon and its text
  const list = await page.$$eval('#expert-project-symbols > *', (els) => els.map((e) =>
    (e.querySelector('use')?.getAttribute('href') ?? '') + ' ' + e.textContent));
  // "after: lda #1" has code after its colon: no symbol for the list
  assert.deepEqual(list, [' Regions', '#icon-region Intro', ' Macros', '#icon-macro blink', ' Labels', '#icon-tag start$0801',
    '#icon-tag loop$0803', '#icon-tag done$0806', '#icon-tag sprites$C000']);
  await page.locator('#expert-project-symbols .expert-project-item', { hasText: 'done' }).click();
  const sel = await page.evaluate(() => {
    const e = document.getElementById('expert-editor');
    return { text: e.value.slice(e.selectionStart, e.selectionEnd), focused: document.activeElement === e };
  });
  assert.deepEqual(sel, { text: 'done: ; the end', focused: true });
  await page.screenshot({ path: path.join(process.env.BL_SCREENSHOT_DIR || os.tmpdir(), 'expert-project-panel.png') });

  // In block mode (the panel hidden with the expert editor) the list comes from the blocks; a click selects the block.
  await page.click('#expert-mode-tb-btn');
  await page.waitForFunction(() => expertMode === false);
  await page.evaluate(() => _expertRenderSymbols());
  await page.locator('#expert-project-symbols .expert-project-item', { hasText: 'loop' }).dispatchEvent('click');
  assert.equal(await page.evaluate(() => program.find((b) => b.id === selectedBlockId)?.labelName), 'loop');
  await page.click('#expert-mode-tb-btn');
});

test('a file that is not UTF-8 text opens no tab; Close project in block mode closes only the active tab', async () => {
  const bad = path.join(work, 'bad.asm');
  fs.writeFileSync(bad, Buffer.from([0x4c, 0x44, 0x41, 0xff, 0xfe, 0x0a]));
  const count = await page.evaluate(() => tabs.length);
  await server.addDialogAnswers([bad]);
  const mark = await statusLog.mark();
  await page.click('#expert-load-asm-btn');
  // the validation of the open text may replace the message a moment later
  await statusLog.shown(/^Load error: ./, mark);
  assert.equal(await page.evaluate(() => tabs.length), count);

  await page.click('#expert-mode-tb-btn');
  await page.waitForFunction(() => expertMode === false);
  await page.evaluate(() => { _tabNew(); });
  await page.evaluate(() => _closeProject());
  assert.match(await page.evaluate(() => document.getElementById('emulator-status')?.textContent || ''), /No project is open/);
  await page.evaluate(() => { program.push(createBlockForPaletteItem(findPaletteItem('NOP'), {})); renderProgram(); });
  const before = await page.evaluate(() => tabs.length);
  const closed = await confirmingAll(page, () => _closeProject());
  assert.deepEqual([closed.value, closed.asked], [true, 1]);
  assert.equal(await page.evaluate(() => tabs.length), before - 1);
  await page.click('#expert-mode-tb-btn');
});

test('a member nested deeper than documents nest opens no tab and the status line names it', async () => {
  const deep = path.join(work, 'deep.json');
  fs.writeFileSync(deep, `{"app":"c64-brightloom","program":[${'['.repeat(100000)}${']'.repeat(100000)}]}`);
  const deepProj = path.join(work, 'deep.proj');
  fs.writeFileSync(deepProj, JSON.stringify({ name: 'deep', files: [{ type: 'file', name: 'deep.json', path: 'deep.json' }], startupFile: null }));
  await page.click('#expert-project-btn');
  await server.addDialogAnswers([deepProj]);
  await confirmingAll(page, () => _expertOpenProject());
  await statusSaid('Project opened: deep');
  const count = await page.evaluate(() => tabs.length);
  const mark = await statusLog.mark();
  await page.locator('#expert-project-tree .expert-project-item--file').nth(0).click();
  await statusLog.shown('Cannot open the file: deep.json: JSON nested deeper than 512 levels', mark);
  assert.equal(await page.evaluate(() => tabs.length), count);
  assert.deepEqual(page.blErrors.filter((e) => /call stack/i.test(e)), []);
});
