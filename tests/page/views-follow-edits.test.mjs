// The output views after edits: 100 random edits of a 2,000-block program (its long views drawn
// as windows of rows) and of a 60-block one (its views drawn whole, redrawn in place), each checked
// against a full redraw of the same program in a second, fresh page (no view state carried over;
// the page's modules in a worker of their own): the listing text and its drawn rows, the monitor,
// the disassembly, the memory map and the strip.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';
import { installDom } from '../support/dom.mjs';
// Every module of the page, as it loads before its start-up: each hands the others what it provides
// (the page's program as the assembler's input, the views a redraw of the listing draws).
import '../../page/modules.js';
import * as core from '../../page/core/index.js';
import { escapeHtmlAttribute, getBuildLayout, getMemoryUsage } from '../../page/core/index.js';
import { buildMemoryMapMarkup, buildMemoryStripMarkup } from '../../page/asm/memory-map.js';
import {
  _buildDisasmHTML, _getDisassemblyCodeOrigin, _getGeneratedBasicStubSection,
} from '../../page/editor/output-views.js';
import {
  LISTING_AT_ONCE_BLOCKS, asmOutputPending, flushAsmOutput, renderAsmOutput, syntaxHighlightAsmLine,
} from '../../page/editor/listing.js';
import { _buildMonitorText } from '../../page/editor/monitor.js';
import { setOutputMode } from '../../page/editor/palette-extras.js';
import { _getDisasmSourceText } from '../../page/expert/export.js';
import { asmBlockRanges, asmDisplayText, modelState, program } from '../../page/model/blocks.js';
import { updateProgramBlock } from '../../page/model/editing.js';
import { parseUserMacros } from '../../page/model/macros.js';
import { blocks, random, workerAnswer } from './asm-tools.mjs';

const EDITS = 100;

/** The same generated program in each page: labels, instructions, data, loops, comments and remote data. */
function makeProgram(count) {
  const B = blocks(core);
  const list = [B.org('0801')];
  for (let n = 0; list.length < count; n++) {
    list.push(B.label(`l${n}`), B.raw('LDA', 'immediate', '10'), B.raw('STA', 'absolute', 'D020'),
      B.make('LOOP', { loopLabel: `loop${n}` }), B.make('NEXT', { nextLabel: `loop${n}` }),
      B.make('BYTE', { rawOperand: '1,2,3,4,5,6,7,8,9', operand: '1,2,3,4,5,6,7,8,9' }),
      B.make('COMMENT', { rawOperand: `part ${n}`, operand: `part ${n}` }),
      B.make('RAWTEXT', { rawOperand: 'HELLO', rawTextAddress: (0xC000 + 3 * (n % 64)).toString(16) }),
      B.raw('BNE', 'relative', `l${n}`));
  }
  modelState.program = list.slice(0, count);
  parseUserMacros();
}

/** Block ids differ between the pages: the ranges by program position. */
const ranges = () => JSON.stringify(program.map((b) => asmBlockRanges.get(b.id) || null));

/**
 * The fresh page: makes the program, then applies each edit it is sent ({i, field, value}, or
 * {i, remove: true}) and answers the views redrawn whole.
 */
function freshPage(count) {
  makeProgram(count);
  parentPort.on('message', ({ i, field, value, remove }) => {
    if (remove) {
      program.splice(i, 1);
      parseUserMacros();
    } else {
      updateProgramBlock(i, field, value);
    }
    renderAsmOutput();
    const layout = getBuildLayout();
    const stub = _getGeneratedBasicStubSection();
    const origin = _getDisassemblyCodeOrigin();
    const usage = getMemoryUsage(layout);
    parentPort.postMessage({
      text: asmDisplayText,
      ranges: ranges(),
      listing: asmDisplayText.split('\n').map((l) => syntaxHighlightAsmLine(l)),
      monitor: _buildMonitorText(layout, stub).split('\n').map((r) => escapeHtmlAttribute(r)),
      disasm: _buildDisasmHTML(origin === null ? undefined : origin, stub).split('\n'),
      map: buildMemoryMapMarkup(usage),
      strip: buildMemoryStripMarkup(usage),
      overlaps: usage.overlaps.length,
    });
  });
}

/** The fresh page's full redraw after an edit. */
function redrawnAfter(worker, edit) {
  return workerAnswer(worker, edit);
}

/** One random field edit fitting the block's kind: [index, field, value]. */
function pickEdit(rnd, program) {
  const hex = (digits) => Math.floor(rnd() * 16 ** digits).toString(16).toUpperCase().padStart(digits, '0');
  for (;;) {
    const i = 1 + Math.floor(rnd() * (program.length - 1));
    const b = program[i];
    if (b.isLabel) return [i, 'labelName', rnd() < 0.5 ? `l${Math.floor(rnd() * 300)}` : `x${hex(3)}`];
    if (b.isByteMacro) return [i, 'rawOperand', Array.from({ length: 1 + Math.floor(rnd() * 20) }, () => hex(2)).join(',')];
    if (b.isComment) return [i, 'rawOperand', rnd() < 0.3 ? '<b>&amp; "x"' : `note ${hex(2)}`];
    if (b.isRawTextMacro) return rnd() < 0.5 ? [i, 'rawOperand', 'AB<&>'.repeat(1 + Math.floor(rnd() * 3))] : [i, 'rawTextAddress', `C${hex(3)}`];
    if (b.isLoopMacro) return [i, 'loopCount', rnd() < 0.9 ? hex(2) : 'zz'];
    if (b.mnemonic === 'LDA') return [i, 'rawOperand', rnd() < 0.9 ? hex(2) : 'nope'];
    if (b.mnemonic === 'STA') return [i, 'rawOperand', rnd() < 0.8 ? hex(4) : `l${Math.floor(rnd() * 300)}`];
    if (b.mnemonic === 'BNE') return [i, 'rawOperand', `l${Math.floor(rnd() * 300)}`];
  }
}

