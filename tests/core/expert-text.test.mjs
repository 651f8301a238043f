// The expert text line writer and reader on their edge cases.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { core, make, ins, org, label, plain } from './expert-support.mjs';

const line = (b) => core._blockToExpertSourceLine(b);
const read = (text) => plain(core.parseExpertText(text));
const kind = (b) => core._blockKindFlag(b) || b.mnemonic;

test('writer: one line per kind, with the fields and defaults that decide it', () => {
  const cases = [
    [org('0801'), '* = $0801'], [org(''), '* = $0801'],
    [make('BYTE', { rawOperand: '<msg,>msg', base: 'dec' }), '.byte <msg, >msg'],
    [make('BYTE', { rawOperand: '', base: 'dec' }), ''],
    [make('WORD', { rawOperand: '4096,8192,1,2,3', base: 'dec' }), '.word 4096, 8192, 1, 2\n.word 3'],
    // A value that is no byte or word keeps its text or digits (never $0000 or a cut-off value), so
    // the text read back fails on it as the block does.
    [make('WORD', { rawOperand: 'oops', base: 'dec' }), '.word oops'],
    [make('WORD', { rawOperand: '10000,1', base: 'hex' }), '.word $10000, $0001'],
    [make('BYTE', { rawOperand: '101,FF', base: 'hex' }), '.byte $101, $FF'],
    [make('BYTE', { rawOperand: '-1,300', base: 'dec' }), '.byte -1, 300'],
    [make('DATA', { dataAddress: 'C000', rawOperand: '10,20', base: 'dec' }), '.data $C000, 10, 20'],
    [make('DATA', { dataAddress: 'C000', rawOperand: '0A,14', base: 'hex' }), '.data $C000, $0A, $14'],
    [make('STRING', { stringAddress: 'C000', rawOperand: 'HELLO', charOffset: '80', textCharset: 'lower', macroLabel: 'msg' }),
      '.string $C000, "HELLO", 80, lower :msg'],
    [make('STRING', { stringAddress: 'msg_buf', rawOperand: 'HI', charOffset: '00' }), '.string msg_buf, "HI"'],
    [make('ALIGN', { rawOperand: '40', base: 'hex' }), '.align $40'], [make('ALIGN', { rawOperand: '64', base: 'dec' }), '.align 64'],
    [make('INCBIN', { incBinFileName: 'a.bin', incBinAddress: '$C000' }), '.incbin "a.bin", $C000'],
    [make('INCBIN', { incBinFileName: 'a.bin', incBinAddress: '*' }), '.incbin "a.bin"'],
    [make('INCBIN', { incBinFileName: 'a.bin', incBinAddress: 'C000' }), '.incbin "a.bin", $C000'],
    [make('INCBIN', {}), '.incbin "data.bin", $C000'],
    [make('INCLUDE', { includeFile: '/x/lib.asm', includeFileName: 'other' }), '.include "lib.asm"'],
    [make('INCLUDE', { includeFile: '/x/lib.json', includeFileName: 'lib' }), '.include "lib"'],
    [Object.assign(core._importMakeAnonymousLabel('+')), '-'],
    [make('COMMENT', { rawOperand: '' }), '; '],
    [make('IF_A', { rawOperand: '', operand: '' }), '.if A == #$00'],
    [make('INVOKE', { invokeMacroName: 'm', invokeArgs: '1, 2', invokeSyntax: ':' }), ':m(1, 2)'],
    [make('INVOKE', { invokeMacroName: 'm', invokeArgs: '1, 2', invokeSyntax: 'call' }), '.call m(1, 2)'],
    [make('MEMSET', { base: 'hex', memsetValue: '#$20', memsetDst: '0400', memsetSize: '1000' }), '.memset addr=$0400, value=$20, size=$1000'],
    [make('MAP_COPY16X16', { map16Src: '3000', map16ColorDst: 'DA00', map16ColorSrc: '' }), '.map_copy16x16 $3000, 12, 4, $0400, $3100, $DA00'],
    [make('CONST', { constName: 'N', rawOperand: '$10', base: 'dec' }), '.const N = 10'],
    [make('VAR', { varName: 'v', varSize: 1 }), '.var v'],
    [make('SET_BORDER', { colorValue: '#$0e' }), '.set_border $0E'],
    [Object.assign(ins('LDA', 'immediate', '01'), { inlineComment: '  load  ' }), '    LDA #$01 ; load'],
  ];
  for (const [block, text] of cases) assert.equal(line(block), text, JSON.stringify(plain(block)));
});

