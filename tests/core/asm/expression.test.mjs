// Numbers, CONST look-up and the expression grammar of page/core/asm/expression.js.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  _evalAsmExpression, _evalAsmExpressionRuleB, evaluateFillExpression, formatAddress,
  asmProgram, getNumberFormatError, getProgramConstNames, parseNumberByBase, resolveProgramConstValue,
} from '../../../page/core/index.js';
import { core, useProgram } from './core-program.mjs';

useProgram([]);
const labels = { lab: 0x1234, screen: 0x07ff, x: 0x1234, y: 2, a: 1000, b: 3, Score: 50, hits: 9 };

test('the grammar evaluates the cases of the assembler', () => {
  const cases = [
    // byte selectors take only the name or parenthesised expression after them
    ['<screen+1', 0x100], ['<(screen+1)', 0], ['>screen', 0x07], ['> screen', 0x07], ['-<screen', -0xff],
    ['$<(screen+1)', 0], ['$>(lab)', 0x12], ['hi($1234)', 0x12], ['lo(-1)', 255], ['hi(-1)', 255],
    ['<$screen', 0xff], ['<round(300.2)', 44],
    // functions and PI
    ['round(sin(PI/2)*127)+128', 255], ['max()', null], ['max(1,5,3)', 5], ['min(4)', 4], ['MIN(4, -2)', -2],
    ['abs(-3)', 3], ['round(2.5)', 3], ['round(-2.5)', -2], ['Cos(0)', 1], ['pi', Math.PI], ['sin(1,2)', null],
    ['round', null], ['LO(5)', null], ['Lo(5)', null], ['PI(1)', null], ['abs()', null],
    // numbers
    ['1/0', null], ['0/0', null], ['7/2', 3.5], ['1.5*2', 3], ['1.', null], ['$FF+%101', 260], ['0x1F', 31],
    ['0X1f', 31], ['0b101', 5], ['0B11', 3], ['0x', null], ['0b', null], ['0b2', null], ['$face', 0xface],
    ['$screen', 0x07ff], ['$1G', null], ['$', null], ['#5', 5], ['', null], ['   ', null], ['#', null], ['##5', null],
    // remainder and binary
    ['10%3', 1], ['a % 101', 1000 % 101], ['a%101', null], ['7 %2', 1], ['7 %10', null], ['-7 % 3', -1],
    ['7 % (2)', 1], ['a%b', 1],
    // shifts and selectors
    ['a<b', null], ['1<<4', 16], ['x>>8', 0x12], ['x<<y', null], ['1<<(2)', null], ['1 >> 1', 0],
    ['1 < 2', null], ['3 > 2', null], ['1<<33', 2], ['-16 >> 2', -4], ['1 <= 2', null],
    // bitwise truncation toward zero into signed 32 bits
    ['5.7 | 0', 5], ['-5.7 | 0', -5], ['$100000000 | 0', 0], ['~0', -1], ['5 & ~1', 4], ['$80000000 | 0', -0x80000000],
    // precedence and associativity
    ['100-10-5', 85], ['96/4/2', 12], ['-2*3', -6], ['2*-3', -6], ['+4', 4], ['--4', 4], ['1+2*3', 7],
    // names
    ['hits*2', 18], ['unknown', null], ['lo+1', null], ['_anonAddrs', null], ['constructor', null],
    // not part of the grammar
    ['2**3', null], ['1 == 1', null], ['1 && 1', null], ['1 ? 2 : 3', null], ['"a"', null], ["'a'", null],
    ['5 6', null], ['(1', null], ['1)', null], ['1,', null], ['()', null], ['!1', null], ['a.b', null],
  ];
  for (const [text, expected] of cases) {
    assert.equal(_evalAsmExpression(text, labels), expected, text);
  }
});

test('label look-up rules A and B differ only in letter case', () => {
  const cases = [
    // labels, reference, rule A, rule B
    [{ Score: 1 }, 'SCORE', 1, null],
    [{ Score: 1 }, 'score', 1, null],
    [{ score: 1 }, 'Score', null, 1],
    [{ SCORE: 1 }, 'Score', null, 1],
    [{ Score: 1 }, 'Score', 1, 1],
  ];
  for (const [map, ref, a, b] of cases) {
    assert.equal(_evalAsmExpression(ref, map), a, `rule A ${ref}`);
    assert.equal(evaluateFillExpression(ref, map), a, `fill ${ref}`);
    assert.equal(_evalAsmExpressionRuleB(ref, map), b, `rule B ${ref}`);
  }
  assert.equal(_evalAsmExpression('lab+1', new Map([['lab', 9]])), 10, 'a Map serves as label map');
});

