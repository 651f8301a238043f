// Editors on a block card by kind: the inline field, the kind's extra editors (text inputs,
// selectors, check boxes, number inputs, read-only fields), the number-format group with its
// base conversion, and the addressing-mode selector. Every editor writes one field through
// updateProgramBlock.

import { getOperandPlaceholder, renderOriginPreview, shouldShowBinForBlock } from '../asm/autostart.js';
import { getProgramConstNames, parseNumberByBase } from '../core/asm/expression.js';
import { t } from '../core/i18n/lookup.js';
import { BLOCK_KIND_FLAGS } from '../core/model/block-kinds.js';
import { addressingModes, isOpcodeMnemonic, modeText } from '../core/model/catalogue.js';
import { toHex } from '../core/model/operands.js';
import { renderAssetCardFields } from './asset-cards.js';
import { _capText, getMnemonicModes } from './captions.js';
import { _fieldInput, _fieldLabelled, _fieldWire } from './field-inputs.js';
import { _pickerNames, attachLabelPicker, instructionOperandNames } from './label-picker.js';
import { program, userMacros } from '../model/blocks.js';
import { updateProgramBlock } from '../model/editing.js';
import { views } from '../documents/views.js';

// Inline field by kind: [kind flag, caption key or literal, value of the block, placeholder, field written].
export var INLINE_FIELD_ROWS = [
  ['isAnonymousLabel', '-', function () { return '-'; }, '', null],
  ['isLabel', '=Label', function (b) { return b.labelName; }, 'forExampleStartLoop', 'labelName'],
  ['isComment', 'fieldComment', function (b) { return b.rawOperand; }, 'forExampleBorderScrollDemo', 'rawOperand'],
  ['isDefineMacro', 'symbol', function (b) { return b.defineSymbol; }, '=DEBUG', 'rawOperand'],
  ['isIfMacro', 'condition', function (b) { return b.ifCondition; }, '=DEBUG', 'rawOperand'],
  ['isTextMacro', 'fieldText', function (b) { return b.rawOperand; }, 'forExampleHelloC64', 'rawOperand'],
  ['isByteMacro', 'fieldBytes', function (b) { return b.rawOperand; }, ['forExampleFf008D20D0', 'forExample169014132208'], 'rawOperand'],
  ['isStringMacro', 'fieldText', function (b) { return b.rawOperand; }, 'forExampleHello', 'rawOperand'],
  ['isDataMacro', 'fieldBytes', function (b) { return b.rawOperand; }, ['forExampleFf008D20D0', 'forExample169014132208'], 'rawOperand'],
  ['isRawBytesMacro', 'fieldBytes', function (b) { return b.rawOperand; }, ['forExampleFf008D20D0', 'forExample169014132208'], 'rawOperand'],
  ['isRawTextMacro', 'fieldText', function (b) { return b.rawOperand; }, 'forExampleHello', 'rawOperand'],
  ['isPetsciiMacro', 'fieldText', function (b) { return b.rawOperand; }, 'forExampleHello', 'rawOperand'],
  ['isWordMacro', 'sixteenBitValues', function (b) { return b.rawOperand; }, ['forExample03E807D00Bb8', 'forExample100020003000'], 'rawOperand'],
  ['isFillMacro', 'countValue', function (b) { return b.rawOperand; }, ['forExample10000', 'forExample2560'], 'rawOperand'],
  ['isAlignMacro', 'boundary', function (b) { return b.rawOperand; }, ['forExample40641002562000', 'forExample642568192'], 'rawOperand'],
  ['isPrintMacro', '=Text', function (b) { return b.rawOperand; }, '=HELLO', 'rawOperand'],
  ['isRegionMacro', 'regionName', function (b) { return _capText(b.regionName, 'region'); }, 'forExampleInitSection', 'regionName'],
];

// ---- editor descriptions -------------------------------------------------------------------
// A caption or placeholder is a translation key, or a literal after "=". Options of a text
// editor: max (characters), upper (upper-case before writing), picker ("const", "loop", "for",
// "label"), also (further fields written with the same value), trim (show trimmed), show (the
// shown value from the block), addressField (the data-address-field attribute).

export function _edText(cls, cap, field, def, ph, opts) { return _edMake('text', cls, cap, field, def, ph, opts); }
export function _edSelect(cls, cap, field, def, options, opts) { return _edMake('select', cls, cap, field, def, '', Object.assign({ options: options }, opts)); }
export function _edCheck(cls, cap, field, on, off) { return _edMake('check', cls, cap, field, off, '', { on: on, off: off }); }
export function _edNumber(cls, cap, field, def, min, max, opts) { return _edMake('number', cls, cap, field, def, '', Object.assign({ min: min, max: max }, opts)); }
export function _edShow(cls, cap, show) { return _edMake('readonly', cls, cap, null, '', '', { show: show }); }

export function _edMake(type, cls, cap, field, def, ph, opts) {
  return Object.assign({ type: type, cls: cls, cap: cap, field: field, def: def, ph: ph }, opts || {});
}

export var _ED_CONST = { picker: 'const' };

