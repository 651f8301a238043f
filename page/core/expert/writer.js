// The expert text: the line writer that turns each block record into its line (or lines) of
// assembly text, the text of a whole block list, and the emptiness test of a block list.

import { tf } from '../i18n/lookup.js';
import { _blockKindFlag } from '../model/block-kinds.js';
import { INCBIN_HERE, parseByteMacro, parseWordMacro, _wrapOperandForMode, getAsmDisplayOperand } from '../model/operands.js';
import { conditionsOnUndefinedNames } from '../asm/conditions.js';
import { parseNumberByBase, parseMacroAddress, parseMacroCountOrSize } from '../asm/expression.js';

// ---- shared item rules ---------------------------------------------------------------------

function _xText(value) { return value === undefined || value === null ? '' : String(value); }

/** The field as text, or the default when it is missing, empty, 0 or false. */
function _xOr(value, fallback) {
  if (value === undefined || value === null || value === '' || value === 0 || value === false) return _xText(fallback);
  return String(value);
}

/** The field as text, or the default only when it is missing. */
function _xOrMissing(value, fallback) {
  return value === undefined || value === null ? _xText(fallback) : String(value);
}

function _xHexOf(value, digits) {
  var s = (Number(value) >>> 0).toString(16).toUpperCase();
  while (s.length < (digits || 1)) s = '0' + s;
  return s;
}

function _xDropDollar(text) { return _xText(text).replace(/^\$/, ''); }

/** "$" and the field without one leading "$", upper case. */
function _xDollarUpper(value, fallback) { return '$' + _xDropDollar(_xOr(value, fallback)).toUpperCase(); }

/** One to four hexadecimal digits: an address, also when it begins with a letter (C000). */
function _xIsHexAddress(text) { return /^\$?[0-9A-Fa-f]{1,4}$/.test(text); }

/** Address rule: a name unchanged, else "$" and the digits in upper case. */
function _xAddressItem(value, fallback) {
  var s = _xOr(value, fallback);
  if (/^[A-Za-z_]/.test(s) && !_xIsHexAddress(s)) return s;
  return '$' + _xDropDollar(s).toUpperCase();
}

/**
 * Byte-list rule: the list with every bare number written in the block's base, so that the text
 * reads back to a block of that base: "$" and hexadecimal digits, decimal digits, or "%" and
 * binary digits.
 */
function _xByteListItems(raw, base) {
  var pieces = _xOr(raw, '0').split(',').map(function (p) { return p.trim(); });
  var hexBase = !base || base === 'hex';
  return pieces.map(function (p) {
    if (p === '') return p;
    if (hexBase) {
      if (p.charAt(0) === '$') return p;
      if (/^[0-9A-Fa-f]+$/.test(p)) return '$' + p.toUpperCase();
      return p;
    }
    if (base === 'dec' || base === 'bin') {
      var v = parseNumberByBase(p, base);
      if (v !== null && v >= 0) return _xNumberInBase(v, base, 2);
      return p;
    }
    return p;
  }).join(', ');
}

/** A whole number as the text writes it in a base: decimal, "%" and binary, else "$" and hexadecimal digits. */
function _xNumberInBase(v, base, hexDigits) {
  if (base === 'dec') return String(v);
  if (base === 'bin') return '%' + v.toString(2);
  return '$' + _xHexOf(v, hexDigits);
}

/** Shift rule: one or two hex digits that are not 0, padded to two; else no item. */
function _xShiftItem(value) {
  var s = _xDropDollar(value);
  if (!/^[0-9A-Fa-f]{1,2}$/.test(s) || parseInt(s, 16) === 0) return '';
  return (s.length === 1 ? '0' : '') + s.toUpperCase();
}

function _xMacroLabelSuffix(block) {
  var name = _xText(block.macroLabel);
  return name ? ' :' + name : '';
}

