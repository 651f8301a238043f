// Texts of a block card derived from its record: description line, mode caption, collapsed
// operand, inline comment marker and category tone; and the in-place refresh of one card.

import { parseNumberByBase, resolveProgramValueWithConst } from '../core/asm/expression.js';
import { formatDelayFramesValue } from '../core/asm/generators/hardware.js';
import { countText, t, tf } from '../core/i18n/lookup.js';
import { _blockKindFlag } from '../core/model/block-kinds.js';
import {
  _catalogLanguage, findPaletteCategory, findPaletteItem, getCategoryLabel, isOpcodeMnemonic, modeText,
} from '../core/model/catalogue.js';
import {
  mnemonicDescriptionsDe, mnemonicDescriptionsEn, mnemonicDescriptionsEs, mnemonicDescriptionsHu,
  mnemonicDescriptionsNl,
} from '../core/model/descriptions.js';
import {
  buildOperandPreview, encodePetsciiMacro, encodeTextMacro, formatOperand, parseByteMacro, parseFillMacro,
  parseWordMacro, toHex,
} from '../core/model/operands.js';
import { program, userMacros } from '../model/blocks.js';
import { provideViews } from '../documents/views.js';

export var CATEGORY_TONES = [
  [['adatmozgas'], 'data'], [['aritmetika', 'logika', 'shiftesrotate'], 'math'], [['ugras'], 'jump'],
  [['rendszer'], 'system'], [['regiszter'], 'register'], [['stack'], 'stack'], [['makro'], 'macro'],
  [['illegalis'], 'illegal'], [['szerkezet'], 'structure'],
];

export function getCategoryTone(category) {
  var c = String(category || '').toLowerCase();
  for (var i = 0; i < CATEGORY_TONES.length; i++) {
    if (CATEGORY_TONES[i][0].some(function (s) { return c.indexOf(s) >= 0; })) return CATEGORY_TONES[i][1];
  }
  return 'default';
}

/** The modes the catalogue lists for the first item with that mnemonic; ["implied"] for none. */
export function getMnemonicModes(mnemonic) {
  var item = findPaletteItem(mnemonic);
  return item && item.modes && item.modes.length ? item.modes.slice() : ['implied'];
}

export function _capText(value, fallback) {
  return value === undefined || value === null || value === '' ? (fallback === undefined ? '' : fallback) : String(value);
}

export function _capQuoted(value) { return '"' + _capText(value) + '"'; }

export function _capNoDollar(value) { return _capText(value).replace(/^\$/, '').toUpperCase(); }

export function _capUserMacro(name) {
  return !!(userMacros && Object.prototype.hasOwnProperty.call(userMacros, name));
}

export function _capMacroCall(name) {
  var n = _capText(name, '?');
  if (_capUserMacro(n)) {
    var body = userMacros[n] && Array.isArray(userMacros[n].body) ? userMacros[n].body : [];
    return tf('invokeMacroDefined', { name: n, count: body.length, s: body.length === 1 ? '' : t('invokeMacroPluralSuffix') });
  }
  return tf('invokeMacroNotDefined', { name: n });
}

export function _capWithoutAccents(text) {
  return text.normalize('NFD').replace(/[\u0300-\u036f]/g, '');
}

/**
 * The block's own description, else the catalogue's (a document may leave it out). A stored text
 * that is the catalogue's written without accents (older documents) shows as the catalogue's.
 */
export function _capOwnDescription(block) {
  var own = _capText(block.description);
  var catalogue = _capText(mnemonicDescriptionsHu[block.mnemonic]);
  if (!own || (catalogue && _capWithoutAccents(own) === _capWithoutAccents(catalogue))) return catalogue || own;
  return own;
}

export function _capMnemonicDescription(block) {
  var lang = _catalogLanguage();
  if (lang === 'hu') return _capOwnDescription(block);
  var own = { es: mnemonicDescriptionsEs, de: mnemonicDescriptionsDe, nl: mnemonicDescriptionsNl }[lang];
  return (own && own[block.mnemonic]) || mnemonicDescriptionsEn[block.mnemonic] || _capOwnDescription(block);
}

export function _capItems(raw, max) {
  var items = _capText(raw).split(',').map(function (s) { return s.trim(); }).filter(function (s) { return s; });
  return items.length <= max ? _capText(raw) : items.slice(0, max).join(', ') + ' \u2026';
}