export function _edAddress(field) { return _edText('macro-address', 'fieldAddress', field, 'C000', '=$C000', { addressField: field }); }
export function _edDataLabel(ph) { return _edText('macro-label', 'labelOptional', 'macroLabel', '', ph); }
export var _ED_CHAR_OFFSET = _edText('macro-char-offset', 'shift', 'charOffset', '00', '=00 / CONST', _ED_CONST);
export var _ED_TEXT_LOWER = _edCheck('charset-lower-check', 'charsetLowerLabel', 'textCharset', 'lower', 'upper');
export var _ED_LOOP_REG = _edSelect('loop-reg', 'fieldLoopReg', 'loopReg', 'X', [['X', '=X'], ['Y', '=Y']]);
export var _ED_LOOP_COUNT = _edText('loop-count', 'fieldLoopCount', 'loopCount', '0A', '=0A / 10', { max: 3 });
export var _ED_RIF = [
  _edShow('rif-reg', '=Reg', function (b) { return _capText(b.runtimeIfReg, 'A'); }),
  _edSelect('rif-op', '=Op', 'runtimeIfOp', '==', ['==', '!=', '<', '<=', '>', '>='].map(function (o) { return [o, '=' + o]; })),
  _edText('rif-value', 'value', 'rawOperand', '#$00', '=#$10 / label'),
];
export var _ED_COLOR = [_edText('color-value', 'value', 'colorValue', '00', '=00', { picker: 'const', also: ['rawOperand'],
  show: function (b) { return _capText(b.colorValue, _capText(b.rawOperand, '00')); } })];
export var _ED_SPRITE_NUM = _edText('sprite-num', 'fieldSpriteNum', 'spriteNum', '0', '=0 / CONST', _ED_CONST);
export var _ED_REU = [
  _edText('reu-c64-addr', 'c64Addr', 'reuC64Addr', 'C000', '=C000', { max: 5 }),
  _edText('reu-exp-addr', 'reuAddr', 'reuExpAddr', '0000', '=0000', { max: 5 }),
  _edText('reu-bank', 'bank07', 'reuBank', '0', '=0 / CONST', _ED_CONST),
  _edText('reu-length', 'lengthHex', 'reuLength', '0100', '=0100', { max: 5 }),
];
export var TURBO_SPEED_TEXTS = ['1MHz', '2MHz', '3MHz', '4MHz', '5MHz', '6MHz', '8MHz', '10MHz', '12MHz', '14MHz', '16MHz', '20MHz',
  '24MHz', '32MHz', '40MHz', '48MHz'];

