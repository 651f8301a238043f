// The block-mode listing: the program as assembly text, one text per layout line, numbered and
// coloured, with the data that blocks place away from the code gathered after it. The listing is
// a view: it is rebuilt from the program after every change and maps block ids to its lines.

import { renderMemoryMap } from '../asm/memory-map.js';
import { getBuildLayout } from '../core/asm/autostart.js';
import { getLiveValidationError } from '../core/asm/encode.js';
import { formatAddress, parseAddressValue, parseNumberByBase } from '../core/asm/expression.js';
import { getProgramLayout } from '../core/asm/layout.js';
import { _deferredSectionOf, getMemoryUsage } from '../core/asm/memory.js';
import { blockFields, plainFields, sameFields } from '../core/model/block-fields.js';
import { _formatByteMacroAsmLines } from '../core/expert/asm-export.js';
import { countText, t, uiLanguage } from '../core/i18n/lookup.js';
import { getAsmDisplayOperand, incBinPlacedHere, parseFillMacro, parseWordMacro, toHex } from '../core/model/operands.js';
import { _capConstValue, _capVarSize } from './captions.js';
import {
  ROW_WINDOW_WHOLE, buildViewLabelMap, rowWindowRowHeight, rowWindowScrollTo, showRowWindow,
} from './output-views.js';
import {
  BlockRanges, asmBlockRanges, asmDisplayText, modelState, program, selectedBlockId, showRegionComments,
} from '../model/blocks.js';
import { _pageElement, _renderBlockSelection, _setBlockSelection } from '../model/editing.js';
import { provideViews, views } from '../documents/views.js';

// The follower views are in monitor.js and output-views.js, which import this file: they reach
// it through views.js.
// The state (asmBlockRanges, asmPlainText, asmDisplayText) is declared beside the model.

export function _lsText(v, fallback) {
  var s = v === undefined || v === null ? '' : String(v);
  return s === '' && fallback !== undefined ? fallback : s;
}

/** Consecutive pieces of `size` elements; the last one shorter; none for an empty list. */
export function chunkBytes(bytes, size) {
  var list = Array.isArray(bytes) ? bytes : Array.from(bytes || []);
  var step = Math.max(1, Math.floor(size) || 1);
  var out = [];
  for (var i = 0; i < list.length; i += step) out.push(list.slice(i, i + step));
  return out;
}

