// Texts of a block card derived from its record: description line, mode caption, collapsed
// operand, inline comment marker and category tone; and the in-place refresh of one card.

var CATEGORY_TONES = [
  [['adatmozgas'], 'data'], [['aritmetika', 'logika', 'shiftesrotate'], 'math'], [['ugras'], 'jump'],
  [['rendszer'], 'system'], [['regiszter'], 'register'], [['stack'], 'stack'], [['makro'], 'macro'],
  [['illegalis'], 'illegal'], [['szerkezet'], 'structure'],
];

function getCategoryTone(category) {
  var c = String(category || '').toLowerCase();
  for (var i = 0; i < CATEGORY_TONES.length; i++) {
    if (CATEGORY_TONES[i][0].some(function (s) { return c.indexOf(s) >= 0; })) return CATEGORY_TONES[i][1];
  }
  return 'default';
}

/** The modes the catalogue lists for the first item with that mnemonic; ["implied"] for none. */
function getMnemonicModes(mnemonic) {
  var item = findPaletteItem(mnemonic);
  return item && item.modes && item.modes.length ? item.modes.slice() : ['implied'];
}

function _capText(value, fallback) {
  return value === undefined || value === null || value === '' ? (fallback === undefined ? '' : fallback) : String(value);
}

function _capQuoted(value) { return '"' + _capText(value) + '"'; }

function _capNoDollar(value) { return _capText(value).replace(/^\$/, '').toUpperCase(); }

function _capUserMacro(name) {
  return !!(userMacros && Object.prototype.hasOwnProperty.call(userMacros, name));
}

function _capMacroCall(name) {
  var n = _capText(name, '?');
  if (_capUserMacro(n)) {
    var body = userMacros[n] && Array.isArray(userMacros[n].blocks) ? userMacros[n].blocks : [];
    return tf('invokeMacroDefined', { name: n, count: body.length, s: body.length === 1 ? '' : t('invokeMacroPluralSuffix') });
  }
  return tf('invokeMacroNotDefined', { name: n });
}

function _capMnemonicDescription(block) {
  var lang = _catalogLanguage();
  if (lang === 'hu') return _capText(block.description);
  var own = { es: mnemonicDescriptionsEs, de: mnemonicDescriptionsDe, nl: mnemonicDescriptionsNl }[lang];
  return (own && own[block.mnemonic]) || mnemonicDescriptionsEn[block.mnemonic] || _capText(block.description);
}

function _capItems(raw, max) {
  var items = _capText(raw).split(',').map(function (s) { return s.trim(); }).filter(function (s) { return s; });
  return items.length <= max ? _capText(raw) : items.slice(0, max).join(', ') + ' \u2026';
}

function _capConstValue(block) {
  var v = parseNumberByBase(_capText(block.rawOperand).replace(/^\$/, ''), block.base || 'hex');
  return typeof v === 'number' && isFinite(v) ? formatOperand('absolute', v, block.base || 'hex') : '?';
}

function _capByteCount(block) {
  var raw = _capText(block.rawOperand);
  return raw.trim() ? parseByteMacro(raw, block.base || 'dec').length : 0;
}

function _capCondition(b) {
  return _capText(b.runtimeIfReg, 'A') + ' ' + _capText(b.runtimeIfOp, '==') + ' ' + _capText(b.rawOperand, '?');
}