/** Colour rule: a name unchanged, else "$" and the digits in upper case. */
function _xColorItem(value) {
  var s = _xText(value).trim();
  if (/^[A-Za-z_][A-Za-z0-9_]*$/.test(s)) return s;
  return '$' + s.replace(/^#?\$/, '').toUpperCase();
}

/** A text between double quotes; a quote or backslash in it gets a backslash before it. */
function _xQuoted(text) { return '"' + _xText(text).replace(/[\\"]/g, '\\$&') + '"'; }

function _xDirective(name, items) {
  var list = items.filter(function (i) { return i !== '' && i !== null && i !== undefined; });
  return list.length ? name + ' ' + list.join(', ') : name;
}

function _xBlockBase(block) { return block.base || 'hex'; }

/** Block-address rule of MEMCPY and MEMSET. */
function _xBlockAddress(value, base) {
  var s = _xText(value).trim();
  if (s === '') return '0';
  if (/^[A-Za-z_]/.test(s) && !_xIsHexAddress(s)) return s;
  var n = parseMacroAddress(s, null, base);
  if (typeof n !== 'number' || !isFinite(n)) return '$' + _xDropDollar(s).toUpperCase();
  return '$' + _xHexOf(n, 4);
}

/** Block-size rule (and, with asByte, the block-value rule). */
function _xBlockSize(value, base, asByte) {
  var s = _xText(value).trim();
  if (asByte) s = s.replace(/^#/, '');
  if (s === '') return '0';
  if (/^[A-Za-z_]/.test(s)) return s;
  var n = parseMacroCountOrSize(s, null, base);
  if (typeof n !== 'number' || !isFinite(n)) return s;
  return asByte ? '$' + _xHexOf(n & 0xFF, 2) : '$' + _xHexOf(n, 1);
}

function _xRuntimeCondition(block) {
  return _xOr(block.runtimeIfReg, 'A').toUpperCase() + ' ' + _xOr(block.runtimeIfOp, '==') + ' ' + _xOr(block.rawOperand, '#$00');
}

function _xAsmFileName(path) { return _xText(path).split(/[\\/]/).pop(); }

// ---- BYTE, WORD, CONST, MAP_COPY -----------------------------------------------------------

function _xGroupLines(directive, values, perLine) {
  if (!values.length) return '';
  var lines = [];
  for (var i = 0; i < values.length; i += perLine) lines.push(directive + ' ' + values.slice(i, i + perLine).join(', '));
  return lines.join('\n');
}

function _xByteValues(block) {
  var raw = _xText(block.rawOperand);
  var squeezed = raw.replace(/\s+/g, '');
  if (/^[<>]/.test(squeezed) || /,[<>]/.test(squeezed)) {
    return raw.split(',').map(function (p) { return p.trim(); }).filter(function (p) { return p !== ''; });
  }
  var pieces = raw.split(',').map(function (p) { return p.trim(); }).filter(function (p) { return p !== ''; });
  // A value that is no byte keeps its own value or text, so the text still holds (and fails on) it.
  var base = _xBlockBase(block);
  return parseByteMacro(raw, base, null).map(function (v, i) {
    // a name the block list defines stays the name ("fade" is not $FADE)
    if (_xDefinedNames && _xDefinedNames.has(pieces[i])) return pieces[i];
    return _xWholeNonNegative(v) ? _xNumberInBase(v, base, 2) : pieces[i];
  });
}

function _xWholeNonNegative(v) { return typeof v === 'number' && isFinite(v) && v >= 0 && Math.floor(v) === v; }

function _xWordValues(block) {
  var raw = _xText(block.rawOperand);
  var pieces = raw.split(',').map(function (p) { return p.trim(); }).filter(function (p) { return p !== ''; });
  // As for bytes: a value over $FFFF keeps its digits and one that does not read keeps its text.
  var base = _xBlockBase(block) === 'dec' ? 'dec' : 'hex';
  return parseWordMacro(raw, _xBlockBase(block)).map(function (v, i) {
    return _xWholeNonNegative(v) ? _xNumberInBase(v, base, 4) : pieces[i];
  });
}

function _xConstValue(block) {
  var raw = (block.rawOperand === undefined || block.rawOperand === null
    ? _xOrMissing(block.constValue, '0') : _xText(block.rawOperand)).trim();
  if (raw === '') raw = '0';
  var base = block.base;
  if (base === 'dec') return _xDropDollar(raw);
  if (!base || base === 'hex') return '$' + _xDropDollar(raw).toUpperCase();
  if (base === 'bin' && /^[01]+$/.test(raw)) return '%' + raw;
  return '$' + _xHexOf(Number(block.constValue) || 0, 1);
}

function _xMapCopyItems(b) {
  var items = [_xDollarUpper(b.mapCopySrc, 'C000'), _xDollarUpper(b.mapCopyDst, '0400'), _xOr(b.mapCopySize, 1000)];
  if (b.mapCopyCombined) items.push('auto', _xDollarUpper(b.mapCopyColorDst, 'D800'));
  else if (_xText(b.mapCopyColorSrc)) items.push(_xDollarUpper(b.mapCopyColorSrc), _xDollarUpper(b.mapCopyColorDst, 'D800'));
  return items;
}

function _xMap16Items(b) {
  var items = [_xDollarUpper(b.map16Src, '3000'), _xOrMissing(b.map16Col, 12), _xOrMissing(b.map16Row, 4)];
  var screen = _xDropDollar(_xOr(b.map16ScreenDst, '0400')).toUpperCase();
  var colorSrc = _xDropDollar(_xOr(b.map16ColorSrc, '')).toUpperCase();
  var colorDst = _xDropDollar(_xOr(b.map16ColorDst, 'D800')).toUpperCase();
  if (screen === '0400' && colorSrc === '' && colorDst === 'D800') return items;
  if (colorSrc === '' && colorDst === 'D800') return items.concat(['$' + screen]);
  if (colorSrc === '') {
    var src = parseInt(_xDropDollar(_xOr(b.map16Src, '3000')), 16);
    colorSrc = _xHexOf(((isFinite(src) ? src : 0x3000) + 0x100) & 0xFFFF, 4);
  }
  return items.concat(['$' + screen, '$' + colorSrc, '$' + colorDst]);
}

// ---- the line writer -------------------------------------------------------------------------

function _xStringLike(b, addressField) {
  var items = [_xAddressItem(b[addressField], 'C000'), _xQuoted(b.rawOperand), _xShiftItem(b.charOffset)];
  if (b.textCharset === 'lower') items.push('lower');
  return items;
}

function _xIncludeName(b) {
  var file = _xText(b.includeFile);
  if (/\.(inc|asm|s)$/i.test(file)) return _xAsmFileName(file);
  return _xOr(b.includeFileName, 'library.json');
}

function _xInvokeLine(b) {
  var name = _xOr(b.invokeMacroName, 'myMacro');
  var syntax = _xOr(b.invokeSyntax, 'invoke');
  var args = _xText(b.invokeArgs);
  var head = syntax === ':' ? ':' + name : '.' + syntax + ' ' + name;
  return args ? head + '(' + args + ')' : head;
}

// One writer per kind flag; each returns the block's text (lines joined with "\n").
var EXPERT_LINE_WRITERS = {
  isBlankLine: function () { return ''; },
  isOrgMacro: function (b) { return '* = $' + _xOr(b.orgAddress, '0801').toUpperCase(); },
  isLabel: function (b) { return _xOr(b.labelName, 'start') + ':'; },
  isAnonymousLabel: function () { return '-'; },
  // a line the reader could not read goes back as it was, so it reads back as the same error
  isComment: function (b) { return (_xText(b.validationError) ? '' : '; ') + _xText(b.rawOperand); },
  isTextMacro: function (b) {
    return _xDirective('.text', [_xOr(b.textX, '0'), _xOr(b.textY, '0'), _xQuoted(b.rawOperand),
      b.textCharset === 'lower' ? 'lower' : '']);
  },
  isStringMacro: function (b) { return _xDirective('.string', _xStringLike(b, 'stringAddress')) + _xMacroLabelSuffix(b); },
  isRawTextMacro: function (b) { return _xDirective('.rawtext', _xStringLike(b, 'rawTextAddress')) + _xMacroLabelSuffix(b); },
  isDataMacro: function (b) {
    return '.data ' + _xAddressItem(b.dataAddress, 'C000') + ', ' + _xByteListItems(b.rawOperand, b.base) + _xMacroLabelSuffix(b);
  },
  isRawBytesMacro: function (b) {
    return '.rawbytes ' + _xAddressItem(b.rawBytesAddress, 'C000') + ', ' + _xByteListItems(b.rawOperand, b.base) + _xMacroLabelSuffix(b);
  },
  isByteMacro: function (b) { return _xGroupLines('.byte', _xByteValues(b), 8); },
  isWordMacro: function (b) { return _xGroupLines('.word', _xWordValues(b), 4); },
  isFillMacro: function (b) { return '.fill ' + _xByteListItems(b.rawOperand, b.base); },
  isAlignMacro: function (b) {
    var v = _xOr(b.rawOperand, '64');
    var base = b.base;
    if ((!base || base === 'hex') && /^[0-9A-Fa-f]+$/.test(v)) return '.align $' + v.toUpperCase();
    if (base === 'bin' && /^[01]+$/.test(v)) return '.align $' + _xHexOf(parseInt(v, 2), 1);
    return '.align ' + v;
  },
  isIncBinMacro: function (b) {
    var addr = _xText(b.incBinAddress).trim();
    // An .incbin without an address places its bytes where its line stands; an empty address
    // is the assembler's $C000.
    var here = addr === INCBIN_HERE;
    var item = here ? '' : '$' + _xDropDollar(addr || '$C000');
    // After a "* =" line an .incbin without an address reads as placed at that origin: the
    // address is written unless it is that origin.
    var origin = _xIncBinOrigins ? _xIncBinOrigins.get(b) : undefined;
    if (origin !== undefined && !here) item = _xHexNumber(addr || '$C000') === origin ? '' : item;
    return _xDirective('.incbin', [_xQuoted(_xOr(b.incBinFileName, 'data.bin')), item]);
  },
  isPetsciiMacro: function (b) {
    return _xDirective('.petscii', [_xAddressItem(b.petsciiAddress, 'C000'), _xQuoted(_xOr(b.rawOperand, 'HELLO')),
      b.petsciiCharset === 'lower' ? 'lower' : '', b.petsciiNullTerminated ? 'null' : '']) + _xMacroLabelSuffix(b);
  },
  isCharsetMacro: function (b) { return '.charset ' + _xOr(b.charsetMode, 'lower'); },
  isCharDefMacro: function (b) {
    return '.chardef ' + [_xAddressItem(b.charDefBase, '$3800'), _xOr(b.charDefIndex, '0'), _xByteListItems(b.rawOperand, b.base)].join(', ');
  },
  isBoxHitMacro: function (b) { return '.box_hit ' + _xAddressItem(b.boxHitBox1ZP, '$FB') + ', ' + _xAddressItem(b.boxHitBox2ZP, '$F7'); },
  isTableMacro: function (b) {
    var addr = _xText(b.tableAddress);
    return '.table ' + _xOr(b.tableName, 'table1') + (addr ? ' $' + _xDropDollar(addr).toUpperCase() : '');
  },
  isLoadFileMacro: function (b) {
    var addr = _xText(b.loadFileAddress);
    return _xDirective('.loadfile', [_xQuoted(_xOr(b.loadFileName, 'DATA')), _xOr(b.loadFileDevice, '8'),
      addr ? '$' + _xDropDollar(addr) : '', _xText(b.loadFileErrorLabel)]);
  },
  isExoDecrunchMacro: function (b) { return '.exodecrunch depacker=$' + _xOr(b.exoDepackerAddr, 'B000').toUpperCase(); },
  isSidMacro: function (b) {
    var addr = _xText(b.sidCustomAddress);
    return _xDirective('.sid', [_xQuoted(_xOr(b.sidFileName, 'music.sid')), addr ? '$' + _xDropDollar(addr) : '']);
  },
  isIncludeMacro: function (b) {
    var addr = _xText(b.includeAddress);
    return _xDirective('.include', [_xQuoted(_xIncludeName(b)), addr ? '$' + _xDropDollar(addr) : '']);
  },
  isLoopMacro: function (b) { return '.loop ' + [_xOr(b.loopReg, 'X'), _xDollarUpper(b.loopCount, '0A'), _xOr(b.loopLabel, 'loop1')].join(', '); },
  isNextMacro: function (b) { return '.next ' + _xOr(b.nextLabel, 'loop1'); },
  isForMacro: function (b) { return '.for ' + [_xOr(b.loopReg, 'X'), _xDollarUpper(b.loopCount, '0A'), _xOr(b.loopLabel, 'loop1')].join(', '); },
  isEndfMacro: function (b) { return '.endf ' + _xOr(b.nextLabel, 'loop1'); },
  isPushMacro: function (b) { return '.push ' + _xOr(b.pushRegs, 'A'); },
  isPullMacro: function (b) { return '.pull ' + _xOr(b.pullRegs, 'A'); },
  isEndMacro: function () { return '.end'; },
  isConstMacro: function (b) { return '.const ' + _xOr(b.constName, 'MY_CONST') + ' = ' + _xConstValue(b); },
  isVarMacro: function (b) {
    var size = _xOr(b.varSize, '1').trim() || '1';
    return _xDirective('.var', [_xOr(b.varName, 'my_var'), size === '1' ? '' : size]);
  },
  isRuntimeIfMacro: function (b) { return '.if ' + _xRuntimeCondition(b); },
  isRuntimeElseMacro: function () { return '.else'; },
  isRuntimeEndIfMacro: function () { return '.endif'; },
  isRuntimeWhileMacro: function (b) { return '.while ' + _xRuntimeCondition(b); },
  isRuntimeEndwMacro: function () { return '.endw'; },
  isRuntimeRepeatMacro: function () { return '.repeat'; },
  isRuntimeUntilMacro: function (b) { return '.until ' + _xRuntimeCondition(b); },
  isMemCpyMacro: function (b) {
    var base = _xBlockBase(b);
    return '.memcpy src=' + _xBlockAddress(_xOr(b.memcpySrc, 'C000'), base) + ', dst=' + _xBlockAddress(_xOr(b.memcpyDst, '0400'), base) +
      ', size=' + _xBlockSize(_xOr(b.memcpySize, '$0100'), base);
  },
  isMemSetMacro: function (b) {
    var base = _xBlockBase(b);
    return '.memset addr=' + _xBlockAddress(_xOr(b.memsetDst, '0400'), base) + ', value=' + _xBlockSize(_xOr(b.memsetValue, '$20'), base, true) +
      ', size=' + _xBlockSize(_xOr(b.memsetSize, '1000'), base);
  },
  isPrintMacro: function (b) { return _xDirective('.print', [_xQuoted(b.rawOperand), b.printCharset === 'lower' ? 'lower' : '']); },
  isPrintCharMacro: function (b) { return '.print_char ' + _xOr(b.rawOperand, '$41'); },
  isPrintHexMacro: function (b) { return '.print_hex ' + _xOr(b.printReg, _xOr(b.rawOperand, 'A')).toUpperCase(); },
  isClearScreenMacro: function () { return '.clear_screen'; },
  isWaitKeyMacro: function () { return '.wait_key'; },
  isDelayMacro: function (b) { return '.delay ' + (_xOr(b.delayFrames, '1').trim() || '1'); },
  isSetBorderMacro: function (b) { return '.set_border ' + _xColorItem(_xOr(b.colorValue, _xOr(b.rawOperand, '00'))); },
  isSetBgMacro: function (b) { return '.set_bg ' + _xColorItem(_xOr(b.colorValue, _xOr(b.rawOperand, '00'))); },
  isIrqSetupMacro: function (b) {
    return '.irq_setup handler=' + _xOr(b.irqHandler, 'my_irq') + ', raster=$' + _xOr(b.irqRaster, 'FA').replace(/^#?\$/, '').toUpperCase();
  },
  isRandMacro: function (b) { return '.rand ' + _xOr(b.randSeed, '$FB'); },
  isDefineMacro: function (b) { return '.define ' + _xOr(b.rawOperand, 'SYMBOL'); },
  isIfMacro: function (b) { return '.if ' + _xOr(b.rawOperand, 'SYMBOL'); },
  isElseMacro: function () { return '.else'; },
  isEndIfMacro: function () { return '.endif'; },
  isRegionMacro: function (b) { return '.region ' + _xOr(b.regionName, 'region'); },
  isEndRegionMacro: function () { return '.endregion'; },
  isMacroDefStart: function (b) {
    var params = _xText(b.macroParams);
    // a macro assembled only where it is invoked keeps its parentheses, even without parameters
    return '.macro ' + _xOr(b.macroName, _xOr(b.rawOperand, 'myMacro')) + (params || b.macroInline === true ? '(' + params + ')' : '');
  },
  isMacroDefEnd: function () { return '.endm'; },
  isMacroInvoke: _xInvokeLine,
  isSpriteInitMacro: function (b) {
    return _xDirective('.sprite_init', [_xOr(b.spriteNum, 0), _xOr(b.spriteColor, 7), _xDollarUpper(b.spriteDataPage, '21'),
      b.spriteMulticolor ? 'multicolor' : '']);
  },
  isSpritePosMacro: function (b) { return '.sprite_pos ' + [_xOr(b.spriteNum, 0), _xOr(b.spriteX, 152), _xOr(b.spriteY, 100)].join(', '); },
  isWaitRasterMacro: function (b) { return '.wait_raster ' + _xDollarUpper(b.rasterLine, 'FF'); },
  isTurboSetMacro: function (b) { return '.turbo_set ' + _xOr(b.turboSpeed, '7') + ',' + _xOr(b.turboBadline, '0'); },
  isSuperCpuDetectMacro: function () { return '.supercpu_detect'; },
  isTurboEnableMacro: function (b) { return '.turbo_enable ' + _xOr(b.turboEnableMode, 'on'); },
  isJoystickMacro: function (b) { return '.joystick ' + _xOr(b.joyPort, 2) + ', ' + _xOr(b.joySpriteNum, 0); },
  isMouseMacro: function (b) {
    return '.mouse ' + [_xOr(b.mousePort, 2), _xOr(b.mouseSpriteNum, 0), _xOr(b.mousePotXZP, 'FD').toUpperCase(),
      _xOr(b.mousePotYZP, 'FE').toUpperCase()].join(', ');
  },
  isSpriteColMacro: function (b) { return '.sprite_col ' + _xOr(b.spriteNum, 0) + ', ' + _xOr(b.colType, 'background'); },
  isMapCopyMacro: function (b) { return '.map_copy ' + _xMapCopyItems(b).join(', '); },
  isMapCopy16Macro: function (b) { return '.map_copy16x16 ' + _xMap16Items(b).join(', '); },
  isSpriteAnimMacro: function (b) {
    return '.sprite_anim ' + [_xOr(b.animSpriteNum, 0), _xDollarUpper(b.animFrameListAddr, 'C100'), _xOr(b.animFrameCount, 4),
      _xDollarUpper(b.animFrameZP, 'FB')].join(', ');
  },
  isScoreBcdMacro: function (b) {
    return '.score_bcd ' + [_xDollarUpper(b.scoreBcdAddr, 'C200'), _xOr(b.scoreDigits, 4), _xOr(b.scoreAddPoints, 100),
      _xDollarUpper(b.scoreScreenAddr, '0400')].join(', ');
  },
  isReuCheckMacro: function () { return '.reu_check'; },
  isReuTransferMacro: function (b) {
    return '.' + _xText(b.mnemonic).toLowerCase() + ' ' + [_xDollarUpper(b.reuC64Addr, 'C000'), _xDollarUpper(b.reuExpAddr, '0000'),
      _xOr(b.reuBank, 0), _xDollarUpper(b.reuLength, '0100')].join(', ');
  },
};

// The names the block list being written defines (labels, constants, variables, loop and macro
// labels, tables). The assembler takes an operand that is exactly such a name as the name, so
// the text writes it as the name: "dead" stays "dead" and never becomes the address $DEAD.
var _xDefinedNames = null;
var _X_NAME_FIELDS = ['labelName', 'constName', 'varName', 'loopLabel', 'macroLabel', 'tableName'];

function _xNamesDefinedBy(blocks) {
  var names = new Set();
  (blocks || []).forEach(function (b) {
    _X_NAME_FIELDS.forEach(function (field) { if (b && _xText(b[field]) !== '') names.add(_xText(b[field])); });
  });
  return names;
}

// The .incbin blocks of the block list being written that follow a "* =" line, with its origin.
var _xIncBinOrigins = null;

function _xHexNumber(text) {
  var digits = _xDropDollar(_xText(text).trim());
  return /^[0-9A-Fa-f]{1,4}$/.test(digits) ? parseInt(digits, 16) : null;
}

// Blocks that place no bytes between a "* =" line and the .incbin that follows it.
var _X_NO_BYTES_FLAGS = ['isComment', 'isBlankLine', 'isLabel', 'isAnonymousLabel'];

/**
 * The .incbin blocks that follow a "* =" block (comments, blank lines and labels between), each
 * with that origin as a number: in the text, an .incbin line there without an address of its own
 * places its bytes at the origin.
 */
function _expertIncBinOrigins(blocks) {
  var origins = new Map();
  var origin = null;
  (blocks || []).forEach(function (b) {
    if (!b) return;
    if (b.isOrgMacro) { origin = _xHexNumber(b.orgAddress); return; }
    if (b.isIncBinMacro && origin !== null) origins.set(b, origin);
    if (!_X_NO_BYTES_FLAGS.some(function (flag) { return b[flag] === true; })) origin = null;
  });
  return origins;
}

/** The operand a text line shows for an instruction: the operand re-read from its raw form. */
function _expertDisplayOperand(block) {
  var raw = _xText(block.rawOperand).trim();
  if (_xDefinedNames && block.addressingMode && _xDefinedNames.has(raw)) return _wrapOperandForMode(block.addressingMode, raw);
  return getAsmDisplayOperand(block);
}

function _blockToExpertLine(block) {
  var b = block || {};
  var flag = _blockKindFlag(b);
  var writer = flag ? EXPERT_LINE_WRITERS[flag] : null;
  if (writer) return writer(b);
  var operand = _expertDisplayOperand(b);
  return ('    ' + _xOr(b.mnemonic, 'NOP') + (operand ? ' ' + operand : '')).replace(/\s+$/, '');
}

function _blockToExpertSourceLine(block) {
  var text = _blockToExpertLine(block);
  var comment = _xText(block && block.inlineComment).trim();
  return comment ? text + ' ; ' + comment : text;
}

/** The editor text of a block list: one source line per block. */
function _expertTextOfBlocks(blocks) {
  _xDefinedNames = _xNamesDefinedBy(blocks);
  _xIncBinOrigins = _expertIncBinOrigins(blocks);
  try {
    return (blocks || []).map(_blockToExpertSourceLine).join('\n');
  } finally {
    _xDefinedNames = null;
    _xIncBinOrigins = null;
  }
}

// Kinds that hold nothing to run on their own.
var _EXPERT_INERT_FLAGS = ['isOrgMacro', 'isRegionMacro', 'isEndRegionMacro', 'isComment', 'isDefineMacro', 'isBlankLine'];

/** True when a block list holds nothing to run: no ORG block, or only inert blocks. */
function _expertBlocksAreEmpty(blocks) {
  var list = blocks || [];
  if (!list.some(function (b) { return b && b.isOrgMacro; })) return true;
  return list.every(function (b) { return b && _EXPERT_INERT_FLAGS.indexOf(_blockKindFlag(b)) >= 0; });
}

/**
 * How many lines of a read text could not be read, and which (1-based line numbers, the first
 * twenty): the lines whose blocks carry an error; "" when every line was read.
 */
function _expertUnreadLinesNote(blocks) {
  return _expertLinesNote('importUnreadLines', (blocks || []).filter(function (b) { return b && b.validationError; }));
}

/** The note naming the lines of an IF on a name that nothing the program defines or includes defines (it never holds), else ''. */
function _expertUndefinedConditionsNote(blocks) {
  return _expertLinesNote('importUndefinedConditions', conditionsOnUndefinedNames(blocks));
}

/** The note of text `key` naming the source lines of `blocks` (their count and the first twenty), or '' for none. */
function _expertLinesNote(key, blocks) {
  var lines = [];
  var seen = Object.create(null);
  blocks.forEach(function (b) {
    if (typeof b._srcLine !== 'number' || seen[b._srcLine]) return;
    seen[b._srcLine] = true;
    lines.push(b._srcLine + 1);
  });
  if (!lines.length) return '';
  var shown = lines.slice(0, 20).join(', ') + (lines.length > 20 ? ', \u2026' : '');
  return tf(key, { n: lines.length, text: shown });
}

export {
  EXPERT_LINE_WRITERS, _expertIncBinOrigins, _blockToExpertLine, _blockToExpertSourceLine, _expertTextOfBlocks,
  _expertBlocksAreEmpty, _expertUnreadLinesNote, _expertUndefinedConditionsNote,
};
