// The clipboard in the real program window under X, driven with the keyboard: a copy or cut of
// the expert editor takes the lines of a folded region with the region's shown line, so pasting
// it back gives the whole text again; in block mode, the copy keys over a text selection in a
// read-only view copy that text (every selected row of a long view), not the selected blocks.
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

// What the selection of the whole view copies, in the page: the view's full text for a long view
// drawn as a window of rows, the selected text for one drawn whole. The compile information is
// selected with the pointer, dragged across it.
const VIEWS = [
  ['the listing', 'asm', 'asm-output', 'c', 'return asmDisplayText'],
  ['the listing', 'asm', 'asm-output', 'x', 'return asmDisplayText'],
  ['the monitor', 'monitor', 'monitor-output', 'x', 'return _buildMonitorText(getBuildLayout(), _getGeneratedBasicStubSection())'],
  ['the disassembly', 'disasm', 'disasm-output', 'c', 'const origin = _getDisassemblyCodeOrigin(); const holder = document.createElement("div"); holder.innerHTML = _buildDisasmHTML(origin === null ? undefined : origin, _getGeneratedBasicStubSection()); return holder.textContent'],
  ['the Toolkit', 'toolkit', 'toolkit-output', 'c', 'return getSelection().toString()'],
  ['the compile information', 'asm', 'origin-preview', 'x', 'return getSelection().toString()', 'drag'],
];

test('in block mode Ctrl+C and Ctrl+X over a text selection in a read-only view copy that text, every selected row', { skip }, async () => {
  const home = makeHome();
  const program = await startForUser(home);
  try {
    // a program whose listing, monitor and disassembly are long (drawn as windows of rows)
    await program.evaluate(`const make = (mn, fields) => Object.assign(createBlockForPaletteItem(findPaletteItem(mn), {}), fields);
      const list = [make("ORG", { orgAddress: "0801" })];
      for (let n = 0; list.length < 1500; n++) list.push(make("LABEL", { labelName: "l" + n }), make("COMMENT", { rawOperand: "part " + n }), make("BYTE", { rawOperand: "1,2,3,4,5,6,7,8,9", operand: "1,2,3,4,5,6,7,8,9" }));
      program = list; parseUserMacros(); clearBlockSelection(); renderProgram(); return 1`);
    await waitUntil('the listing', () => program.evaluate('return !asmOutputPending() && asmDisplayText.split("\\n").length > 1000'));
    const blocks = 'return program.length';
    const count = await program.evaluate(blocks);
    // a selected block, which the keys copy or cut when no view text is selected
    await click(program, '#program-list .asm-block .block-mnemonic');
    await waitUntil('a selected block', () => program.evaluate('return selectedBlockIds.size === 1'));
    // a paste target standing for another program that reads the clipboard
    await program.evaluate('const t = document.createElement("textarea"); t.id = "paste-probe"; t.style.cssText = "position:fixed;left:0;top:0;width:300px;height:60px;z-index:99999"; document.body.appendChild(t); return 1');
    for (const [what, mode, id, key, whole, drag] of VIEWS) {
      await click(program, `.view-mode-tab[data-mode="${mode}"]`);
      await waitUntil(`${what} shown`, () => program.evaluate(`return document.getElementById(${JSON.stringify(id)}).checkVisibility()`));
      await click(program, `#${id}`);
      const box = await program.evaluate(`const r = document.getElementById(${JSON.stringify(id)}).getBoundingClientRect(); return [r.left, r.right, r.top + r.height / 2].map(Math.round)`);
      if (drag) {
        xwin('press', program.window, box[0] + 4, box[2]);
        xwin('move', program.window, (box[0] + box[1]) >> 1, box[2]);
        xwin('move', program.window, box[1] - 4, box[2]);
        xwin('release', program.window);
        await waitUntil(`${what}: the dragged selection`, () => program.evaluate('return getSelection().toString().length > 3'));
      } else {
        // the whole view selected, then scrolled halfway (its drawn rows change under the selection)
        await program.evaluate(`const el = document.getElementById(${JSON.stringify(id)}); getSelection().selectAllChildren(el); el.scrollTop = el.scrollHeight / 2; return 1`);
      }
      const want = await program.evaluate(`const el = document.getElementById(${JSON.stringify(id)}); ${whole}`);
      assert.ok(want.trim().length > 0, what);
      xwin('key', program.window, `ctrl+${key}`);
      await click(program, '#paste-probe');
      xwin('key', program.window, 'ctrl+a');
      xwin('key', program.window, 'ctrl+v');
      const wanted = want.replace(/\u00A0/g, ' ').trim();
      const pasted = await waitUntil(`${what}: Ctrl+${key.toUpperCase()} pasted`, async () => {
        const text = (await program.evaluate('return document.getElementById("paste-probe").value')).trim();
        return text === wanted ? text : null;
      }).catch(async (e) => {
        const text = await program.evaluate('return document.getElementById("paste-probe").value');
        throw new Error(`${e.message}: ${text.length} characters pasted, ${wanted.length} wanted: ${JSON.stringify(text.slice(0, 200))}`);
      });
      assert.equal(pasted.split('\n').length, wanted.split('\n').length, `${what}: every row`);
      await program.evaluate('document.getElementById("paste-probe").value = ""; return 1');
      // no block was cut or copied
      assert.equal(await program.evaluate(blocks), count, `${what}: Ctrl+${key.toUpperCase()} left the blocks`);
      assert.equal(await program.evaluate('return _copiedBlock'), null, `${what}: no block copied`);
    }
    // the web view's menu (its Copy) is offered over a selection in a view, not elsewhere
    const menu = (selector) => program.evaluate(`const el = document.querySelector(${JSON.stringify(selector)}); const e = new MouseEvent("contextmenu", { bubbles: true, cancelable: true }); el.dispatchEvent(e); return !e.defaultPrevented`);
    await program.evaluate('getSelection().selectAllChildren(document.getElementById("origin-preview")); return 1');
    assert.equal(await menu('#origin-preview'), true);
    assert.equal(await menu('#program-list'), false);
    // a press on a card ends the view's selection: the keys copy the blocks again
    await click(program, '#program-list .asm-block .block-mnemonic');
    xwin('key', program.window, 'ctrl+c');
    await waitUntil('the block copied', () => program.evaluate('return !!_copiedBlock'));
  } finally {
    program.kill();
    home.cleanup();
  }
});