function _capColour(text) { return String(text).replace(/^#?\$?/, '').toUpperCase(); }

function _capVarAddress(b) {
  return typeof b._varAddress === 'number' ? toHex(b._varAddress, 2) : '(auto)';
}

function _capVarSize(b) {
  var v = resolveProgramValueWithConst(_capText(b.varSize, '1'), 'dec');
  var size = typeof v === 'number' && isFinite(v) ? Math.max(1, Math.min(255, v)) : 1;
  return size > 1 ? ' (' + size + 'b)' : '';
}

// Description rows: [kind flag, shows the validation error first, text of the block].
var BLOCK_DESCRIPTION_ROWS = [
  ['isAnonymousLabel', false, function () { return t('anonymousLocalLabel2'); }],
  ['isLabel', false, function (b) { return t('label') + ': ' + _capText(b.labelName, 'start'); }],
  ['isComment', false, function (b) { return t('comment') + ': ' + _capText(b.rawOperand); }],
  ['isTextMacro', true, function (b) { return t('textMacro') + ': ' + _capQuoted(b.rawOperand) + ' @ (' + _capText(b.textX, 0) + ', ' + _capText(b.textY, 0) + ')'; }],
  ['isByteMacro', true, function (b) { return t('byteMacro') + ': ' + _capText(b.rawOperand); }],
  ['isStringMacro', true, function (b) { return t('stringMacro') + ': ' + _capQuoted(b.rawOperand) + ' @ ' + _capText(b.stringAddress, 'C000'); }],
  ['isDataMacro', true, function (b) { return t('dataMacro') + ': ' + _capText(b.rawOperand) + ' @ ' + _capText(b.dataAddress, 'C000'); }],
  ['isRawBytesMacro', true, function (b) { return t('rawbytesMacro') + ': ' + _capText(b.rawOperand) + ' @ ' + _capText(b.rawBytesAddress, 'C000'); }],
  ['isRawTextMacro', true, function (b) { return t('rawtextMacro') + ': ' + _capQuoted(b.rawOperand) + ' @ ' + _capText(b.rawTextAddress, 'C000'); }],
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

function getBlockDescription(block) {
  for (var i = 0; i < BLOCK_DESCRIPTION_ROWS.length; i++) {
    var row = BLOCK_DESCRIPTION_ROWS[i];
    if (block[row[0]]) return row[1] && block.validationError ? block.validationError : row[2](block);
  }
  if (_capUserMacro(block.mnemonic) && !isOpcodeMnemonic(block.mnemonic)) return _capMacroCall(block.mnemonic);
  return block.validationError || _capMnemonicDescription(block);
}

function _capCount(n) { return '  (' + n + ' byte)'; }

function getBlockModeCaption(block) {
  var cat = getCategoryLabel(block.category);
  if (block.isComment) return cat + ' | ' + t('comment2');
  if (block.isTextMacro) return t('screen') + ' | X:' + _capText(block.textX, 0) + ' Y:' + _capText(block.textY, 0) + _capCount(encodeTextMacro(_capText(block.rawOperand), block.textCharset).length);
  if (block.isByteMacro) return t('byteArrayCurrentAddress') + _capCount(_capByteCount(block));
  if (block.isDataMacro) return t('memory') + ' | ' + _capText(block.dataAddress, 'C000') + _capCount(_capByteCount(block));
  if (block.isRawBytesMacro) return t('rawBytesMem') + ' | ' + _capText(block.rawBytesAddress, 'C000') + _capCount(_capByteCount(block));
  if (block.isOrgMacro) return t('origin') + ' | $' + _capText(block.orgAddress, '0900').toUpperCase();
  if (block.isConstMacro) return t('macroConst');
  if (block.isMacroDefStart) return t('userMacroDefinition');
  if (block.isMacroDefEnd) return t('userMacroEnd');
  if (block.isMacroInvoke) return t('userMacroInvoke');
  if (block.isRegionMacro) return t('structureRegion');
  if (block.isEndRegionMacro) return t('structureEndRegion');
  if (block.isAnonymousLabel) return cat;
  if (_capUserMacro(block.mnemonic) && !isOpcodeMnemonic(block.mnemonic)) return t('userMacroInvoke');
  if (block.isLabel) return cat + ' | label';
  if (getMnemonicModes(block.mnemonic).length <= 1) return cat;
  return cat + ' | ' + modeText(block.addressingMode, 'label');
}

// Collapsed operand rows: [kind flag, text of the block].
var COLLAPSED_OPERAND_ROWS = [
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
];

function getCollapsedOperandText(block) {
  for (var i = 0; i < COLLAPSED_OPERAND_ROWS.length; i++) {
    if (block[COLLAPSED_OPERAND_ROWS[i][0]]) return COLLAPSED_OPERAND_ROWS[i][1](block);
  }
  return _capText(block.operand) || _capText(block.rawOperand);
}

function _renderBlockInlineComment(node, block) {
  var el = node ? node.querySelector('.block-inline-comment') : null;
  if (!el) return;
  var c = _capText(block.inlineComment).trim();
  el.textContent = c ? '; ' + c : '';
  el.hidden = !c;
  if (c) el.title = c; else el.removeAttribute('title');
}

function _capIsInstruction(block) { return !!block && isOpcodeMnemonic(block.mnemonic) && !!block.addressingMode; }

/** Writes the texts of one card from its block; the card's inputs are left alone. */
function _writeBlockTexts(card, block) {
  var set = function (sel, text) { var el = card.querySelector(sel); if (el) el.textContent = text; };
  set('.collapsed-operand', getCollapsedOperandText(block));
  set('.block-category', getBlockModeCaption(block));
  _renderBlockInlineComment(card, block);
  set('.block-description-label', '');
  set('.block-description', getBlockDescription(block));
}

/** Refreshes the texts of the card of program[index] in place. */
function renderBlockPreview(index) {
  var block = program[index];
  var list = typeof document !== 'undefined' && document ? document.getElementById('program-list') : null;
  var card = list ? list.querySelector('.asm-block[data-index="' + index + '"]') : null;
  if (!block || !card) return;
  if (_capIsInstruction(block)) {
    var pv = buildOperandPreview(block.addressingMode, _capText(block.rawOperand).trim(), block.base || 'hex');
    block.validationError = pv.error || '';
    if (pv.operand) block.operand = pv.operand;
  }
  _writeBlockTexts(card, block);
}

/** The operand a listing line shows: the live preview, else the stored operand. */
function getAsmDisplayOperand(block) {
  if (block && block.rawOperand && block.addressingMode) {
    var pv = buildOperandPreview(block.addressingMode, String(block.rawOperand).trim(), block.base || 'hex');
    if (!pv.error) return pv.operand;
  }
  return _capText(block && block.operand);
}