// Extra editors by kind: [kind flag, editor...].
export var EXTRA_FIELD_ROWS = [
  ['isTextMacro', _edText('macro-x', '=X', 'textX', 0, '=0 / CONST', _ED_CONST), _edText('macro-y', '=Y', 'textY', 0, '=0 / CONST', _ED_CONST),
    _edDataLabel('eGMytext'), _ED_TEXT_LOWER],
  ['isStringMacro', _edAddress('stringAddress'), _edDataLabel('eGMystr'), _ED_CHAR_OFFSET, _ED_TEXT_LOWER],
  ['isDataMacro', _edAddress('dataAddress'), _edDataLabel('eGMydata')],
  ['isRawBytesMacro', _edAddress('rawBytesAddress'), _edDataLabel('eGMyraw')],
  ['isRawTextMacro', _edAddress('rawTextAddress'), _edDataLabel('eGMytext'), _ED_CHAR_OFFSET, _ED_TEXT_LOWER],
  ['isPetsciiMacro', _edAddress('petsciiAddress'), _edDataLabel('eGMypetscii'),
    _edCheck('petscii-null-check', 'append00NullTerminator', 'petsciiNullTerminated', true, false),
    _edCheck('charset-lower-check', 'charsetPetsciiLowerLabel', 'petsciiCharset', 'lower', 'upper')],
  ['isPrintMacro', _edCheck('charset-lower-check', 'charsetPetsciiLowerLabel', 'printCharset', 'lower', 'upper')],
  ['isPrintCharMacro', _edText('print-char-value', 'value', 'rawOperand', '$41', '=$41 / 65 / CONST', _ED_CONST)],
  ['isPrintHexMacro', _edSelect('print-reg', '=Reg', 'printReg', 'A', [['A', '=A'], ['X', '=X'], ['Y', '=Y']], { also: ['rawOperand'],
    show: function (b) { return _capText(b.printReg, _capText(b.rawOperand, 'A')).toUpperCase(); } })],
  ['isCharsetMacro', _edSelect('charset-mode-select', 'charsetModeLabel', 'charsetMode', 'lower', [['lower', 'charsetModeLower'], ['upper', 'charsetModeUpper']])],
  ['isCharDefMacro', _edText('chardef-base-input', 'chardefBaseLabel', 'charDefBase', '$3800', '=$3800', _ED_CONST),
    _edText('chardef-index-input', 'chardefIndexLabel', 'charDefIndex', '65', '=65'),
    _edText('chardef-bytes-input', 'chardefBytesLabel', 'rawOperand', '$00,$00,$00,$00,$00,$00,$00,$00', '=$18,$3C,$66,$7E,$66,$66,$66,$00')],
  ['isLoopMacro', _ED_LOOP_REG, _ED_LOOP_COUNT, _edText('loop-label', 'fieldLoopLabel', 'loopLabel', '', '=loop1')],
  ['isForMacro', _ED_LOOP_REG, _ED_LOOP_COUNT, _edText('loop-label', 'fieldLoopLabel', 'loopLabel', '', '=for1')],
  ['isNextMacro', _edText('next-label', 'fieldNextLabel', 'nextLabel', '', '=loop1', { picker: 'loop' })],
  ['isEndfMacro', _edText('next-label', 'fieldNextLabel', 'nextLabel', '', '=for1', { picker: 'for' })],
  ['isPushMacro', _edText('push-regs', 'fieldPushRegs', 'pushRegs', 'A', '=AXY', { max: 3, upper: true })],
  ['isPullMacro', _edText('pull-regs', 'fieldPullRegs', 'pullRegs', 'A', '=AXY', { max: 3, upper: true })],
  ['isTableMacro', _edText('table-name', 'tableName', 'tableName', 'table1', '=table1'),
    _edText('table-address', 'address', 'tableAddress', 'C000', '', { display: 'table' })],
  ['isOrgMacro', _edText('org-address', 'newOrigin', 'orgAddress', '0900', '', { display: 'org' })],
  ['isConstMacro', _edText('const-name', 'name', 'constName', 'MY_CONST', '=MY_CONST'),
    _edText('const-value', 'value', 'rawOperand', '0000', '', { display: 'const' })],
  ['isVarMacro', _edText('var-name', 'name', 'varName', 'my_var', '=my_var'), _edText('var-size', 'sizeBytes', 'varSize', 1, '=1 / CONST', _ED_CONST),
    _edShow('var-zp', '=ZP', function (b) { return typeof b._varAddress === 'number' ? toHex(b._varAddress, 2) : '(auto)'; })],
  ['isRuntimeIfMacro'].concat(_ED_RIF),
  ['isRuntimeWhileMacro'].concat(_ED_RIF),
  ['isRuntimeUntilMacro'].concat(_ED_RIF),
  ['isMacroDefStart', _edText('macro-def-name', 'macroName', 'macroName', '', '=my_macro'),
    _edText('macro-def-params', 'paramsCommaSep', 'macroParams', '', '=color, addr')],
  ['isMacroInvoke', _edMake('invoke', 'invoke-macro-select', 'macroName', 'invokeMacroName', '', ''),
    _edMake('invoke-args', 'invoke-macro-args', 'arguments', 'invokeArgs', '', '')],
  ['isSetBorderMacro'].concat(_ED_COLOR),
  ['isSetBgMacro'].concat(_ED_COLOR),
  ['isIrqSetupMacro', _edText('irq-handler', '=Handler', 'irqHandler', 'my_irq', '=my_irq'),
    _edText('irq-raster', '=Raster', 'irqRaster', 'FA', '=FA')],
  ['isRandMacro', _edText('rand-seed', '=Seed', 'randSeed', '$FB', '=$FB / seed_var')],
  ['isDelayMacro', _edText('delay-frames', 'fieldAnimFrameCount', 'delayFrames', '8', '=8 / CONST', { picker: 'const', trim: true })],
  ['isWaitRasterMacro', _edText('raster-line', 'fieldRasterLine', 'rasterLine', 'FF', '=FF / CONST', { picker: 'const', max: 3 })],
  ['isJoystickMacro', _edSelect('joy-port', 'fieldJoyPort', 'joyPort', '2', [['2', '=2 ($DC00)'], ['1', '=1 ($DC01)']]),
    _edText('joy-sprite-num', 'fieldJoySpriteNum', 'joySpriteNum', '0', '=0 / CONST', _ED_CONST)],
  ['isMouseMacro', _edSelect('mouse-port', 'fieldMousePort', 'mousePort', '2', [['2', '=2 ($D41x, CIA $40)'], ['1', '=1 ($D41x, CIA $00)']]),
    _edText('mouse-sprite-num', 'fieldMouseSpriteNum', 'mouseSpriteNum', '0', '=0 / CONST', _ED_CONST),
    _edText('mouse-pot-x-zp', 'fieldMousePotX', 'mousePotXZP', 'FD', '=FD / CONST', { picker: 'const', max: 2, showUpper: true }),
    _edText('mouse-pot-y-zp', 'fieldMousePotY', 'mousePotYZP', 'FE', '=FE / CONST', { picker: 'const', max: 2, showUpper: true })],
  ['isSpriteInitMacro', _ED_SPRITE_NUM,
    _edText('sprite-color', 'fieldSpriteColor', 'spriteColor', '7', '=7 / CONST', _ED_CONST),
    _edText('sprite-data-page', 'fieldSpriteDataPage', 'spriteDataPage', '21', '=21 / CONST', { picker: 'const', max: 3 }),
    _edCheck('sprite-multicolor-check', 'fieldSpriteMulticolor', 'spriteMulticolor', true, false)],
  ['isSpritePosMacro', _ED_SPRITE_NUM,
    _edText('sprite-x', 'fieldSpriteX', 'spriteX', '152', '=152 / CONST', _ED_CONST),
    _edText('sprite-y', 'fieldSpriteY', 'spriteY', '100', '=100 / CONST', _ED_CONST)],
  ['isSpriteColMacro', _edText('col-sprite-num', 'fieldSpriteNum', 'spriteNum', '0', '=0 / CONST', _ED_CONST),
    _edSelect('col-type', 'fieldColType', 'colType', 'sprite', [['sprite', 'colTypeSprite'], ['background', 'colTypeBackground']])],
  ['isSpriteAnimMacro', _edText('anim-sprite-num', 'fieldAnimSpriteNum', 'animSpriteNum', '0', '=0 / CONST', _ED_CONST),
    _edText('anim-frame-count', 'fieldAnimFrameCount', 'animFrameCount', 4, '=4 / CONST', _ED_CONST),
    _edText('anim-frame-list-addr', 'fieldAnimFrameListAddr', 'animFrameListAddr', 'C100', '=C100', { max: 4, upper: true }),
    _edText('anim-frame-zp', 'fieldAnimFrameZP', 'animFrameZP', 'FB', '=FB', { max: 2, upper: true })],
  ['isTurboEnableMacro', _edSelect('turbo-enable-mode', 'turbo', 'turboEnableMode', 'on', [['on', 'enableD07A'], ['off', 'disableD07B']])],
  ['isTurboSetMacro', _edSelect('turbo-speed', 'speed', 'turboSpeed', '7', TURBO_SPEED_TEXTS.map(function (s, i) { return [String(i), '=' + i + '=' + s]; }),
    { show: function (b) { var n = parseInt(b.turboSpeed, 10); return String(isFinite(n) ? n : 7); } }),
    _edSelect('turbo-badline', 'badline', 'turboBadline', '0', [['0', 'enabledC64Compat'], ['1', 'disabledTurbo']])],
  ['isMemCpyMacro', _edText('memcpy-src', 'fieldSource', 'memcpySrc', 'C000', '=$C000 / src_label', _ED_CONST),
    _edText('memcpy-dst', 'fieldDestination', 'memcpyDst', '0400', '=$0400 / dst_label', _ED_CONST),
    _edText('memcpy-size', 'fieldSize', 'memcpySize', '0100', '=$0100 / size_const', _ED_CONST)],
  ['isMemSetMacro', _edText('memset-dst', 'fieldAddress', 'memsetDst', '0400', '=$0400 / dst_label', _ED_CONST),
    _edText('memset-value', 'value', 'memsetValue', '20', '=20 / FF / value_const', _ED_CONST),
    _edText('memset-size', 'fieldSize', 'memsetSize', '03E8', '=$03E8 / size_const', _ED_CONST)],
  ['isMapCopyMacro', _edText('map-copy-src', 'fieldMapCopySrc', 'mapCopySrc', 'C000', '=C000', { max: 4, upper: true }),
    _edText('map-copy-dst', 'fieldMapCopyDst', 'mapCopyDst', '0400', '=0400', { max: 4, upper: true }),
    _edNumber('map-copy-size', 'fieldMapCopySize', 'mapCopySize', 1000, 1, 65000, { orElse: 1000 }),
    _edMake('map-copy-combined', 'map-copy-combined', 'fieldMapCopyCombined', 'mapCopyCombined', false, '')],
  ['isMapCopy16Macro', _edText('map16-src', 'fieldMapCopySrc', 'map16Src', '3000', '=3000', { max: 4, upper: true }),
    _edText('map16-screen-dst', 'fieldMapCopyDst', 'map16ScreenDst', '0400', '=0400', { max: 4, upper: true }),
    _edNumber('map16-col', '=Col', 'map16Col', 12, 0, 24, { orElse: 0 }),
    _edNumber('map16-row', '=Row', 'map16Row', 4, 0, 9, { orElse: 0 }),
    _edText('map16-color-src', 'fieldMapCopyColorSrc', 'map16ColorSrc', '', '=auto', { max: 4, upper: true }),
    _edText('map16-color-dst', 'fieldMapCopyColorDst', 'map16ColorDst', 'D800', '=D800', { max: 4, upper: true })],
  ['isScoreBcdMacro', _edText('score-bcd-addr', 'fieldScoreBcdAddr', 'scoreBcdAddr', 'C200', '=C200', { max: 4, upper: true }),
    _edSelect('score-digits', 'fieldScoreDigits', 'scoreDigits', '4', [['2', '=2'], ['4', '=4'], ['6', '=6']], { integer: true }),
    _edNumber('score-add-points', 'fieldScoreAddPoints', 'scoreAddPoints', 100, 0, 999999, { asTyped: true }),
    _edText('score-screen-addr', 'fieldScoreScreenAddr', 'scoreScreenAddr', '0400', '=0400', { max: 4, upper: true })],
  ['isLoadFileMacro', _edText('loadfile-name', 'fieldLoadFileName', 'loadFileName', '', '=DATA', { max: 16 }),
    _edText('loadfile-device', 'fieldLoadFileDevice', 'loadFileDevice', '8', '=8 / CONST', _ED_CONST),
    _edText('loadfile-address', 'fieldLoadFileAddress', 'loadFileAddress', '', 'fieldLoadFileAddressPlaceholder', { max: 5 }),
    _edText('loadfile-error-label', 'fieldLoadFileErrorLabel', 'loadFileErrorLabel', '', 'fieldLoadFileErrorLabelPlaceholder', { picker: 'label' })],
  ['isExoDecrunchMacro', _edText('exo-depacker-addr', 'fieldExoDepackerAddr', 'exoDepackerAddr', 'B000', '=B000', { max: 5 })],
  ['isReuTransferMacro'].concat(_ED_REU),
  ['isBoxHitMacro', _edText('boxhit-box1-input', 'boxhitBox1Label', 'boxHitBox1ZP', '$FB', '=$FB', _ED_CONST),
    _edText('boxhit-box2-input', 'boxhitBox2Label', 'boxHitBox2ZP', '$F7', '=$F7', _ED_CONST)],
];

