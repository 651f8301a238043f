// The kind table drives both passes: for every kind, the size the layout gives a line equals
// the number of bytes the code pass emits for it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { B, core as page, useProgram } from './core-program.mjs';

test('every kind flag has one row; every size is a number or a function, every generator a function or none', () => {
  const rows = page.ASM_KIND_TABLE;
  const flags = rows.map((r) => r.flag);
  assert.equal(new Set(flags).size, flags.length, 'one row per flag');
  const expanded = ['isMacroInvoke'];
  assert.deepEqual(page.BLOCK_KIND_FLAGS.filter((f) => !flags.includes(f) && !expanded.includes(f)), []);
  for (const r of rows) {
    assert.ok(typeof r.size === 'number' || typeof r.size === 'function', r.flag);
    assert.ok(r.generator === null || typeof r.generator === 'function', r.flag);
  }
});

function variants() {
  const m = (mn, fields) => B.make(mn, fields);
  const v = [];
  for (const item of page.getAllPaletteItems()) {
    if (['INVOKE', 'MACRO', 'ENDM', 'ORG', 'INCLUDE', 'INCBIN', 'SID', 'NEXT', 'ENDF', 'ENDW', 'REPEAT'].includes(item.mnemonic)) continue;
    if (item.runtimeIfReg) continue;
    if (page.opcodeMap[item.mnemonic]) continue;
    v.push(m(item.mnemonic));
  }
  v.push(
    m('TEXT', { rawOperand: 'AB' }), m('TEXT', { rawOperand: '' }), m('FILL', { rawOperand: '3,$FF' }),
    m('FILL', { rawOperand: 'i-i+3,i*2' }), m('ALIGN', { rawOperand: '7', base: 'dec' }), m('WORD', { rawOperand: '1,2,3' }),
    m('MEMCPY', { memcpySize: '300' }), m('MEMSET', { memsetSize: '$12C' }), m('PRINT_HEX', { printReg: 'X', rawOperand: 'X' }),
    m('PUSH', { pushRegs: 'AXY' }), m('PULL', { pullRegs: 'YX' }), m('MAP_COPY', { mapCopyCombined: true }),
    m('SCORE_BCD', { scoreDigits: 6 }), m('LOADFILE', { loadFileAddress: 'C000' }), m('PRINT', { rawOperand: '' }),
    m('CHARSET', { charsetMode: 'upper' }), m('TEXT', { rawOperand: 'HI', textX: 1, textY: 1 }),
  );
  return v;
}

test('for every kind the layout size equals the emitted bytes', () => {
  const loop = B.make('LOOP', { loopLabel: 'l1' });
  const next = B.make('NEXT', { nextLabel: 'l1' });
  const forB = B.make('FOR', { loopLabel: 'f1' });
  const endf = B.make('ENDF', { nextLabel: 'f1' });
  const ifB = B.make('IF_A');
  const elseB = { ...B.make('COMMENT'), isComment: false, isRuntimeElseMacro: true, mnemonic: 'ELSE',
    runtimeIfElseLabel: ifB.runtimeIfElseLabel, runtimeIfEndLabel: ifB.runtimeIfEndLabel, validationError: '' };
  const endB = { ...elseB, isRuntimeElseMacro: false, isRuntimeEndIfMacro: true, mnemonic: 'ENDIF', hasElse: true };
  const ifX = B.make('IF_X', { rawOperand: 'counter', runtimeIfOp: '<=' });
  const endX = { ...endB, id: page._newUuid(), runtimeIfElseLabel: ifX.runtimeIfElseLabel, runtimeIfEndLabel: ifX.runtimeIfEndLabel, hasElse: false };
  const whileB = B.make('WHILE_X', { runtimeIfOp: '>' });
  const endw = Object.assign(B.make('ENDW'), { whileStartLabel: whileB.whileStartLabel, whileEndLabel: whileB.whileEndLabel });
  const repeat = B.make('REPEAT');
  const until = Object.assign(B.make('UNTIL_Y'), { repeatStartLabel: repeat.repeatStartLabel });
  const support = [B.org('1001'), B.label('my_irq'), B.make('VAR', { varName: 'counter' }), loop, next, forB, endf,
    ifB, elseB, endB, ifX, B.ins('NOP'), endX, whileB, endw, repeat, until];
  const list = support.concat(variants()).map((b) => Object.assign(b, { validationError: page.getBlockCheckError(b) }));
  useProgram(list);
  const layout = page.getProgramLayout();
  const labels = page.buildLabelMap(layout);
  const seen = new Set();
  let emitted = 0;
  for (const line of layout.lines) {
    const b = line.block;
    if (b.isOrgMacro) continue;
    const r = page.compileLineBytes(line, labels);
    const what = `${b.mnemonic} ${JSON.stringify(b.rawOperand ?? '')} at $${line.address.toString(16)}`;
    assert.equal(r.error, undefined, what);
    assert.equal(r.bytes.length, line.size, what);
    emitted += r.bytes.length;
    const row = page.asmKindOf(b);
    if (row) seen.add(row.flag);
  }
  assert.ok(emitted > 1000);
  const missing = page.ASM_KIND_TABLE.map((r) => r.flag).filter((f) => !seen.has(f));
  assert.deepEqual(missing, ['isAnonymousLabel', 'isBlankLine', 'isIncludeMacro', 'isOrgMacro', 'isMacroDefStart',
    'isMacroDefEnd', 'isIncBinMacro', 'isSidMacro'], 'kinds not walked here are covered by the layout and PRG tests');
});

test('programs of every kind with odd field values: no exception, and every emitted line matches its size', () => {
  let seed = 12345;
  const rnd = () => { seed = (seed * 1103515245 + 12345) & 0x7fffffff; return seed / 0x7fffffff; };
  const pick = (a) => a[Math.floor(rnd() * a.length)];
  const odd = ['', '0', '255', '256', '-1', '$FFFF', '$10000', 'abc', 'zz!', '#', '%', '1,2', 'label', '{p}', '99999',
    'FF', '7', 'X', '<lab', 'i*2', '0,0', '3,i'];
  const items = page.getAllPaletteItems();
  const fixed = ['id', 'mnemonic', 'category', 'description', 'addressingMode', 'collapsed', 'validationError'];
  for (let round = 0; round < 150; round++) {
    const list = [B.org(pick(['0801', 'C000', '1000']))];
    for (let k = 0; k < 20; k++) {
      const item = pick(items);
      const b = page.createBlockForPaletteItem(item, { input: pick(odd), mode: pick(item.modes), base: pick(['hex', 'dec', 'bin']) });
      for (const key of Object.keys(b)) if (!fixed.includes(key) && !key.startsWith('is') && rnd() < 0.4) b[key] = pick(odd);
      b.validationError = '';
      list.push(b);
    }
    useProgram(list);
    const layout = page.getProgramLayout();
    const labels = page.buildLabelMap(layout);
    for (const line of layout.lines) {
      if (line.block.isOrgMacro || line.block.isIncludeMacro) continue;
      const r = page.compileLineBytes(line, labels);
      if (r.ok) assert.equal(r.bytes.length, line.size, `round ${round}: ${JSON.stringify(line.block)}`);
    }
    page.assemble(list);
    page.assemble(list, { run: true });
  }
});
