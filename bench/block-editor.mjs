#!/usr/bin/env node
// Benchmark: the block card list of a generated program of 2,000 blocks in the whole page in
// headless Chromium (the test server of tests/browser/harness.mjs serves it): a full render of
// the cards and the views that follow them, and one field edit typed into a card, timed from the
// input event until the card, the listing, the monitor and the memory map are updated (they are
// redrawn synchronously by the edit). Target: edit to views under 50 ms.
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
  const result = await page.evaluate(({ count, runs }) => {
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
    const edit = time((i) => {
      input.value = (0x20 + i).toString(16);
      input.dispatchEvent(new Event('input'));
    });
    const want = `#$${(0x20 + runs - 1).toString(16).toUpperCase()}`;
    const shown = document.querySelector(`#program-list .asm-block[data-index="${index}"] .collapsed-operand`).textContent;
    return { render, edit, followed: shown === want && asmPlainText.includes(want) };
  }, { count, runs });
  if (!result.followed) throw new Error('the views did not follow the edit');
  console.log(`render ${count} blocks (cards, listing, monitor, memory map): median ${result.render.toFixed(1)} ms over ${runs} runs`);
  console.log(`one field edit to every view updated: median ${result.edit.toFixed(1)} ms over ${runs} runs`);
  console.log(`target: edit to views < 50 ms: ${result.edit < 50 ? 'met' : 'NOT met'}`);
} finally {
  await browser.close();
  await server.close();
}