// Kinds whose card shows a format group: [kind flag, radios]. The common group of the data kinds
// and the own groups of LOOP, FOR, TABLE, ORG, CONST, MEMCPY and MEMSET.
export var FORMAT_GROUP_KINDS = [['isByteMacro', ['hex', 'dec', 'bin']], ['isDataMacro', ['hex', 'dec', 'bin']],
  ['isRawBytesMacro', ['hex', 'dec', 'bin']], ['isFillMacro', ['hex', 'dec', 'bin']], ['isWordMacro', ['hex', 'dec']],
  ['isAlignMacro', ['hex', 'dec']], ['isLoopMacro', ['hex', 'dec', 'bin']], ['isForMacro', ['hex', 'dec', 'bin']],
  ['isTableMacro', ['hex', 'dec']], ['isOrgMacro', ['hex', 'dec']], ['isConstMacro', ['hex', 'dec', 'bin']],
  ['isMemCpyMacro', ['hex', 'dec']], ['isMemSetMacro', ['hex', 'dec']]];

// Kinds whose card has no format group and no addressing-mode selector even in a mode with an operand.
export var NO_OPERAND_CONTROL_KINDS = ['isLabel', 'isAnonymousLabel', 'isComment', 'isTextMacro', 'isStringMacro', 'isRawTextMacro',
  'isPetsciiMacro', 'isIncBinMacro', 'isIncludeMacro', 'isLoopMacro', 'isNextMacro', 'isForMacro', 'isEndfMacro', 'isTableMacro',
  'isIfMacro', 'isElseMacro', 'isEndIfMacro', 'isMacroInvoke', 'isRegionMacro', 'isEndRegionMacro', 'isLoadFileMacro', 'isDelayMacro'];

