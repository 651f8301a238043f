// The clipboard in the real program window under X, driven with the keyboard: a copy or cut of
// the expert editor takes the lines of a folded region with the region's shown line, so pasting
// it back gives the whole text again.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeHome, xwin, waitUntil, clickElement as click, startForUser } from './window-driver.mjs';

const skip = !process.env.DISPLAY && 'no X display';

const SOURCE = 'return _expertGetSourceText()';

// Folds every region with the toolbar button (which opens them all again when all are folded).
async function foldAll(program, what, region) {
  const folded = 'return !/endregion/.test(document.getElementById("expert-editor").value)';
  if (await program.evaluate(folded)) return;
  // the button folds the regions the text has been read into
  const regions = 'return program.filter((b) => b.isRegionMacro).map((b) => b.regionName).join()';
  await waitUntil(`${what}: the region read`, async () => (await program.evaluate(regions)) === region);
  await click(program, '#expert-region-fold-all-btn');
  await waitUntil(`${what}: the region folded`, () => program.evaluate(folded));
}

const TEXTS = [
  ['a folded region between two lines', 'intro', '* = $0801\n.region intro\n  lda #$01\n  sta $d020\n.endregion\n  rts'],
  ['a folded region at the end', 'tail', '* = $0801\n  rts\n.region tail\n  nop\n.endregion'],
];

test('copy and cut of the expert editor take the lines of a folded region', { skip }, async () => {
  const home = makeHome();
  const program = await startForUser(home);
  try {
    await click(program, '#expert-mode-tb-btn');
    await waitUntil('expert mode', () => program.evaluate('return expertMode === true'));
    for (const [what, region, text] of TEXTS) {
      // an empty text as a loaded document (no fold left), then the text as typed into it
      await program.evaluate(`_tabLoadExpertText(""); const e = document.getElementById("expert-editor"); e.value = ${JSON.stringify(text)}; e.dispatchEvent(new Event("input", { bubbles: true })); return 1`);
      await waitUntil(`${what}: the text`, async () => (await program.evaluate(SOURCE)) === text);
      await foldAll(program, what, region);

      // Cut everything, paste it back: nothing of the region is lost.
      await click(program, '#expert-editor');
      xwin('key', program.window, 'ctrl+a');
      xwin('key', program.window, 'ctrl+x');
      await waitUntil(`${what}: the cut`, async () => (await program.evaluate(SOURCE)) === '');
      xwin('key', program.window, 'ctrl+v');
      await waitUntil(`${what}: the paste`, async () => (await program.evaluate(SOURCE)) !== '');
      await waitUntil(`${what}: the whole text pasted`, async () => (await program.evaluate(SOURCE)) === text);

      // A copy of everything pasted at the end gives the text twice.
      await foldAll(program, what, region);
      await click(program, '#expert-editor');
      xwin('key', program.window, 'ctrl+a');
      xwin('key', program.window, 'ctrl+c');
      xwin('key', program.window, 'ctrl+End');
      xwin('key', program.window, 'Escape');   // a suggestion list would take the Return
      xwin('key', program.window, 'Return');
      xwin('key', program.window, 'ctrl+v');
      await waitUntil(`${what}: the copy pasted`, async () => (await program.evaluate(SOURCE)).length > text.length + 1);
      assert.equal(await program.evaluate(SOURCE), text + '\n' + text, what);
    }
  } finally {
    program.kill();
    home.cleanup();
  }
});
