// Card texts of every kind in all five languages: the collapsed operand and the mode caption,
// built here from the translation tables, and the description rows of the file-fed and text kinds.
import { test } from 'node:test';
import assert from 'node:assert/strict';
// Every module of the page, as it loads before its start-up: each hands the others what it provides
// (the page's program as the assembler's input).
import '../../page/modules.js';
import {
  createBlockForPaletteItem, findPaletteItem, formatDelayFramesValue, getAllPaletteItems, getCategoryLabel, isOpcodeMnemonic,
  modeText, translations,
} from '../../page/core/index.js';
import { languageState } from '../../page/documents/language.js';
import { getBlockDescription, getBlockModeCaption, getCollapsedOperandText } from '../../page/editor/captions.js';
import { modelState } from '../../page/model/blocks.js';
import { toHost } from '../support/host-values.mjs';

const LANGS = ['hu', 'en', 'es', 'de', 'nl'];

// In each expectation, L(key) is the key's text in the language under test, F(key, values) the
// same with its placeholders filled, C the translated category name of the block's category.
// Kinds: [palette item, fields set on the fresh block, collapsed text, mode caption].
const CASES = [
  ['TEXT', {}, () => '"HELLO C64"', (L) => `${L('screen')} | X:0 Y:0  (9 byte)`],
  ['BYTE', { rawOperand: '1,2,3,4,5,6,7' }, () => '1, 2, 3, 4, 5, 6 \u2026', (L) => `${L('byteArrayCurrentAddress')}  (7 byte)`],
  ['WORD', { rawOperand: '1,2,3,4,5' }, () => '1, 2, 3, 4 \u2026', (L) => `${L('sixteenBitValuesLoHiPairs')}  (10 byte)`],
  ['FILL', {}, () => '256,0', (L) => `${L('fillRepeatedBytes')}  (256 byte)`],
  ['ALIGN', {}, () => '64', (L, F) => F('alignPreview', { boundary: '64' })],
  ['TABLE', {}, () => 'table1 @ C000', (L) => `${L('lookupTable')} | C000`],
  ['STRING', { charOffset: '80' }, () => '"HELLO"', (L) => `${L('screenCode')} | C000 +$80  (5 byte)`],
  ['DATA', { rawOperand: '1,2' }, () => '1,2', (L) => `${L('memory')} | C000  (2 byte)`],
  ['RAWBYTES', {}, () => '0', (L) => `${L('rawBytesMem')} | C000  (1 byte)`],
  ['RAWTEXT', {}, () => '"HELLO"', (L) => `${L('screenCodesMem')} | C000  (5 byte)`],
  ['PETSCII', { petsciiAddress: 'C100' }, () => '"HELLO"', () => 'PETSCII @ C100  (5 byte)'],
  ['CHARSET', {}, (L) => L('charsetCollapsedLower'), (L, F, C) => C],
  ['CHARSET', { charsetMode: 'upper' }, (L) => L('charsetCollapsedUpper'), (L, F, C) => C],
  ['CHARDEF', { charDefIndex: '3', charDefBase: '$2000' }, () => '#3 \u2192 $2000+3*8', (L, F, C) => C],
  ['BOX_HIT', {}, () => 'box1=$FB \u2194 box2=$F7', (L, F, C) => C],
  ['INCBIN', {}, (L) => L('noFile'), (L) => `${L('binaryFileMemory')} | $C000  (0 byte)`],
  ['INCBIN', { incBinFileName: 'a.bin', incBinBytes: [1, 2, 3] }, () => '"a.bin" (3 bytes)', (L) => `${L('binaryFileMemory')} | $C000  (3 byte)`],
  ['SID', {}, (L) => L('noFile'), (L, F, C) => C],
  ['SID', { sidFileName: 't.sid', sidBytes: [1, 2] }, () => '"t.sid" (2 bytes)', (L, F, C) => C],
  ['INCLUDE', { includeFileName: 'p.json', includedBlocks: [{}, {}] }, (L) => `"p.json" (2 ${L('includeBlocksCount')})`,
    (L) => `${L('includedProject')} | 2 ${L('includeBlocksCount')}`],
  ['LOOP', { loopLabel: 'loop1' }, () => 'X #$0A \u2192 loop1', (L, F, C) => C],
  ['LOOP', { loopCount: '10', base: 'dec', loopReg: 'Y', loopLabel: '' }, () => 'Y #$0A', (L, F, C) => C],
  ['FOR', { loopLabel: 'for1' }, () => 'X 0..#$0A \u2192 for1', (L, F, C) => C],
  ['NEXT', { nextLabel: 'loop1' }, () => '\u2192 loop1', (L, F, C) => C],
  ['ENDF', { nextLabel: 'for1' }, () => '\u2191 for1', (L, F, C) => C],
  ['PUSH', { pushRegs: 'AX' }, () => 'AX', (L, F) => F('stackPushPreview', { regs: 'AX' })],
  ['PULL', {}, () => 'A', (L, F) => F('stackPullPreview', { regs: 'A' })],
  ['END', {}, () => 'END', (L, F, C) => C],
  ['MACRO', {}, () => 'my_macro', (L) => L('userMacroDefinition')],
  ['ENDM', {}, () => '', (L) => L('userMacroEnd')],
  ['INVOKE', { invokeMacroName: 'fill' }, () => '\u2192 fill', (L) => L('userMacroInvoke')],
  ['SPRITE_INIT', { spriteDataPage: '$8', spriteMulticolor: true }, () => '#0 col=7 page=$08 mc', (L, F, C) => C],
  ['SPRITE_POS', {}, () => '#0 X=152 Y=100', (L, F, C) => C],
  ['WAIT_RASTER', { rasterLine: '$a' }, () => '$D012 = $0A', (L, F, C) => C],
  ['DELAY', {}, () => formatDelayFramesValue('8'), (L, F, C) => C],
  ['JOYSTICK', {}, () => 'port2 \u2192 sprite#0', (L, F, C) => C],
  ['MOUSE', { mousePotXZP: 'fb' }, () => 'port2 \u2192 sprite#0 ZP:$FB/$FE', (L, F, C) => C],
  ['SPRITE_COL', {}, (L) => `#0 ${L('spr')} \u2192 BEQ/BNE`, (L, F, C) => C],
  ['SPRITE_COL', { colType: 'background' }, (L) => `#0 ${L('bg')} \u2192 BEQ/BNE`, (L, F, C) => C],
  ['MAP_COPY', {}, () => '$C000\u2192$0400 1000b', (L, F, C) => C],
  ['MAP_COPY', { mapCopyCombined: true }, () => '$C000\u2192$0400 1000b + col auto\u2192$D800', (L, F, C) => C],
  ['MAP_COPY', { mapCopyColorSrc: 'd000' }, () => '$C000\u2192$0400 1000b + col $D000\u2192$D800', (L, F, C) => C],
  ['MAP_COPY16X16', {}, () => '$3000\u2192$0400+(12,4) 16x16 + col $3100\u2192$D800', (L, F, C) => C],
  ['MAP_COPY16X16', { map16Src: 'FF80' }, () => '$FF80\u2192$0400+(12,4) 16x16 + col $0080\u2192$D800', (L, F, C) => C],
  ['SPRITE_ANIM', {}, () => '#0 4f $C100 zp=$FB', (L, F, C) => C],
  ['SCORE_BCD', {}, () => '$C200 +100 \u2192 $0400 (4d)', (L, F, C) => C],
  ['LOADFILE', {}, () => '"DATA" dev=8', (L, F, C) => C],
  ['LOADFILE', { loadFileName: ' ', loadFileAddress: '$c000', loadFileErrorLabel: 'err' }, () => '"?" dev=8 @$C000 \u26A0err', (L, F, C) => C],
  ['REU_CHECK', {}, (L) => L('probeDf04With55Aa'), (L, F, C) => C],
  ['REU_STASH', {}, () => '$C000 \u2194 REU0:$0000 len=$0100 [$90]', (L, F, C) => C],
  ['REU_FETCH', {}, () => '$C000 \u2194 REU0:$0000 len=$0100 [$91]', (L, F, C) => C],
  ['REU_SWAP', {}, () => '$C000 \u2194 REU0:$0000 len=$0100 [$92]', (L, F, C) => C],
  ['TURBO_SET', {}, (L) => `$D031 = spd7 ${L('badlineOn')}`, (L, F, C) => C],
  ['TURBO_SET', { turboSpeed: '12', turboBadline: '1' }, (L) => `$D031 = spd12 ${L('badlineOff')}`, (L, F, C) => C],
  ['SUPERCPU_DETECT', {}, (L) => L('d0b8VsFf'), (L, F, C) => C],
  ['TURBO_ENABLE', {}, (L) => `$D07A (${L('on')})`, (L, F, C) => C],
  ['TURBO_ENABLE', { turboEnableMode: 'off' }, (L) => `$D07B (${L('off')})`, (L, F, C) => C],
  ['DEFINE', {}, () => 'DEBUG', (L) => L('conditionalDefine')],
  ['IF', {}, () => 'DEBUG', (L) => L('conditionalIf')],
  ['ELSE', {}, () => '', (L) => L('conditionalElse')],
  ['ENDIF', {}, () => '', (L) => L('conditionalEndif')],
  ['CONST', { rawOperand: '0400' }, () => 'MY_CONST = $0400', (L) => L('macroConst')],
  ['VAR', { varSize: '2' }, () => 'my_var @ (auto) (2b)', (L) => L('macroVar')],
  ['IF_A', {}, () => '#$00', (L, F, C) => C],
  ['MEMCPY', {}, () => '$C000\u2192$0400 len=$0100', (L, F, C) => C],
  ['MEMSET', { memsetValue: '#$2a' }, () => '$0400=$2A len=$1000', (L, F, C) => C],
  ['PRINT', {}, () => 'HELLO', () => 'PRINT upper  (5 byte)'],
  ['PRINT', { printCharset: 'lower' }, () => 'HELLO', () => 'PRINT lower  (5 byte)'],
  ['PRINT_CHAR', {}, () => '$41', () => 'PRINT_CHAR $41  (5 byte)'],
  ['ORG', {}, () => '*= $0900', (L) => `${L('origin')} | $0900`],
  ['LABEL', {}, () => 'start:', (L, F, C) => `${C} | label`],
  ['COMMENT', { rawOperand: 'note' }, () => '; note', (L, F, C) => `${C} | ${L('comment2')}`],
  ['REGION', {}, () => 'region', (L) => L('structureRegion')],
  ['ENDREGION', {}, () => '', (L) => L('structureEndRegion')],
];