// Kinds whose card never shows the addressing-mode selector.
export var NO_MODE_SELECT_KINDS = NO_OPERAND_CONTROL_KINDS.concat(['isByteMacro', 'isDataMacro', 'isRawBytesMacro', 'isCharsetMacro',
  'isSidMacro', 'isWordMacro', 'isFillMacro', 'isAlignMacro', 'isDefineMacro', 'isMacroDefStart', 'isMacroDefEnd', 'isPushMacro', 'isPullMacro']);

// A caption or placeholder: "=text" is literal, anything else a translation key.
export function _fieldText(spec) { return String(spec).charAt(0) === '=' ? String(spec).slice(1) : (spec === '-' ? '-' : t(spec)); }

export function _fieldPlaceholder(spec, base) {
  if (Array.isArray(spec)) return t(base === 'hex' ? spec[0] : spec[1]);
  return spec ? _fieldText(spec) : '';
}

export function _fieldRow(rows, block) {
  for (var i = 0; i < rows.length; i++) if (block[rows[i][0]]) return rows[i];
  return null;
}

export function _fieldHasAny(block, flags) { return flags.some(function (f) { return block[f]; }); }

export function _fieldSelect(cls, options, selected) {
  var select = document.createElement('select');
  select.className = cls;
  options.forEach(function (o) {
    var option = document.createElement('option');
    option.value = o[0];
    option.textContent = _fieldText(o[1]);
    select.appendChild(option);
  });
  select.value = selected;
  return select;
}

export function _fieldIsInstruction(block) { return isOpcodeMnemonic(block.mnemonic) && !BLOCK_KIND_FLAGS.some(function (f) { return block[f]; }); }

/** Name of the matching REGION of an ENDREGION at index ("" when none). */
export function _fieldEndRegionName(index) {
  var depth = 0;
  for (var i = index - 1; i >= 0; i--) {
    var b = program[i];
    if (b.isEndRegionMacro) depth++;
    else if (b.isRegionMacro) { if (depth === 0) return _capText(b.regionName, 'region'); depth--; }
  }
  return '';
}

// ---- number display by base ---------------------------------------------------------------

export function _fieldPad(text, width) { while (text.length < width) text = '0' + text; return text; }

/** A stored hex address shown in a base: [text, maxlength, placeholder]. */
export function _fieldAddressShown(hex, base, placeholders) {
  var n = parseInt(String(hex), 16);
  var ok = /^[0-9A-Fa-f]+$/.test(String(hex)) && isFinite(n);
  if (base === 'dec') return [ok ? String(n) : String(hex), 5, placeholders.dec];
  if (base === 'bin' && placeholders.bin) return [ok ? _fieldPad(n.toString(2), 16) : String(hex), 16, placeholders.bin];
  return [ok ? _fieldPad(n.toString(16).toUpperCase(), 4) : String(hex), 4, placeholders.hex];
}

export var _ORG_PLACEHOLDERS = { hex: '0900', dec: '2049', bin: '0000100000000001' };
export var _TABLE_PLACEHOLDERS = { hex: 'C000', dec: '49152' };

