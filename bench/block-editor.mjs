#!/usr/bin/env node
// Benchmark: the block card list of a generated program of 2,000 blocks in the whole page in
// headless Chromium (the test server of tests/browser/harness.mjs serves it): a full render of
// the cards and the views that follow them, and field edits typed with the keyboard into a card's
// operand, each timed from its keydown to the painted frame after it (the card, the listing, the
// monitor and the memory map updated), beside a plain input field of the same text, size and
// font in a page of its own, typed in turn in the same run (bench/keystroke-timing.mjs).
// Target: an edit to its painted frame under 16 ms. The views of a long program follow once typing
// pauses: the time until they show an edit is printed beside.
//   node bench/block-editor.mjs [blocks] [runs]
import { openBenchPage } from './page-bench.mjs';
import { setUpBlockProgram } from './block-program.mjs';
import { installKeystrokeTimer, median, openPlainField, ratioLine, spread, typeAndTimeInTurn } from './keystroke-timing.mjs';

const count = Number(process.argv[2]) || 2000;
const runs = Number(process.argv[3]) || 15;

const { page, browser, close } = await openBenchPage();
try {
  const result = await setUpBlockProgram(page, count, runs);
  await installKeystrokeTimer(page, 'bench-operand');
  const plainPage = await openPlainField(browser, page, 'bench-operand');
  // A "0" typed before the operand's digits and deleted again: the value stays valid throughout.
  const { ours, plain } = await typeAndTimeInTurn(page, plainPage, runs, '0');
  await page.bringToFront();
  // The listing, monitor and memory map follow a long program's edits after a pause in typing:
  // one more keystroke, timed from its keydown until they show it.
  const follow = await page.evaluate(() => new Promise((resolve) => {
    const input = document.getElementById('bench-operand');
    const t0 = performance.now();
    input.setRangeText('0', 0, 0, 'end');
    input.dispatchEvent(new Event('input', { bubbles: true }));
    const wait = () => {
      if (asmOutputPending()) { setTimeout(wait, 1); return; }
      requestAnimationFrame(() => setTimeout(() => {
        const ms = performance.now() - t0;
        input.setRangeText('', 0, 1, 'start');
        input.dispatchEvent(new Event('input', { bubbles: true }));
        flushAsmOutput();
        resolve(ms);
      }, 0));
    };
    wait();
  }));
  const followed = await page.evaluate((index) => {
    const card = document.querySelector(`#program-list .asm-block[data-index="${index}"]`);
    return program[index].rawOperand === '10' && asmPlainText.includes('#$10') && !!card;
  }, result.index);
  if (!followed) throw new Error('the views did not follow the edits');
  console.log(`render ${count} blocks (cards, listing, monitor, memory map): median ${result.render.toFixed(1)} ms over ${runs} runs`);
  console.log(`a field edit, ${2 * runs} keystrokes: the page's own work ${spread(ours.page)}`);
  console.log(ratioLine('a field edit to its painted frame', ours, plain));
  console.log(`target: an edit to its painted frame < 16 ms: ${median(ours.frame) < 16 ? 'met' : 'NOT met'}`);
  console.log(`the listing, monitor and memory map show an edit ${follow.toFixed(1)} ms after it (once typing pauses for ${result.quiet} ms)`);
} finally {
  await close();
}