test('a BYTE block of 20 values is three lines that read back as three blocks, the comment on the last', () => {
  const b = Object.assign(make('BYTE', { rawOperand: Array.from({ length: 20 }, (_, i) => i).join(','), base: 'dec' }),
    { inlineComment: 'table' });
  const text = line(b);
  assert.deepEqual(text.split('\n').map((l) => l.split(', ').length), [8, 8, 4]);
  const back = read(text);
  assert.deepEqual(back.map((x) => [kind(x), x._srcLine, x.inlineComment ?? '']),
    [['isByteMacro', 0, ''], ['isByteMacro', 1, ''], ['isByteMacro', 2, 'table']]);
});

test('the emptiness test: no ORG, or nothing but inert blocks', () => {
  const empty = (list) => core._expertBlocksAreEmpty(list);
  assert.equal(empty([org('0801'), core._xpMake('BLANK', 'isBlankLine')]), true);
  assert.equal(empty([org('0801'), label('x')]), false);
  assert.equal(empty([label('x'), ins('NOP')]), true);
});

test('reader: line forms and the fields they give', () => {
  const cases = [
    ['', [['isBlankLine']]], ['\n', [['isBlankLine'], ['isBlankLine']]],
    ['* = 2049', [['isOrgMacro', 'orgAddress', '0801']]], ['* = $c000 "title"', [['isOrgMacro', 'orgAddress', 'C000']]],
    ['* = 70000', [['isOrgMacro', 'orgAddress', '11170']]],
    ['.include "lib"', [['isIncludeMacro', 'includeFile', 'lib.json']]],
    ['.include "lib.asm", $c000', [['isIncludeMacro', 'includeAddress', 'C000']]],
    ['.include', [['isIncludeMacro', 'validationError', 'INCLUDE macro needs a file to include.']]],
    ['.incbin nonsense', [['isIncBinMacro', 'validationError', 'INCBIN macro needs a file to include.']]],
    ['.text 0, 0, "HI", lower', [['isTextMacro', 'textCharset', 'lower'], ['isTextMacro', 'charOffset', '00']]],
    ['.text 0, 0, "HI", 80', [['isTextMacro', 'textCharset', 'upper'], ['isTextMacro', 'charOffset', '80']]],
    ['.string msg_buf, "HI" :m', [['isStringMacro', 'stringAddress', 'msg_buf'], ['isStringMacro', 'macroLabel', 'm']]],
    ['.string $c000, "HI"', [['isStringMacro', 'stringAddress', '$C000']]],
    ['.petscii $c000, "HI"', [['isPetsciiMacro', 'petsciiAddress', 'C000']]],
    ['.foo 1, 2', [['isComment', 'validationError', 'Unknown directive: .foo']]],
    ['.org $1000', [['isComment', 'validationError', 'Unknown directive: .org']]],
    ['.foo', [['isLabel', 'labelName', 'foo']]],
    ['JMP ($0314)', [['JMP', 'addressingMode', 'indirect']]], ['LDA ($FB,X)', [['LDA', 'addressingMode', 'indirectX']]],
    ['myMacro(1, 2)', [['isMacroInvoke', 'invokeSyntax', ':'], ['isMacroInvoke', 'invokeArgs', '1, 2']]],
    [': myMacro 1, 2', [['isMacroInvoke', 'invokeMacroName', 'myMacro'], ['isMacroInvoke', 'invokeArgs', '1, 2']]],
    ['.call myMacro(1)', [['isMacroInvoke', 'invokeSyntax', 'call']]],
    ['.while A != #$00', [['isRuntimeWhileMacro', 'base', 'hex'], ['isRuntimeWhileMacro', 'runtimeIfOp', '!=']]],
    ['.while X < 10', [['isRuntimeWhileMacro', 'base', 'dec'], ['isRuntimeWhileMacro', 'mnemonic', 'WHILE_X']]],
    ['.until_y = %101', [['isRuntimeUntilMacro', 'mnemonic', 'UNTIL_Y'], ['isRuntimeUntilMacro', 'runtimeIfOp', '=='],
      ['isRuntimeUntilMacro', 'base', 'bin'], ['isRuntimeUntilMacro', 'repeatStartLabel', '']]],
    ['delay 5', [['isDelayMacro', 'delayFrames', '5']]], ['wait 5', [['isDelayMacro', 'delayFrames', '5']]],
    ['; region Main', [['isComment', 'rawOperand', 'region Main']]],
    ['.loop x, 10, l', [['isLoopMacro', 'loopCount', '0A']]], ['.loop X, $10, l', [['isLoopMacro', 'loopCount', '10']]],
    ['.macro m a, b {', [['isMacroDefStart', 'macroParams', 'a, b']]], ['}', [['isMacroDefEnd']]],
  ];
  for (const [text, expected] of cases) {
    const blocks = read(text);
    const lines = text.split('\n').length;
    assert.equal(blocks.length, lines, text);
    expected.forEach(([k, field, value], i) => {
      const b = blocks[lines > 1 ? i : 0];
      assert.equal(kind(b), k, text);
      if (field) assert.equal(String(b[field]), value, `${text}: ${field}`);
    });
  }
});