/** Reads typed text in a base: decimal, binary only when all 0 and 1, else hex; null when it does not read. */
export function _fieldReadInBase(text, base) {
  var s = String(text).trim();
  if (base === 'dec') return /^[0-9]+$/.test(s) ? parseInt(s, 10) : null;
  if (base === 'bin' && /^[01]+$/.test(s)) return parseInt(s, 2);
  return /^[0-9A-Fa-f]+$/.test(s) ? parseInt(s, 16) : null;
}

/** A value shown in a base with the widths of a field: hex digits, binary digits, or decimal. */
export function _fieldShowInBase(n, base, hexWidth, binWidth) {
  if (base === 'hex') return _fieldPad(n.toString(16).toUpperCase(), hexWidth);
  if (base === 'bin') return _fieldPad(n.toString(2), binWidth);
  return String(n);
}

export function _fieldApplyDisplay(input, ed, block) {
  var base = block.base || 'hex';
  var shown;
  if (ed.display === 'org') shown = _fieldAddressShown(_capText(block.orgAddress, '0900'), base, _ORG_PLACEHOLDERS);
  else if (ed.display === 'table') shown = _fieldAddressShown(_capText(block.tableAddress, 'C000'), base === 'dec' ? 'dec' : 'hex', _TABLE_PLACEHOLDERS);
  else if (ed.display === 'const') shown = [_capText(block.rawOperand, '0000'), 0, base === 'hex' ? '0400' : '1024'];
  else return;
  input.value = shown[0];
  if (shown[1]) input.maxLength = shown[1]; else input.removeAttribute('maxlength');
  input.placeholder = shown[2];
}

// ---- building the editors ------------------------------------------------------------------

export function _fieldShownValue(ed, block) {
  if (ed.show) return ed.show(block);
  var v = block[ed.field];
  var text = v === undefined || v === null || v === '' ? _capText(ed.def) : String(v);
  if (ed.trim) text = text.trim();
  if (ed.showUpper) text = text.toUpperCase();
  return text;
}

/** Writes a value to the editor's field and the fields it also writes. */
export function _fieldWrite(ed, index, value) {
  updateProgramBlock(index, ed.field, value);
  (ed.also || []).forEach(function (f) { updateProgramBlock(index, f, value); });
}

export function _fieldPickerNames(kind) {
  if (kind === 'const') return function () { return getProgramConstNames(); };
  var names = kind === 'label' ? _pickerNames('isLabel', 'labelName')
    : _pickerNames(kind === 'loop' ? 'isLoopMacro' : 'isForMacro', 'loopLabel');
  return names.length ? function () { return names; } : null;
}

export function _fieldBuildText(ed, block, index) {
  var input = _fieldInput(ed.cls, _fieldShownValue(ed, block), _fieldText(ed.ph || '='));
  if (ed.max) input.maxLength = ed.max;
  if (ed.addressField) input.setAttribute('data-address-field', ed.addressField);
  if (ed.display) _fieldApplyDisplay(input, ed, block);
  input.addEventListener('input', function () { _fieldWrite(ed, index, ed.upper ? input.value.toUpperCase() : input.value); });
  return input;
}

export function _fieldBuildControl(ed, block, index) {
  var control;
  if (ed.type === 'select') {
    control = _fieldSelect(ed.cls, ed.options, _fieldShownValue(ed, block));
    control.addEventListener('change', function () { _fieldWrite(ed, index, ed.integer ? parseInt(control.value, 10) : control.value); });
  } else if (ed.type === 'check') {
    control = document.createElement('input');
    control.type = 'checkbox';
    control.className = ed.cls;
    control.checked = block[ed.field] === ed.on;
    control.addEventListener('change', function () { _fieldWrite(ed, index, control.checked ? ed.on : ed.off); });
    return _fieldLabelled(_fieldText(ed.cap), control, 'mini-field mini-checkbox');
  } else if (ed.type === 'number') {
    control = document.createElement('input');
    control.type = 'number';
    control.className = ed.cls;
    control.min = String(ed.min);
    control.max = String(ed.max);
    control.value = _fieldShownValue(ed, block);
    control.addEventListener('input', function () {
      var n = parseInt(control.value, 10);
      _fieldWrite(ed, index, ed.asTyped ? control.value : (isFinite(n) ? n : ed.orElse));
    });
  } else if (ed.type === 'readonly') {
    control = _fieldInput(ed.cls, ed.show(block), '');
    control.disabled = true;
  } else {
    control = _fieldBuildText(ed, block, index);
  }
  return _fieldLabelled(_fieldText(ed.cap), control);
}

/** The INVOKE editors: the macro selector and the arguments with the macro's parameter list. */
export function _fieldInvokeEditors(grid, block, index) {
  var names = Object.keys(userMacros || {});
  var options = names.length ? names.map(function (n) { return [n, '=' + n]; }) : [['', 'noMacrosDefined']];
  var select = _fieldSelect('invoke-macro-select', options, _capText(block.invokeMacroName));
  select.addEventListener('change', function () { updateProgramBlock(index, 'invokeMacroName', select.value); views.renderProgram(); });
  grid.appendChild(_fieldLabelled(t('macroName'), select));
  var macro = names.indexOf(block.invokeMacroName) >= 0 ? userMacros[block.invokeMacroName] : null;
  var params = macro && macro.params && macro.params.length ? macro.params.map(function (p) { return '{' + p + '}'; }).join(', ') : '';
  var args = _fieldInput('invoke-macro-args', _capText(block.invokeArgs), params || t('arg1Arg2'));
  _fieldWire(args, index, 'invokeArgs');
  grid.appendChild(_fieldLabelled(t('arguments') + (params ? ' (' + params + ')' : ''), args));
}

