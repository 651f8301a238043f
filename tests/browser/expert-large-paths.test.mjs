// A long assembly file by the other ways it reaches a tab, in the whole page: a project's member
// and the tabs brought back after the page ended are read a piece at a time with the progress in
// the toast, as Load .asm reads a chosen file, and a text too long for the text editor opens as
// blocks with a message saying why; expert mode turned on by hand for such a program is refused
// with a message, the blocks staying as they are.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { clickMenuItem, confirmingAll, openPageAlone, recordTexts } from './harness.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-expert-large-paths-'));
after(() => fs.rmSync(work, { recursive: true, force: true }));
const LINES = 100001;
const NOPS = 'nop\n'.repeat(LINES - 1);
const bigAsm = path.join(work, 'big.asm');
fs.writeFileSync(bigAsm, NOPS);
const proj = path.join(work, 'big.proj');
fs.writeFileSync(proj, JSON.stringify({ name: 'big', files: [{ type: 'file', name: 'big.asm', path: 'big.asm' }] }));

const TOO_LONG = `big.asm has ${LINES} lines, too long for the text editor: it opens as blocks`;
const REFUSED = `The program has ${LINES} lines, too long for the text editor (at most 30000): it stays as blocks`;

/** The toast's texts from now on; the reading's pieces made short, so that it spans many turns of the page. */
async function watchReading(page) {
  await page.evaluate(() => { asmFilesState.ASM_READ_PIECE_MS = 1; });
  return recordTexts(page, '#vice-toast-text');
}

/** The percentages the toast showed while reading `name`: rising, up to 100. */
async function assertReadInPieces(toast, name) {
  const re = new RegExp(`^Reading ${name.replace('.', '\\.')}: (\\d+)%$`);
  const percents = (await toast.texts()).map((t) => re.exec(t)).filter(Boolean).map((m) => Number(m[1]));
  assert.ok(percents.length > 2 && percents[0] < 100 && percents.at(-1) === 100, `progress ${percents.join(' ')}`);
  assert.ok(percents.every((p, i) => !i || p >= percents[i - 1]), `progress ${percents.join(' ')}`);
}

/** The active tab: its name, file, mode and blocks (each a NOP but the blank last line). */
function shownTab(page) {
  return page.evaluate(() => ({
    name: _getActiveTab().name, file: _getActiveTab().filePath, expertMode, blocks: program.length,
    nops: program.slice(0, -1).every((b) => b.mnemonic === 'NOP') && program.at(-1).isBlankLine,
  }));
}

test('a long member of a project opens as Load .asm opens it: read in pieces, a second file refused, as blocks when too long', async () => {
  const alone = await openPageAlone();
  const { page, server } = alone;
  try {
    await page.click('#expert-mode-tb-btn');
    await page.waitForFunction(() => expertMode === true);
    await page.click('#expert-project-btn');
    await server.addDialogAnswers([proj]);
    await confirmingAll(page, () => _expertOpenProject());
    const toast = await watchReading(page);
    // pieces of no time read nothing: the reading stays at its start, however fast it reads, until
    // the pieces are given time again
    await page.evaluate(() => { asmFilesState.ASM_READ_PIECE_MS = 0; });
    await page.click('#expert-project-tree .expert-project-item--file');
    await toast.shown(/^Reading big\.asm: \d+%$/);

    // while it reads, Import ASM is refused without asking for a file
    const dialogs = (await server.dialogs()).length;
    await clickMenuItem(page, '#import-asm');
    await toast.shown('Still reading big.asm; open the next file once it is done');
    assert.equal((await server.dialogs()).length, dialogs);
    await page.evaluate(() => { asmFilesState.ASM_READ_PIECE_MS = 1; });

    await toast.shown(TOO_LONG);
    await page.waitForFunction(() => asmFilesState._asmfOpening === null);
    await assertReadInPieces(toast, 'big.asm');
    assert.deepEqual(await shownTab(page), { name: 'big.asm', file: bigAsm, expertMode: false, blocks: LINES, nops: true });

    assert.deepEqual(page.blErrors, []);
  } finally {
    await alone.close();
  }
});