test('reader: comments fold into a lone block and source lines count every line', () => {
  const blocks = read('LDA #$01 ; load\nloop: LDA #$01 ; again\n.endw\n; note\n.endw ; stray');
  assert.deepEqual(blocks.map((b) => [kind(b), b._srcLine, b.inlineComment ?? (b.isComment ? b.rawOperand : '')]), [
    ['LDA', 0, 'load'], ['isLabel', 1, ''], ['LDA', 1, ''], ['isComment', 1, 'again'], ['isComment', 3, 'note'],
    ['isComment', 4, 'stray'],
  ]);
  // The same text with carriage returns reads the same.
  const crlf = read('LDA #$01 ; load\r\nloop: LDA #$01 ; again\r\n.endw\r\n; note\r\n.endw ; stray');
  assert.deepEqual(crlf.map((b) => [kind(b), b._srcLine, b.rawOperand]), blocks.map((b) => [kind(b), b._srcLine, b.rawOperand]));
});

test('reader: a runtime IF owns the next ELSE and ENDIF even after a conditional IF', () => {
  const blocks = read('.if A == #$01\n.if DEBUG\n.endif\n.endif');
  assert.deepEqual(blocks.map(kind), ['isRuntimeIfMacro', 'isIfMacro', 'isRuntimeEndIfMacro', 'isEndIfMacro']);
  assert.equal(blocks[2].runtimeIfEndLabel, blocks[0].runtimeIfEndLabel);
  assert.equal(blocks[0].runtimeIfEndLabel, `_if_end_${blocks[0].id.replace(/-/g, '').slice(0, 8)}`);
});

test('the comment split: quotes and escapes hide ";" and "//"', () => {
  const cases = [
    ['lda #1 ; c', 'lda #1 ', 'c', ';'], ['.text 0, 0, "a;b" // c', '.text 0, 0, "a;b" ', 'c', '//'],
    ["lda #';'", "lda #';'", '', ''], ['.print "a\\";b"', '.print "a\\";b"', '', ''], ['.print "open ; x', '.print "open ; x', '', ''],
  ];
  for (const [lineText, code, comment, prefix] of cases) {
    assert.deepEqual(plain(core._splitAsmLineComment(lineText)), { code, commentText: comment, commentPrefix: prefix }, lineText);
  }
});

test('texts and file names holding quotes, backslashes or ";" read back as written', () => {
  const blocks = [
    make('TEXT', { rawOperand: 'SAY "HI"\\ OK', textX: 1, textY: 2 }), make('PRINT', { rawOperand: '"' }),
    make('INCBIN', { incBinFileName: 'gfx\\a.bin' }), make('STRING', { rawOperand: 'A;B // C', macroLabel: 'm' }),
  ];
  const text = core._expertTextOfBlocks(blocks);
  assert.equal(text.split('\n')[0], '.text 1, 2, "SAY \\"HI\\"\\\\ OK"');
  const back = read(text);
  assert.deepEqual(back.map(kind), blocks.map(kind));
  assert.deepEqual(back.map((b) => b.rawOperand || b.incBinFileName), ['SAY "HI"\\ OK', '"', 'gfx\\a.bin', 'A;B // C']);
  assert.ok(back.every((b) => !b.validationError || b.isIncBinMacro));
});

test('an address item of a name plus a number reads back', () => {
  const b = make('STRING', { stringAddress: 'buf+1', rawOperand: 'HI' });
  const back = read(core._blockToExpertLine(b));
  assert.equal(kind(back[0]), 'isStringMacro');
  assert.equal(back[0].stringAddress, 'buf+1');
});
