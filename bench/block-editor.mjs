#!/usr/bin/env node
// Benchmark: the block card list of a generated program of 2,000 blocks in the whole page in
// headless Chromium (the test server of tests/browser/harness.mjs serves it): a full render of
// the cards and the views that follow them, and one field edit typed into a card, timed from the
// input event until the card, the listing, the monitor and the memory map are updated (they are
// redrawn synchronously by the edit), and until the next frame has been laid out after it. The
// peer is one frame of the same page in the same run (the interval between animation frames).
// Target: edit to views within one frame (under 16 ms).
//   node bench/block-editor.mjs [blocks] [runs]
import { startTestServer, launchBrowser, openPage } from '../tests/browser/harness.mjs';

const count = Number(process.argv[2]) || 2000;
const runs = Number(process.argv[3]) || 15;

const server = await startTestServer();
const browser = await launchBrowser();
try {
  const page = await openPage(browser, server);
  await page.setViewportSize({ width: 1600, height: 980 });
  await page.evaluate(() => document.getElementById('splash-screen')?.remove());
  const result = await page.evaluate(async ({ count, runs }) => {
    const make = (mn, fields) => Object.assign(createBlockForPaletteItem(findPaletteItem(mn), {}), fields);
    // A mix of instructions, labels, data and macro kinds, every card expanded (the costliest case).
    const blocks = [make('ORG', { orgAddress: '0801', collapsed: false })];
    for (let n = 0; blocks.length < count; n++) {
      const open = { collapsed: false };
      blocks.push(make('LABEL', { labelName: `l${n}`, ...open }),
        make('LDA', { addressingMode: 'immediate', rawOperand: '10', operand: '#$10', ...open }),
        make('STA', { addressingMode: 'absolute', rawOperand: 'D020', operand: '$D020', ...open }),
        make('LOOP', { loopLabel: `loop${n}`, ...open }), make('NEXT', { nextLabel: `loop${n}`, ...open }),
        make('BYTE', { rawOperand: '1,2,3,4,5,6,7,8', ...open }), make('MEMSET', open),
        make('BNE', { addressingMode: 'relative', rawOperand: `l${n}`, operand: `l${n}`, ...open }));
    }
    program = blocks.slice(0, count);
    parseUserMacros();
    const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
    const time = (fn) => {
      const times = [];
      for (let i = 0; i < runs; i++) {
        const t0 = performance.now();
        fn(i);
        times.push(performance.now() - t0);
      }
      return median(times);
    };
    const render = time(() => renderProgram());
    const index = program.findIndex((b, i) => i > count / 2 && b.mnemonic === 'LDA');
    const input = document.querySelector(`#program-list .asm-block[data-index="${index}"] .block-operand`);
    const type = (i) => {
      input.value = (0x20 + i).toString(16);
      input.dispatchEvent(new Event('input'));
    };
    const edit = time(type);
    // The same edits up to the frame after them: the browser's style and layout of what changed.
    const framed = [];
    for (let i = 0; i < runs; i++) {
      await frame();
      const t0 = performance.now();
      type(runs + i);
      await frame();
      document.body.offsetHeight;
      framed.push(performance.now() - t0);
    }
    const ticks = [];
    let last = await frame();
    for (let i = 0; i < 30; i++) {
      const now = await frame();
      ticks.push(now - last);
      last = now;
    }
    const want = `#$${(0x20 + 2 * runs - 1).toString(16).toUpperCase()}`;
    const shown = document.querySelector(`#program-list .asm-block[data-index="${index}"] .collapsed-operand`).textContent;
    return { render, edit, framed: median(framed), frame: median(ticks), followed: shown === want && asmPlainText.includes(want) };
  }, { count, runs });
  if (!result.followed) throw new Error('the views did not follow the edit');
  console.log(`render ${count} blocks (cards, listing, monitor, memory map): median ${result.render.toFixed(1)} ms over ${runs} runs`);
  console.log(`one field edit to every view updated: median ${result.edit.toFixed(1)} ms over ${runs} runs`);
  console.log(`  the same edit until the next frame is laid out: median ${result.framed.toFixed(1)} ms`);
  console.log(`peer: one frame of the page: median ${result.frame.toFixed(1)} ms`);
  console.log(`ratio edit/frame ${(result.edit / result.frame).toFixed(2)}; target edit < 16 ms: ${result.edit < 16 ? 'met' : 'NOT met'}`);
} finally {
  await browser.close();
  await server.close();
}