export function _lsNoDollar(v, fallback) { return _lsText(v, fallback).trim().replace(/^[#$]/, '').toUpperCase() || fallback; }

/** A LOOP or ENDF count as the listing shows it: "$" + 2 hex digits, else the raw text upper-cased. */
export function _lsCountHex(raw, base, dollarForRaw) {
  var text = _lsText(raw).trim() || '0A';
  var n = parseNumberByBase(text, base || 'hex');
  return n === null ? (dollarForRaw ? '$' : '') + text.toUpperCase() : toHex(n & 0xFF, 2);
}

export function _lsInstructionText(b, separator, showOperand) {
  var operand = showOperand === false ? '' : getAsmDisplayOperand(b);
  var text = '    ' + _lsText(b.mnemonic) + (operand ? ' ' + operand : '');
  var error = getLiveValidationError(b);
  return error ? text + (separator || '  ; ') + t('warningLabel') + ': ' + error : text;
}

export function _lsAddr4(v, fallback) { return _lsNoDollar(v, fallback).padStart(4, '0'); }

// One-line comments of the built-in kinds: flag, text of the block.
export var _LISTING_SIMPLE_KINDS = [
  ['isConstMacro', function (b) { return '; .CONST ' + _lsText(b.constName, '?') + ' = ' + _capConstValue(b); }],
  ['isVarMacro', function (b) {
    return '; .VAR ' + _lsText(b.varName, '?') + ' @ ' + (typeof b._varAddress === 'number' ? toHex(b._varAddress, 2) : '?') + _capVarSize(b);
  }],
  ['isRuntimeIfMacro', function (b) { return _lsCondition('if', b); }],
  ['isRuntimeWhileMacro', function (b) { return _lsCondition('while', b); }],
  ['isRuntimeUntilMacro', function (b) { return _lsCondition('until', b); }],
  ['isRuntimeElseMacro', function () { return '; .else'; }],
  ['isRuntimeEndIfMacro', function () { return '; .endif'; }],
  ['isRuntimeEndwMacro', function () { return '; .endw'; }],
  ['isRuntimeRepeatMacro', function () { return '; .repeat'; }],
  ['isPrintMacro', function (b) { return '; .print "' + _lsText(b.rawOperand) + '"' + (b.printCharset === 'lower' ? ', lower' : ''); }],
  ['isPrintHexMacro', function (b) { return '; .print_hex ' + _lsText(b.printReg || b.rawOperand, 'A').toUpperCase(); }],
  ['isRandMacro', function (b) { return '; .rand ' + _lsText(b.randSeed, '$FB'); }],
  ['isMemCpyMacro', function (b) {
    return '; .memcpy src=$' + _lsAddr4(b.memcpySrc, 'C000') + ', dst=$' + _lsAddr4(b.memcpyDst, '0400') + ', size=$' + _lsAddr4(b.memcpySize, '0100');
  }],
  ['isMemSetMacro', function (b) {
    var v = _lsText(b.memsetValue, '00').trim();
    var value = /^[A-Za-z_]/.test(v) ? v : '$' + _lsNoDollar(v, '00').padStart(2, '0');
    return '; .memset addr=$' + _lsAddr4(b.memsetDst, '0400') + ', value=' + value + ', size=$' + _lsAddr4(b.memsetSize, '0100');
  }],
  ['isSpriteInitMacro', function (b) {
    return '; .sprite_init #' + _lsText(b.spriteNum, '0') + ' col=' + _lsText(b.spriteColor, '7') + ' page=$' +
      _lsNoDollar(b.spriteDataPage, '21').padStart(2, '0') + (b.spriteMulticolor ? ' mc' : '');
  }],
  ['isLoadFileMacro', function (b) {
    var addr = _lsText(b.loadFileAddress).trim();
    return '; .loadfile "' + (_lsText(b.loadFileName) || '?') + '" dev=' + _lsText(b.loadFileDevice, '8') +
      (addr ? ' addr=$' + _lsNoDollar(addr, '') : '') + (b.loadFileErrorLabel ? ' err=' + b.loadFileErrorLabel : '');
  }],
  ['isSpritePosMacro', function (b) {
    return '; .sprite_pos #' + _lsText(b.spriteNum, '0') + ' x=' + _lsText(b.spriteX, '152') + ' y=' + _lsText(b.spriteY, '100');
  }],
  ['isTurboSetMacro', function (b) {
    var speed = parseInt(_lsText(b.turboSpeed, '7'), 10);
    return '; .TURBO_SET speed=' + (isFinite(speed) ? speed : 7) + ' badline=' + (String(b.turboBadline) === '1' ? 'off' : 'on');
  }],
  ['isSuperCpuDetectMacro', function () { return '; .SUPERCPU_DETECT'; }],
  ['isReuCheckMacro', function () { return '; .REU_CHECK'; }],
  ['isTurboEnableMacro', function (b) { return '; .TURBO_ENABLE ' + _lsText(b.turboEnableMode, 'on').toUpperCase(); }],
  ['isJoystickMacro', function (b) { return '; .joystick port=' + _lsText(b.joyPort, '2') + ' sprite=' + _lsText(b.joySpriteNum, '0'); }],
  ['isMouseMacro', function (b) {
    return '; .mouse port=' + _lsText(b.mousePort, '2') + ' sprite=' + _lsText(b.mouseSpriteNum, '0') + ' zp=$' +
      _lsNoDollar(b.mousePotXZP, 'FD') + '/$' + _lsNoDollar(b.mousePotYZP, 'FE');
  }],
  ['isSpriteColMacro', function (b) { return '; .sprite_col #' + _lsText(b.spriteNum, '0') + ' ' + _lsText(b.colType, 'sprite'); }],
  ['isMapCopyMacro', function (b) {
    var colour = b.mapCopyCombined ? ', auto, $' + _lsNoDollar(b.mapCopyColorDst, 'D800')
      : b.mapCopyColorSrc ? ', $' + _lsNoDollar(b.mapCopyColorSrc, '') + ', $' + _lsNoDollar(b.mapCopyColorDst, 'D800') : '';
    return '; .map_copy $' + _lsNoDollar(b.mapCopySrc, 'C000') + ', $' + _lsNoDollar(b.mapCopyDst, '0400') + ', ' +
      _lsText(b.mapCopySize, '1000') + colour;
  }],
  ['isMapCopy16Macro', function (b) {
    var screen = _lsNoDollar(b.map16ScreenDst, '0400');
    var colourSrc = _lsNoDollar(b.map16ColorSrc, '');
    var colourDst = _lsNoDollar(b.map16ColorDst, 'D800');
    var tail = screen !== '0400' || colourSrc || colourDst !== 'D800'
      ? ', $' + screen + ', ' + (colourSrc ? '$' + colourSrc : 'auto') + ', $' + colourDst : '';
    return '; .map_copy16x16 $' + _lsNoDollar(b.map16Src, '3000') + ', ' + _lsText(b.map16Col, '12') + ', ' + _lsText(b.map16Row, '4') + tail;
  }],
  ['isSpriteAnimMacro', function (b) {
    return '; .sprite_anim ' + _lsText(b.animSpriteNum, '0') + ', $' + _lsNoDollar(b.animFrameListAddr, 'C100') + ', ' +
      _lsText(b.animFrameCount, '4') + ', $' + _lsNoDollar(b.animFrameZP, 'FB');
  }],
  ['isScoreBcdMacro', function (b) {
    return '; .score_bcd $' + _lsNoDollar(b.scoreBcdAddr, 'C200') + ', ' + _lsText(b.scoreDigits, '4') + ', ' +
      _lsText(b.scoreAddPoints, '100') + ', $' + _lsNoDollar(b.scoreScreenAddr, '0400');
  }],
  ['isReuTransferMacro', function (b) {
    var op = /SWAP/i.test(b.mnemonic) ? 'SWAP' : /FETCH/i.test(b.mnemonic) ? 'FETCH' : 'STASH';
    return '; .REU_' + op + ' $' + _lsAddr4(b.reuC64Addr, 'C000') + ' → REU' + _lsText(b.reuBank, '0') + ':$' +
      _lsAddr4(b.reuExpAddr, '0000') + ' len=$' + _lsAddr4(b.reuLength, '0100');
  }],
];

export function _lsCondition(word, b) {
  var op = _lsText(b.runtimeIfOp).trim() || '==';
  return '; .' + word + ' ' + _lsText(b.runtimeIfReg, 'A') + ' ' + op + ' ' + _lsText(b.rawOperand, '?');
}


/** The SID line: load, init and play shifted by a custom address; "no file loaded" without bytes. */
export function _lsSidText(b) {
  var file = '"' + _lsText(b.sidFileName, '?') + '"';
  var load = Number(b.sidLoadAddress) || 0;
  var custom = _lsText(b.sidCustomAddress).trim() ? parseAddressValue(_lsText(b.sidCustomAddress).trim().replace(/^\$/, '')) : null;
  var at = custom !== null ? custom : load;
  var offset = custom !== null && load !== 0 ? custom - load : 0;
  var count = (b.sidBytes || []).length;
  if (!count || !(at > 0)) return '; .sid ' + file + ' (' + t('noFileLoaded') + ')';
  return '; .sid ' + file + ' @ ' + formatAddress(at) + (offset ? ' [relocated]' : '') + '  init:' +
    formatAddress((Number(b.sidInitAddress) || 0) + offset) + '  play:' + formatAddress((Number(b.sidPlayAddress) || 0) + offset) +
    '  (' + count + ' bytes)';
}

export function _lsEndRegionName(lines, index) {
  var depth = 0;
  for (var i = index - 1; i >= 0; i--) {
    var b = lines[i].block;
    if (b.isEndRegionMacro) depth++;
    else if (b.isRegionMacro) {
      if (depth === 0) return _lsText(b.regionName, 'region');
      depth--;
    }
  }
  return 'region';
}

export function _lsPushPull(regs, push) {
  var letters = _lsText(regs, 'A').toUpperCase().split('');
  if (!push) letters.reverse();
  var out = [];
  letters.forEach(function (r) {
    if (push) {
      if (r === 'X') out.push('    TXA');
      if (r === 'Y') out.push('    TYA');
      if (r === 'A' || r === 'X' || r === 'Y') out.push('    PHA');
    } else {
      if (r === 'A' || r === 'X' || r === 'Y') out.push('    PLA');
      if (r === 'X') out.push('    TAX');
      if (r === 'Y') out.push('    TAY');
    }
  });
  return out.join('\n');
}

export function _lsAlignText(b, address) {
  var raw = _lsText(b.rawOperand).trim().replace(/^\$/, '');
  var boundary = raw ? parseNumberByBase(raw, b.base || 'hex') : null;
  if (!boundary) return '; .align invalid boundary';
  var gap = address % boundary === 0 ? 0 : boundary - (address % boundary);
  return '; .align ' + boundary + ' → ' + formatAddress(address + gap) + ' (' + gap + ' bytes)';
}

// Kinds of remote data: flag, default data label, directive word, text shows its operand quoted.
export var _LISTING_DEFERRED_KINDS = [
  ['isTextMacro', 'text', true], ['isStringMacro', 'string', true], ['isDataMacro', 'data', false],
  ['isRawBytesMacro', 'rawbytes', false], ['isRawTextMacro', 'rawtext', true], ['isPetsciiMacro', 'petscii', true],
];

export function _lsDeferredKind(b) {
  for (var i = 0; i < _LISTING_DEFERRED_KINDS.length; i++) if (b[_LISTING_DEFERRED_KINDS[i][0]] === true) return _LISTING_DEFERRED_KINDS[i];
  return null;
}

/** A deferred data section's text: label, description, then groups of 16 bytes with their address. */
export function _lsSectionText(label, description, address, bytes) {
  var out = [label + ':', '    ; .' + description];
  chunkBytes(bytes, 16).forEach(function (group, i) {
    out.push('    ; ' + formatAddress(address + 16 * i));
    out.push('    .byte ' + group.map(function (v) { return toHex(v & 0xFF, 2); }).join(', '));
  });
  return out.join('\n');
}

export function _lsDeferredText(b, line, tag, labels, deferred) {
  var kind = _lsDeferredKind(b);
  var section = typeof _deferredSectionOf === 'function' ? _deferredSectionOf(b, labels) : null;
  var label = _lsText(b.macroLabel).trim() || kind[1] + '_' + tag;
  if (section) {
    var raw = _lsText(b.rawOperand);
    var shown = kind[2] ? '"' + raw + '"' : raw;
    var desc = kind[1] + ' ' + shown;
    if (b.isTextMacro) desc += ' -> screen (' + _lsText(b.textX, '0') + ', ' + _lsText(b.textY, '0') + ')';
    else desc += (b.isPetsciiMacro && b.petsciiNullTerminated ? ', null' : '') + ' -> ' + formatAddress(section.address);
    var bytes = section.bytes.slice();
    var nullTail = b.isPetsciiMacro && b.petsciiNullTerminated && bytes.length && bytes[bytes.length - 1] === 0;
    if (nullTail) bytes.pop();
    var text = _lsSectionText(label, desc, section.address, bytes);
    if (nullTail) text += '\n    ; ' + formatAddress(section.address + bytes.length) + '\n    .byte 00  ; null terminator';
    deferred.push({ address: section.address, text: text });
  }
  return '; .' + kind[1] + ' ' + label;
}

// The text of a layout line by the block's kind, in the order the kinds are tried (a block with
// several kind flags takes the first): flag, text of (block, line context {layout, index,
// address, tag, labels, deferred}). Blocks with none of these flags are instructions.
export var _LISTING_KIND_TEXTS = [
  ['isLabel', function (b, c) { return _lsText(b.labelName) + ':  ; ' + formatAddress(c.address); }],
  ['isAnonymousLabel', function (b, c) { return '-  ; ' + formatAddress(c.address); }],
  ['isComment', function (b) { return '; ' + _lsText(b.rawOperand); }],
  ['isRegionMacro', function (b) { return showRegionComments ? '; region ' + _lsText(b.regionName, 'region') : null; }],
  ['isEndRegionMacro', function (b, c) { return showRegionComments ? '; endregion ' + _lsEndRegionName(c.layout.lines, c.index) : null; }],
].concat(_LISTING_DEFERRED_KINDS.map(function (kind) {
  return [kind[0], function (b, c) { return _lsDeferredText(b, c.layout.lines[c.index], c.tag, c.labels, c.deferred); }];
}), [
  ['isIncBinMacro', function (b, c) {
    var file = _lsText(b.incBinFileName || b.incBinFile, '?');
    var bin = Array.isArray(b.incBinBytes) ? b.incBinBytes : Array.from(b.incBinBytes || []);
    if (!bin.length) return '; .incbin "' + file + '" @ ' + formatAddress(c.address) + ' (' + t('noFileLoaded') + ')';
    // placed where the line stands, or at an address of its own
    var binAt = incBinPlacedHere(b) ? c.address : parseAddressValue(b.incBinAddress);
    if (binAt === null) binAt = 0xC000;
    c.deferred.push({ address: binAt, text: _lsSectionText('incbin_' + c.tag, 'incbin "' + file + '" -> ' + formatAddress(binAt), binAt, bin) });
    return '; .incbin incbin_' + c.tag + ' (' + bin.length + ' bytes)';
  }],
  ['isSidMacro', _lsSidText],
  ['isIncludeMacro', function (b) {
    var inc = Array.isArray(b.includedBlocks) ? b.includedBlocks : [];
    var at = _lsText(b.includeAddress).trim().replace(/^\$/, '').toUpperCase();
    var note = at ? ' @ $' + at.padStart(4, '0') : '';
    var head = '; .include "' + _lsText(b.includeFileName, '?') + '"' + note;
    return inc.length ? head + ' — ' + countText(inc.length, 'includeBlockCount', 'includeBlocksCount') : head + ' (' + t('noBlocksLoaded') + ')';
  }],
  ['isByteMacro', function (b, c) { return _formatByteMacroAsmLines(b.rawOperand, b.base, c.labels, 8, '    ').join('\n'); }],
  ['isWordMacro', function (b) {
    return chunkBytes(parseWordMacro(_lsText(b.rawOperand), b.base), 4).map(function (g) {
      return '    .word ' + g.map(function (v) { return toHex(v & 0xFFFF, 4); }).join(', ');
    }).join('\n');
  }],
  ['isFillMacro', function (b, c) {
    var fill = parseFillMacro(_lsText(b.rawOperand), b.base, c.labels);
    return fill && typeof fill.count === 'number' && typeof fill.value === 'number'
      ? '    .fill ' + fill.count + ', ' + toHex(fill.value & 0xFF, 2) : '    ; FILL: invalid parameters';
  }],
  ['isLoopMacro', function (b) { return '    LD' + _lsText(b.loopReg, 'X') + ' #' + _lsCountHex(b.loopCount, b.base, true) + '\n' + _lsText(b.loopLabel, 'loop') + ':'; }],
  ['isForMacro', function (b) { return '    LD' + _lsText(b.loopReg, 'X') + ' #$00\n' + _lsText(b.loopLabel, 'loop') + ':'; }],
  ['isNextMacro', function (b) { return '    DE' + _lsText(b.nextReg, 'X') + '\n    BNE ' + _lsText(b.nextLabel, 'loop'); }],
  ['isEndfMacro', function (b) {
    var reg = _lsText(b.nextReg, 'X');
    return '    IN' + reg + '\n    CP' + reg + ' #' + _lsCountHex(b.nextCount, b.base, false) + '\n    BNE ' + _lsText(b.nextLabel, 'loop');
  }],
  ['isAlignMacro', function (b, c) { return _lsAlignText(b, c.address); }],
  ['isTableMacro', function (b) { return _lsText(b.tableName, 'table') + ':'; }],
  ['isOrgMacro', function (b) { return '* = $' + _lsText(b.orgAddress, '0900').toUpperCase(); }],
  ['isCharsetMacro', function (b) { return '; .charset ' + _lsText(b.charsetMode, 'lower'); }],
  ['isDefineMacro', function (b) { return '; .DEFINE ' + _lsText(b.defineSymbol, '?'); }],
  ['isClearScreenMacro', function () { return '; .clear_screen'; }],
  ['isWaitKeyMacro', function () { return '; .wait_key'; }],
  ['isDelayMacro', function (b) { return '; .delay ' + (_lsText(b.delayFrames).trim() || '1'); }],
  ['isEndMacro', function () { return '; .end'; }],
  ['isIfMacro', function (b) { return '; .IF ' + _lsText(b.ifCondition, '?'); }],
  ['isElseMacro', function () { return '; .ELSE'; }],
  ['isEndIfMacro', function () { return '; .ENDIF'; }],
  ['isMacroDefStart', function (b) { return '; .MACRO ' + _lsText(b.macroName, '?') + (b.macroParams ? '(' + b.macroParams + ')' : ''); }],
  ['isMacroDefEnd', function () { return '; .ENDM'; }],
  ['isPushMacro', function (b) { return _lsPushPull(b.pushRegs, true); }],
  ['isPullMacro', function (b) { return _lsPushPull(b.pullRegs, false); }],
  ['isSetBorderMacro', _lsColourText],
  ['isSetBgMacro', _lsColourText],
  ['isWaitRasterMacro', function (b) { return '; .wait_raster $' + _lsText(b.rasterLine, 'FF').toUpperCase(); }],
  ['isIrqSetupMacro', function (b) { return '; .irq_setup handler=' + _lsText(b.irqHandler, '?') + ', raster=$' + _lsNoDollar(b.irqRaster, 'FA'); }],
  ['isPrintCharMacro', function (b) { return '; .print_char ' + _lsText(b.rawOperand, '$41'); }],
], _LISTING_SIMPLE_KINDS);

export function _lsColourText(b) {
  var colour = _lsText(b.colorValue || b.rawOperand, '00').trim();
  return (b.isSetBorderMacro ? '; .set_border ' : '; .set_bg ') + (/^[A-Za-z_]/.test(colour) ? colour : '$' + _lsNoDollar(colour, '00'));
}

// The row of _LISTING_KIND_TEXTS found for a block (-1: an instruction). A block's kind flag is
// set when it is made, so each block is looked up once; a row whose flag is no longer set is
// looked up again.
export var _lsKindRowCache = new WeakMap();

export function _lsKindRow(b) {
  var known = _lsKindRowCache.get(b);
  if (known === -1 || (known !== undefined && b[_LISTING_KIND_TEXTS[known][0]] === true)) return known;
  var row = -1;
  for (var i = 0; i < _LISTING_KIND_TEXTS.length; i++) if (b[_LISTING_KIND_TEXTS[i][0]] === true) { row = i; break; }
  _lsKindRowCache.set(b, row);
  return row;
}

/** The text of one layout line (may hold several lines), or null when the line shows nothing. */
export function _asmLineText(layout, index, labels, deferred) {
  var line = layout.lines[index];
  var b = line.block;
  if (b.isBlankLine) return '';
  if (line.conditionallySkipped) return '; [IF skipped] ' + _lsText(b.mnemonic) + (b.operand ? ' ' + b.operand : '');
  if (b._isMacroInvokeHeader) {
    var syntax = _lsText(b.invokeSyntax, 'invoke');
    var call = _lsText(b.invokeMacroName, '?') + (b.invokeArgs ? '(' + b.invokeArgs + ')' : '');
    return syntax === ':' ? '; :' + call : '; .' + syntax + ' ' + call;
  }
  if (b._isSavedAddress || b._isRestoreAddress) return null;
  if (b._macroSourceBlock) {
    if (b.isLabel) return '    ' + _lsText(b.labelName) + ':';
    if (b.isAnonymousLabel) return '    -';
    if (b.isComment) return '    ; ' + _lsText(b.rawOperand);
    return _lsInstructionText(b);
  }
  if (b._fromMacro) {
    if (b.isAnonymousLabel) return '-';
    if (b.isLabel) return _lsText(b.labelName) + ':';
    if (b.isComment) return '; ' + _lsText(b.rawOperand);
  }
  var row = _lsKindRow(b);
  if (row < 0) return _lsInstructionText(b, ' ; ', !!b.operand);
  var tag = index < 9 ? '0' + (index + 1) : String(index + 1);
  return _LISTING_KIND_TEXTS[row][1](b, { layout: layout, index: index, address: line.address, tag: tag, labels: labels, deferred: deferred });
}

// The kinds whose text depends on more than the block's own fields and its address (the labels,
// the other lines, the line's number, the data gathered after the code, other blocks' values):
// their texts are made anew at every refresh.
export var _LISTING_CONTEXT_KINDS = ['isRegionMacro', 'isEndRegionMacro', 'isIncBinMacro', 'isSidMacro', 'isIncludeMacro',
  'isByteMacro', 'isFillMacro', 'isConstMacro', 'isVarMacro'].concat(_LISTING_DEFERRED_KINDS.map(function (kind) { return kind[0]; }));
export var _lsRowOwnText = _LISTING_KIND_TEXTS.map(function (row) { return _LISTING_CONTEXT_KINDS.indexOf(row[0]) < 0; });

// Block -> the text of its line as the last refresh made it: {parts (its lines), address, context
// (the UI language and the region comments setting), keys, values (its own fields then,
// all plain values: see blockFields)}. A block whose fields, address and context are all as they were has the same
// text again. Each refresh keeps only the blocks it listed.
export var _lsLineTexts = new Map();

/**
 * The lines of layout line `index` (an array, or null when the line shows nothing): the lines made
 * for the block before when its text depends only on its own fields and address and neither
 * changed, else made anew (see _asmLineText). The block's lines are kept in `kept`.
 */
export function _asmLineParts(layout, index, labels, deferred, context, kept) {
  var line = layout.lines[index];
  var b = line.block;
  var own = !line.conditionallySkipped && !b.isBlankLine && !b._isMacroInvokeHeader && !b._macroSourceBlock && !b._fromMacro &&
    !b._isSavedAddress && !b._isRestoreAddress;
  if (own) {
    var row = _lsKindRow(b);
    own = row < 0 || _lsRowOwnText[row];
  }
  var seen = own ? _lsLineTexts.get(b) : undefined;
  if (seen && seen.address === line.address && seen.context === context && sameFields(b, seen)) {
    kept.set(b, seen);
    return seen.parts;
  }
  var text = _asmLineText(layout, index, labels, deferred);
  var parts = text === null ? null : text.indexOf('\n') < 0 ? [text] : text.split('\n');
  // the text is made first: making it may set the block's validation message
  if (own && plainFields(b)) {
    var fields = blockFields(b);
    kept.set(b, { parts: parts, address: line.address, context: context, keys: fields.keys, values: fields.values });
  }
  return parts;
}

/** The lines numbered: 1-based, zero-padded to max(3, digits of the count), then " | ". */
export function _lsNumberLines(lines, before, numberedBefore) {
  var width = Math.max(3, String(lines.length).length);
  var out = new Array(lines.length);
  // a line that stands where it stood, as it was, keeps its numbered text
  var same = !!before && !!numberedBefore && Math.max(3, String(before.length).length) === width;
  for (var i = 0; i < lines.length; i++) {
    if (same && i < before.length && before[i] === lines[i]) { out[i] = numberedBefore[i]; continue; }
    var n = String(i + 1);
    while (n.length < width) n = '0' + n;
    out[i] = n + ' | ' + lines[i];
  }
  return out;
}

/** Every line numbered: 1-based, zero-padded to max(3, digits of the count), then " | ". */
export function withAsmLineNumbers(text) { return _lsNumberLines(String(text).split('\n')).join('\n'); }

export function _lsEscape(s) { return String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;'); }
export function _lsSpan(cls, html) { return '<span class="asm-tok-' + cls + '">' + html + '</span>'; }
export function _lsNumbers(html) { return html.replace(/\$[0-9A-Fa-f]+/g, function (m) { return _lsSpan('number', m); }); }

export function _lsColour(s) {
  var m;
  if ((m = /^(\*\s?=)([\s\S]*)$/.exec(s))) return _lsSpan('directive', m[1]) + _lsNumbers(m[2]);
  if ((m = /^([A-Za-z_][A-Za-z0-9_]*:)([\s\S]*)$/.exec(s))) return _lsSpan('label', m[1]) + _lsNumbers(m[2]);
  if (/^; (?:region|endregion)\b/.test(s)) return _lsSpan('region', s);
  if ((m = /^((?: {4})?; )(\.\S*)([\s\S]*)$/.exec(s))) return _lsSpan('comment', m[1]) + _lsSpan('macro', m[2]) + _lsNumbers(m[3]);
  if (/^;/.test(s)) return _lsSpan('comment', s);
  if ((m = /^( {4})(\.\w+)([\s\S]*)$/.exec(s))) return m[1] + _lsSpan('directive', m[2]) + _lsNumbers(m[3]);
  if ((m = /^( {4})([A-Z]{2,4})\b([\s\S]*)$/.exec(s))) {
    var rest = m[3];
    var cut = rest.indexOf(' ; ');
    var operand = cut < 0 ? rest : rest.slice(0, cut);
    var comment = cut < 0 ? '' : rest.slice(cut);
    return m[1] + _lsSpan('mnemonic', m[2]) + (operand ? _lsSpan('operand', _lsNumbers(operand)) : '') + (comment ? _lsSpan('comment', comment) : '');
  }
  return s;
}

/** HTML of one numbered listing line. */
export function syntaxHighlightAsmLine(line) {
  var s = _lsEscape(line);
  var m = /^(\d+ \| )([\s\S]*)$/.exec(s);
  return m ? _lsSpan('lineno', m[1]) + _lsColour(m[2]) : _lsColour(s);
}

/** HTML of a whole numbered text. */
export function highlightAsmHtml(text) { return String(text).split('\n').map(syntaxHighlightAsmLine).join('\n'); }

// The numbered lines of asmDisplayText, split once per text.
export var _lsShownText = null;
export var _lsShownLines = [];

export function _lsDisplayLines() {
  if (_lsShownText !== asmDisplayText) {
    _lsShownText = asmDisplayText;
    _lsShownLines = asmDisplayText.split('\n');
  }
  return _lsShownLines;
}

// The plain lines _lsShownLines were numbered from.
export var _lsPlainLines = null;

export function _lsSetText(plainLines) {
  modelState.asmPlainText = plainLines.join('\n');
  // the numbered lines are asmDisplayText's lines only while nothing else has written it
  var numbered = _lsShownText === asmDisplayText ? _lsShownLines : null;
  _lsShownLines = _lsNumberLines(plainLines, _lsPlainLines, numbered);
  _lsPlainLines = plainLines;
  _lsShownText = modelState.asmDisplayText = _lsShownLines.join('\n');
}

/**
 * Draws the listing: the lines in sight coloured (a long listing is drawn as a window of rows,
 * see showRowWindow), lines first..last of `mark` as marked plain text.
 */
export function _lsShow(mark) {
  var el = _pageElement('asm-output');
  if (!el) return;
  var lines = _lsDisplayLines();
  var line = function (i) { return lines[i]; };
  showRowWindow(el, lines.length, function (i) { return syntaxHighlightAsmLine(lines[i]); }, { mark: mark || null, markText: line, key: line });
}

// The monitor and disassembly follow every listing refresh. Only the ones the output tabs show
// are redrawn; the others are redrawn when their tab is shown.
export var LISTING_FOLLOWER_VIEWS = [['renderMonitorOutput', ['monitor', 'both']], ['renderDisasmOutput', ['disasm']]];
export var _lsStaleViews = {};

/** Redraws the shown follower views, from the listing's layout when it is given (they lay out at the same origin). */
export function _lsRefreshFollowerViews(layout) {
  var mode = views.getSelectedOutputMode() || 'asm';
  LISTING_FOLLOWER_VIEWS.forEach(function (v) {
    _lsStaleViews[v[0]] = v[1].indexOf(mode) < 0;
    if (!_lsStaleViews[v[0]]) views[v[0]](layout || undefined);
  });
}

/** Draws the follower views that a refresh left stale and the output tabs now show. */
export function refreshShownOutputViews() {
  var mode = views.getSelectedOutputMode() || 'asm';
  LISTING_FOLLOWER_VIEWS.forEach(function (v) {
    if (_lsStaleViews[v[0]] && v[1].indexOf(mode) >= 0) { _lsStaleViews[v[0]] = false; views[v[0]](); }
  });
}

// A program of more than LISTING_AT_ONCE_BLOCKS blocks has its listing rebuilt once no change has
// come for LISTING_QUIET_MS (see refreshAsmOutputSoon), LISTING_SLICE_MS of work at a time: the
// page draws its frames and answers keys and clicks between the slices.
export var LISTING_AT_ONCE_BLOCKS = 1000;
export var LISTING_QUIET_MS = 80;
export var LISTING_SLICE_MS = 40;
// the lines made between two looks at the clock
var LISTING_SLICE_LINES = 256;

/**
 * A rebuild of the listing from the program as it stands, taken a slice at a time
 * (_lsRefreshRun) and finished by _lsRefreshFinish (`empty` when the program lays out no line).
 */
export function _lsRefreshStart() {
  // The listing shows the addresses the PRG has (behind the BASIC SYS stub when it is on); the
  // monitor and the disassembly lay the program out at the same code address, so they share it.
  var layout = program.length ? getBuildLayout() : getProgramLayout();
  if (!layout.lines.length) return { layout: layout, empty: true };
  return {
    layout: layout, labels: buildViewLabelMap(layout), deferred: [], ranges: new BlockRanges(layout.lines.length), out: [],
    context: uiLanguage() + (showRegionComments ? ' regions' : ''), kept: new Map(), at: 0,
  };
}

/** Makes the lines of a rebuild until they are all made (true) or `deadline` (performance.now()) has passed. */
export function _lsRefreshRun(job, deadline) {
  if (job.empty) return true;
  var layout = job.layout;
  var count = layout.lines.length;
  var out = job.out;
  while (job.at < count) {
    var end = deadline === Infinity ? count : Math.min(count, job.at + LISTING_SLICE_LINES);
    for (var i = job.at; i < end; i++) {
      var parts = _asmLineParts(layout, i, job.labels, job.deferred, job.context, job.kept);
      if (parts === null) continue;
      var b = layout.lines[i].block;
      var key = b._fromInclude ? b._fromInclude : b._fromMacro ? b._invokeBlockId : b.id;
      var first = out.length;
      for (var p = 0; p < parts.length; p++) out.push(parts[p]);
      if (key !== undefined && key !== null) job.ranges.addLines(key, first, out.length - 1);
    }
    job.at = end;
    if (job.at < count && performance.now() >= deadline) return false;
  }
  return true;
}

/** Shows a rebuild's lines, then the monitor, disassembly and memory panel. */
export function _lsRefreshFinish(job) {
  var layout = job.layout;
  if (job.empty) {
    _lsLineTexts = new Map();
    _lsSetText(['*= ' + layout.origin.text, '; ' + t('theC64AssemblySourceWillAppearHere')]);
    _lsShow();
    _lsRefreshFollowerViews(null);
    return;
  }
  var out = job.out;
  _lsLineTexts = job.kept;
  var deferred = job.deferred.map(function (d, k) { return { d: d, k: k }; })
    .sort(function (x, y) { return x.d.address - y.d.address || x.k - y.k; }).map(function (x) { return x.d; });
  if (deferred.length) {
    out.push('', '; ' + t('remoteMemoryData'), '');
    deferred.forEach(function (d) { d.text.split('\n').forEach(function (l) { out.push(l); }); });
  }
  modelState.asmBlockRanges = job.ranges;
  _lsSetText(out);
  var selected = typeof selectedBlockId !== 'undefined' && selectedBlockId ? asmBlockRanges.get(selectedBlockId) : null;
  if (selected) applyAsmHighlight(selectedBlockId);
  else _lsShow();
  _lsRefreshFollowerViews(program.length ? layout : null);
  renderMemoryMap(getMemoryUsage(layout));
}

// The rebuild waiting or under way: {job (null until it starts), made (its lines all made), timer, running}.
var _lsLater = null;

function _lsCancelLater() {
  if (!_lsLater) return;
  clearTimeout(_lsLater.timer);
  _lsLater = null;
}

/** Rebuilds the listing from the program, then the monitor, disassembly and memory panel. */
export function renderAsmOutput() {
  _lsCancelLater();
  var job = _lsRefreshStart();
  _lsRefreshRun(job, Infinity);
  _lsRefreshFinish(job);
}

/**
 * Rebuilds the listing as renderAsmOutput does: at once for a program of at most
 * LISTING_AT_ONCE_BLOCKS blocks; else once no change has come for LISTING_QUIET_MS (the change
 * and the keys typed after it are painted first), in slices of LISTING_SLICE_MS. A change
 * made before the rebuild ends starts the wait again; flushAsmOutput ends a waiting rebuild at once.
 */
export function refreshAsmOutputSoon() {
  if (!Array.isArray(program) || program.length <= LISTING_AT_ONCE_BLOCKS) { renderAsmOutput(); return; }
  _lsCancelLater();
  var later = _lsLater = { job: null, made: false, timer: null, running: false };
  // the layout, the lines and the showing of them each take slices of their own
  var slice = function () {
    later.running = true;
    try {
      if (!later.job) later.job = _lsRefreshStart();
      else if (!later.made) later.made = _lsRefreshRun(later.job, performance.now() + LISTING_SLICE_MS);
      else {
        _lsLater = null;
        _lsRefreshFinish(later.job);
        return;
      }
      later.timer = setTimeout(slice, 0);
    } finally {
      later.running = false;
    }
  };
  later.timer = setTimeout(slice, LISTING_QUIET_MS);
}

/** True while a rebuild of the listing waits or is under way (refreshAsmOutputSoon). */
export function asmOutputPending() { return _lsLater !== null; }

/**
 * Ends a waiting rebuild of the listing at once, from the program as it now stands; nothing when
 * none waits (or from within its own slice).
 */
export function flushAsmOutput() {
  if (!_lsLater || _lsLater.running) return;
  renderAsmOutput();
}

/** Redraws the listing with lines first..last (0-based) marked and scrolls to put scrollLine near the top. */
export function _lsMark(first, last, scrollLine) {
  var el = _pageElement('asm-output');
  if (!el) return;
  _lsShow({ first: first, last: last });
  rowWindowScrollTo(el, Math.max(0, (scrollLine - 3) * _lsLineHeight(el)));
}

export function _lsLineHeight(el) {
  if (_lsDisplayLines().length > ROW_WINDOW_WHOLE) return rowWindowRowHeight(el);
  var view = el.ownerDocument.defaultView;
  var height = view && view.getComputedStyle ? parseFloat(view.getComputedStyle(el).lineHeight) : NaN;
  return isFinite(height) ? height : 18;
}

/** Shows the listing with the block's lines marked; nothing when the block has no lines. */
export function applyAsmHighlight(blockId) {
  var r = asmBlockRanges.get(blockId);
  if (!r) return;
  _lsMark(r.firstLine, r.lastLine, r.firstLine);
}

/** Marks the 1-based listing line and scrolls to it; nothing for 0 or a missing number. */
export function scrollAsmOutputToLine(lineNumber) {
  flushAsmOutput();
  var n = Math.floor(Number(lineNumber));
  if (!n || n < 1 || n > _lsDisplayLines().length) return;
  _lsMark(n - 1, n - 1, n);
}

/** Selects the block (unless kept), marks the cards, its listing lines and syncs the palette. */
export function selectBlockInAsm(blockId, preserveSelection) {
  if (!preserveSelection) {
    var index = Array.isArray(program) ? program.findIndex(function (b) { return b && b.id === blockId; }) : -1;
    _setBlockSelection([blockId], index);
  }
  _renderBlockSelection();
  applyAsmHighlight(blockId);
  views._syncPaletteToBlock(blockId);
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const editorListingState = {
  get _lsShownLines() { return _lsShownLines; }, set _lsShownLines(value) { _lsShownLines = value; },
  get _lsShownText() { return _lsShownText; }, set _lsShownText(value) { _lsShownText = value; },
  get _lsPlainLines() { return _lsPlainLines; }, set _lsPlainLines(value) { _lsPlainLines = value; },
  get _lsLineTexts() { return _lsLineTexts; }, set _lsLineTexts(value) { _lsLineTexts = value; },
};

// What the documents layer calls in this file without importing it.
provideViews({
  renderAsmOutput, refreshAsmOutputSoon, flushAsmOutput, selectBlockInAsm,
});