test('expert mode turned on by hand for a program too long for the text editor is refused, the blocks kept', async () => {
  const alone = await openPageAlone({ dialogScript: [bigAsm] });
  const { page } = alone;
  try {
    const toast = await recordTexts(page, '#vice-toast-text');
    await clickMenuItem(page, '#import-asm');
    await page.waitForFunction(() => tabs.length === 2 && asmFilesState._asmfOpening === null);
    const imported = { name: 'big.asm', file: null, expertMode: false, blocks: LINES, nops: true };
    assert.deepEqual(await shownTab(page), imported);
    // by the key and by the button
    for (const turnOn of [() => page.keyboard.press('Control+Shift+E'), () => page.click('#expert-mode-tb-btn')]) {
      const mark = await toast.mark();
      await turnOn();
      await toast.shown(REFUSED, mark);
      assert.deepEqual(await shownTab(page), imported);
    }
    // a short program still switches
    await page.click(`.tab-item[data-tab-id="${await page.evaluate(() => tabs[0].id)}"] .tab-name`);
    await page.waitForFunction(() => _getActiveTab().id === tabs[0].id && program.length < 10);
    await page.keyboard.press('Control+Shift+E');
    await page.waitForFunction(() => expertMode);
    assert.deepEqual(page.blErrors, []);
  } finally {
    await alone.close();
  }
});

test('after the page ended, a long expert text kept unsaved and a long file come back whole, as blocks, read in pieces', async () => {
  const alone = await openPageAlone();
  const { page } = alone;
  try {
    await page.click('#expert-mode-tb-btn');
    await page.waitForFunction(() => expertMode === true);
    // what the ended page kept: an unsaved expert tab of a long text, and a tab of the long file
    const typed = 'loop:\n' + NOPS + '  jmp loop';
    await page.evaluate(async ({ typed, bigAsm }) => {
      // this page keeps nothing more: what follows is the ended page's
      documentsRecoveryState._recoveryLeft = true;
      await documentsRecoveryState._recoveryQueue;
      const now = new Date().toISOString();
      await electronAPI.keepOpenTabs({ active: 0, tabs: [
        { name: 'Untitled 7', filePath: '', snapshotId: 'kept-typed', dirty: true, cleanAt: now },
        { name: 'big.asm', filePath: bigAsm, snapshotId: 'kept-file', dirty: false, cleanAt: now },
      ] });
      await electronAPI.keepTabContent('kept-typed', {
        editorMode: 'expert', userMacros: {}, expertText: typed, expertBreakpointLines: [],
      }, [{ name: 'empty', text: '' }]);
    }, { typed, bigAsm });
    await page.evaluate(() => { location.hash = '#after-page-ended'; location.reload(); });
    await page.waitForFunction(() => typeof tabs !== 'undefined' && !documentsRecoveryState._recoveryRunning);
    assert.equal(await page.textContent('#vice-toast-text'), TOO_LONG);

    // the unsaved text: its blocks, the text itself kept beside them; the file's tab as Load .asm opens it
    const back = await page.evaluate((typed) => {
      const kept = tabs.find((t) => t.name === 'Untitled 7');
      return {
        modes: ['Untitled 7', 'big.asm'].map((name) => tabs.find((t) => t.name === name).editorMode),
        active: _getActiveTab().name, expertMode, blocks: program.length, first: program[0].labelName,
        last: program.at(-1).mnemonic, keptText: kept.expertText === typed, dirty: kept.dirty,
      };
    }, typed);
    assert.deepEqual(back, {
      modes: ['block', 'block'], active: 'Untitled 7', expertMode: false,
      blocks: LINES + 1, first: 'loop', last: 'JMP', keptText: true, dirty: true,
    });
    await page.click(`.tab-item[data-tab-id="${await page.evaluate(() => tabs.find((t) => t.name === 'big.asm').id)}"] .tab-name`);
    await page.waitForFunction(() => _getActiveTab().name === 'big.asm');
    assert.deepEqual(await shownTab(page), { name: 'big.asm', file: bigAsm, expertMode: false, blocks: LINES, nops: true });
    assert.deepEqual(page.blErrors, []);
  } finally {
    await alone.close();
  }
});
