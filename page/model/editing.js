// Block-list editing: insert, move, delete, fold, the field update through which every card
// input goes, the block selection, the block clipboard and pointer drag and drop. Every change
// keeps the changed block's derived fields and check current, rebuilds the user-macro table
// when the structure may have changed, marks the tab changed and refreshes the views. The views
// (cards, listing, memory map) and the tab state belong to other scripts: the views are reached
// through page/documents/views.js.

import { _isInstructionBlock } from '../core/asm/encode.js';
import { parseNumberByBase, resolveProgramValueWithConst } from '../core/asm/expression.js';
import { freshStructureLabels, linkRuntimeStructureOnInsert } from '../core/asm/generators/structures.js';
import { getDeferredMacroAddressField } from '../core/asm/layout.js';
import { t, tf } from '../core/i18n/lookup.js';
import { _blockKindFlag } from '../core/model/block-kinds.js';
import { _deepCopy, _newUuid, sanitizeLabelName } from '../core/model/blocks.js';
import { _WORD_MODES, buildOperandPreview, convertByteArray, getBlockCheckError, parseByteMacro, parseWordMacro, validateAlignMacro, validateAssetMacroHasFile, validateByteMacro, validateCharOffset, validateConstMacro, validateDataMacro, validateDefineMacro, validateFillMacro, validateIfMacro, validateIncBinMacro, validateStringMacroAddress, validateTableMacro, validateTextMacroPosition, validateVarMacro, validateWordMacro } from '../core/model/operands.js';
import { _copiedBlock, modelState, program, selectedBlockIds, selectionAnchorIndex, userMacros } from './blocks.js';
import { expertMode, quendelMode } from '../documents/editor-modes.js';
import { views } from '../documents/views.js';
import { parseUserMacros } from './macros.js';

// Pointer drag state: the armed drag, its source node, whether it moved far enough, the ghost.
export let dragState = null;
let _dndSrc = null;
let _dndActive = false;
let _dndGhost = null;
let _dndHandlersInstalled = false;
export const DND_START_DISTANCE = 5;

/** The armed or running drag by name, read-only: the page's other scripts follow it. */
export const dragDropState = {
  get dragState() { return dragState; },
};

export function _editDocument() { return typeof document !== 'undefined' && document ? document : null; }

/** The page element of an id, or null (also when there is no page document). */
export function _pageElement(id) {
  var doc = _editDocument();
  return doc && typeof doc.getElementById === 'function' ? doc.getElementById(id) : null;
}

export function _editInTextMode() { return !!expertMode || !!quendelMode; }

export function _editMarkDirty(changed) { views.markTabDirty(changed); }
export function _editRerender() { views.renderProgram(); }
export function _editRefreshCard(index) { views.renderBlockPreview(index); }
export function _editRefreshListing() {
  views.refreshAsmOutputSoon();
}
export function _editRefresh(index) { _editRefreshCard(index); _editRefreshListing(); }

export function _editText(value) { return value === undefined || value === null ? '' : String(value); }

// ---- insert, move, delete ----------------------------------------------------------------

/** "prefix" + the smallest N >= 1 that no block for which taken(block, label) holds uses. */
export function _editFreeLabel(prefix, taken) {
  for (var n = 1; ; n++) {
    var label = prefix + n;
    if (!program.some(function (b) { return b && taken(b, label); })) return label;
  }
}

/** The last block above index for which test holds, or null. */
export function _editLastAbove(index, test) {
  for (var i = Math.min(index, program.length) - 1; i >= 0; i--) if (program[i] && test(program[i])) return program[i];
  return null;
}

export function _editHasText(value) { return _editText(value).trim() !== ''; }

/** Gives a LOOP, NEXT, FOR or ENDF about to be inserted at index its labels when it has none. */
export function _assignLoopLabels(index, record) {
  if (record.isLoopMacro && !_editHasText(record.loopLabel)) {
    record.loopLabel = _editFreeLabel('loop', function (b, l) { return b.isLoopMacro && b.loopLabel === l; });
  } else if (record.isForMacro && !_editHasText(record.loopLabel)) {
    record.loopLabel = _editFreeLabel('for', function (b, l) { return (b.isForMacro || b.isLoopMacro) && b.loopLabel === l; });
  } else if (record.isNextMacro && !_editHasText(record.nextLabel)) {
    var loop = _editLastAbove(index, function (b) { return b.isLoopMacro; });
    if (loop) { record.nextLabel = _editText(loop.loopLabel); record.nextReg = loop.loopReg || 'X'; }
  } else if (record.isEndfMacro && !_editHasText(record.nextLabel)) {
    var head = _editLastAbove(index, function (b) { return b.isForMacro; });
    if (head) {
      record.nextLabel = _editText(head.loopLabel);
      record.nextReg = head.loopReg || 'X';
      record.nextCount = head.loopCount || '0A';
      record.base = head.base || 'hex';
    }
  }
  return record;
}