test('collapsed text and mode caption of every kind in all five languages', () => {
  const covered = new Set(CASES.map((c) => c[0]));
  for (const it of toHost(getAllPaletteItems())) {
    if (isOpcodeMnemonic(it.mnemonic)) continue;
    if (/^(IF|WHILE|UNTIL)_[AXY]$|^(ENDW|REPEAT|PRINT_HEX|CLEAR_SCREEN|WAIT_KEY|SET_BORDER|SET_BG|IRQ_SETUP|RAND|EXODECRUNCH)$/.test(it.mnemonic)) continue;
    assert.ok(covered.has(it.mnemonic), `${it.mnemonic} has a case`);
  }
  for (const lang of LANGS) {
    languageState.currentLanguage = lang;
    const L = (key) => {
      const text = translations[lang][key];
      assert.equal(typeof text, 'string', `${lang} has ${key}`);
      return text;
    };
    const F = (key, values) => Object.entries(values).reduce((s, [k, v]) => s.split(`{${k}}`).join(v), L(key));
    for (const [m, fields, collapsed, caption] of CASES) {
      const b = Object.assign(createBlockForPaletteItem(findPaletteItem(m), {}), fields);
      const C = getCategoryLabel(b.category);
      assert.equal(getCollapsedOperandText(b), collapsed(L, F, C), `${lang} ${m} collapsed`);
      assert.equal(getBlockModeCaption(b), caption(L, F, C), `${lang} ${m} mode caption`);
    }
  }
  languageState.currentLanguage = 'en';
});

