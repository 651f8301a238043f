// The one table of block kinds for the assembler: per kind flag, the size a line takes in the
// layout and the generator that emits its bytes. Both passes read this table, so a kind's size
// and its bytes are defined side by side. A size is a number or a size function
// (block, address); a generator is a function (line, labels) -> LineCompileResult, or null for
// kinds that emit nothing inline.
import { incBinPlacedHere } from '../model/operands.js';
import { alignMacroSize, byteMacroSize, checkRawBytesMacro, dataMacroSize, fillMacroSize, generateAlignMacro, generateByteMacro, generateCharDefMacro, generateCharsetMacro, generateClearScreenMacro, generateDataMacro, generateFillMacro, generateMapCopy16Macro, generateMapCopyMacro, generateMemCpyMacro, generateMemSetMacro, generatePrintCharMacro, generatePrintHexMacro, generatePrintMacro, generateScoreBcdMacro, generateSetBgMacro, generateSetBorderMacro, generateStringMacro, generateTextMacro, generateWordMacro, mapCopyMacroSize, memCpyMacroSize, memSetMacroSize, printHexMacroSize, printMacroSize, scoreBcdMacroSize, textMacroSize, wordMacroSize } from './generators/data.js';
import { generateBoxHitMacro, generateDelayMacro, generateExoDecrunchMacro, generateIrqSetupMacro, generateJoystickMacro, generateLoadFileMacro, generateMouseMacro, generateRandMacro, generateReuCheckMacro, generateReuTransferMacro, generateSpriteAnimMacro, generateSpriteColMacro, generateSpriteInitMacro, generateSpritePosMacro, generateSuperCpuDetectMacro, generateTurboEnableMacro, generateTurboSetMacro, generateWaitKeyMacro, generateWaitRasterMacro, loadFileMacroSize } from './generators/hardware.js';
import { generateEndMacro, generateEndfMacro, generateForMacro, generateLoopMacro, generateNextMacro, generateRuntimeElseMacro, generateRuntimeEndwMacro, generateRuntimeIfMacro, generateRuntimeUntilMacro, generateRuntimeWhileMacro, generateStackMacro, stackMacroSize } from './generators/loops.js';