/** The MAP_COPY colour rows: source and destination, or the destination alone when combined. */
export function _fieldMapCopyEditors(grid, block, index) {
  var check = document.createElement('input');
  check.type = 'checkbox';
  check.className = 'map-copy-combined';
  check.checked = !!block.mapCopyCombined;
  grid.appendChild(_fieldLabelled(t('fieldMapCopyCombined'), check, 'mini-field mini-checkbox'));
  var dst = function () {
    var input = _fieldInput('map-copy-color-dst', _capText(block.mapCopyColorDst, 'D800'), 'D800');
    input.maxLength = 4;
    _fieldWire(input, index, 'mapCopyColorDst', true);
    return _fieldLabelled(t('fieldMapCopyColorDst'), input);
  };
  var row = document.createElement('div');
  row.className = 'macro-grid map-copy-color-row';
  var src = _fieldInput('map-copy-color-src', _capText(block.mapCopyColorSrc), '');
  src.maxLength = 4;
  _fieldWire(src, index, 'mapCopyColorSrc', true);
  row.appendChild(_fieldLabelled(t('fieldMapCopyColorSrc'), src));
  row.appendChild(dst());
  var combinedRow = document.createElement('div');
  combinedRow.className = 'macro-grid single-macro-row map-copy-combined-dst-row';
  combinedRow.appendChild(dst());
  var show = function () { row.hidden = check.checked; combinedRow.hidden = !check.checked; };
  show();
  check.addEventListener('change', function () { updateProgramBlock(index, 'mapCopyCombined', check.checked); show(); });
  grid.appendChild(row);
  grid.appendChild(combinedRow);
}

export function _fieldAttachPicker(grid, ed) {
  if (!ed.picker) return;
  var input = grid.querySelector('.' + ed.cls);
  var names = _fieldPickerNames(ed.picker);
  if (input && names) attachLabelPicker(input, names);
}

/** Fills the card's controls area with the editors of its block's kind. */
export function renderBlockFields(card, block, index) {
  var controls = card.querySelector('.block-controls');
  var inline = card.querySelector('.inline-field');
  var caption = inline.querySelector('span');
  var input = inline.querySelector('.block-operand');
  var base = block.base || 'hex';
  var row = _fieldRow(INLINE_FIELD_ROWS, block);
  var instruction = _fieldIsInstruction(block);
  var mode = addressingModes[block.addressingMode];
  var needsOperand = !!(mode && mode.needsOperand);
  var before = card.querySelector('.block-description-label');
  inline.hidden = true;
  input.disabled = true;
  if (instruction) {
    caption.textContent = t('fieldOperand');
    input.value = _capText(block.rawOperand);
    input.placeholder = getOperandPlaceholder(block.addressingMode, base);
    inline.hidden = !needsOperand;
    input.disabled = !needsOperand;
    if (needsOperand) {
      _fieldWire(input, index, 'rawOperand');
      attachLabelPicker(input, function () { return instructionOperandNames(program[index] && program[index].addressingMode); });
    }
  } else if (block.isEndRegionMacro) {
    caption.textContent = t('region');
    input.value = _fieldEndRegionName(index);
    inline.hidden = false;
  } else if (row) {
    caption.textContent = _fieldText(row[1]);
    input.value = _capText(row[2](block));
    input.placeholder = _fieldPlaceholder(row[3], base);
    inline.hidden = false;
    input.disabled = !row[4];
    if (row[4]) _fieldWire(input, index, row[4]);
  }
  var extras = _fieldRow(EXTRA_FIELD_ROWS, block);
  if (extras) {
    var grid = document.createElement('div');
    grid.className = 'macro-grid' + (extras.length === 2 ? ' single-macro-row' : '');
    controls.insertBefore(grid, before);
    extras.slice(1).forEach(function (ed) {
      if (ed.type === 'invoke') _fieldInvokeEditors(grid, block, index);
      else if (ed.type === 'map-copy-combined') _fieldMapCopyEditors(grid, block, index);
      else if (ed.type !== 'invoke-args') {
        grid.appendChild(_fieldBuildControl(ed, block, index));
        _fieldAttachPicker(grid, ed);
      }
    });
  }
  renderAssetCardFields(controls, card, block, index);
  var group = _fieldRow(FORMAT_GROUP_KINDS, block);
  var operandKind = !_fieldHasAny(block, NO_OPERAND_CONTROL_KINDS) && needsOperand;
  if (group) _fieldFormatGroup(controls, card, block, index, group[1]);
  else if (operandKind) _fieldFormatGroup(controls, card, block, index, shouldShowBinForBlock(block) ? ['hex', 'dec', 'bin'] : ['hex', 'dec']);
  if (!_fieldHasAny(block, NO_MODE_SELECT_KINDS) && getMnemonicModes(block.mnemonic).length > 1) _fieldModeSelect(controls, card, block, index);
}

