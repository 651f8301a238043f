#!/usr/bin/env node
// Benchmark: the block card list of a generated program of 2,000 blocks in the whole page in
// headless Chromium (the test server of tests/browser/harness.mjs serves it): a full render of
// the cards and the views that follow them, and keys typed with the keyboard at a person's pace
// (each 120-180 ms after the one before, at random) into a card's operand, each timed from its
// keydown to the painted frame after it, beside a plain input of the same text, size and font put
// on the same page (written to nothing: the page without the field's own work), and beside one in
// a page of its own, typed the same way in turns in the same run (bench/keystroke-timing.mjs). Two kinds of key: a "0" before the operand's digits (the value
// stays valid) and a "1" (the value is out of range until it is deleted again). Beside each, the
// main thread's work per key as the browser counts it (the input's handling, the frame, and the
// timers that follow: the unsaved tab's kept copy, the undo history, the views after a pause).
// Target: a keystroke to its painted frame at most 1.3x the plain input's on the same page. The views of a long
// program follow once typing pauses: the time until they show an edit is printed beside.
//   node bench/block-editor.mjs [blocks] [turns]
import { openBenchPage } from './page-bench.mjs';
import { setUpBlockProgram } from './block-program.mjs';
import { addPlainFieldBeside, installKeystrokeTimer, median, openPlainField, ratioLine, spread, typeAtPaceInTurn } from './keystroke-timing.mjs';

const count = Number(process.argv[2]) || 2000;
const turns = Number(process.argv[3]) || 8;
const runs = 5;

const { page, browser, close } = await openBenchPage();
try {
  const result = await setUpBlockProgram(page, count, runs);
  await installKeystrokeTimer(page, 'bench-operand');
  const plainPage = await openPlainField(browser, page, 'bench-operand');
  await addPlainFieldBeside(page, 'bench-operand');
  const before = await page.evaluate((index) => program[index].validationError, result.index);
  if (before) throw new Error(`the operand is in error before typing: ${before}`);
  const typed = {};
  for (const key of ['0', '1']) {
    const [ours, beside, alone] = await typeAtPaceInTurn([{ page, id: 'bench-operand' }, { page, id: 'plain-field' }, { page: plainPage, id: 'plain-field' }], turns, runs, key);
    typed[key] = { ours, beside, alone };
  }
  // "1" before "10" is $110, out of range for an immediate operand: the card shows the error
  await page.bringToFront();
  await page.focus('#bench-operand');
  await page.evaluate(() => document.getElementById('bench-operand').setSelectionRange(0, 0));
  await page.keyboard.press('1');
  const shown = await page.waitForFunction((index) => program[index].validationError, result.index).then((h) => h.jsonValue());
  await page.keyboard.press('Backspace');
  await page.waitForFunction((index) => !program[index].validationError, result.index);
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
  const ratios = [];
  for (const [key, what] of [['0', 'a digit, the value valid'], ['1', `a digit out of range ("${shown}")`]]) {
    const { ours, beside, alone } = typed[key];
    ratios.push(median(ours.frame) / median(beside.frame));
    const work = (plain) => `${median(plain.work).toFixed(1)} ms, ratio ${(median(ours.work) / median(plain.work)).toFixed(2)}x`;
    console.log(`${what}, ${ours.frame.length} keystrokes at typing pace: the page's input handling ${spread(ours.page)}`);
    console.log(`  ${ratioLine('to its painted frame, beside a plain input on the same page', ours, beside)}`);
    console.log(`  ${ratioLine('beside a plain input in a page of its own', ours, alone)}`);
    console.log(`  main-thread work per key: ${median(ours.work).toFixed(1)} ms; the plain input on the same page ${work(beside)}; in a page of its own ${work(alone)}`);
  }
  console.log(`target: a keystroke to its painted frame <= 1.3x a plain input's on the same page: ${ratios.every((r) => r <= 1.3) ? 'met' : 'NOT met'}`);
  console.log(`the listing, monitor and memory map show an edit ${follow.toFixed(1)} ms after it (once typing pauses for ${result.quiet} ms)`);
} finally {
  await close();
}
