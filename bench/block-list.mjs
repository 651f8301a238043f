#!/usr/bin/env node
// Benchmark: a big block program in the whole page in headless Chromium (the test server of
// tests/browser/harness.mjs serves it), each step done with the user's controls and timed in the
// page from the click or key that starts it until the frame showing its result is painted:
//   - open: "Load program" in the main menu, a document of BLOCKS blocks (default 10,000; every
//     card expanded, the costliest case) chosen in the host's file dialog;
//   - undo: the toolbar's Undo button after a digit typed into a card's operand;
//   - expert text -> blocks: the toolbar's Expert mode button, back from the expert text.
// A long program's listing and the views after it follow a step once changes pause, a slice at a
// time: the time until they show it is printed beside each step. Each step's peer, timed the same
// way in the same page and run, is the work the step cannot do without: open reads the same file
// through the same host command and bridge and assembles its blocks; undo reads the same blocks
// back from their written form and assembles them; the switch reads the same expert text into
// blocks and assembles them. Targets: each step under 1 s. (A keystroke in a card, beside a plain
// field: node bench/block-editor.mjs.)
//   node bench/block-list.mjs [BLOCKS] [RUNS]
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openBenchPage } from './page-bench.mjs';
import { clickMenuItem } from '../tests/browser/harness.mjs';

const count = Number(process.argv[2]) || 10000;
const runs = Number(process.argv[3]) || 5;
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

/**
 * Times a step in the page: from the first `trigger` event (click or keydown) on the element
 * `selector` until the frame after `done` (a page expression) holds, and until the views follow
 * after that. `act` does the step with the user's controls. Answers {painted, followed} in ms.
 */
async function timedStep(page, selector, trigger, done, act) {
  const watching = page.evaluate(({ selector, trigger, done }) => new Promise((resolve) => {
    const holds = new Function(`return (${done});`);
    const at = { t0: null, painted: null };
    const afterPaint = (fn) => requestAnimationFrame(() => { const c = new MessageChannel(); c.port1.onmessage = fn; c.port2.postMessage(0); });
    document.querySelector(selector).addEventListener(trigger, (e) => { at.t0 = performance.now(); }, { capture: true, once: true });
    const follow = () => {
      if (asmOutputPending()) { setTimeout(follow, 1); return; }
      afterPaint(() => resolve({ painted: at.painted, followed: performance.now() - at.t0 }));
    };
    const check = () => {
      if (at.t0 === null || !holds()) { requestAnimationFrame(check); return; }
      // the state holds before this frame is drawn: the frame shows it
      afterPaint(() => { at.painted = performance.now() - at.t0; follow(); });
    };
    requestAnimationFrame(check);
  }), { selector, trigger, done });
  await act();
  return watching;
}

/** Times a peer's work in the page (an async page function given as text) until the frame after it is painted. */
function timedPeer(page, body, arg) {
  return page.evaluate(async ({ body, arg }) => {
    const work = new Function('arg', `return (async () => { ${body} })();`);
    const painted = () => new Promise((resolve) => requestAnimationFrame(() => { const c = new MessageChannel(); c.port1.onmessage = resolve; c.port2.postMessage(0); }));
    await painted();
    const t0 = performance.now();
    await work(arg);
    await painted();
    return performance.now() - t0;
  }, { body, arg });
}