export var ASM_KIND_TABLE = [
  // Symbols, structure and remote data: no inline bytes.
  ['isLabel', 0, null], ['isAnonymousLabel', 0, null], ['isBlankLine', 0, null], ['isComment', 0, null],
  ['isIncludeMacro', 0, null], ['isOrgMacro', 0, null], ['isTableMacro', 0, null], ['isDefineMacro', 0, null],
  ['isIfMacro', 0, null], ['isElseMacro', 0, null], ['isEndIfMacro', 0, null], ['isConstMacro', 0, null],
  ['isVarMacro', 0, null], ['isRegionMacro', 0, null], ['isEndRegionMacro', 0, null],
  ['isMacroDefStart', 0, null], ['isMacroDefEnd', 0, null], ['isRuntimeRepeatMacro', 0, null],
  ['isRuntimeEndIfMacro', 0, null],
  ['isRawBytesMacro', 0, checkRawBytesMacro], ['isRawTextMacro', 0, null], ['isPetsciiMacro', 0, null],
  ['isIncBinMacro', incBinHereSize, generateIncBinHere], ['isSidMacro', 0, null],
  // Data, text and memory.
  ['isAlignMacro', alignMacroSize, generateAlignMacro],
  ['isTextMacro', textMacroSize, generateTextMacro],
  ['isStringMacro', textMacroSize, generateStringMacro],
  ['isByteMacro', byteMacroSize, generateByteMacro],
  ['isDataMacro', dataMacroSize, generateDataMacro],
  ['isWordMacro', wordMacroSize, generateWordMacro],
  ['isFillMacro', fillMacroSize, generateFillMacro],
  ['isCharsetMacro', 8, generateCharsetMacro],
  ['isCharDefMacro', 40, generateCharDefMacro],
  ['isMapCopyMacro', mapCopyMacroSize, generateMapCopyMacro],
  ['isMapCopy16Macro', 304, generateMapCopy16Macro],
  ['isScoreBcdMacro', scoreBcdMacroSize, generateScoreBcdMacro],
  ['isMemCpyMacro', memCpyMacroSize, generateMemCpyMacro],
  ['isMemSetMacro', memSetMacroSize, generateMemSetMacro],
  ['isPrintMacro', printMacroSize, generatePrintMacro],
  ['isPrintCharMacro', 5, generatePrintCharMacro],
  ['isPrintHexMacro', printHexMacroSize, generatePrintHexMacro],
  ['isClearScreenMacro', 5, generateClearScreenMacro],
  ['isSetBorderMacro', 5, generateSetBorderMacro],
  ['isSetBgMacro', 5, generateSetBgMacro],
  // Sprites, input, timing and hardware.
  ['isBoxHitMacro', 30, generateBoxHitMacro],
  ['isJoystickMacro', 27, generateJoystickMacro],
  ['isMouseMacro', 142, generateMouseMacro],
  ['isWaitRasterMacro', 7, generateWaitRasterMacro],
  ['isTurboSetMacro', 5, generateTurboSetMacro],
  ['isSuperCpuDetectMacro', 5, generateSuperCpuDetectMacro],
  ['isTurboEnableMacro', 5, generateTurboEnableMacro],
  ['isSpriteColMacro', 5, generateSpriteColMacro],
  ['isSpriteAnimMacro', 19, generateSpriteAnimMacro],
  ['isSpriteInitMacro', 26, generateSpriteInitMacro],
  ['isExoDecrunchMacro', 19, generateExoDecrunchMacro],
  ['isSpritePosMacro', 18, generateSpritePosMacro],
  ['isReuCheckMacro', 34, generateReuCheckMacro],
  ['isReuTransferMacro', 40, generateReuTransferMacro],
  ['isLoadFileMacro', loadFileMacroSize, generateLoadFileMacro],
  ['isWaitKeyMacro', 7, generateWaitKeyMacro],
  ['isDelayMacro', 5, generateDelayMacro],
  ['isIrqSetupMacro', 46, generateIrqSetupMacro],
  ['isRandMacro', 15, generateRandMacro],
  // Loops and run-time structures.
  ['isLoopMacro', 2, generateLoopMacro],
  ['isNextMacro', 3, generateNextMacro],
  ['isForMacro', 2, generateForMacro],
  ['isEndfMacro', 5, generateEndfMacro],
  ['isEndMacro', 1, generateEndMacro],
  ['isPushMacro', stackMacroSize, generateStackMacro],
  ['isPullMacro', stackMacroSize, generateStackMacro],
  ['isRuntimeIfMacro', _runtimeConditionSize, generateRuntimeIfMacro],
  ['isRuntimeWhileMacro', _runtimeConditionSize, generateRuntimeWhileMacro],
  ['isRuntimeUntilMacro', _runtimeConditionSize, generateRuntimeUntilMacro],
  ['isRuntimeElseMacro', 3, generateRuntimeElseMacro],
  ['isRuntimeEndwMacro', 3, generateRuntimeEndwMacro],
].map(function (row, index) { return { flag: row[0], size: row[1], generator: row[2], index: index }; });

/** The kind row of a flag (undefined for a name that is no kind flag). */
export function asmKindRowOf(flag) { return _asmKindByFlag[flag]; }

/**
 * What `answer` gives for a block carrying nothing but each row's flag, by row index: what a
 * question about a plain block's flags (asmKindPlain) answers, asked once for each kind.
 */
export function asmKindRowAnswers(answer) {
  return ASM_KIND_TABLE.map(function (row) {
    var b = {};
    b[row.flag] = true;
    return answer(b);
  });
}

export var _asmKindByFlag = (function () {
  var map = Object.create(null);
  ASM_KIND_TABLE.forEach(function (row) { map[row.flag] = row; });
  return map;
})();