test('names resolve through variables, then labels, then CONST blocks', () => {
  useProgram([
    { isConstMacro: true, constName: 'Speed', constValue: 7, rawOperand: '9', base: 'hex' },
    { isLabel: true, labelName: 'i' },
  ]);
  try {
    assert.equal(_evalAsmExpression('SPEED*2'), 14);
    assert.equal(_evalAsmExpression('i*2', { i: 99 }, { i: 3, I: 3 }), 6);
    assert.equal(_evalAsmExpression('I+1', {}, { i: 3, I: 3 }), 4);
    assert.equal(_evalAsmExpression('speed', { speed: 1 }), 1);
  } finally {
    useProgram([]);
  }
});

test('a deeply nested text gives no value and raises nothing', () => {
  const deep = '('.repeat(200000) + '1' + ')'.repeat(200000);
  assert.equal(_evalAsmExpression(deep), null);
  assert.equal(_evalAsmExpression('-'.repeat(200000) + '1'), null);
});

test('the grammar agrees with 64tass where both define an operator the same way', () => {
  const exprs = [
    '1+2*3', '(1+2)*3', '1|2^3&4', '1|6&3', '6&3|8^1', '8>>1+1', '1<<4', 'lab>>8', 'lab&$ff', 'lab>>4|1',
    '~5', '-3*-4', '%1010^$0f', '$ff+%101', '10%3', '100-10-5', '2*3%4', 'lab^$ffff', '-lab&$ffff',
    '1+-2', '~0&$ff', '<(lab+1)', '>(lab+$100)', '(lab-4)/16', '96/4/2', '1<<4+1', '$f0&$3c|1',
    '%1100^%1010&%0110', '-16>>2', '(2+3)*(4-1)<<2',
  ];
  const dir = mkdtempSync(path.join(tmpdir(), 'expr-64tass-'));
  const src = ['lab = $1234', ...exprs.map((e) => `.dword (${e}) & $ffffffff`)].join('\n') + '\n';
  writeFileSync(path.join(dir, 'cases.asm'), src);
  const out = path.join(dir, 'cases.bin');
  const run = spawnSync('64tass', ['--nostart', '-q', '-b', '-o', out, path.join(dir, 'cases.asm')], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  const bytes = readFileSync(out);
  rmSync(dir, { recursive: true, force: true });
  exprs.forEach((e, k) => {
    const ours = _evalAsmExpression(e, { lab: 0x1234 });
    assert.notEqual(ours, null, e);
    assert.equal(ours >>> 0, bytes.readUInt32LE(4 * k), e);
  });
});

test('parseNumberByBase reads "$", "%" and "0x" in their radix in every base', () => {
  const cases = [
    ['-12', 'dec', -12], ['-12', 'hex', null], ['#', 'dec', null], ['', 'hex', null], [null, 'hex', null],
    ['$10', 'dec', 16], ['$10', 'bin', 16], ['%101', 'hex', 5], ['%101', 'dec', 5], ['0x1f', 'bin', 31],
    ['101', 'bin', 5], ['101', 'hex', 257], ['101', 'dec', 101], ['101', undefined, 101], ['2', 'bin', null],
    ['$', 'hex', null], ['%', 'bin', null], ['$1G', 'hex', null], ['%12', 'dec', null], ['12ab', 'dec', null],
    [' #$FF ', 'dec', 255], ['#-5', 'dec', -5], ['ff', 'hex', 255], ['-$10', 'hex', null], ['1 0', 'dec', null],
  ];
  for (const [text, base, expected] of cases) {
    assert.equal(parseNumberByBase(text, base), expected, `${text} in ${base}`);
  }
});

test('counts, sizes, macro numbers and addresses', () => {
  useProgram([
    { isConstMacro: true, constName: 'Rows', constValue: 'x', rawOperand: '$19', base: 'dec' },
    { isConstMacro: true, constName: 'ROWS', constValue: 'y', rawOperand: '20', base: 'hex' },
    { isConstMacro: true, constName: 'cols', rawOperand: '28', base: 'dec' },
    { isConstMacro: true, constName: 'cols', rawOperand: '99', base: 'dec' },
    { isConstMacro: true, constName: 'bad', rawOperand: 'zz', base: 'dec' },
  ]);
  try {
    const lab = { count: 4, score: 5, Score2: 6 };
    const cases = [
      ['parseMacroCountOrSize', ['1000'], 1000], ['parseMacroCountOrSize', ['03E8'], 1000],
      ['parseMacroCountOrSize', ['$03E8'], 1000], ['parseMacroCountOrSize', ['1000', null, 'hex'], 4096],
      ['parseMacroCountOrSize', ['%1010'], 10], ['parseMacroCountOrSize', ['count*2', lab], 8],
      ['parseMacroCountOrSize', ['i+1', null, 'dec', { i: 2 }], 3], ['parseMacroCountOrSize', ['#'], null],
      ['parseMacroCountOrSize', ['0x10'], 16], ['parseMacroCountOrSize', ['rows'], 25],
      ['parseMacroNumber', ['10'], 16], ['parseMacroNumber', ['$10'], 16], ['parseMacroNumber', ['10', null, 'dec'], 10],
      ['parseMacroNumber', ['$10', null, 'dec'], 16], ['parseMacroNumber', ['#%11', null, 'dec'], 3],
      ['parseMacroNumber', ['Score', lab], 5], ['parseMacroNumber', ['SCORE2', lab], null],
      ['parseMacroNumber', ['score+1', lab], 6], ['parseMacroNumber', ['cols'], 28], ['parseMacroNumber', [''], null],
      ['parseMacroAddress', ['1000'], 0x1000], ['parseMacroAddress', ['10000'], 10000],
      ['parseMacroAddress', ['1000', null, 'dec'], 1000], ['parseMacroAddress', ['count', lab], 4],
      ['parseMacroAddress', ['cols'], 28], ['parseMacroAddress', ['nothing'], null],
      ['resolveProgramValueWithConst', ['#$10'], 16], ['resolveProgramValueWithConst', ['ABC'], 0xabc],
      ['resolveProgramValueWithConst', ['rows', 'dec'], 25], ['resolveProgramValueWithConst', ['count'], null],
      ['resolveProgramValueWithConst', ['1+1'], null],
      ['resolveProgramNumericValue', ['count+1', lab], 5], ['resolveProgramNumericValue', ['count+1'], null],
      ['resolveProgramNumericValue', ['rows', null, 'dec'], 25], ['resolveProgramNumericValue', ['  '], null],
      ['resolveProgramConstValue', ['  #Rows '], 25], ['resolveProgramConstValue', ['bad'], null],
      ['resolveProgramConstValue', ['#'], null], ['lookupProgramConstValue', ['COLS'], 28],
    ];
    for (const [fn, args, expected] of cases) {
      assert.equal(core[fn](...args), expected, `${fn}(${JSON.stringify(args)})`);
    }
    assert.deepEqual([...getProgramConstNames()], ['Rows', 'ROWS', 'cols', 'bad']);
    asmProgram()[1].constValue = 7;
    assert.equal(resolveProgramConstValue('rows'), 7, 'a stored value wins over an earlier text');
  } finally {
    useProgram([]);
  }
});

test('formatAddress and the number-format message', () => {
  assert.equal(formatAddress(0x801), '$0801');
  assert.equal(formatAddress(0x12345), '$12345');
  assert.equal(formatAddress(0), '$0000');
  assert.equal(getNumberFormatError('bin'), 'In binary mode use only 0 and 1 characters, optionally with a % prefix.');
  assert.match(getNumberFormatError('hex'), /^In hex mode use only 0-9 and A-F characters/);
  assert.match(getNumberFormatError('oct'), /^In decimal mode provide only whole numbers/);
});

test('a constant of a name and a number added or taken away has the value the grammar gives it', () => {
  const map = Object.assign(Object.create(null), { base: 0x1000, Low: 3, i: 7, PI: 5, lo: 9, round: 2, list: [1, 2] });
  const address = 0x0900;
  const texts = ['base + 40', 'base-$10', 'base +\t$fF', 'Low - 5', 'base + 0', 'base + 007', 'i + 1', 'I + 1', 'PI + 1', 'pi - 1',
    'lo + 1', 'round + 1', 'list + 1', 'missing + 1', 'low + 1', 'base + 0x10', 'base\u00a0+ 1', 'base + 1.5', 'base * 2'];
  for (const text of texts) {
    const block = { isConstMacro: true, constName: 'k', rawOperand: text, base: 'dec' };
    const v = _evalAsmExpression(text, map, { i: address, I: address });
    const expected = typeof v === 'number' && isFinite(v) ? (Math.trunc(v) | 0) & 0xFFFF : null;
    assert.equal(core._labelsConstValue(block, address, map), expected, text);
  }
});