test('instructions: the caption names the mode only when the mnemonic has a choice', () => {
  for (const lang of LANGS) {
    languageState.currentLanguage = lang;
    const lda = createBlockForPaletteItem(findPaletteItem('LDA'), { mode: 'immediate' });
    assert.equal(getBlockModeCaption(lda), `${getCategoryLabel(lda.category)} | ${modeText('immediate', 'label')}`);
    const nop = createBlockForPaletteItem(findPaletteItem('NOP'), {});
    assert.equal(getBlockModeCaption(nop), getCategoryLabel(nop.category));
  }
  languageState.currentLanguage = 'en';
});

test('descriptions of the file-fed and text kinds', () => {
  languageState.currentLanguage = 'en';
  modelState.program = [Object.assign(createBlockForPaletteItem(findPaletteItem('CONST'), {}), { constName: 'SHIFT', rawOperand: '80', constValue: 0x80 })];
  const make = (m, extra) => Object.assign(createBlockForPaletteItem(findPaletteItem(m), {}), extra, { validationError: '' });
  const cases = [
    [make('STRING', { rawOperand: 'HI', charOffset: 'SHIFT' }), 'STRING macro: "HI" @ C000 (+$80 added to each char)'],
    [make('STRING', { rawOperand: 'HI', charOffset: '0' }), 'STRING macro: "HI" @ C000'],
    [make('RAWTEXT', { rawOperand: 'HI', charOffset: 'NOPE' }), 'RAWTEXT macro: "HI" @ C000'],
    [make('INCBIN', { incBinFileName: 'x.bin', incBinBytes: [1, 2] }), 'INCBIN macro: "x.bin" (2 bytes) @ $C000'],
    [make('INCBIN', {}), 'INCBIN macro: no file (0 bytes) @ $C000'],
    [make('INCLUDE', { includeFileName: 'p.json', includedBlocks: [{}], includeAddress: '$c00' }), 'INCLUDE: "p.json" (1 block) @ $0C00'],
  ];
  for (const [block, text] of cases) assert.equal(getBlockDescription(block), text);
  modelState.program = [];
});

