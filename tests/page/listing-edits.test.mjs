// The listing after edits: a refresh makes anew only the lines of blocks whose fields or address
// changed, so after random edits (operands, inserted and deleted blocks, renamed labels, a moved
// origin, the UI language) of a 600-block program the listing and its block ranges must equal a
// full build of the same blocks in a second page (the page's modules in a worker of their own,
// the blocks copied, so nothing of the first page's listing is carried over).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Worker, isMainThread, parentPort } from 'node:worker_threads';
import { installDom } from '../support/dom.mjs';
import '../../page/modules.js';
import * as core from '../../page/core/index.js';
import { renderAsmOutput } from '../../page/editor/listing.js';
import { asmBlockRanges, asmDisplayText, modelState, program } from '../../page/model/blocks.js';
import { deleteBlock, insertBlock, updateProgramBlock } from '../../page/model/editing.js';
import { parseUserMacros } from '../../page/model/macros.js';
import { blocks, random, workerAnswer } from './asm-tools.mjs';

const EDITS = 150;

const ranges = () => JSON.stringify(program.map((b) => asmBlockRanges.get(b.id) || null));

/** The second page: builds the listing of the blocks it is sent, in the language it is sent. */
function freshPage() {
  installDom({ markup: true });
  parentPort.on('message', ({ text, language }) => {
    core.useLanguageOf(() => language);
    modelState.program = JSON.parse(text);
    parseUserMacros();
    renderAsmOutput();
    parentPort.postMessage({ text: asmDisplayText, ranges: ranges() });
  });
}

function fullBuild(worker, language) {
  return workerAnswer(worker, { text: JSON.stringify(program), language });
}

if (!isMainThread) freshPage();
else test(`${EDITS} random edits of a 600-block program: the listing equals a full build`, async () => {
  installDom({ markup: true });
  const B = blocks(core);
  const list = [B.org('0801')];
  for (let n = 0; list.length < 600; n++) {
    list.push(B.label(`l${n}`), B.raw('LDA', 'immediate', '10'), B.raw('STA', 'absolute', `l${n}`),
      B.make('LOOP', { loopLabel: `loop${n}` }), B.make('NEXT', { nextLabel: `loop${n}` }),
      B.make('BYTE', { rawOperand: `<l${n},>l${n},3`, operand: `<l${n},>l${n},3` }),
      B.make('ALIGN', { rawOperand: '10' }), B.anon('-'),
      B.make('COMMENT', { rawOperand: `part ${n}`, operand: `part ${n}` }), B.raw('BNE', 'relative', `l${n}`));
  }
  modelState.program = list.slice(0, 600);
  parseUserMacros();
  let language = 'en';
  core.useLanguageOf(() => language);
  renderAsmOutput();
  const fresh = new Worker(new URL(import.meta.url));
  const rnd = random(52);
  const hex = (digits) => Math.floor(rnd() * 16 ** digits).toString(16).toUpperCase().padStart(digits, '0');
  const at = () => 1 + Math.floor(rnd() * (program.length - 1));
  const find = (test) => { for (;;) { const i = at(); if (test(program[i])) return i; } };
  const edits = [
    ['operand', () => { const i = find((b) => b.mnemonic === 'LDA'); updateProgramBlock(i, 'rawOperand', rnd() < 0.8 ? hex(2) : 'zz!'); }],
    ['target', () => { const i = find((b) => b.mnemonic === 'STA'); updateProgramBlock(i, 'rawOperand', rnd() < 0.5 ? hex(4) : `l${Math.floor(rnd() * 70)}`); }],
    ['bytes', () => { const i = find((b) => b.isByteMacro); updateProgramBlock(i, 'rawOperand', Array.from({ length: 1 + Math.floor(rnd() * 12) }, () => hex(2)).join(',')); }],
    ['insert', () => { insertBlock(at(), rnd() < 0.5 ? B.raw('LDX', 'absolute', hex(4)) : B.make('BYTE', { rawOperand: '1,2,3', operand: '1,2,3' })); }],
    ['delete', () => { deleteBlock(at()); }],
    ['label rename', () => { const i = find((b) => b.isLabel); updateProgramBlock(i, 'labelName', `l${Math.floor(rnd() * 70)}x`); }],
    ['origin', () => { updateProgramBlock(0, 'orgAddress', (0x0801 + Math.floor(rnd() * 0x40)).toString(16).toUpperCase()); }],
    ['language', () => { language = language === 'en' ? 'de' : 'en'; }],
  ];
  try {
    for (let n = 0; n < EDITS; n++) {
      const [what, edit] = edits[Math.floor(rnd() * edits.length)];
      edit();
      renderAsmOutput();
      const full = await fullBuild(fresh, language);
      assert.equal(asmDisplayText, full.text, `edit ${n} (${what}): listing text`);
      assert.equal(ranges(), full.ranges, `edit ${n} (${what}): block ranges`);
    }
  } finally {
    await fresh.terminate();
  }
});
