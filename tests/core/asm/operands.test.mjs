// Operand values: display forms, the instruction operand preview, per-kind checks, list readers
// and the text encoders.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  buildOperandPreview, convertByteArray, createBlockForPaletteItem, encodePetsciiMacro,
  encodeTextMacro, findPaletteItem, formatByteMacroPreview, getAllPaletteItems, getBlockCheckError,
  makeDefaultOrgBlock, opcodeMap, parseAddressValue, parseByteMacro, parseFillMacro,
  parsePetsciiCharValue, parseWordMacro, translations, validateWordMacro,
} from '../../../page/core/index.js';
import { B, useProgram } from './core-program.mjs';

const en = translations.en;

test('buildOperandPreview: display forms and errors by mode and base', () => {
  const cases = [
    // mode, raw, base, operand, error key ('' = none)
    ['immediate', '#5', 'hex', '#$05', ''],
    ['immediate', '5', 'dec', '#5', ''],
    ['zeroPage', '5', 'hex', '$05', ''],
    ['zeroPage', '5', 'dec', '5', ''],
    ['zeroPage', '5', 'bin', '5', 'inBinaryModeUseOnly0And1CharactersOption'],
    ['zeroPage', '%101', 'bin', '%00000101', ''],
    ['zeroPage', '101', 'bin', '%00000101', ''],
    ['immediate', '#$1234', 'hex', '#$1234', 'thisModeExpectsAValueBetween0And255'],
    ['immediate', '#(SCREEN_CENTER_Y+1)', 'hex', '#(SCREEN_CENTER_Y+1)', ''],
    ['immediate', '<screen', 'hex', '#<screen', ''],
    ['indirect', 'vector', 'hex', '(vector)', ''],
    ['absoluteX', '$0400,X', 'hex', '$0400,X', 'inHexModeUseOnly09AndAFCharactersOptiona'],
    ['absoluteX', 'screen_ram+$0100', 'hex', 'screen_ram+$0100,X', ''],
    ['indirectY', 'FB', 'hex', '($FB),Y', ''],
    ['indirectX', 'FB', 'hex', '($FB,X)', ''],
    ['absolute', 'D020', 'hex', '$D020', ''],
    ['absolute', '70000', 'dec', '70000', 'absoluteAddressingRequiresAValueBetween0'],
    ['relative', 'loop', 'hex', 'loop', ''],
    ['relative', '*', 'hex', '*', ''],
    ['immediate', '*', 'hex', '#*', ''],
    ['absolute', '-', 'hex', '-', ''],
    ['absolute', '', 'hex', '', 'thisAddressingModeRequiresAnOperand'],
    ['implied', 'junk', 'hex', '', ''],
    ['absolute', '$10', 'dec', '16', ''],
    ['absolute', 'a b', 'dec', 'a b', 'inDecimalModeProvideOnlyWholeNumbersBina'],
    // expressions of the grammar in any mode; a lone number that does not read stays an error
    ['absolute', '$0400+$10', 'hex', '$0400+$10', ''],
    ['absoluteX', '$0400 + 40*2', 'hex', '$0400 + 40*2,X', ''],
    ['indirect', '$0300+$14', 'hex', '($0300+$14)', ''],
    ['indirectY', 'ptr+1', 'dec', '(ptr+1),Y', ''],
    ['absolute', '(5)', 'bin', '(5)', 'inBinaryModeUseOnly0And1CharactersOption'],
    ['absolute', '$0400+', 'hex', '$0400+', 'inHexModeUseOnly09AndAFCharactersOptiona'],
  ];
  for (const [mode, raw, base, operand, key] of cases) {
    const r = buildOperandPreview(mode, raw, base);
    assert.deepEqual([r.operand, r.error], [operand, key ? en[key] : ''], `${mode} ${raw} ${base}`);
  }
  assert.equal(buildOperandPreview('implied', '', 'hex').text, en.noOperand);
});

