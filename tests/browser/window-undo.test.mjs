// Undo and redo in the real program window under X, driven with the pointer and the keyboard:
// every change of a tab can be stepped back in whatever editor mode made it (a card's field typed
// in, where Return sends nothing, too), Ctrl+Z, Ctrl+Y and
// Ctrl+Shift+Z act in block mode as the toolbar buttons do, and typing in the expert editor is one
// step per line or pause, not one per key.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeHome, xwin, waitUntil, clickElement as click, startForUser } from './window-driver.mjs';

const skip = !process.env.DISPLAY && 'no X display';

const MNEMONICS = 'return program.filter((b) => b.mnemonic && !b.isOrgMacro).map((b) => b.mnemonic.toLowerCase()).join(" ")';
const expertOn = (program) => program.evaluate('return expertMode === true');

// Types lines into the focused expert editor; Escape first closes any suggestion list so that
// Return starts a new line.
function typeLines(program, lines) {
  lines.forEach((line, i) => {
    if (i > 0) {
      xwin('key', program.window, 'Escape');
      xwin('key', program.window, 'Return');
    }
    xwin('type', program.window, line);
  });
  xwin('key', program.window, 'Escape');
}

async function toggleExpert(program, on) {
  await click(program, '#expert-mode-tb-btn');
  await waitUntil(`expert mode ${on ? 'on' : 'off'}`, async () => (await expertOn(program)) === on);
}

async function expectMnemonics(program, want, what) {
  await waitUntil(what, async () => (await program.evaluate(MNEMONICS)) === want);
}

test('undo steps back through expert-text and block changes; the keys work in block mode; typing is grouped', { skip }, async () => {
  const home = makeHome();
  const program = await startForUser(home);
  try {
    await toggleExpert(program, true);
    await click(program, '#expert-editor');
    xwin('key', program.window, 'ctrl+a');
    const typed = ['* = $0801', 'nop', 'rts'];
    typeLines(program, typed);
    await waitUntil('the typed text', () => program.evaluate('return /nop\\s*\\n\\s*rts/.test(document.getElementById("expert-editor").value)'));
    // Three typed lines are a handful of steps (one per line and per pause), not one per key: a
    // busy machine may pause the typing now and then, so the bound is half the keys.
    const keys = typed.join('').length + typed.length;
    const steps = await waitUntil('the typing to be recorded', () => program.evaluate('const n = _getActiveTab().undoStack.length; return n > 0 && n'));
    assert.ok(steps < keys / 2, `typing three lines (${keys} keys) gave ${steps} undo steps`);
    await toggleExpert(program, false);
    await expectMnemonics(program, 'nop rts', 'the blocks of the text');

    await toggleExpert(program, true);
    await click(program, '#expert-editor');
    xwin('key', program.window, 'ctrl+End');
    typeLines(program, ['', 'inx']);
    await waitUntil('inx typed', () => program.evaluate('return /inx/.test(document.getElementById("expert-editor").value)'));
    await toggleExpert(program, false);
    await expectMnemonics(program, 'nop rts inx', 'the blocks with inx');

    // The toolbar's Undo steps back through what the expert text did, shown as blocks.
    await click(program, '#undo-action');
    await expectMnemonics(program, 'nop rts', 'undo of inx');
    await click(program, '#undo-action');
    await expectMnemonics(program, 'nop', 'undo of the rts line');

    // The keys, with the focus on the page outside any text field.
    await click(program, '#program-list');
    xwin('key', program.window, 'ctrl+y');
    await expectMnemonics(program, 'nop rts', 'Ctrl+Y redoes');
    xwin('key', program.window, 'ctrl+shift+z');
    await expectMnemonics(program, 'nop rts inx', 'Ctrl+Shift+Z redoes');
    xwin('key', program.window, 'ctrl+z');
    await expectMnemonics(program, 'nop rts', 'Ctrl+Z undoes');

    // A block change made with the mouse is undone by the key as well.
    await program.evaluate('const s = document.getElementById("palette-search"); s.value = "dex"; s.dispatchEvent(new Event("input", { bubbles: true })); return 1');
    await click(program, '#palette-list .palette-item');
    await click(program, '#add-selected');
    await waitUntil('dex added', async () => /dex/.test(await program.evaluate(MNEMONICS)));
    await click(program, '#program-list');
    xwin('key', program.window, 'ctrl+z');
    await expectMnemonics(program, 'nop rts', 'Ctrl+Z takes dex away');

  } finally {
    program.kill();
    home.cleanup();
  }
});