test('a Hungarian card shows the accented catalogue text for a description stored without accents, and keeps its own', () => {
  languageState.currentLanguage = 'hu';
  const lda = (description) => Object.assign(createBlockForPaletteItem(findPaletteItem('LDA'), {}), { description, validationError: '' });
  const cases = [
    ['Akkumulator betoltese memoriabol vagy konstansbol.', 'Akkumulátor betöltése memóriából vagy konstansból.'],
    ['', 'Akkumulátor betöltése memóriából vagy konstansból.'],
    ['Saját szöveg', 'Saját szöveg'],
  ];
  for (const [stored, shown] of cases) assert.equal(getBlockDescription(lda(stored)), shown, stored);
  languageState.currentLanguage = 'en';
});

test('a LABEL card names its kind in the UI language', () => {
  const cases = [['hu', 'Címke: loop'], ['en', 'Label: loop'], ['es', 'Etiqueta: loop'], ['de', 'Label: loop'], ['nl', 'Label: loop']];
  for (const [lang, text] of cases) {
    languageState.currentLanguage = lang;
    const label = Object.assign(createBlockForPaletteItem(findPaletteItem('LABEL'), {}), { labelName: 'loop', validationError: '' });
    assert.equal(getBlockDescription(label), text, lang);
  }
  languageState.currentLanguage = 'en';
});