export function _editClampIndex(index, length) {
  var i = Math.trunc(Number(index));
  if (!isFinite(i) || i < 0) return 0;
  return i > length ? length : i;
}

export function insertBlock(index, record) {
  if (!record) return;
  var at = _editClampIndex(index, program.length);
  _editMarkDirty();
  _assignLoopLabels(at, record);
  linkRuntimeStructureOnInsert(program, at, record);
  program.splice(at, 0, record);
  var input = _pageElement('operand-input');
  if (input) input.value = '';
  views.renderMnemonicDescription();
  parseUserMacros();
  _editRerender();
}

export function moveBlock(index, offset) {
  var j = index + offset;
  if (!program[index] || j < 0 || j >= program.length) return;
  var b = program[index];
  program[index] = program[j];
  program[j] = b;
  parseUserMacros();
  _editRerender();
}

export function deleteBlock(index) {
  if (!program[index]) return;
  _editMarkDirty();
  program.splice(index, 1);
  parseUserMacros();
  _editRerender();
}

// ---- folding -----------------------------------------------------------------------------

/** The card of the block at index in the block list, or null. */
export function _editCardAt(index) {
  var list = _pageElement('program-list');
  return list ? list.querySelector('.asm-block[data-index="' + index + '"]') : null;
}

export function _editScheduleMinimap() {
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(function () { views._blockDrawMinimap(); });
}

export function toggleBlockCollapsed(index) {
  var b = program[index];
  if (!b) return;
  b.collapsed = !b.collapsed;
  var card = _editCardAt(index);
  if (!card) { _editRerender(); return; }
  card.setAttribute('data-collapsed', b.collapsed ? 'true' : 'false');
  var toggle = card.querySelector('.collapse-toggle');
  if (toggle) {
    toggle.textContent = b.collapsed ? '\u25B8' : '\u25BE';
    toggle.setAttribute('aria-label', t(b.collapsed ? 'expand' : 'collapse'));
  }
  _editScheduleMinimap();
}

export function toggleRegionCollapsed(index) {
  var b = program[index];
  if (!b || !b.isRegionMacro) return;
  b.regionCollapsed = !b.regionCollapsed;
  b.collapsed = b.regionCollapsed;
  if (expertMode) {
    views._expertRefreshProjection();
    views._expertApplyHighlight();
    return;
  }
  _editRerender();
  _editRefreshListing();
  views.renderMemoryMap();
}

export function _editSetAllCollapsed(value) {
  program.forEach(function (b) {
    if (!b) return;
    b.collapsed = value;
    if (b.isRegionMacro) b.regionCollapsed = value;
  });
  _editRerender();
}

export function collapseAllBlocks() { _editSetAllCollapsed(true); }
export function expandAllBlocks() { _editSetAllCollapsed(false); }

// ---- field update ------------------------------------------------------------------------

export function _editHexDigits(value, max) {
  return _editText(value).replace(/[^0-9A-Fa-f]/g, '').toUpperCase().slice(0, max);
}

export function _editPad4(text) { while (text.length < 4) text = '0' + text; return text; }

/** The ORG address field after an edit: four hex digits in base dec and bin, hex digits else. */
export function _editOrgAddress(value, base, previous) {
  var s = _editText(value).trim();
  var fallback = _editHasText(previous) ? String(previous) : '0900';
  if (base === 'dec' || base === 'bin') {
    var digits = base === 'dec' ? s.replace(/[^0-9]/g, '') : s.replace(/[^01]/g, '');
    if (!digits) return fallback;
    return _editPad4(parseInt(digits, base === 'dec' ? 10 : 2).toString(16).toUpperCase());
  }
  if (!s) return '0900';
  return _editHexDigits(s, 4) || fallback;
}

/** PUSH and PULL registers: the letters A, X and Y in typed order, "A" when none. */
export function _editStackRegisters(value) {
  return _editText(value).toUpperCase().replace(/[^AXY]/g, '') || 'A';
}