test('a card field typed in the window: Return sends nothing, and Undo puts the field back', { skip }, async () => {
  const home = makeHome();
  const program = await startForUser(home);
  try {
    await program.evaluate(`const make = (m, extra) => Object.assign(createBlockForPaletteItem(findPaletteItem(m), {}), { collapsed: false }, extra);
      program = [makeDefaultOrgBlock(), make('LDA', { addressingMode: 'immediate', rawOperand: '10', operand: '#$10' })];
      renderProgram(); _historySyncCurrent(); window.samePage = true; return 1`);
    const operand = '#program-list .asm-block[data-index="1"] .block-operand';
    await click(program, operand);
    xwin('key', program.window, 'End');
    xwin('type', program.window, '5');
    xwin('key', program.window, 'Return');
    await waitUntil('the typed operand', () => program.evaluate('return program[1].rawOperand === "105" && asmPlainText.includes("#$105")'));
    // a card sent as a form would have loaded the page again
    assert.equal(await program.evaluate('return window.samePage === true && !location.search'), true);
    await click(program, '#undo-action');
    await waitUntil('the operand undone', () => program.evaluate(`return program[1].rawOperand === "10" &&
      document.querySelector(${JSON.stringify(operand)}).value === "10" && !asmPlainText.includes("#$105")`));
  } finally {
    program.kill();
    home.cleanup();
  }
});

// The text editors: the keys, pressed in the editor's own field, step through the tab's history as
// the toolbar buttons do (the field's own undo cannot, as the page rewrites its text).
const TEXT_EDITORS = [
  ['expert', '#expert-mode-tb-btn', 'expert-editor', 'return expertMode === true', ['* = $0801', 'nop', 'inx']],
  ['Quendel', '#qd-mode-tb-btn', 'qd-editor', 'return quendelMode === true', ['cls', 'print 1', 'print 2']],
];

test('Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z undo and redo in the expert and Quendel editors', { skip }, async () => {
  const home = makeHome();
  const program = await startForUser(home);
  try {
    for (const [name, modeButton, editorId, modeOn, lines] of TEXT_EDITORS) {
      const value = () => program.evaluate(`return document.getElementById(${JSON.stringify(editorId)}).value`);
      const expectText = (want, what) => waitUntil(`${name}: ${what}`, async () => (await value()) === want);
      await click(program, '#tab-new-btn');
      await waitUntil(`${name}: the new tab`, () => program.evaluate('return _getActiveTab().undoStack.length === 0'));
      if (!(await program.evaluate(modeOn))) await click(program, modeButton);
      await waitUntil(`${name} mode`, () => program.evaluate(modeOn));
      await click(program, `#${editorId}`);
      xwin('key', program.window, 'ctrl+a');
      typeLines(program, lines.slice(0, 2));
      await waitUntil(`${name}: the first lines typed`, async () => (await value()).includes(lines[1]));
      // the history has seen the whole of it, so the next line starts a step of its own
      await waitUntil(`${name}: the typing recorded`, () => program.evaluate(`const tab = _getActiveTab(); return tab.undoStack.length > 0 && tab.historyState.text === document.getElementById(${JSON.stringify(editorId)}).value`));
      const first = await value();
      xwin('key', program.window, 'Return');
      xwin('type', program.window, lines[2]);
      xwin('key', program.window, 'Escape');
      await waitUntil(`${name}: the last line typed`, async () => (await value()).includes(lines[2]));
      const all = await value();

      xwin('key', program.window, 'ctrl+z');
      await expectText(first, 'Ctrl+Z undoes the last line');
      xwin('key', program.window, 'ctrl+y');
      await expectText(all, 'Ctrl+Y redoes it');
      xwin('key', program.window, 'ctrl+z');
      await expectText(first, 'Ctrl+Z undoes it again');
      xwin('key', program.window, 'ctrl+shift+z');
      await expectText(all, 'Ctrl+Shift+Z redoes it');
      assert.equal(await program.evaluate(`return document.activeElement && document.activeElement.id`), editorId);
    }
  } finally {
    program.kill();
    home.cleanup();
  }
});
