// The output views after edits: 100 random edits of a 2,000-block program, each checked against
// a full redraw of the same program in a second, fresh page (no view state carried over): the
// listing text and its drawn rows, the monitor, the disassembly, the memory map and the strip.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage } from './load-page.mjs';
import { blocks } from './asm-tools.mjs';

const COUNT = 2000;
const EDITS = 100;

/** A small deterministic generator, so a failure can be replayed. */
function random(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 0x100000000;
  };
}

/** The same generated program in a page: labels, instructions, data, loops, comments and remote data. */
function makeProgram(page) {
  const B = blocks(page);
  const list = [B.org('0801')];
  for (let n = 0; list.length < COUNT; n++) {
    list.push(B.label(`l${n}`), B.raw('LDA', 'immediate', '10'), B.raw('STA', 'absolute', 'D020'),
      B.make('LOOP', { loopLabel: `loop${n}` }), B.make('NEXT', { nextLabel: `loop${n}` }),
      B.make('BYTE', { rawOperand: '1,2,3,4,5,6,7,8,9', operand: '1,2,3,4,5,6,7,8,9' }),
      B.make('COMMENT', { rawOperand: `part ${n}`, operand: `part ${n}` }),
      B.make('RAWTEXT', { rawOperand: 'HELLO', rawTextAddress: (0xC000 + 3 * (n % 64)).toString(16) }),
      B.raw('BNE', 'relative', `l${n}`));
  }
  page.program = list.slice(0, COUNT);
  page.parseUserMacros();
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

test('100 random edits of a 2,000-block program: every view equals a full redraw', async () => {
  const page = await loadPage({ dom: true, markup: true });
  const doc = page.document;
  const $ = (id) => doc.getElementById(id);
  makeProgram(page);
  page.renderAsmOutput();
  const fresh = await loadPage({ plainGlobal: true });
  makeProgram(fresh);
  const rnd = random(35);
  const modes = ['asm', 'both', 'monitor', 'disasm'];
  for (let n = 0; n < EDITS; n++) {
    page.setOutputMode(modes[Math.floor(rnd() * modes.length)]);
    const [i, field, value] = pickEdit(rnd, page.program);
    if (n % 10 === 9) {
      // Now and then a block goes: the whole refresh, followers drawn from the listing's layout.
      page.program.splice(i, 1);
      page.parseUserMacros();
      page.renderAsmOutput();
      fresh.program.splice(i, 1);
      fresh.parseUserMacros();
    } else {
      page.updateProgramBlock(i, field, value);
      fresh.updateProgramBlock(i, field, value);
    }
    const what = `edit ${n}: block ${i} ${field} = ${JSON.stringify(value)}`;
    // Views hidden during the edit are drawn when their tab is shown.
    page.setOutputMode('both');
    page.setOutputMode('disasm');

    fresh.renderAsmOutput();
    assert.equal(page.asmDisplayText, fresh.asmDisplayText, `${what}: listing text`);
    // Block ids differ between the pages: the ranges are compared by program position.
    const ranges = (p) => JSON.stringify(p.program.map((b) => p.asmBlockRanges[b.id] || null));
    assert.equal(ranges(page), ranges(fresh), `${what}: block ranges`);
    assertWindow($('asm-output'), fresh.asmDisplayText.split('\n').map((l) => fresh.syntaxHighlightAsmLine(l)), `${what}: listing rows`);

    const layout = fresh.getBuildLayout();
    const stub = fresh._getGeneratedBasicStubSection();
    const monitor = fresh._buildMonitorText(layout, stub).split('\n');
    assertWindow($('monitor-output'), monitor.map((r) => fresh.escapeHtmlAttribute(r)), `${what}: monitor rows`);
    const origin = fresh._getDisassemblyCodeOrigin();
    assertWindow($('disasm-output'), fresh._buildDisasmHTML(origin === null ? undefined : origin, stub).split('\n'), `${what}: disassembly rows`);

    const usage = fresh.getMemoryUsage(layout);
    assert.equal($('memory-map').innerHTML, normal($('memory-map'), fresh.buildMemoryMapMarkup(usage)), `${what}: memory map`);
    assert.equal($('memory-strip').innerHTML, normal($('memory-strip'), fresh.buildMemoryStripMarkup(usage)), `${what}: memory strip`);
    assert.equal(shown($('memory-overlap-badge')).includes(String(usage.overlaps.length)), usage.overlaps.length > 0, `${what}: overlap badge`);
  }
  // Copying the disassembly takes every row, also of a view that only draws some; an emptied
  // program leaves nothing of the old rows behind.
  const origin = page._getDisassemblyCodeOrigin();
  const holder = doc.createElement('div');
  holder.innerHTML = page._buildDisasmHTML(origin === null ? undefined : origin, page._getGeneratedBasicStubSection());
  assert.equal(page._getDisasmSourceText(false), holder.textContent);
  page.program = [];
  page.renderAsmOutput();
  assert.equal(page._getDisasmSourceText(false), '; Disassembly will appear here');
});