export function _fieldFormatGroup(controls, card, block, index, radios) {
  var box = document.createElement('fieldset');
  box.className = 'block-format';
  var legend = document.createElement('legend');
  legend.textContent = t('fieldFormat');
  box.appendChild(legend);
  var current = block.base || 'hex';
  if (radios.indexOf(current) < 0) current = 'hex';
  radios.forEach(function (value) {
    var radio = document.createElement('input');
    radio.type = 'radio';
    radio.className = 'block-base';
    radio.name = 'block-base-' + block.id;
    radio.value = value;
    radio.checked = current === value;
    radio.addEventListener('change', function () { if (radio.checked) changeBlockBase(card, index, value); });
    box.appendChild(_fieldLabelled(value.toUpperCase(), radio, 'mini-checkbox'));
  });
  controls.insertBefore(box, card.querySelector('.block-description-label'));
}

// ---- base change ---------------------------------------------------------------------------

/** A MEMCPY or MEMSET field in a new base: upper-case hex padded to width, or decimal; null to skip. */
export function _fieldConvertMemValue(text, oldBase, newBase, width) {
  var s = String(text === undefined || text === null ? '' : text).trim();
  if (!s || /^[A-Za-z_][A-Za-z0-9_]*$/.test(s)) return null;
  var dollar = s.charAt(0) === '$';
  if (dollar) s = s.slice(1);
  if (s.slice(0, 2).toLowerCase() === '0x') s = s.slice(2);
  var n = !dollar && oldBase === 'dec' && /^[0-9]+$/.test(s) ? parseInt(s, 10) : (/^[0-9A-Fa-f]+$/.test(s) ? parseInt(s, 16) : NaN);
  if (!isFinite(n)) return null;
  return newBase === 'hex' ? _fieldPad(n.toString(16).toUpperCase(), width) : String(n);
}

export var _MEM_BASE_FIELDS = {
  isMemCpyMacro: [['memcpy-src', 'memcpySrc', 4], ['memcpy-dst', 'memcpyDst', 4], ['memcpy-size', 'memcpySize', 4]],
  isMemSetMacro: [['memset-dst', 'memsetDst', 4], ['memset-value', 'memsetValue', 2], ['memset-size', 'memsetSize', 4]],
};

/** A format radio changed on the card of program[index]: convert the shown values, then write base. */
export function changeBlockBase(card, index, newBase) {
  var b = program[index];
  if (!b) return;
  var oldBase = b.base || 'hex';
  var find = function (cls) { return card.querySelector('.' + cls); };
  if (b.isOrgMacro) {
    var org = find('org-address');
    var n = _fieldReadInBase(org && org.value.trim() ? org.value : _capText(b.orgAddress, '0900'), oldBase);
    if (n !== null && n <= 0xFFFF) b.orgAddress = _fieldPad(n.toString(16).toUpperCase(), 4);
    updateProgramBlock(index, 'base', newBase);
    if (org) _fieldApplyDisplay(org, { display: 'org' }, b);
    renderOriginPreview();
    return;
  }
  if (b.isLoopMacro || b.isForMacro) {
    var count = find('loop-count');
    var c = parseNumberByBase(count && count.value.trim() ? count.value : _capText(b.loopCount, '0A'), oldBase);
    if (c !== null && c >= 0 && c <= 255) {
      var text = _fieldShowInBase(c, newBase, 2, 8);
      if (count) count.value = text;
      updateProgramBlock(index, 'loopCount', text);
    }
  } else if (b.isTableMacro) {
    var addr = find('table-address');
    b.base = newBase;
    if (addr) _fieldApplyDisplay(addr, { display: 'table' }, b);
    b.base = oldBase;
  } else if (b.isMemCpyMacro || b.isMemSetMacro) {
    _MEM_BASE_FIELDS[b.isMemCpyMacro ? 'isMemCpyMacro' : 'isMemSetMacro'].forEach(function (f) {
      var input = find(f[0]);
      var v = _fieldConvertMemValue(input ? input.value : b[f[1]], oldBase, newBase, f[2]);
      if (v === null) return;
      if (input) input.value = v;
      b[f[1]] = v;
    });
  } else if (b.isConstMacro) {
    var value = find('const-value');
    var k = parseNumberByBase(String(value && value.value.trim() ? value.value : _capText(b.rawOperand, '0')).replace(/^\$/, ''), oldBase);
    if (k !== null && k >= 0 && k <= 0xFFFF && value) value.value = _fieldShowInBase(k, newBase, 4, 16);
  }
  updateProgramBlock(index, 'base', newBase);
  var first = card.querySelector('.block-operand');
  if (first) first.value = _capText(b.rawOperand);
}

export function _fieldModeSelect(controls, card, block, index) {
  var select = document.createElement('select');
  select.className = 'block-mode';
  getMnemonicModes(block.mnemonic).forEach(function (mode) {
    var o = document.createElement('option');
    o.value = mode;
    o.textContent = modeText(mode, 'label');
    select.appendChild(o);
  });
  select.value = block.addressingMode;
  select.addEventListener('change', function () { updateProgramBlock(index, 'addressingMode', select.value); });
  controls.insertBefore(_fieldLabelled(t('addressingMode'), select), card.querySelector('.block-description-label'));
}