/** A LOADFILE file name: upper case, printable ASCII without the characters DOS refuses, 16 at most. */
export function _editLoadFileName(value) {
  return _editText(value).toUpperCase().replace(/[^\x20-\x7E]/g, '').replace(/[",/\\:*?<>|]/g, '').slice(0, 16);
}

/** A number in the operand text written in another base (instruction and plain kinds). */
export function _editRewriteNumber(n, base, mode) {
  if (base === 'hex') return n.toString(16).toUpperCase();
  if (base === 'bin') {
    var width = _WORD_MODES.indexOf(mode) >= 0 ? 16 : 8;
    var s = n.toString(2);
    while (s.length < width) s = '0' + s;
    return s;
  }
  return String(n);
}

export function _editConstRewrite(n, base) {
  if (base === 'hex') return _editPad4(n.toString(16).toUpperCase());
  if (base === 'bin') {
    var s = n.toString(2);
    var width = n > 255 ? 16 : 8;
    while (s.length < width) s = '0' + s;
    return s;
  }
  return String(n);
}

/**
 * A comma list (an ALIGN boundary) written in another base, so a base switch keeps each value:
 * plain numbers of the old base are rewritten; names, expressions and numbers with their own "$"
 * or "%" stay as they are.
 */
export function _editRewriteList(text, fromBase, toBase) {
  return text.split(',').map(function (part) {
    var s = part.trim();
    if (!/^[0-9A-Fa-f]+$/.test(s)) return part;
    var n = parseNumberByBase(s, fromBase || 'hex');
    if (n === null) return part;
    return toBase === 'hex' ? n.toString(16).toUpperCase() : toBase === 'bin' ? n.toString(2) : String(n);
  }).join(',');
}

/** The error of a remote-data block's address field. */
export function _editTargetAddressCheck(b) {
  return validateStringMacroAddress(b[getDeferredMacroAddressField(b)]);
}

/**
 * Rule 11: rawOperand, base or addressingMode changed. prevBase and prevMode are the values
 * before the edit. Keeps operand, the kind's derived fields and the error consistent.
 */
export function _rederiveOperand(b, prevBase, prevMode) {
  var baseChanged = prevBase !== b.base;
  var raw = _editText(b.rawOperand);
  if (b.isTextMacro) {
    b.operand = raw.trim();
    b.validationError = validateTextMacroPosition(b.textX === undefined ? 0 : b.textX, b.textY === undefined ? 0 : b.textY, raw);
  } else if (b.isByteMacro || b.isDataMacro || b.isRawBytesMacro) {
    if (baseChanged) b.rawOperand = raw = convertByteArray(parseByteMacro(raw, prevBase), b.base);
    b.operand = raw.trim();
    b.validationError = b.isByteMacro ? validateByteMacro(raw, b.base)
      : validateDataMacro(raw, b[getDeferredMacroAddressField(b)], b.base);
  } else if (b.isStringMacro || b.isRawTextMacro || b.isPetsciiMacro) {
    b.operand = raw.trim();
    b.validationError = _editTargetAddressCheck(b);
  } else if (b.isIncBinMacro) {
    b.validationError = validateIncBinMacro(b.incBinBytes, b.incBinAddress);
  } else if (b.isWordMacro) {
    if (baseChanged) {
      b.rawOperand = raw = parseWordMacro(raw, prevBase).filter(function (v) { return typeof v === 'number'; })
        .map(function (v) { return b.base === 'hex' ? v.toString(16).toUpperCase() : String(v); }).join(',');
    }
    b.operand = raw.trim();
    b.validationError = validateWordMacro(raw, b.base);
  } else if (b.isFillMacro || b.isAlignMacro) {
    // An ALIGN boundary is read in the block's base; FILL parts read as expressions in any base.
    if (baseChanged && b.isAlignMacro) b.rawOperand = raw = _editRewriteList(raw, prevBase, b.base);
    b.operand = raw.trim();
    b.validationError = b.isFillMacro ? validateFillMacro(raw, b.base) : validateAlignMacro(raw, b.base);
  } else if (b.isDefineMacro) {
    b.operand = b.defineSymbol = raw.trim();
    b.validationError = validateDefineMacro(raw);
  } else if (b.isConstMacro) {
    // A "$" or "%" number keeps its radix in any base, so "$20" stays 32 when the base changes.
    if (baseChanged) {
      var old = parseNumberByBase(raw, prevBase);
      if (old !== null) b.rawOperand = raw = _editConstRewrite(old, b.base);
    }
    b.operand = raw.trim();
    var value = parseNumberByBase(raw, b.base);
    if (value !== null) b.constValue = value;
    b.validationError = validateConstMacro(b);
  } else if (b.isRuntimeIfMacro || b.isRuntimeWhileMacro || b.isRuntimeUntilMacro || b.isPrintMacro ||
      b.isPrintCharMacro || b.isPrintHexMacro) {
    b.operand = raw.trim();
    b.validationError = b.isPrintCharMacro ? getBlockCheckError(b) : '';
    if (b.isPrintHexMacro) b.printReg = raw.trim().toUpperCase() || 'A';
  } else if (b.isIfMacro) {
    b.operand = b.ifCondition = raw.trim();
    b.validationError = validateIfMacro(raw);
  } else {
    _rederivePlainOperand(b, prevBase, prevMode);
  }
}

export function _rederivePlainOperand(b, prevBase, prevMode) {
  var raw = _editText(b.rawOperand);
  var mode = b.addressingMode || 'implied';
  var n;
  if (prevBase !== b.base && raw.trim() !== '') {
    n = parseNumberByBase(raw, prevBase);
    if (n !== null && n >= 0) b.rawOperand = raw = _editRewriteNumber(n, b.base, mode);
  }
  if (prevMode === 'immediate' && mode !== 'immediate' && b.base === 'bin') {
    n = parseNumberByBase(raw, 'bin');
    b.base = 'hex';
    if (n !== null && n >= 0) b.rawOperand = raw = n.toString(16).toUpperCase();
  }
  if (_isInstructionBlock(b) || !_blockKindFlag(b)) {
    var pv = buildOperandPreview(mode, raw, b.base);
    b.operand = pv.operand;
    b.validationError = pv.error;
  } else {
    // A kind without an instruction mode keeps its operand text; the kind's own check decides.
    b.operand = raw.trim();
    b.validationError = getBlockCheckError(b);
  }
}

/** The index of the ENDREGION that closes the REGION at index (REGION depth back to 0), or -1. */
export function _regionEndIndex(index) {
  var depth = 0;
  for (var i = index; i < program.length; i++) {
    var b = program[i];
    if (!b) continue;
    if (b.isRegionMacro) depth++;
    else if (b.isEndRegionMacro && --depth === 0) return i;
  }
  return -1;
}

/** Renames operands that are exactly the old CONST name; shown inputs follow in place. */
export function _editRenameConstUses(index, oldName, newName) {
  program.forEach(function (b, i) {
    if (!b || i === index || _editText(b.rawOperand) !== oldName) return;
    b.rawOperand = newName;
    if (b.colorValue === oldName) b.colorValue = newName;
    _rederivePlainOperandOrKind(b);
  });
  var doc = _editDocument();
  if (!doc) return;
  Array.prototype.forEach.call(doc.querySelectorAll('input.block-operand'), function (input) {
    if (input.value === oldName) input.value = newName;
  });
  Array.prototype.forEach.call(doc.querySelectorAll('.label-picker-item'), function (item) {
    if (item.textContent === oldName) item.textContent = newName;
    if (item.getAttribute('data-value') === oldName) item.setAttribute('data-value', newName);
  });
}

export function _rederivePlainOperandOrKind(b) {
  if (_isInstructionBlock(b)) {
    var pv = buildOperandPreview(b.addressingMode || 'implied', b.rawOperand, b.base || 'hex');
    b.operand = pv.operand;
    b.validationError = pv.error;
  } else {
    _rederiveOperand(b, b.base, b.addressingMode);
  }
}

/**
 * The NEXT blocks of a LOOP (ENDF blocks of a FOR) count with the head's register and count, so
 * a register or count changed on the head changes them too; their cards follow in place.
 */
export function _editFollowLoopHead(head) {
  if (!_editHasText(head.loopLabel)) return;
  program.forEach(function (o, i) {
    if (!o || o.nextLabel !== head.loopLabel || !(head.isLoopMacro ? o.isNextMacro : o.isEndfMacro)) return;
    o.nextReg = head.loopReg || 'X';
    // An ENDF reads the count in its own base, so it takes the head's base with the count.
    if (o.isEndfMacro) { o.nextCount = head.loopCount || '0A'; o.base = head.base || 'hex'; }
    _editRefreshCard(i);
  });
}

// Kinds whose listed fields take the kind's check (rule 20).
export const _EDIT_CHECKED_FIELDS = {
  isJoystickMacro: ['joyPort', 'joySpriteNum'],
  isMouseMacro: ['mousePort', 'mouseSpriteNum', 'mousePotXZP', 'mousePotYZP'],
  isSpriteColMacro: ['spriteNum', 'colType'],
  isWaitRasterMacro: ['rasterLine'],
  isMemCpyMacro: ['memcpySrc', 'memcpyDst', 'memcpySize'],
  isMemSetMacro: ['memsetDst', 'memsetValue', 'memsetSize'],
  isTurboSetMacro: ['turboSpeed', 'turboBadline'],
  isSpriteInitMacro: ['spriteNum', 'spriteColor', 'spriteDataPage', 'spriteMulticolor'],
  isSpritePosMacro: ['spriteNum', 'spriteX', 'spriteY'],
  isReuTransferMacro: ['reuC64Addr', 'reuExpAddr', 'reuBank', 'reuLength'],
};

// Kinds where any field takes the kind's check (rule 21).
export const _EDIT_WHOLE_CHECK_KINDS = ['isMapCopyMacro', 'isMapCopy16Macro', 'isSpriteAnimMacro', 'isScoreBcdMacro'];

export function _editRule20(b, field) {
  return Object.keys(_EDIT_CHECKED_FIELDS).some(function (flag) {
    return b[flag] === true && _EDIT_CHECKED_FIELDS[flag].indexOf(field) >= 0;
  });
}

export function _editRule21(b) { return _EDIT_WHOLE_CHECK_KINDS.some(function (flag) { return b[flag] === true; }); }

/** Sets one field of the block at index and applies the field's effect. */
export function updateProgramBlock(index, field, value) {
  var b = program[index];
  if (!b) return;
  // an instruction's operand and its base change that block alone
  _editMarkDirty(_isInstructionBlock(b) && (field === 'rawOperand' || field === 'base') ? [index] : undefined);
  var prevBase = b.base;
  var prevMode = b.addressingMode;
  var previous = b[field];
  var prevConstName = b.constName;
  b[field] = value;
  var refresh = function () { _editRefresh(index); };
  var is = function (name) { return field === name; };
  var text = _editText(value);

  if (is('labelName')) { b.labelName = sanitizeLabelName(value); parseUserMacros(); refresh(); return; }
  if (is('macroName')) {
    b.macroName = sanitizeLabelName(value);
    if (b.isMacroDefStart) b.operand = b.rawOperand = b.macroName;
    parseUserMacros(); refresh(); return;
  }
  if (is('invokeMacroName')) {
    var table = userMacros || {};
    b.validationError = Object.prototype.hasOwnProperty.call(table, text) ? '' : tf('macroNotFound', { name: text });
    refresh(); return;
  }
  if ((b.isSetBorderMacro || b.isSetBgMacro) && (is('rawOperand') || is('colorValue'))) {
    b.rawOperand = b.colorValue = b.operand = text.trim();
    b.validationError = getBlockCheckError(b);
    _editRefreshListing(); return;
  }
  if (b.isVarMacro && is('varName')) { b.varName = sanitizeLabelName(value); _editRefreshListing(); _editRefreshCard(index); return; }
  if (b.isVarMacro && is('varSize')) {
    b.varSize = text.trim();
    b.validationError = validateVarMacro(b);
    _editRefreshListing(); _editRefreshCard(index); return;
  }
  if (b.isRuntimeIfMacro && (is('runtimeIfOp') || is('runtimeIfReg'))) { refresh(); return; }
  if (b.isCharsetMacro && is('charsetMode')) { b.charsetMode = value === 'upper' ? 'upper' : 'lower'; refresh(); return; }
  if ((b.isCharDefMacro && (is('charDefBase') || is('charDefIndex'))) ||
      (b.isBoxHitMacro && (is('boxHitBox1ZP') || is('boxHitBox2ZP')))) { refresh(); return; }
  if (b.isComment && is('rawOperand')) { b.operand = text.trim(); refresh(); return; }
  if (is('rawOperand') || is('base') || is('addressingMode')) {
    _rederiveOperand(b, prevBase, prevMode);
    if (_editRule21(b)) { b.validationError = getBlockCheckError(b); refresh(); return; }
    if (is('addressingMode')) _editRerender();
    else refresh();
    return;
  }
  if (is('textX') || is('textY')) {
    var pos = resolveProgramValueWithConst(text, 'dec');
    b[field] = typeof pos === 'number' && Math.floor(pos) === pos ? pos : 0;
    b.validationError = validateTextMacroPosition(b.textX, b.textY, b.rawOperand);
    refresh(); return;
  }
  if (is('stringAddress') || is('rawTextAddress')) {
    b.validationError = validateStringMacroAddress(value) || validateCharOffset(b);
    refresh(); return;
  }
  if (is('dataAddress') || is('rawBytesAddress')) {
    b.validationError = validateDataMacro(b.rawOperand, value, b.base);
    refresh(); return;
  }
  if (is('incBinAddress') || is('incBinFile') || is('incBinFileName') || is('incBinBytes')) {
    b.validationError = validateAssetMacroHasFile(b) || validateIncBinMacro(b.incBinBytes, b.incBinAddress);
    refresh(); return;
  }
  if (is('includeFile') || is('includeFileName') || is('sidFile') || is('sidFileName')) {
    b.validationError = validateAssetMacroHasFile(b);
    refresh(); return;
  }
  if (is('petsciiAddress')) { b.validationError = validateStringMacroAddress(value); refresh(); return; }
  if (_editRule20(b, field) || _editRule21(b)) { b.validationError = getBlockCheckError(b); refresh(); return; }
  if (b.isDelayMacro && is('delayFrames')) { b.delayFrames = text.trim(); b.validationError = ''; refresh(); return; }
  if (b.isLoadFileMacro && /^loadFile(Name|Device|Address|ErrorLabel)$/.test(field)) {
    if (is('loadFileName')) b.loadFileName = _editLoadFileName(value);
    if (is('loadFileAddress')) b.loadFileAddress = text.toUpperCase();
    if (is('loadFileErrorLabel')) b.loadFileErrorLabel = sanitizeLabelName(value);
    b.validationError = getBlockCheckError(b);
    refresh(); return;
  }
  if (b.isExoDecrunchMacro && is('exoDepackerAddr')) { b.validationError = ''; refresh(); return; }
  if ((b.isLoopMacro || b.isForMacro) && (is('loopReg') || is('loopCount') || is('loopLabel'))) {
    if (is('loopLabel')) b.loopLabel = sanitizeLabelName(value);
    if (is('loopReg') || is('loopCount')) _editFollowLoopHead(b);
    b.validationError = ''; refresh(); return;
  }
  if ((b.isNextMacro || b.isEndfMacro) && is('nextLabel')) {
    b.nextLabel = sanitizeLabelName(value);
    var head = program.filter(function (o) {
      return o && (b.isNextMacro ? o.isLoopMacro : o.isForMacro) && o.loopLabel === b.nextLabel;
    })[0];
    if (head) {
      b.nextReg = head.loopReg || 'X';
      if (b.isEndfMacro) { b.nextCount = head.loopCount || '0A'; b.base = head.base || 'hex'; }
    }
    b.validationError = ''; refresh(); return;
  }
  if ((b.isPushMacro && is('pushRegs')) || (b.isPullMacro && is('pullRegs'))) {
    b[field] = _editStackRegisters(value); b.validationError = ''; refresh(); return;
  }
  if (b.isTableMacro && (is('tableName') || is('tableAddress'))) {
    if (is('tableName')) b.tableName = sanitizeLabelName(value);
    else if (b.base === 'dec') b.tableAddress = /^\s*[0-9]+\s*$/.test(text) ? _editPad4(parseInt(text, 10).toString(16).toUpperCase()) : '';
    else b.tableAddress = _editHexDigits(text, 4);
    b.validationError = validateTableMacro(b);
    refresh(); return;
  }
  if (b.isIncludeMacro && is('includeAddress')) { b.includeAddress = _editHexDigits(text, 4); refresh(); return; }
  if (b.isOrgMacro && is('orgAddress')) {
    b.orgAddress = _editOrgAddress(value, b.base, previous);
    _editRefreshCard(index); views.renderOriginPreview(); _editRefreshListing(); return;
  }
  if (b.isSidMacro && is('sidCustomAddress')) { refresh(); return; }
  if (b.isConstMacro && is('constName')) {
    b.constName = sanitizeLabelName(value);
    b.validationError = validateConstMacro(b);
    if (_editHasText(prevConstName) && _editHasText(b.constName) && prevConstName !== b.constName) {
      _editRenameConstUses(index, String(prevConstName), b.constName);
    }
    refresh(); return;
  }
  if (b.isMacroDefStart && is('macroParams')) { parseUserMacros(); refresh(); return; }
  if (b.isMacroInvoke && is('invokeArgs')) { refresh(); return; }
  if (b.isIrqSetupMacro && is('irqHandler')) { b.irqHandler = sanitizeLabelName(value); refresh(); return; }
  if (b.isIrqSetupMacro && is('irqRaster')) { b.validationError = getBlockCheckError(b); refresh(); return; }
  if (b.isRandMacro && is('randSeed')) { b.validationError = ''; refresh(); return; }
  if (b.isRegionMacro && is('regionName')) {
    b.operand = b.rawOperand = text;
    var end = _regionEndIndex(index);
    if (end >= 0) _editRefreshCard(end);
    refresh(); return;
  }
  if (is('macroLabel') || is('charOffset')) {
    if (is('charOffset') && (b.isStringMacro || b.isRawTextMacro)) {
      b.validationError = validateCharOffset(b);
      _editRefreshCard(index);
    }
    _editRefreshListing(); return;
  }
  _editRerender();
}

// ---- selection ---------------------------------------------------------------------------

export function _editSelectedIdsInOrder() {
  return program.filter(function (b) { return b && selectedBlockIds.has(b.id); }).map(function (b) { return b.id; });
}

export function clearBlockSelection() {
  modelState.selectedBlockIds = new Set();
  modelState.selectedBlockId = null;
  modelState.selectionAnchorIndex = -1;
}

export function _setBlockSelection(ids, anchorIndex) {
  modelState.selectedBlockIds = new Set(ids || []);
  modelState.selectionAnchorIndex = typeof anchorIndex === 'number' ? anchorIndex : -1;
  modelState.selectedBlockId = selectedBlockIds.size ? selectedBlockIds.values().next().value : null;
  _renderBlockSelection();
}

export function _renderBlockSelection() {
  var doc = _editDocument();
  if (!doc) return;
  Array.prototype.forEach.call(doc.querySelectorAll('.asm-block'), function (card) {
    var on = selectedBlockIds.has(card.getAttribute('data-block-id'));
    card.classList.toggle('asm-block--selected', on);
  });
}

export function _selectBlockFromPointer(blockId, event) {
  var index = -1;
  for (var i = 0; i < program.length; i++) if (program[i] && program[i].id === blockId) { index = i; break; }
  if (index < 0) return;
  var e = event || {};
  if (e.shiftKey && selectionAnchorIndex >= 0) {
    var lo = Math.min(selectionAnchorIndex, index);
    var hi = Math.max(selectionAnchorIndex, index);
    var ids = program.slice(lo, hi + 1).map(function (b) { return b.id; });
    _setBlockSelection(ids, selectionAnchorIndex);
  } else if (e.ctrlKey || e.metaKey) {
    var next = Array.from(selectedBlockIds);
    var at = next.indexOf(blockId);
    if (at >= 0) next.splice(at, 1); else next.push(blockId);
    _setBlockSelection(next, index);
  } else {
    _setBlockSelection([blockId], index);
  }
  views.selectBlockInAsm(blockId, event, true);
}

// ---- clipboard ---------------------------------------------------------------------------

/** Deep copies of the region that starts at index: through its closing ENDREGION, or the REGION alone. */
export function _handleRegionClipboard(startIndex) {
  var end = _regionEndIndex(startIndex);
  return _deepCopy(program.slice(startIndex, (end < 0 ? startIndex : end) + 1));
}

/** The clipboard list: copies of the selection, or of the region of a lone selected REGION. */
export function _editSelectionCopies() {
  var selected = program.filter(function (b) { return b && selectedBlockIds.has(b.id); });
  if (selected.length === 1 && selected[0].isRegionMacro) return _handleRegionClipboard(program.indexOf(selected[0]));
  return _deepCopy(selected);
}

export function _copySelectedBlocks(cut) {
  if (_editInTextMode() || !selectedBlockIds.size) return;
  var copies = _editSelectionCopies();
  if (!copies.length) return;
  modelState._copiedBlock = copies.length > 1 || copies[0].isRegionMacro ? copies : copies[0];
  if (!cut) return;
  var gone = new Set(copies.map(function (b) { return b.id; }));
  modelState.program = program.filter(function (b) { return !(b && gone.has(b.id)); });
  _editMarkDirty();
  parseUserMacros();
  clearBlockSelection();
  _editRerender();
}

/** "copy of " + name, numbered on while a REGION of the program has that name. */
export function _editCopyRegionName(name) {
  var base = 'copy of ' + (_editHasText(name) ? name : 'region');
  var taken = function (candidate) { return program.some(function (b) { return b && b.isRegionMacro && b.regionName === candidate; }); };
  var candidate = base;
  for (var n = 2; taken(candidate); n++) candidate = base + ' ' + n;
  return candidate;
}

/**
 * Fresh copies of clipboard records for paste and duplicate: deep copies with new ids, a
 * leading REGION renamed and unfolded, and loops and run-time structures with labels of their own.
 */
export function _freshBlockCopies(records) {
  var copies = _deepCopy(records || []).map(function (b) { b.id = _newUuid(); return b; });
  var first = copies[0];
  if (first && first.isRegionMacro) {
    first.regionName = first.operand = first.rawOperand = _editCopyRegionName(first.regionName);
    first.regionCollapsed = false;
    first.collapsed = false;
  }
  return freshStructureLabels(copies);
}

/** Inserts fresh copies at index, selects exactly them and redraws. */
export function _editInsertCopies(index, records) {
  var copies = _freshBlockCopies(records);
  _editMarkDirty();
  Array.prototype.splice.apply(program, [index, 0].concat(copies));
  parseUserMacros();
  _setBlockSelection(copies.map(function (b) { return b.id; }), index);
  _editRerender();
  return copies;
}

export function _pasteCopiedBlocks() {
  if (_editInTextMode() || !_copiedBlock) return;
  var records = Array.isArray(_copiedBlock) ? _copiedBlock : [_copiedBlock];
  if (!records.length) return;
  var index = program.length;
  for (var i = program.length - 1; i >= 0; i--) if (program[i] && selectedBlockIds.has(program[i].id)) { index = i + 1; break; }
  _editInsertCopies(index, records);
}

/**
 * Duplicates the selection (the whole region of a lone selected REGION) one past its last block;
 * with nothing selected, the block at index. Answers the copies.
 */
export function _duplicateSelectedBlocks(index) {
  if (!selectedBlockIds.size && program[index]) _setBlockSelection([program[index].id], index);
  var ids = _editSelectedIdsInOrder();
  if (!ids.length) return [];
  var records = _editSelectionCopies();
  var last = -1;
  program.forEach(function (b, i) { if (b && selectedBlockIds.has(b.id)) last = i; });
  if (ids.length === 1 && program[last].isRegionMacro) {
    var end = _regionEndIndex(last);
    last = end >= 0 ? end : Math.max(last, index);
  }
  return _editInsertCopies(last + 1, records);
}

// ---- drag and drop -----------------------------------------------------------------------

export function _dndList() { return _pageElement('program-list'); }

export function _dndCards() {
  var list = _dndList();
  return list ? Array.prototype.slice.call(list.querySelectorAll('.asm-block[data-index]')) : [];
}

export function startMouseDnd(event, node, payload, label) {
  if (!event || event.button !== 0) return;
  if (typeof event.preventDefault === 'function') event.preventDefault();
  try {
    if (node && typeof node.setPointerCapture === 'function' && event.pointerId !== undefined) node.setPointerCapture(event.pointerId);
  } catch (e) { /* a refused capture leaves the document handlers in charge */ }
  dragState = { startX: event.clientX, startY: event.clientY, node: node, payload: payload, label: _editText(label) };
  _dndSrc = node;
  _dndActive = false;
}

export function setupProgramDropZone() {}

export function setupMouseDnd() {
  var doc = _editDocument();
  if (!doc || _dndHandlersInstalled) return;
  _dndHandlersInstalled = true;
  doc.addEventListener('pointermove', _dndPointerMove);
  doc.addEventListener('pointerup', _dndPointerUp);
  doc.addEventListener('pointercancel', _dndPointerCancel);
}

export function _dndOverList(event) {
  var list = _dndList();
  if (!list) return false;
  var doc = _editDocument();
  var over = typeof doc.elementFromPoint === 'function' ? doc.elementFromPoint(event.clientX, event.clientY) : null;
  return list.contains(over || event.target);
}

export function _dndPlaceGhost(event) {
  if (!_dndGhost) return;
  _dndGhost.style.left = (event.clientX + 14) + 'px';
  _dndGhost.style.top = (event.clientY - 10) + 'px';
}

export function _dndPointerMove(event) {
  if (!dragState) return;
  if (!_dndActive) {
    var dx = Math.abs(event.clientX - dragState.startX);
    var dy = Math.abs(event.clientY - dragState.startY);
    if (dx < DND_START_DISTANCE && dy < DND_START_DISTANCE) return;
    _dndActive = true;
    var doc = _editDocument();
    if (_dndSrc && _dndSrc.classList) _dndSrc.classList.add('dragging');
    doc.body.classList.add('dnd-active');
    _dndGhost = doc.createElement('div');
    _dndGhost.className = 'dnd-ghost';
    _dndGhost.textContent = dragState.label;
    doc.body.appendChild(_dndGhost);
  }
  _dndPlaceGhost(event);
  if (_dndOverList(event)) highlightDropTarget(getDropIndex(event.clientY));
  else clearDropIndicators();
}

export function _dndEnd() {
  if (_dndSrc && _dndSrc.classList) _dndSrc.classList.remove('dragging');
  var doc = _editDocument();
  if (doc && doc.body) doc.body.classList.remove('dnd-active');
  if (_dndGhost && _dndGhost.parentNode) _dndGhost.parentNode.removeChild(_dndGhost);
  _dndGhost = null;
  dragState = null;
  _dndSrc = null;
  _dndActive = false;
}

export function _dndPointerUp(event) {
  if (!dragState) return;
  var state = dragState;
  var active = _dndActive;
  clearDropIndicators();
  var drop = active && _dndOverList(event) ? getDropIndex(event.clientY) : null;
  _dndEnd();
  if (drop === null || !state.payload) return;
  if (state.payload.type === 'palette' && state.payload.block) {
    var copy = _deepCopy(state.payload.block);
    copy.id = _newUuid();
    insertBlock(drop, copy);
  } else if (state.payload.type === 'program') {
    reorderBlock(state.payload.index, drop);
  }
}

export function _dndPointerCancel() {
  if (!dragState) return;
  clearDropIndicators();
  _dndEnd();
}

/** The index of the first card whose vertical middle lies below y, else the end of the program. */
export function getDropIndex(y) {
  var cards = _dndCards();
  for (var i = 0; i < cards.length; i++) {
    var r = cards[i].getBoundingClientRect();
    if (r.top + r.height / 2 > y) return Number(cards[i].getAttribute('data-index'));
  }
  return program.length;
}

export function highlightDropTarget(index) {
  clearDropIndicators();
  var cards = _dndCards();
  if (!cards.length) {
    var list = _dndList();
    if (list) list.classList.add('drop-active');
    return;
  }
  if (index === 0) { cards[0].classList.add('drop-before'); return; }
  var card = _editCardAt(index - 1) || cards[cards.length - 1];
  card.classList.add('drop-after');
}

export function clearDropIndicators() {
  var list = _dndList();
  if (!list) return;
  list.classList.remove('drop-active');
  Array.prototype.forEach.call(list.querySelectorAll('.drop-before, .drop-after'), function (el) {
    el.classList.remove('drop-before', 'drop-after');
  });
}

export function reorderBlock(from, drop) {
  if (!program[from]) return;
  if (drop === from || drop === from + 1) { _editRerender(); return; }
  var moved = program.splice(from, 1)[0];
  program.splice(from < drop ? drop - 1 : drop, 0, moved);
  parseUserMacros();
  _editRerender();
}