const shown = (el) => el.textContent;

/**
 * The rows a view element shows, with the first row's index: all rows when drawn whole, else
 * the window between the spacers, whose heights must stand for the rows left out.
 */
function drawnRows(el, total) {
  const rowsEl = el.querySelector(':scope > .row-window__rows');
  if (!rowsEl) return { first: 0, rows: el.innerHTML.split('\n') };
  const [above, , below] = el.children;
  const perRow = 18;
  const first = Math.round((parseFloat(above.style.height) || 0) / perRow);
  const rows = [...rowsEl.children].map((r) => r.innerHTML);
  assert.equal(parseFloat(below.style.height), (total - first - rows.length) * perRow, 'the spacer below stands for the rows after the window');
  return { first, rows };
}

/** Markup as the document writes it back (attribute and entity spelling aside). */
function normal(el, markup) {
  const holder = el.ownerDocument.createElement('div');
  holder.innerHTML = markup;
  return holder.innerHTML;
}

function assertWindow(el, fullRows, what) {
  const { first, rows } = drawnRows(el, fullRows.length);
  assert.ok(rows.length > 0 || fullRows.length === 0, `${what}: rows drawn`);
  assert.deepEqual(rows, fullRows.slice(first, first + rows.length).map((r) => normal(el, r)), what);
}

if (!isMainThread) freshPage(workerData.count);
else for (const [count, seed] of [[2000, 35], [60, 36]]) test(`100 random edits of a ${count}-block program: every view equals a full redraw`, async () => {
  const { document: doc } = installDom({ markup: true });
  const $ = (id) => doc.getElementById(id);
  makeProgram(count);
  renderAsmOutput();
  const fresh = new Worker(new URL(import.meta.url), { workerData: { count } });
  try {
    const rnd = random(seed);
    const modes = ['asm', 'both', 'monitor', 'disasm'];
    for (let n = 0; n < EDITS; n++) {
      setOutputMode(modes[Math.floor(rnd() * modes.length)]);
      const [i, field, value] = pickEdit(rnd, program);
      let full;
      if (n % 10 === 9) {
        // Now and then a block goes: the whole refresh, followers drawn from the listing's layout.
        program.splice(i, 1);
        parseUserMacros();
        renderAsmOutput();
        full = await redrawnAfter(fresh, { i, remove: true });
      } else {
        updateProgramBlock(i, field, value);
        // A long program's listing is rebuilt after the frame that shows the edit: the rebuild
        // is waited for now and then, else ended at once.
        assert.equal(asmOutputPending(), count > LISTING_AT_ONCE_BLOCKS, 'the listing waits for the next frame');
        if (n % 10 === 3) while (asmOutputPending()) await new Promise((resolve) => setTimeout(resolve, 5));
        else flushAsmOutput();
        full = await redrawnAfter(fresh, { i, field, value });
      }
      const what = `edit ${n}: block ${i} ${field} = ${JSON.stringify(value)}`;
      // Views hidden during the edit are drawn when their tab is shown.
      setOutputMode('both');
      setOutputMode('disasm');

      assert.equal(asmDisplayText, full.text, `${what}: listing text`);
      assert.equal(ranges(), full.ranges, `${what}: block ranges`);
      assertWindow($('asm-output'), full.listing, `${what}: listing rows`);
      assertWindow($('monitor-output'), full.monitor, `${what}: monitor rows`);
      assertWindow($('disasm-output'), full.disasm, `${what}: disassembly rows`);

      assert.equal($('memory-map').innerHTML, normal($('memory-map'), full.map), `${what}: memory map`);
      assert.equal($('memory-strip').innerHTML, normal($('memory-strip'), full.strip), `${what}: memory strip`);
      assert.equal(shown($('memory-overlap-badge')).includes(String(full.overlaps)), full.overlaps > 0, `${what}: overlap badge`);
    }
  } finally {
    await fresh.terminate();
  }
  // Copying the disassembly takes every row, also of a view that only draws some; an emptied
  // program leaves nothing of the old rows behind.
  const origin = _getDisassemblyCodeOrigin();
  const holder = doc.createElement('div');
  holder.innerHTML = _buildDisasmHTML(origin === null ? undefined : origin, _getGeneratedBasicStubSection());
  assert.equal(_getDisasmSourceText(false), holder.textContent);
  modelState.program = [];
  renderAsmOutput();
  assert.equal(_getDisasmSourceText(false), '; Disassembly will appear here');
});
