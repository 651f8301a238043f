#!/usr/bin/env node
// Benchmark: a big block program in the whole page in headless Chromium (the test server of
// tests/browser/harness.mjs serves it), each step timed until the frame after it is painted:
//   - opening a document of BLOCKS blocks (default 10,000; every card expanded, the costliest case),
//   - undoing a field edit made on it,
//   - switching from expert text back to blocks,
//   - one field edit typed into a card of a program of EDIT_BLOCKS blocks (default 2,000).
// A long program's listing and the views after it follow a step once changes pause, a slice at a
// time: the time until they show it is printed beside each step. The peer, timed in the same page
// and run: assembling the same program once (the work any of these steps has to do for the
// listing). Targets: open, undo and the switch under 1 s each. The edit is printed beside a step
// doing nothing timed the same way (each waits for a frame); its 16 ms target, a keystroke to its
// painted frame beside a plain field, is bench/block-editor.mjs's.
//   node bench/block-list.mjs [BLOCKS] [EDIT_BLOCKS] [RUNS]
import { openBenchPage } from './page-bench.mjs';

const count = Number(process.argv[2]) || 10000;
const editCount = Number(process.argv[3]) || 2000;
const runs = Number(process.argv[4]) || 5;

const { page, close } = await openBenchPage();
try {
  const result = await page.evaluate(async ({ count, editCount, runs }) => {
    const make = (mn, fields) => Object.assign(createBlockForPaletteItem(findPaletteItem(mn), {}), { collapsed: false }, fields);
    const generate = (n) => {
      const blocks = [make('ORG', { orgAddress: '0801' })];
      for (let k = 0; blocks.length < n; k++) {
        blocks.push(make('LABEL', { labelName: `l${k}` }),
          make('LDA', { addressingMode: 'immediate', rawOperand: '10', operand: '#$10' }),
          make('STA', { addressingMode: 'absolute', rawOperand: 'D020', operand: '$D020' }),
          make('LOOP', { loopLabel: `loop${k}` }), make('NEXT', { nextLabel: `loop${k}` }),
          make('BYTE', { rawOperand: '1,2,3,4,5,6,7,8' }), make('MEMSET', {}),
          make('BNE', { addressingMode: 'relative', rawOperand: `l${k}`, operand: `l${k}` }));
      }
      return blocks.slice(0, n);
    };
    const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
    // until the frame after the step has been painted: the next animation frame, then its paint
    const painted = async () => { await frame(); await new Promise((resolve) => setTimeout(resolve, 0)); };
    const timed = async (fn) => {
      await painted();
      const t0 = performance.now();
      await fn();
      await painted();
      return performance.now() - t0;
    };
    // A long program's listing, monitor and memory map are rebuilt after the step, a slice a
    // frame: the time until they show it, from the start of the step.
    const follows = [];
    const timedAndFollowed = async (fn, into, what) => {
      await painted();
      const t0 = performance.now();
      await fn();
      await painted();
      into.push(performance.now() - t0);
      while (asmOutputPending()) await new Promise((resolve) => setTimeout(resolve, 1));
      await painted();
      (follows[what] = follows[what] || []).push(performance.now() - t0);
    };
    const opProgram = (n) => {
      program = generate(n);
      parseUserMacros();
      return getProjectPayload();
    };

    const doc = opProgram(count);
    const open = [], undo = [], toBlocks = [], peer = [];
    for (let r = 0; r < runs; r++) {
      peer.push(await timed(() => { assemble(doc.program); }));
      await timedAndFollowed(() => _applyProjectPayload(JSON.parse(JSON.stringify(doc))), open, 'open');
      const card = [...document.querySelectorAll('#program-list .asm-block')].find((c) => program[c.dataset.index].mnemonic === 'LDA');
      const at = Number(card.dataset.index);
      const input = card.querySelector('.block-operand');
      input.value = '21';
      input.dispatchEvent(new Event('input'));
      await new Promise((resolve) => setTimeout(resolve, 0));
      await timedAndFollowed(() => _historyUndo(), undo, 'undo');
      if (program[at].rawOperand !== '10') throw new Error('undo did not put the edit back');
      setExpertMode(true);
      await painted();
      await timedAndFollowed(() => setExpertMode(false), toBlocks, 'toBlocks');
      if (program.length < count * 0.9) throw new Error(`the switch back left ${program.length} blocks`);
    }

    opProgram(editCount);
    renderProgram();
    const input = [...document.querySelectorAll('#program-list .asm-block')]
      .find((c) => program[c.dataset.index].mnemonic === 'LDA').querySelector('.block-operand');
    const edits = [];
    for (let i = 0; i < runs * 4; i++) {
      edits.push(await timed(() => {
        input.value = (0x20 + i).toString(16);
        input.dispatchEvent(new Event('input'));
      }));
    }
    const peerEdit = [];
    for (let i = 0; i < runs; i++) peerEdit.push(await timed(() => { assemble(program); }));
    // the same timing of a step that does nothing: the wait for the frame alone
    const idle = [];
    for (let i = 0; i < runs * 4; i++) idle.push(await timed(() => {}));
    return {
      open: median(open), undo: median(undo), toBlocks: median(toBlocks), peer: median(peer),
      edit: median(edits), peerEdit: median(peerEdit), idle: median(idle),
      follows: { open: median(follows.open), undo: median(follows.undo), toBlocks: median(follows.toBlocks) },
      drawn: document.querySelectorAll('#program-list .asm-block').length,
    };
  }, { count, editCount, runs });
  const line = (what, ms, peerMs, target) => console.log(`${what}: median ${ms.toFixed(1)} ms; peer (assembling it) ${peerMs.toFixed(1)} ms; ratio ${(ms / peerMs).toFixed(2)}; target < ${target} ms: ${ms < target ? 'met' : 'NOT met'}`);
  console.log(`${count} blocks, ${runs} runs, each step until the frame after it is painted`);
  const followed = (what, ms) => console.log(`  ${what}: the listing, monitor and memory map follow at ${ms.toFixed(1)} ms`);
  line('open a document', result.open, result.peer, 1000);
  followed('open', result.follows.open);
  line('undo a field edit', result.undo, result.peer, 1000);
  followed('undo', result.follows.undo);
  line('expert text -> blocks', result.toBlocks, result.peer, 1000);
  followed('expert text -> blocks', result.follows.toBlocks);
  console.log(`one field edit at ${editCount} blocks: median ${result.edit.toFixed(1)} ms; a step doing nothing, timed alike, ${result.idle.toFixed(1)} ms (the wait for a frame); assembling the program ${result.peerEdit.toFixed(1)} ms`);
  console.log('  (a keystroke to its painted frame beside a plain field, and its 16 ms target: node bench/block-editor.mjs)');
  console.log(`cards drawn at ${editCount} blocks: ${result.drawn}`);
} finally {
  await close();
}
