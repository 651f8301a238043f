// A build takes over what it can from the build before it (the layout's lines, the label map), so
// a program changed in place between builds must build to what a fresh copy of it builds to.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { assemble } from '../../../page/core/asm/assemble.js';
import { B } from './core-program.mjs';
import { seeded } from '../seeded.mjs';

const NAMES = ['a', 'b', 'c', 'd'];

// Blocks a program is made of: labels and the instructions and data that use them.
const BLOCKS = [
  (r) => B.label(r.pick(NAMES)),
  (r) => B.ins('LDA', `#$${r.int(256).toString(16)}`),
  (r) => B.ins('JMP', r.pick(NAMES)),
  (r) => B.ins('BNE', r.pick(NAMES)),
  (r) => B.ins('LDX', `#<${r.pick(NAMES)}`),
  (r) => B.ins('STA', `${r.pick(NAMES)}+${r.int(4)}`),
  (r) => B.make('CONST', { constName: 'k', rawOperand: `${r.pick(NAMES)}+1` }),
  (r) => B.ins('LDY', '#<k'),
  (r) => B.anon(r.pick(['-', '+'])),
  (r) => B.ins('BEQ', r.pick(['-', '+'])),
  (r) => B.make('BYTE', { rawOperand: `$${r.int(256).toString(16)},2` }),
  (r) => B.org(r.pick(['C000', 'C100', '2000'])),
  // the same operand text read in another base, and a one-byte instruction beside a one-byte BYTE
  (r) => B.raw('LDA', 'absolute', '1000', r.pick(['hex', 'dec'])),
  () => B.ins('RTS'),
  () => B.make('BYTE', { rawOperand: '$ea' }),
];

// A block turned into another of the same size, in place (the same object, its fields replaced).
const ONE_BYTE = [() => B.ins('RTS'), () => B.make('BYTE', { rawOperand: '$ea' })];
const isOneByte = (x) => x.mnemonic === 'RTS' || x.isByteMacro === true;
function retype(b) {
  const other = ONE_BYTE[b.mnemonic === 'RTS' ? 1 : 0]();
  for (const key of Object.keys(b)) delete b[key];
  Object.assign(b, other);
}
const newBlock = (r) => r.pick(BLOCKS)(r);

// Changes made to the program in place: its blocks' fields, and blocks put in or taken out.
const EDITS = [
  (p, r) => { const b = p.find((x) => x.isLabel); if (b) b.labelName = r.pick(NAMES); },
  (p, r) => { const b = p.find((x) => x.mnemonic === 'JMP'); if (b) b.rawOperand = b.operand = r.pick(NAMES); },
  (p, r) => { const b = p.find((x) => x.isOrgMacro); if (b) b.orgAddress = r.pick(['C000', 'C080', '1000']); },
  (p, r) => { const b = p.find((x) => x.isConstMacro); if (b) b.rawOperand = `${r.pick(NAMES)}-${r.int(3)}`; },
  (p, r) => { p.splice(1 + r.int(p.length), 0, newBlock(r)); },
  (p, r) => { if (p.length > 2) p.splice(1 + r.int(p.length - 1), 1); },
  (p, r) => { const i = 1 + r.int(p.length - 1); if (i < p.length) p[i] = newBlock(r); },
  (p) => { const b = p.find((x) => x.addressingMode === 'absolute' && x.rawOperand === '1000'); if (b) b.base = b.base === 'hex' ? 'dec' : 'hex'; },
  (p) => { const b = p.find(isOneByte); if (b) retype(b); },
];

const outcome = (r) => ({
  ok: r.ok, error: r.error, bytes: r.ok ? Array.from(r.bytes) : null, labels: r.labels && { ...r.labels },
  lines: r.layout && r.layout.lines.map((l) => [l.address, l.size, !!l.conditionallySkipped]),
});

test('a program changed in place between builds builds to what a fresh copy of it builds to', () => {
  const seed = 20261215;
  const random = seeded(seed);
  for (let program = 0; program < 40; program++) {
    const blocks = [B.org('C000'), ...Array.from({ length: 6 + random.int(20) }, () => newBlock(random))];
    for (let step = 0; step < 12; step++) {
      for (const run of [false, true]) {
        const options = { run };
        assert.deepEqual(outcome(assemble(blocks, options)), outcome(assemble(JSON.parse(JSON.stringify(blocks)), options)),
          `seed ${seed}, program ${program}, step ${step}${run ? ', runnable' : ''}`);
      }
      random.pick(EDITS)(blocks, random);
    }
  }
});

test('a branch on a label placed before reads its address also where the lines before it are taken over', () => {
  // a label at address 0 does not hold; one at any other address does
  for (const [org, kept] of [['0000', [0xCA, 0x60]], ['C000', [0xE8, 0x60]]]) {
    const blocks = [B.org(org), B.label('a'), B.make('IF', { ifCondition: 'a', rawOperand: 'a' }), B.ins('INX'),
      B.make('ELSE'), B.ins('DEX'), B.make('ENDIF'), B.ins('NOP')];
    assemble(blocks);
    // changed after the branch: the lines up to there are the build's before
    blocks[7] = B.ins('RTS');
    assert.deepEqual(outcome(assemble(blocks)), outcome(assemble(JSON.parse(JSON.stringify(blocks)))), org);
    assert.deepEqual(Array.from(assemble(blocks).bytes).slice(2), kept, org);
  }
});
