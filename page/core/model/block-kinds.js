// The kind flags a block record can carry, and the one a record carries.

// Every kind flag a record can carry (instructions carry none).
export var BLOCK_KIND_FLAGS = [
  'isLabel', 'isAnonymousLabel', 'isBlankLine', 'isComment', 'isTextMacro', 'isByteMacro', 'isWordMacro',
  'isFillMacro', 'isAlignMacro', 'isTableMacro', 'isStringMacro', 'isDataMacro', 'isRawBytesMacro',
  'isRawTextMacro', 'isPetsciiMacro', 'isCharsetMacro', 'isCharDefMacro', 'isBoxHitMacro', 'isIncBinMacro',
  'isSidMacro', 'isIncludeMacro', 'isLoopMacro', 'isNextMacro', 'isForMacro', 'isEndfMacro', 'isPushMacro',
  'isPullMacro', 'isEndMacro', 'isMacroDefStart', 'isMacroDefEnd', 'isMacroInvoke', 'isSpriteInitMacro',
  'isSpritePosMacro', 'isWaitRasterMacro', 'isDelayMacro', 'isJoystickMacro', 'isMouseMacro',
  'isSpriteColMacro', 'isMapCopyMacro', 'isMapCopy16Macro', 'isSpriteAnimMacro', 'isScoreBcdMacro',
  'isLoadFileMacro', 'isExoDecrunchMacro', 'isReuCheckMacro', 'isReuTransferMacro', 'isTurboSetMacro',
  'isSuperCpuDetectMacro', 'isTurboEnableMacro', 'isDefineMacro', 'isIfMacro', 'isElseMacro', 'isEndIfMacro',
  'isConstMacro', 'isVarMacro', 'isRuntimeIfMacro', 'isRuntimeElseMacro', 'isRuntimeEndIfMacro',
  'isRuntimeWhileMacro', 'isRuntimeEndwMacro', 'isRuntimeRepeatMacro', 'isRuntimeUntilMacro', 'isMemCpyMacro',
  'isMemSetMacro', 'isPrintMacro', 'isPrintCharMacro', 'isPrintHexMacro', 'isClearScreenMacro',
  'isWaitKeyMacro', 'isSetBorderMacro', 'isSetBgMacro', 'isIrqSetupMacro', 'isRandMacro', 'isOrgMacro',
  'isRegionMacro', 'isEndRegionMacro',
];

export var _BLOCK_KIND_FLAG_INDEX = (function () {
  var map = Object.create(null);
  BLOCK_KIND_FLAGS.forEach(function (f, i) { map[f] = i; });
  return map;
})();

/** The kind flag set on a record (the first in BLOCK_KIND_FLAGS order), or "" for an instruction. */
export function _blockKindFlag(block) {
  var best = '';
  var keys = Object.keys(block);
  for (var k = 0; k < keys.length; k++) {
    var key = keys[k];
    if (key.charCodeAt(0) !== 105 || key.charCodeAt(1) !== 115 || block[key] !== true) continue;
    var i = _BLOCK_KIND_FLAG_INDEX[key];
    if (i !== undefined && (!best || i < _BLOCK_KIND_FLAG_INDEX[best])) best = key;
  }
  return best;
}
