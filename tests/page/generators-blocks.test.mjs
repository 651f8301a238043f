// Run-time structures built in block mode from palette items, linked as they are inserted,
// assembled by the core's assembler and run in the simulator.
import test from 'node:test';
import assert from 'node:assert/strict';
import { assembleProgramToPrg, createBlockForPaletteItem, findPaletteItem, linkRuntimeStructureOnInsert } from '../../page/core/index.js';
import { simulate, simSkip } from './generators-support.mjs';
import { useProgram } from '../core/asm/core-program.mjs';

function item(mnemonic, opts = {}, fields = {}) {
  return Object.assign(createBlockForPaletteItem(findPaletteItem(mnemonic), opts), fields);
}

// Inserts palette blocks one after the other, linking closing blocks as the editor does.
function buildProgram(records, link = true) {
  const program = [];
  for (const r of records) {
    if (link) linkRuntimeStructureOnInsert(program, program.length, r);
    program.push(r);
  }
  return program;
}

function assembleBlocks(records, link) {
  useProgram(buildProgram(records, link));
  const r = assembleProgramToPrg();
  return r.bytes ? { ...r, bytes: Array.from(r.bytes) } : r;
}

const STRUCTURES = () => [
  item('ORG', {}, { orgAddress: 'C000' }),
  item('LDA', { mode: 'immediate', input: '05' }),
  item('IF_A', {}, { rawOperand: '#$05', operand: '#$05', runtimeIfOp: '==' }),
  item('INC', { mode: 'absolute', input: 'C100' }),
  item('ELSE'),
  item('INC', { mode: 'absolute', input: 'C101' }),
  item('ENDIF'),
  item('LDX', { mode: 'immediate', input: '00' }),
  item('WHILE_X', {}, { rawOperand: '#$03', operand: '#$03', runtimeIfOp: '<' }),
  item('INX'),
  item('INC', { mode: 'absolute', input: 'C102' }),
  item('ENDW'),
  item('LDY', { mode: 'immediate', input: '00' }),
  item('REPEAT'),
  item('INY'),
  item('INC', { mode: 'absolute', input: 'C103' }),
  item('UNTIL_Y', {}, { rawOperand: '#$04', operand: '#$04', runtimeIfOp: '==' }),
  item('END'),
];

test('palette structures without linking do not assemble', () => {
  const r = assembleBlocks(STRUCTURES(), false);
  assert.equal(r.ok, false);
  const texts = r.errors.map((e) => e.text).join('\n');
  for (const message of ['IF: missing matching .endif block.', 'ENDW: no matching .while.', 'UNTIL: no matching .repeat block.']) {
    assert.ok(texts.includes(message), `${message} in\n${texts}`);
  }
});

test('palette structures linked on insertion assemble and run', { skip: simSkip }, () => {
  const r = assembleBlocks(STRUCTURES(), true);
  assert.equal(r.ok, true, JSON.stringify(r.errors));
  assert.deepEqual(r.bytes.slice(0, 2), [0x00, 0xC0]);
  const run = simulate({ start: 0xC000, bytes: r.bytes.slice(2) }, { dumps: [[0xC100, 4]] });
  assert.equal(run.reason, 'rts');
  assert.deepEqual(run.dumps[0], [1, 0, 3, 4]);
});