const work = mkdtempSync(path.join(tmpdir(), 'bl-block-list-'));
const { page, server, close } = await openBenchPage();
try {
  // the document, written by the page itself as it saves one
  const docText = await page.evaluate((count) => {
    const make = (mn, fields) => Object.assign(createBlockForPaletteItem(findPaletteItem(mn), {}), { collapsed: false }, fields);
    const blocks = [make('ORG', { orgAddress: '0801' })];
    for (let k = 0; blocks.length < count; k++) {
      blocks.push(make('LABEL', { labelName: `l${k}` }),
        make('LDA', { addressingMode: 'immediate', rawOperand: '10', operand: '#$10' }),
        make('STA', { addressingMode: 'absolute', rawOperand: 'D020', operand: '$D020' }),
        make('LOOP', { loopLabel: `loop${k}` }), make('NEXT', { nextLabel: `loop${k}` }),
        make('BYTE', { rawOperand: '1,2,3,4' }), make('SET_BORDER', { rawOperand: '2', colorValue: '2', operand: '2' }),
        make('JMP', { addressingMode: 'absolute', rawOperand: `l${k}`, operand: `l${k}` }));
    }
    program = blocks.slice(0, count);
    parseUserMacros();
    return JSON.stringify(getProjectPayload(), null, 2);
  }, count);
  const file = path.join(work, 'big.json');
  writeFileSync(file, docText);
  const steps = { open: [], undo: [], toBlocks: [] };
  const peers = { open: [], undo: [], toBlocks: [] };
  const loaded = `program.length === ${count} && _getActiveTab().name === 'big.json' && document.querySelector('#program-list .asm-block')`;
  for (let r = 0; r < runs; r++) {
    // a tab with nothing unsaved: the document opens in it
    await page.evaluate(() => { program = []; renderProgram(); markTabClean(); });
    await server.addDialogAnswers([file]);
    peers.open.push(await timedPeer(page, 'const a = await electronAPI.loadProject(); if (!a.ok) throw new Error(a.error); assemble(a.project.program);'));
    await server.addDialogAnswers([file]);
    steps.open.push(await timedStep(page, '#load-project', 'click', loaded, () => clickMenuItem(page, '#load-project')));

    // a digit typed into the operand of an LDA in sight, then Undo
    const at = await page.evaluate(() => {
      const card = [...document.querySelectorAll('#program-list .asm-block')].find((c) => program[c.dataset.index].mnemonic === 'LDA');
      card.querySelector('.block-operand').id = 'bench-operand';
      return Number(card.dataset.index);
    });
    await page.click('#bench-operand');
    await page.keyboard.press('End');
    await page.keyboard.press('1');
    await page.waitForFunction(() => !document.getElementById('undo-action').disabled);
    peers.undo.push(await timedPeer(page, 'assemble(JSON.parse(arg));', JSON.stringify(JSON.parse(docText).program)));
    steps.undo.push(await timedStep(page, '#undo-action', 'click', `program[${at}].rawOperand === '10'`, () => page.click('#undo-action')));

    // into the expert text and back to blocks
    await page.click('#expert-mode-tb-btn');
    await page.waitForFunction(() => _docExpertOn() && _expertSourceTextOrEmpty().length > 0);
    peers.toBlocks.push(await timedPeer(page, 'assemble(_expertBuildProgramFromText(_expertSourceTextOrEmpty(), program));'));
    steps.toBlocks.push(await timedStep(page, '#expert-mode-tb-btn', 'click',
      `!_docExpertOn() && program.length >= ${count} && document.querySelector('#program-list .asm-block')`, () => page.click('#expert-mode-tb-btn')));
  }
  // after the steps the program builds to the document's bytes
  const same = await page.evaluate((text) => {
    const ours = assemble(program);
    const doc = assemble(JSON.parse(text).program);
    return ours.ok && doc.ok && ours.bytes.length === doc.bytes.length && ours.bytes.every((b, i) => b === doc.bytes[i]);
  }, docText);
  if (!same) throw new Error('the program after the steps does not build to the document\'s bytes');
  console.log(`${count} blocks, ${runs} runs, each step from its click until the frame showing it is painted (medians)`);
  for (const [key, what, peer] of [['open', 'open a document (Load program)', 'reading it through the bridge and assembling it'],
    ['undo', 'undo a field edit (Undo)', 'reading its blocks back and assembling them'],
    ['toBlocks', 'expert text -> blocks (Expert mode)', 'reading the text into blocks and assembling them']]) {
    const ms = median(steps[key].map((s) => s.painted));
    const peerMs = median(peers[key]);
    console.log(`${what}: ${ms.toFixed(1)} ms; peer (${peer}) ${peerMs.toFixed(1)} ms; ratio ${(ms / peerMs).toFixed(2)}x; target < 1000 ms: ${ms < 1000 ? 'met' : 'NOT met'}`);
    console.log(`  the listing, monitor and memory map follow at ${median(steps[key].map((s) => s.followed)).toFixed(1)} ms`);
  }
} finally {
  await close();
  rmSync(work, { recursive: true, force: true });
}