test('new records carry their creation values', () => {
  useProgram([]);
  const inv = B.make('INVOKE');
  assert.deepEqual([inv.mnemonic, inv.invokeMacroName, inv.validationError], ['INVOKE', '', 'No macros defined yet']);
  const lda = createBlockForPaletteItem(findPaletteItem('LDA'), { input: '#5', base: 'hex' });
  assert.deepEqual([lda.addressingMode, lda.operand, lda.rawOperand], ['immediate', '#$05', '#5']);
  const cls = B.make('CLEAR_SCREEN');
  assert.equal(cls.isWaitKeyMacro, false);
  const ifx = B.make('IF_X');
  const stem = ifx.id.replace(/-/g, '').slice(0, 8);
  assert.deepEqual([ifx.runtimeIfReg, ifx.runtimeIfElseLabel, ifx.operand], ['X', '_if_else_' + stem, '#$00']);
  assert.equal(B.make('LABEL', {}).labelName, 'start');
  assert.equal(createBlockForPaletteItem(findPaletteItem('LABEL'), { input: '9my-loop' }).labelName, 'my_loop');
  assert.equal(B.make('ORG').collapsed, false);
  assert.equal(B.make('INCBIN').validationError, 'INCBIN macro needs a file to include.');
  assert.equal(makeDefaultOrgBlock().orgAddress, '0801');
  assert.match(inv.id, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
});

test('address text, byte, word and fill lists', () => {
  const addr = (t) => parseAddressValue(t);
  assert.deepEqual(['1000', '10000', '49152', '$C000', '0x10', 'FF', 'zz', ''].map(addr),
    [0x1000, 10000, 0xC000, 0xC000, 16, 255, null, null]);
  assert.deepEqual(parseByteMacro('1,,2', 'dec'), [1, 2]);
  assert.deepEqual(parseByteMacro('<screen,>screen', 'bin', { screen: 0x1234 }), [0x34, 0x12]);
  assert.deepEqual(parseWordMacro('$1000,2000', 'dec'), [0x1000, 2000]);
  assert.deepEqual(parseWordMacro('%101,10', 'hex'), [5, 0x10]);
  assert.equal(validateWordMacro('%101,10', 'hex'), '');
  assert.equal(convertByteArray([1, 255, 300], 'bin'), '00000001,11111111');
  const f = parseFillMacro('max(1,2),i*2', 'dec', null, { i: 3, I: 3 });
  assert.deepEqual([f.countExpr, f.count, f.value], ['max(1,2)', 2, 6]);
  assert.equal(parseFillMacro('1,2,3', 'dec'), null);
});

test('per-kind checks', () => {
  useProgram([B.make('CONST', { constName: 'BIG', rawOperand: '300', constValue: 300, base: 'dec' })]);
  const cases = [
    ['BYTE', { rawOperand: '<screen,>screen', base: 'bin' }, ''],
    ['BYTE', { rawOperand: 'screen', base: 'hex' }, 'byteMacroOnlyAcceptsHexBytesSeparatedByC'],
    ['BYTE', { rawOperand: 'BIG', base: 'dec' }, 'everyByteMacroElementMustBeAByteBetween0'],
    ['BYTE', { rawOperand: '1,,2', base: 'dec' }, ''],
    ['BYTE', { rawOperand: ' , ', base: 'dec' }, 'byteMacroNeedsAtLeastOneByte'],
    ['WORD', { rawOperand: '70000', base: 'dec' }, 'everyWordMacroElementMustBeBetween0And65'],
    ['ALIGN', { rawOperand: '100', base: 'dec' }, ''],
    ['ALIGN', { rawOperand: '0', base: 'dec' }, 'alignBoundaryMustBeBetween1And65536'],
    ['FILL', { rawOperand: '256,i', base: 'dec' }, ''],
    ['FILL', { rawOperand: '0,1', base: 'dec' }, 'fillCountMustBeBetween1And65536'],
    ['FILL', { rawOperand: '5', base: 'dec' }, 'fillMacroNeedsExactlyTwoParametersCountV'],
    ['TEXT', { rawOperand: 'A', textX: 39 }, ''],
    ['TEXT', { rawOperand: 'AB', textX: 39 }, 'textMacroWouldRunPastTheRightEdgeOfTheRo'],
    ['TABLE', { tableName: '' }, 'tableMacroNeedsALabelName'],
    ['CONST', { constName: '1x' }, 'constNameMustBeAValidIdentifierEGScoreAd'],
    ['CONST', { rawOperand: '* + 10' }, ''],
    ['IF', { rawOperand: 'A B' }, 'ifConditionMustBeAValidIdentifier'],
    ['STRING', { stringAddress: 'buffer' }, ''],
    ['STRING', { stringAddress: '70000' }, 'stringMacroAddressMustBeBetween0And65535'],
  ];
  for (const [mn, fields, key] of cases) {
    assert.equal(getBlockCheckError(B.make(mn, fields)), key ? en[key] : '', `${mn} ${JSON.stringify(fields)}`);
  }
  assert.equal(getBlockCheckError(B.make('DEFINE', { rawOperand: 'DEBUG, 2X' })), '"2X" is not a valid identifier.');
  assert.equal(getBlockCheckError(B.make('STRING', { rawOperand: 'a', charOffset: '80' })), '');
  assert.equal(getBlockCheckError(B.make('STRING', { rawOperand: '!', charOffset: 'FF' })),
    '+Byte offset $FF causes overflow (char code $21 + offset > $FF).');
});

test('screen codes and PETSCII', () => {
  assert.deepEqual(encodeTextMacro('Az1!', 'upper'), [1, 26, 49, 33]);
  assert.deepEqual(encodeTextMacro('Az', 'lower'), [65, 26]);
  assert.equal(encodeTextMacro('', 'upper').length, 9);
  assert.deepEqual(encodeTextMacro('\n\t', 'upper'), [13, 32]);
  assert.deepEqual(encodePetsciiMacro('Az', 'upper'), [65, 90]);
  assert.deepEqual(encodePetsciiMacro('Az~\u00e9', 'lower'), [97, 90, 126, 32]);
  assert.equal(parsePetsciiCharValue('#%1000001'), 65);
  assert.equal(formatByteMacroPreview('').preview, '$A9, $00, $8D, $20, $D0');
});

test('checks of the macro kinds with fields', () => {
  useProgram([]);
  const cases = [
    ['SET_BORDER', { colorValue: '0F' }, ''], ['SET_BORDER', { colorValue: '10' }, 'colorMustBe015'],
    ['SET_BG', { colorValue: 'bg_col' }, ''], ['SET_BG', { colorValue: '' }, 'colorMustBe015'],
    ['PRINT_CHAR', { rawOperand: '#$41' }, ''], ['PRINT_CHAR', { rawOperand: 'a b' }, 'invalidOperand'],
    ['SPRITE_INIT', { spriteNum: '8' }, 'spriteNumberMustBe07'], ['SPRITE_INIT', { spriteDataPage: '100' }, 'dataPageMustBeAHexByte00FfEG21For0840'],
    ['SPRITE_POS', { spriteX: '320' }, 'xMustBe0319'], ['JOYSTICK', { joyPort: '3' }, 'portMustBe1Or2'],
    ['MOUSE', { mousePotYZP: '100' }, 'zpYMustBeAHexByte00Ff'], ['WAIT_RASTER', { rasterLine: 'FF' }, ''],
    ['IRQ_SETUP', { irqRaster: '$1FF' }, 'rasterLineMustBeAHexByte00Ff'], ['IRQ_SETUP', { irqRaster: 'line' }, ''],
    ['MAP_COPY', { mapCopySize: 65001 }, 'sizeMustBe165000'], ['MAP_COPY16X16', { map16Row: 10 }, 'mapCopy16PositionRange'],
    ['MAP_COPY16X16', { map16Src: 'FF80' }, 'invalidSourceAddress'], ['SPRITE_ANIM', { animFrameCount: 0 }, 'frameCountMustBe1255'],
    ['SCORE_BCD', { scoreAddPoints: '-5' }, 'addValueMustBe0'], ['TURBO_SET', { turboSpeed: '16' }, 'turboSpeedMustBe015'],
    ['LOADFILE', { loadFileDevice: '7' }, 'loadfileErrBadDevice'], ['LOADFILE', { loadFileAddress: 'zz!' }, 'loadfileErrBadAddr'],
    ['REU_FETCH', { reuLength: '$0000' }, 'lengthMustBe0001Ffff'], ['REU_SWAP', { reuBank: '8' }, 'reuBankMustBe07'],
    ['MEMCPY', { memcpySize: '0' }, 'lengthMustBe0001Ffff'], ['MEMSET', { memsetValue: '$100' }, 'valueMustBe0255'],
    ['VAR', { varSize: '256' }, null],
  ];
  for (const [mn, fields, key] of cases) {
    const expected = key === null ? 'VAR: a meret 1 es 255 kozott lehet.' : key ? en[key] : '';
    assert.equal(getBlockCheckError(B.make(mn, fields)), expected, `${mn} ${JSON.stringify(fields)}`);
  }
  for (const item of getAllPaletteItems()) {
    if (opcodeMap[item.mnemonic] || ['INCBIN', 'SID', 'INCLUDE', 'INVOKE'].includes(item.mnemonic)) continue;
    assert.equal(B.make(item.mnemonic).validationError, '', `${item.mnemonic} is valid as created`);
  }
});
