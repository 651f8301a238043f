// The curve table generator: the .byte text and demo assembled (our assembler, and 64tass for the tables), the
// raw table file both ways and the tagged insert that replaces the previous one.
import test from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import * as core from '../../page/core/index.js';
import { modelState } from '../../page/model/blocks.js';
import {
  _CG_STATE, _cgExportDemoAsm, _cgFormatBytes, _cgGenerateSamples, _cgInsertTagged, _cgLoadBinBytes,
  _cgSamplesToBin, _cgSuggestLabel,
} from '../../page/sound/curves.js';
import { assembleText, tass } from './asm-tools.mjs';

const DEFAULTS = JSON.stringify(_CG_STATE);
const have64tass = spawnSync('sh', ['-c', 'command -v 64tass']).status === 0;

function setup(fields = {}) {
  Object.assign(_CG_STATE, JSON.parse(DEFAULTS), fields);
  return _cgGenerateSamples();
}

test('16-bit tables, the raw file and loading it back', () => {
  const values = setup({ bits: 16, curve: 'linear', start: 0, end: 320, count: 8 });
  assert.deepEqual(values, [0, 40, 80, 120, 160, 200, 240, 280]);
  const text = _cgFormatBytes(false);
  assert.match(text, /^sinusTable_lo:\n {4}\.byte \$00, \$28, \$50, \$78, \$A0, \$C8, \$F0, \$18$/m);
  assert.match(text, /^sinusTable_hi:\n {4}\.byte \$00, \$00, \$00, \$00, \$00, \$00, \$00, \$01$/m);
  assert.deepEqual(Array.from(_cgSamplesToBin()), [0, 40, 80, 120, 160, 200, 240, 24, 0, 0, 0, 0, 0, 0, 0, 1]);
  _cgLoadBinBytes(new Uint8Array([1, 2, 3, 4, 5]));
  assert.deepEqual(_CG_STATE.samples, [1 + 256 * 3, 2 + 256 * 4]);
  setup({ bits: 8 });
  _cgLoadBinBytes(new Uint8Array([9, 8, 7]));
  assert.deepEqual(_CG_STATE.samples, [9, 8, 7]);
  assert.equal(_CG_STATE.count, 3);
});

const assemble = (text) => assembleText(core, text);

test('the table text with its reader assembles alike in our assembler and 64tass', { skip: !have64tass && 'no 64tass' }, () => {
  for (const fields of [{ emitReader: true, spriteNum: 3 }, { bits: 16, end: 320, emitReader: true, spriteNum: 5, base: 'dec', perLine: 8 }]) {
    setup(fields);
    const text = '* = $C000\n' + _cgFormatBytes(false);
    assert.deepEqual(assemble(text), tass(text), JSON.stringify(fields));
  }
  setup({ bits: 16, end: 320, emitReader: true, spriteNum: 5 });
  const text = _cgFormatBytes(false);
  assert.match(text, /^ {4}ora #%00100000 {3}; set sprite 5 MSB$/m);
  assert.match(text, /^ {4}and #%11011111 {3}; clear sprite 5 MSB$/m);
  assert.match(text, /^ {4}sta \$D00A {11}; sprite 5 X low byte$/m);
});

test('the demo program assembles; 100 entries step X by $033B and wrap at #$64', () => {
  setup({ count: 100 });
  const demo = _cgExportDemoAsm();
  assert.match(demo, /^ {4}adc #\$3B$/m);
  assert.match(demo, /^ {4}adc #\$03$/m);
  assert.match(demo, /^ {4}cmp #\$64$/m);
  const prg = assemble(demo);
  assert.ok(prg.length > 100);
  setup({ bits: 16, end: 320, count: 600 });
  const demo16 = _cgExportDemoAsm();
  assert.match(demo16, /NOTE: table has 600 entries; the demo loops over the first 256\./);
  assert.match(demo16, /^sinusTable_demo_y:$/m);
  assert.ok(assemble(demo16).length > 1200);
});

test('inserting twice keeps only the second insert; the demo replaces a table', () => {
  const saved = modelState.program;
  modelState.program = core.parseExpertText('    lda #$01');
  try {
    setup({ count: 4 });
    assert.ok(_cgInsertTagged(_cgFormatBytes(false)) > 0);
    const first = modelState.program.length;
    assert.ok(_cgInsertTagged(_cgFormatBytes(false)) > 0);
    assert.equal(modelState.program.length, first);
    _cgInsertTagged(_cgExportDemoAsm());
    const tagged = modelState.program.filter((b) => b._cgSource === 'curve-editor');
    assert.ok(tagged.some((b) => /demo/.test(JSON.stringify(b))));
    assert.equal(modelState.program.filter((b) => !b._cgSource).length, 1, 'the user\'s own block stays');
    assert.equal(_cgInsertTagged('   '), 0);
  } finally {
    modelState.program = saved;
  }
});

test('the label follows the curve until the user types one', () => {
  setup();
  _cgSuggestLabel('easeOutCubic');
  assert.equal(_CG_STATE.label, 'easeOutTable');
  _cgSuggestLabel('easeInBounce');
  assert.equal(_CG_STATE.label, 'table');
  _CG_STATE.label = 'myWave';
  _cgSuggestLabel('sine');
  assert.equal(_CG_STATE.label, 'myWave');
});