export function _capConstValue(block) {
  var v = parseNumberByBase(_capText(block.rawOperand).replace(/^\$/, ''), block.base || 'hex');
  return typeof v === 'number' && isFinite(v) ? formatOperand('absolute', v, block.base || 'hex') : '?';
}

export function _capByteCount(block) {
  var raw = _capText(block.rawOperand);
  return raw.trim() ? parseByteMacro(raw, block.base || 'dec').length : 0;
}

export function _capCondition(b) {
  return _capText(b.runtimeIfReg, 'A') + ' ' + _capText(b.runtimeIfOp, '==') + ' ' + _capText(b.rawOperand, '?');
}

export function _capColour(text) { return String(text).replace(/^#?\$?/, '').toUpperCase(); }

export function _capVarAddress(b) {
  return typeof b._varAddress === 'number' ? toHex(b._varAddress, 2) : '(auto)';
}

export function _capVarSize(b) {
  var v = resolveProgramValueWithConst(_capText(b.varSize, '1'), 'dec');
  var size = typeof v === 'number' && isFinite(v) ? Math.max(1, Math.min(255, v)) : 1;
  return size > 1 ? ' (' + size + 'b)' : '';
}

/** The resolved character offset of a STRING or RAWTEXT block: a number other than 0, or null. */
export function _capCharOffset(b) {
  var v = resolveProgramValueWithConst(_capText(b.charOffset, '0'), 'hex');
  return typeof v === 'number' && isFinite(v) && v !== 0 ? v : null;
}

export function _capHex2(n) { var h = (n & 0xFFFF).toString(16).toUpperCase(); return h.length < 2 ? '0' + h : h; }

export function _capOffsetNote(b) {
  var v = _capCharOffset(b);
  return v === null ? '' : ' (+$' + _capHex2(v) + ' ' + t('addedToEachChar') + ')';
}

export function _capShortOffsetNote(b) { var v = _capCharOffset(b); return v === null ? '' : ' +$' + _capHex2(v); }

export function _capListLength(list) { return Array.isArray(list) ? list.length : (list && typeof list.length === 'number' ? list.length : 0); }

export function _capIncludeAddress(b) {
  var a = _capText(b.includeAddress).trim();
  if (!a) return '';
  a = a.replace(/^\$/, '').toUpperCase();
  while (a.length < 4) a = '0' + a;
  return ' @ $' + a;
}

export function _capFileName(name) { return _capText(name) ? _capQuoted(name) : t('noFile'); }

// Description rows: [kind flag, shows the validation error first, text of the block].
export var BLOCK_DESCRIPTION_ROWS = [
  ['isAnonymousLabel', false, function () { return t('anonymousLocalLabel2'); }],
  ['isLabel', true, function (b) { return t('label') + ': ' + _capText(b.labelName, 'start'); }],
  ['isComment', true, function (b) { return t('comment') + ': ' + _capText(b.rawOperand); }],
  ['isTextMacro', true, function (b) { return t('textMacro') + ': ' + _capQuoted(b.rawOperand) + ' @ (' + _capText(b.textX, 0) + ', ' + _capText(b.textY, 0) + ')'; }],
  ['isByteMacro', true, function (b) { return t('byteMacro') + ': ' + _capText(b.rawOperand); }],
  ['isStringMacro', true, function (b) { return t('stringMacro') + ': ' + _capQuoted(b.rawOperand) + ' @ ' + _capText(b.stringAddress, 'C000') + _capOffsetNote(b); }],
  ['isDataMacro', true, function (b) { return t('dataMacro') + ': ' + _capText(b.rawOperand) + ' @ ' + _capText(b.dataAddress, 'C000'); }],
  ['isRawBytesMacro', true, function (b) { return t('rawbytesMacro') + ': ' + _capText(b.rawOperand) + ' @ ' + _capText(b.rawBytesAddress, 'C000'); }],
  ['isIncBinMacro', true, function (b) {
    return t('incbinMacro') + ': ' + _capFileName(b.incBinFileName) + ' (' + _capListLength(b.incBinBytes) + ' bytes) @ ' + _capText(b.incBinAddress, '$C000');
  }],
  ['isIncludeMacro', true, function (b) {
    return t('include') + ': ' + _capFileName(b.includeFileName) + ' (' + countText(_capListLength(b.includedBlocks), 'includeBlockCount', 'includeBlocksCount') + ')' + _capIncludeAddress(b);
  }],
  ['isRawTextMacro', true, function (b) { return t('rawtextMacro') + ': ' + _capQuoted(b.rawOperand) + ' @ ' + _capText(b.rawTextAddress, 'C000') + _capOffsetNote(b); }],
  ['isPetsciiMacro', true, function (b) { return t('petsciiMacro') + ': ' + _capQuoted(b.rawOperand) + ' @ ' + _capText(b.petsciiAddress, 'C000'); }],
  ['isWordMacro', true, function (b) { return t('wordMacro') + ': ' + _capText(b.rawOperand); }],
  ['isFillMacro', true, function (b) { return t('fillMacro') + ': ' + _capText(b.rawOperand); }],
  ['isAlignMacro', true, function (b) { return t('alignMacro') + ': ' + _capText(b.rawOperand); }],
  ['isTableMacro', true, function (b) { return t('table') + ': ' + _capText(b.tableName, '?') + ' @ ' + _capText(b.tableAddress, 'C000'); }],
  ['isOrgMacro', false, function (b) { return '*= $' + _capText(b.orgAddress, '0900').toUpperCase(); }],
  ['isDefineMacro', true, function (b) { return 'DEFINE: ' + _capText(b.defineSymbol, '?'); }],
  ['isConstMacro', true, function (b) { return 'CONST: ' + _capText(b.constName, '?') + ' = ' + _capConstValue(b); }],
  ['isVarMacro', true, function (b) { return 'VAR: ' + _capText(b.varName, '?') + ' @ ' + _capVarAddress(b) + _capVarSize(b); }],
  ['isRuntimeIfMacro', true, function (b) { return 'IF ' + _capCondition(b); }],
  ['isRuntimeElseMacro', false, function () { return 'ELSE'; }],
  ['isRuntimeEndIfMacro', false, function () { return 'ENDIF'; }],
  ['isRuntimeWhileMacro', true, function (b) { return 'WHILE ' + _capCondition(b); }],
  ['isRuntimeEndwMacro', false, function () { return 'ENDW'; }],
  ['isRuntimeRepeatMacro', false, function () { return 'REPEAT'; }],
  ['isRuntimeUntilMacro', true, function (b) { return 'UNTIL ' + _capCondition(b); }],
  ['isPrintMacro', true, function (b) { return 'PRINT: ' + _capQuoted(b.rawOperand) + (b.printCharset === 'lower' ? ' lower' : ''); }],
  ['isPrintCharMacro', true, function (b) { return 'PRINT_CHAR ' + _capText(b.rawOperand, '$41'); }],
  ['isPrintHexMacro', true, function (b) { return 'PRINT_HEX ' + _capText(b.printReg, _capText(b.rawOperand, 'A')).toUpperCase(); }],
  ['isClearScreenMacro', false, function () { return 'CLEAR_SCREEN'; }],
  ['isWaitKeyMacro', false, function () { return 'WAIT_KEY'; }],
  ['isDelayMacro', false, function (b) { return formatDelayFramesValue(_capText(b.delayFrames, '1')); }],
  ['isSetBorderMacro', true, function (b) { return b.mnemonic + ': $' + _capColour(_capText(b.colorValue, _capText(b.rawOperand, '00'))); }],
  ['isSetBgMacro', true, function (b) { return b.mnemonic + ': $' + _capColour(_capText(b.colorValue, _capText(b.rawOperand, '00'))); }],
  ['isIrqSetupMacro', true, function (b) { return 'IRQ_SETUP: ' + _capText(b.irqHandler, '?') + ' @ $' + _capColour(_capText(b.irqRaster, 'FA')); }],
  ['isRandMacro', true, function (b) { return 'RAND: ' + _capText(b.randSeed, '$FB') + ' -> A'; }],
  ['isIfMacro', true, function (b) { return t('if') + ': ' + _capText(b.ifCondition, '?'); }],
  ['isElseMacro', false, function () { return t('else'); }],
  ['isEndIfMacro', false, function () { return t('endif'); }],
  ['isMacroInvoke', false, function (b) { return _capMacroCall(b.invokeMacroName); }],
  ['isRegionMacro', false, function (b) { return tf('regionPreview', { name: _capText(b.regionName, 'region') }); }],
  ['isEndRegionMacro', false, function () { return t('endOfRegion'); }],
];

export function getBlockDescription(block) {
  for (var i = 0; i < BLOCK_DESCRIPTION_ROWS.length; i++) {
    var row = BLOCK_DESCRIPTION_ROWS[i];
    if (block[row[0]]) return row[1] && block.validationError ? block.validationError : row[2](block);
  }
  if (_capUserMacro(block.mnemonic) && !isOpcodeMnemonic(block.mnemonic)) return _capMacroCall(block.mnemonic);
  return block.validationError || _capMnemonicDescription(block);
}

export function _capCount(n) { return '  (' + n + ' byte)'; }

export function _capPetsciiCount(b, charset) { return encodePetsciiMacro(_capText(b.rawOperand), charset).length; }

export function _capFillCount(b) {
  var f = parseFillMacro(_capText(b.rawOperand), b.base || 'dec');
  return f && typeof f.count === 'number' && isFinite(f.count) ? f.count : 0;
}

// Mode caption rows: [kind flag, caption of the block]; the first set flag decides.
export var MODE_CAPTION_ROWS = [
  ['isComment', function (b) { return _capJoin(_capCategory(b), t('comment2')); }],
  ['isTextMacro', function (b) {
    return t('screen') + ' | X:' + _capText(b.textX, 0) + ' Y:' + _capText(b.textY, 0) + _capCount(encodeTextMacro(_capText(b.rawOperand), b.textCharset).length);
  }],
  ['isByteMacro', function (b) { return t('byteArrayCurrentAddress') + _capCount(_capByteCount(b)); }],
  ['isStringMacro', function (b) {
    return t('screenCode') + ' | ' + _capText(b.stringAddress, 'C000') + _capShortOffsetNote(b) + _capCount(encodeTextMacro(_capText(b.rawOperand), b.textCharset).length);
  }],
  ['isDataMacro', function (b) { return t('memory') + ' | ' + _capText(b.dataAddress, 'C000') + _capCount(_capByteCount(b)); }],
  ['isRawBytesMacro', function (b) { return t('rawBytesMem') + ' | ' + _capText(b.rawBytesAddress, 'C000') + _capCount(_capByteCount(b)); }],
  ['isRawTextMacro', function (b) {
    return t('screenCodesMem') + ' | ' + _capText(b.rawTextAddress, 'C000') + _capShortOffsetNote(b) + _capCount(encodeTextMacro(_capText(b.rawOperand), b.textCharset).length);
  }],
  ['isPetsciiMacro', function (b) { return 'PETSCII @ ' + _capText(b.petsciiAddress, 'C000') + _capCount(_capPetsciiCount(b, b.petsciiCharset)); }],
  ['isPrintMacro', function (b) {
    var cs = b.printCharset === 'lower' ? 'lower' : 'upper';
    return 'PRINT ' + cs + _capCount(_capPetsciiCount(b, cs));
  }],
  ['isPrintCharMacro', function (b) { return 'PRINT_CHAR ' + _capText(b.rawOperand, '$41') + _capCount(5); }],
  ['isIncBinMacro', function (b) { return t('binaryFileMemory') + ' | ' + _capText(b.incBinAddress, '$C000') + _capCount(_capListLength(b.incBinBytes)); }],
  ['isIncludeMacro', function (b) { return t('includedProject') + ' | ' + countText(_capListLength(b.includedBlocks), 'includeBlockCount', 'includeBlocksCount'); }],
  ['isWordMacro', function (b) { return t('sixteenBitValuesLoHiPairs') + _capCount(2 * parseWordMacro(_capText(b.rawOperand), b.base || 'dec').length); }],
  ['isFillMacro', function (b) { return t('fillRepeatedBytes') + _capCount(_capFillCount(b)); }],
  ['isAlignMacro', function (b) { return tf('alignPreview', { boundary: _capText(b.rawOperand, '?') }); }],
  ['isTableMacro', function (b) { return t('lookupTable') + ' | ' + _capText(b.tableAddress, 'C000'); }],
  ['isOrgMacro', function (b) { return t('origin') + ' | $' + _capText(b.orgAddress, '0900').toUpperCase(); }],
  ['isDefineMacro', function () { return t('conditionalDefine'); }],
  ['isConstMacro', function () { return t('macroConst'); }],
  ['isVarMacro', function () { return t('macroVar'); }],
  ['isIfMacro', function () { return t('conditionalIf'); }],
  ['isElseMacro', function () { return t('conditionalElse'); }],
  ['isEndIfMacro', function () { return t('conditionalEndif'); }],
  ['isPushMacro', function (b) { return tf('stackPushPreview', { regs: _capText(b.pushRegs, 'A') }); }],
  ['isPullMacro', function (b) { return tf('stackPullPreview', { regs: _capText(b.pullRegs, 'A') }); }],
  ['isMacroDefStart', function () { return t('userMacroDefinition'); }],
  ['isMacroDefEnd', function () { return t('userMacroEnd'); }],
  ['isMacroInvoke', function () { return t('userMacroInvoke'); }],
  ['isRegionMacro', function () { return t('structureRegion'); }],
  ['isEndRegionMacro', function () { return t('structureEndRegion'); }],
  ['isAnonymousLabel', function (b) { return _capCategory(b); }],
];

/**
 * The category's name; a block loaded from a document without one takes its mnemonic's
 * category from the catalogue, else it has none.
 */
export function _capCategory(block) {
  return _capText(getCategoryLabel(_capText(block.category) || findPaletteCategory(block.mnemonic)));
}

export function _capJoin(first, second) { return first ? first + ' | ' + second : second; }

export function getBlockModeCaption(block) {
  var row = _capFirstRow(MODE_CAPTION_ROWS, block);
  if (row) return row[1](block);
  var cat = _capCategory(block);
  if (_capUserMacro(block.mnemonic) && !isOpcodeMnemonic(block.mnemonic)) return t('userMacroInvoke');
  if (block.isLabel) return _capJoin(cat, 'label');
  if (getMnemonicModes(block.mnemonic).length <= 1) return cat;
  return _capJoin(cat, modeText(block.addressingMode, 'label'));
}

export function _capFirstRow(rows, block) {
  for (var i = 0; i < rows.length; i++) if (block[rows[i][0]]) return rows[i];
  return null;
}

// Collapsed operand rows: [kind flag, text of the block].
export var COLLAPSED_OPERAND_ROWS = [
  ['isAnonymousLabel', function () { return '-'; }],
  ['isLabel', function (b) { return b.labelName ? b.labelName + ':' : ''; }],
  ['isComment', function (b) { return b.rawOperand ? '; ' + b.rawOperand : ''; }],
  ['isTextMacro', function (b) { return b.rawOperand ? _capQuoted(b.rawOperand) : ''; }],
  ['isStringMacro', function (b) { return b.rawOperand ? _capQuoted(b.rawOperand) : ''; }],
  ['isRawTextMacro', function (b) { return b.rawOperand ? _capQuoted(b.rawOperand) : ''; }],
  ['isPetsciiMacro', function (b) { return b.rawOperand ? _capQuoted(b.rawOperand) : ''; }],
  ['isByteMacro', function (b) { return _capItems(b.rawOperand, 6); }],
  ['isDataMacro', function (b) { return _capItems(b.rawOperand, 6); }],
  ['isRawBytesMacro', function (b) { return _capItems(b.rawOperand, 6); }],
  ['isWordMacro', function (b) { return _capItems(b.rawOperand, 4); }],
  ['isFillMacro', function (b) { return _capText(b.rawOperand); }],
  ['isAlignMacro', function (b) { return _capText(b.rawOperand); }],
  ['isEndMacro', function () { return 'END'; }],
  ['isTableMacro', function (b) { return _capText(b.tableName, '?') + ' @ ' + _capText(b.tableAddress, 'C000'); }],
  ['isOrgMacro', function (b) { return '*= $' + _capText(b.orgAddress, '0900').toUpperCase(); }],
  ['isDefineMacro', function (b) { return _capText(b.defineSymbol, '?'); }],
  ['isConstMacro', function (b) { return _capText(b.constName, '?') + ' = ' + _capConstValue(b); }],
  ['isIfMacro', function (b) { return _capText(b.ifCondition, '?'); }],
  ['isElseMacro', function () { return ''; }],
  ['isEndIfMacro', function () { return ''; }],
  ['isMacroDefEnd', function () { return ''; }],
  ['isEndRegionMacro', function () { return ''; }],
  ['isMacroDefStart', function (b) { return _capText(b.macroName, '?'); }],
  ['isMacroInvoke', function (b) { return b.invokeMacroName ? '\u2192 ' + b.invokeMacroName : ''; }],
  ['isRegionMacro', function (b) { return _capText(b.regionName, 'region'); }],
  ['isNextMacro', function (b) { return b.nextLabel ? '\u2192 ' + b.nextLabel : ''; }],
  ['isEndfMacro', function (b) { return b.nextLabel ? '\u2191 ' + b.nextLabel : ''; }],
  ['isPushMacro', function (b) { return _capText(b.pushRegs, 'A'); }],
  ['isPullMacro', function (b) { return _capText(b.pullRegs, 'A'); }],
  ['isWaitRasterMacro', function (b) { var v = _capNoDollar(_capText(b.rasterLine, 'FF')); return '$D012 = $' + (v.length < 2 ? '0' + v : v); }],
  ['isIncBinMacro', function (b) { return b.incBinFileName ? _capQuoted(b.incBinFileName) + ' (' + _capListLength(b.incBinBytes) + ' bytes)' : t('noFile'); }],
  ['isSidMacro', function (b) {
    if (!b.sidFileName) return t('noFile');
    var n = _capListLength(b.sidBytes);
    return _capQuoted(b.sidFileName) + (n ? ' (' + n + ' bytes)' : '');
  }],
  ['isIncludeMacro', function (b) {
    return b.includeFileName ? _capQuoted(b.includeFileName) + ' (' + countText(_capListLength(b.includedBlocks), 'includeBlockCount', 'includeBlocksCount') + ')' : t('noFile');
  }],
  ['isCharsetMacro', function (b) { return t(b.charsetMode === 'upper' ? 'charsetCollapsedUpper' : 'charsetCollapsedLower'); }],
  ['isCharDefMacro', function (b) {
    var i = _capText(b.charDefIndex, '0');
    return '#' + i + ' \u2192 $' + _capNoDollar(_capText(b.charDefBase, '$3800')) + '+' + i + '*8';
  }],
  ['isBoxHitMacro', function (b) {
    return 'box1=$' + _capNoDollar(_capText(b.boxHitBox1ZP, '$FB')) + ' \u2194 box2=$' + _capNoDollar(_capText(b.boxHitBox2ZP, '$F7'));
  }],
  ['isJoystickMacro', function (b) { return 'port' + _capText(b.joyPort, '2') + ' \u2192 sprite#' + _capText(b.joySpriteNum, '0'); }],
  ['isMouseMacro', function (b) {
    return 'port' + _capText(b.mousePort, '2') + ' \u2192 sprite#' + _capText(b.mouseSpriteNum, '0') + ' ZP:$' +
      _capText(b.mousePotXZP, 'FD').toUpperCase() + '/$' + _capText(b.mousePotYZP, 'FE').toUpperCase();
  }],
  ['isDelayMacro', function (b) { return formatDelayFramesValue(_capText(b.delayFrames, '1')); }],
  ['isMemCpyMacro', function (b) {
    return '$' + _capNoDollar(_capText(b.memcpySrc, 'C000')) + '\u2192$' + _capNoDollar(_capText(b.memcpyDst, '0400')) +
      ' len=$' + _capNoDollar(_capText(b.memcpySize, '0100'));
  }],
  ['isMemSetMacro', function (b) {
    var v = _capText(b.memsetValue, '20').replace(/[#$]/g, '').toUpperCase() || '20';
    return '$' + _capNoDollar(_capText(b.memsetDst, '0400')) + '=$' + v + ' len=$' + _capNoDollar(_capText(b.memsetSize, '03E8'));
  }],
  ['isTurboSetMacro', function (b) {
    var n = parseInt(b.turboSpeed, 10);
    return '$D031 = spd' + (isFinite(n) ? n : 7) + ' ' + t(String(b.turboBadline) === '1' ? 'badlineOff' : 'badlineOn');
  }],
  ['isSuperCpuDetectMacro', function () { return t('d0b8VsFf'); }],
  ['isTurboEnableMacro', function (b) {
    var on = _capText(b.turboEnableMode, 'on') === 'on';
    return '$D07' + (on ? 'A' : 'B') + ' (' + t(on ? 'on' : 'off') + ')';
  }],
  ['isSpriteColMacro', function (b) { return '#' + _capText(b.spriteNum, '0') + ' ' + t(b.colType === 'background' ? 'bg' : 'spr') + ' \u2192 BEQ/BNE'; }],
  ['isMapCopyMacro', function (b) {
    var up = function (v, d) { return _capText(v, d).toUpperCase(); };
    var colour = b.mapCopyCombined ? ' + col auto\u2192$' + up(b.mapCopyColorDst, 'D800')
      : (_capText(b.mapCopyColorSrc) ? ' + col $' + up(b.mapCopyColorSrc) + '\u2192$' + up(b.mapCopyColorDst, 'D800') : '');
    return '$' + up(b.mapCopySrc, 'C000') + '\u2192$' + up(b.mapCopyDst, '0400') + ' ' + _capText(b.mapCopySize, 1000) + 'b' + colour;
  }],
  ['isMapCopy16Macro', function (b) {
    var up = function (v, d) { return _capText(v, d).toUpperCase(); };
    var src = up(b.map16Src, '3000');
    var colourSrc = _capText(b.map16ColorSrc) ? up(b.map16ColorSrc) : _capPad4(((parseInt(src, 16) || 0) + 0x100) % 0x10000);
    return '$' + src + '\u2192$' + up(b.map16ScreenDst, '0400') + '+(' + _capText(b.map16Col, 12) + ',' + _capText(b.map16Row, 4) +
      ') 16x16 + col $' + colourSrc + '\u2192$' + up(b.map16ColorDst, 'D800');
  }],
  ['isSpriteAnimMacro', function (b) {
    return '#' + _capText(b.animSpriteNum, 0) + ' ' + _capText(b.animFrameCount, 4) + 'f $' + _capText(b.animFrameListAddr, 'C100').toUpperCase() +
      ' zp=$' + _capText(b.animFrameZP, 'FB').toUpperCase();
  }],
  ['isScoreBcdMacro', function (b) {
    return '$' + _capText(b.scoreBcdAddr, 'C200').toUpperCase() + ' +' + _capText(b.scoreAddPoints, 100) + ' \u2192 $' +
      _capText(b.scoreScreenAddr, '0400').toUpperCase() + ' (' + _capText(b.scoreDigits, 4) + 'd)';
  }],
  ['isReuCheckMacro', function () { return t('probeDf04With55Aa'); }],
  ['isReuTransferMacro', function (b) {
    var cmd = b.mnemonic === 'REU_STASH' ? '$90' : b.mnemonic === 'REU_FETCH' ? '$91' : '$92';
    return '$' + _capNoDollar(_capText(b.reuC64Addr, 'C000')) + ' \u2194 REU' + _capText(b.reuBank, '0') + ':$' +
      _capNoDollar(_capText(b.reuExpAddr, '0000')) + ' len=$' + _capNoDollar(_capText(b.reuLength, '0100')) + ' [' + cmd + ']';
  }],
  ['isSpriteInitMacro', function (b) {
    var page = _capNoDollar(_capText(b.spriteDataPage, '21'));
    return '#' + _capText(b.spriteNum, '0') + ' col=' + _capText(b.spriteColor, '7') + ' page=$' + (page.length < 2 ? '0' + page : page) +
      (b.spriteMulticolor ? ' mc' : '');
  }],
  ['isLoadFileMacro', function (b) {
    var addr = _capText(b.loadFileAddress).trim();
    var err = _capText(b.loadFileErrorLabel).trim();
    return _capQuoted(_capText(b.loadFileName).trim() || '?') + ' dev=' + _capText(b.loadFileDevice, '8') +
      (addr ? ' @$' + _capNoDollar(addr) : '') + (err ? ' \u26A0' + err : '');
  }],
  ['isSpritePosMacro', function (b) { return '#' + _capText(b.spriteNum, '0') + ' X=' + _capText(b.spriteX, '152') + ' Y=' + _capText(b.spriteY, '100'); }],
  ['isLoopMacro', function (b) {
    return (_capText(b.loopReg, 'X') + ' ' + _capLoopCount(b) + (b.loopLabel ? ' \u2192 ' + b.loopLabel : '')).trim();
  }],
  ['isForMacro', function (b) {
    return (_capText(b.loopReg, 'X') + ' 0..' + _capLoopCount(b) + (b.loopLabel ? ' \u2192 ' + b.loopLabel : '')).trim();
  }],
  ['isVarMacro', function (b) { return _capText(b.varName, '?') + ' @ ' + _capVarAddress(b) + _capVarSize(b); }],
];

export function _capPad4(n) { var h = n.toString(16).toUpperCase(); while (h.length < 4) h = '0' + h; return h; }

/** A LOOP or FOR count as "#$" and two or more hex digits; the raw text when it does not read; "" when empty. */
export function _capLoopCount(b) {
  var raw = _capText(b.loopCount).trim();
  if (!raw) return '';
  var n = parseNumberByBase(raw, b.base || 'hex');
  return n === null ? raw : '#$' + _capHex2(n);
}

export function getCollapsedOperandText(block) {
  for (var i = 0; i < COLLAPSED_OPERAND_ROWS.length; i++) {
    if (block[COLLAPSED_OPERAND_ROWS[i][0]]) return COLLAPSED_OPERAND_ROWS[i][1](block);
  }
  return _capText(block.operand) || _capText(block.rawOperand);
}

export function _renderBlockInlineComment(node, block) {
  var el = node ? node.querySelector('.block-inline-comment') : null;
  if (!el) return;
  var c = _capText(block.inlineComment).trim();
  _capSetText(el, c ? '; ' + c : '');
  if (el.hidden !== !c) el.hidden = !c;
  if (!c) el.removeAttribute('title');
  else if (el.title !== c) el.title = c;
}

/** Writes an element's text when it differs: a text written anew makes the browser style and lay out its card again. */
export function _capSetText(el, text) { if (el.textContent !== text) el.textContent = text; }

export function _capIsInstruction(block) { return !!block && isOpcodeMnemonic(block.mnemonic) && !!block.addressingMode; }

/**
 * A block that neither a kind flag, the opcode table nor a user macro explains (a mistyped
 * mnemonic such as LDZ) carries the unknown-mnemonic error, so its card shows it at once.
 */
export function markUnknownMnemonic(block) {
  if (!block || !block.mnemonic || _blockKindFlag(block) || isOpcodeMnemonic(block.mnemonic) || _capUserMacro(block.mnemonic)) return;
  block.validationError = tf('unknownMnemonic', { mnemonic: block.mnemonic });
}

/** Writes the texts of one card from its block; the card's inputs are left alone. */
export function _writeBlockTexts(card, block) {
  markUnknownMnemonic(block);
  card.classList.toggle('asm-block--invalid', !!block.validationError);
  var set = function (sel, text) { var el = card.querySelector(sel); if (el) _capSetText(el, text); };
  set('.collapsed-operand', getCollapsedOperandText(block));
  set('.block-category', getBlockModeCaption(block));
  _renderBlockInlineComment(card, block);
  set('.block-description-label', '');
  var line = getBlockDescription(block);
  set('.block-description', line);
  // the line's height: the description and the last error, one over the other
  set(block.validationError ? '.block-description-sizer-error' : '.block-description-sizer-text', line);
}

/**
 * Leaves the description line's height to its text alone (the last error or description kept for a
 * field being typed in is dropped): when the keyboard leaves the card's fields.
 */
export function _settleDescriptionLine(card, block) {
  var sizer = card.querySelector('.block-description-sizer');
  var p = card.querySelector('.block-description');
  if (!sizer || !p) return;
  _capSetText(sizer.firstChild, block.validationError ? '' : p.textContent);
  _capSetText(sizer.lastChild, block.validationError ? p.textContent : '');
}

/** Refreshes the texts of the card of program[index] in place. */
export function renderBlockPreview(index) {
  var block = program[index];
  var list = typeof document !== 'undefined' && document ? document.getElementById('program-list') : null;
  var card = list ? list.querySelector('.asm-block[data-index="' + index + '"]') : null;
  if (!block) return;
  if (_capIsInstruction(block)) {
    var pv = buildOperandPreview(block.addressingMode, _capText(block.rawOperand).trim(), block.base || 'hex');
    block.validationError = pv.error || '';
    if (pv.operand) block.operand = pv.operand;
  }
  // a block whose card is not drawn (out of sight in a long list) shows its texts when it is drawn
  if (card) _writeBlockTexts(card, block);
}

// What the documents layer calls in this file without importing it.
provideViews({
  renderBlockPreview,
});
