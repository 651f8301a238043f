// Undo and redo in the real program window under X, driven with the pointer and the keyboard:
// every change of a tab can be stepped back in whatever editor mode made it, Ctrl+Z, Ctrl+Y and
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