// A block's kind is looked up from its flags each time it is asked for (a walk over the block's
// own keys, about as cheap as finding anything kept on the block); a build asks once per line, in
// the layout, and its lines carry the row to the label and code passes (`kindRow`). The walk also
// tells whether the block is plain: no field named "is..." set (true, or any other value that reads
// as true) but its row's flag, and no field named "_..." but `_srcLine` and `_varAddress` (the
// others are marks the layout puts on the blocks it makes). Nearly every block of a program is
// plain: the passes read none of those fields of a plain block, its row answers them.

// The number of set kind flags of the block the last lookup walked, and whether it had another
// set "is..." field or a "_..." field.
var _asmKindFlagCount = 0;
var _asmKindMarked = false;

/** The kind row of a block (its true flag first in table order), or null for instructions. */
export function asmKindOf(block) {
  if (!block || typeof block !== 'object') {
    _asmKindFlagCount = 0;
    _asmKindMarked = true;
    return null;
  }
  return _asmKindLookup(block);
}

/** True when the block the last asmKindOf looked up (whose row is `row`) is plain (see above). */
export function asmKindPlain(row) { return !_asmKindMarked && _asmKindFlagCount === (row === null ? 0 : 1); }

/** The kind row of a layout line's block: the one the layout found for it, else looked up. */
export function asmLineKind(line) {
  var row = line.kindRow;
  return row !== undefined ? row : asmKindOf(line.block);
}

export function _asmKindLookup(block) {
  var best = null;
  var count = 0;
  var marked = false;
  // for-in over a block's own keys (no array made for them); a block has no inherited ones
  for (var key in block) {
    var c = key.charCodeAt(0);
    if (c === 95) {
      if (key !== '_srcLine' && key !== '_varAddress') marked = true;
      continue;
    }
    if (c !== 105 || key.charCodeAt(1) !== 115) continue;
    var v = block[key];
    if (!v) continue;
    var row = _asmKindByFlag[key];
    if (!Object.prototype.hasOwnProperty.call(block, key)) continue;
    if (!row) {
      marked = true;
      continue;
    }
    count++;
    if (v === true && (!best || row.index < best.index)) best = row;
  }
  _asmKindFlagCount = count;
  _asmKindMarked = marked;
  return best;
}

/** The size of a kind row for a block at an address; 0 when the size function is missing. */
export function asmKindSize(row, block, address) {
  if (typeof row.size === 'number') return row.size;
  var n = typeof row.size === 'function' ? row.size(block, address) : 0;
  return typeof n === 'number' && isFinite(n) && n > 0 ? Math.floor(n) : 0;
}

/** True when a block carries any kind flag (INVOKE included), so it is no plain instruction. */
export function asmHasKindFlag(block) { return asmKindOf(block) !== null || block.isMacroInvoke === true; }

/** The generator function of a kind row, or null (no inline bytes). */
export function asmKindGenerator(row) { return row.generator || null; }

// An INCBIN placed where its line stands takes its file's bytes there; one at an address of its
// own takes no room in the code stream (the PRG builder places its bytes).
export function incBinHereSize(block) {
  return incBinPlacedHere(block) && block.incBinBytes ? block.incBinBytes.length : 0;
}

export function generateIncBinHere(line) {
  var b = line.block;
  return { ok: true, bytes: incBinPlacedHere(b) && b.incBinBytes ? Array.from(b.incBinBytes, function (v) { return v & 0xFF; }) : [] };
}

// Run-time IF, WHILE, UNTIL: the compare (2 with "#", else 3) and the branch part (4 for "<="
// and ">", else 2).
export function _runtimeConditionSize(block) {
  var operand = String(block.rawOperand === undefined ? '' : block.rawOperand).trim();
  var op = String(block.runtimeIfOp || '==').trim();
  return (operand.charAt(0) === '#' ? 2 : 3) + (op === '<=' || op === '>' ? 4 : 2);
}

/** The size of an instruction in a mode: 1, 2 or 3 bytes. */
export function instructionSizeForMode(mode) {
  if (!mode || mode === 'implied') return 1;
  if (mode === 'absolute' || mode === 'absoluteX' || mode === 'absoluteY' || mode === 'indirect') return 3;
  return 2;
}
