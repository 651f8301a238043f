// The block record: kind flags, ids, and the constructors that build records with their
// creation values.
import { _exprTree } from '../asm/expression.js';
import { asmInput } from '../asm/input.js';
import { t } from '../i18n/lookup.js';
import { BLOCK_KIND_FLAGS, _blockKindFlag } from './block-kinds.js';
import { BRANCH_MNEMONICS, findPaletteCategory, findPaletteItem, isOpcodeMnemonic } from './catalogue.js';
import { buildOperandPreview, getBlockCheckError } from './operands.js';


// The origin of a program without an ORG block, and the label of the frame-delay helper routine
// the build appends when a delay block needs it.
export const DEFAULT_ORIGIN = 0x0801;
export const DELAY_HELPER_LABEL = '__delay_wait_frames';

export var _BLOCK_ID_HEX_CODES = [48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 97, 98, 99, 100, 101, 102];

// Where the ids of new blocks come from when not at random (a tool writing files that must come
// out the same every time numbers them).
let _blockIdSource = null;

/** Gives new blocks the ids `next()` answers; null gives random ids again. */
export function useBlockIdSource(next) {
  _blockIdSource = typeof next === 'function' ? next : null;
}

// Random ids are a version 4 UUID's text made of a count and random digits: the first eight hex
// digits count up from a random start, the others are drawn at random once for every 2^32 ids.
// So no two ids of one page are the same, and the ids of two pages (tabs, sessions) share their
// 90 random bits only by chance; and the first eight digits, from which generated labels take
// their suffix, differ from block to block. Reading a large text makes a block, and so an id,
// for every line: an id costs a count and the writing of eight digits.
export var _blockIdCounter = { codes: null, left: 0, count: 0 };

/** Fills `bytes` (a Uint8Array) with random bytes. */
export function _randomBytes(bytes) {
  if (typeof crypto !== 'undefined' && crypto && typeof crypto.getRandomValues === 'function') return crypto.getRandomValues(bytes);
  for (var i = 0; i < bytes.length; i++) bytes[i] = Math.floor(Math.random() * 256);
  return bytes;
}

/** Draws the random digits of the ids to come and the count's start. */
export function _blockIdDraw(counter) {
  var r = _randomBytes(new Uint8Array(16));
  var codes = new Array(36);
  var c = 0;
  for (var i = 0; i < 16; i++) {
    var v = r[i];
    if (i === 6) v = (v & 0x0f) | 0x40;
    if (i === 8) v = (v & 0x3f) | 0x80;
    if (i === 4 || i === 6 || i === 8 || i === 10) codes[c++] = 45;
    codes[c++] = _BLOCK_ID_HEX_CODES[v >> 4];
    codes[c++] = _BLOCK_ID_HEX_CODES[v & 15];
  }
  counter.codes = codes;
  counter.count = ((r[0] << 24) | (r[1] << 16) | (r[2] << 8) | r[3]) >>> 0;
  counter.left = 0x100000000;
}

/** A block's id: from the source `useBlockIdSource` set, else a new version 4 UUID's text (see above). */
export function _newUuid() {
  if (_blockIdSource) return _blockIdSource();
  var counter = _blockIdCounter;
  if (counter.left === 0) _blockIdDraw(counter);
  counter.left--;
  var n = counter.count;
  counter.count = (n + 1) >>> 0;
  var codes = counter.codes;
  for (var i = 7; i >= 0; i--) {
    codes[i] = _BLOCK_ID_HEX_CODES[n & 15];
    n >>>= 4;
  }
  return String.fromCharCode.apply(null, codes);
}

/** The first eight hex digits of an id without dashes: the suffix of generated labels. */
export function _blockIdStem(id) { return String(id || '').replace(/-/g, '').slice(0, 8); }

export function sanitizeLabelName(text) {
  var s = String(text === undefined || text === null ? '' : text).replace(/[^A-Za-z0-9_]/g, '_').replace(/^[^A-Za-z_]+/, '');
  return s || 'start';
}

export function _deepCopy(value) { return JSON.parse(JSON.stringify(value)); }

/** A record with the common fields; the caller adds the kind's fields. */
export function _makeBlockRecord(mnemonic, category, description) {
  return new _BlockRecord(_newUuid(), category || findPaletteCategory(mnemonic) || 'Makrok', mnemonic, description || '');
}

// The records are made by a constructor, so that the engine keeps room in each for the fields its
// kind adds (a label's name, a constant's value, the line it was read from) instead of a second
// store for them: reading a large text makes one for every line. They are plain objects all the
// same (Object.prototype is their prototype).
function _BlockRecord(id, category, mnemonic, description) {
  this.id = id;
  this.category = category;
  this.mnemonic = mnemonic;
  this.operand = '';
  this.rawOperand = '';
  this.description = description;
  this.addressingMode = 'implied';
  this.base = 'hex';
  this.validationError = '';
  this.collapsed = true;
}
_BlockRecord.prototype = Object.prototype;

// Creation values per kind: fields set on a new record; "input" texts replace defaults when typed.
// Each entry: function (block, input, base) that sets the kind's fields.
export var BLOCK_CREATION_DEFAULTS = {
  isLabel: function (b, input, base) { b.labelName = sanitizeLabelName(input); b.base = base; },
  isComment: function (b, input) { b.rawOperand = b.operand = input || t('commentDefault'); b.base = 'comment'; },
  isTextMacro: function (b, input) { _withText(b, input, 'HELLO C64', 'text'); b.textX = 0; b.textY = 0; b.textCharset = 'upper'; },
  isByteMacro: function (b, input) { _withText(b, input, '169,0,141,32,208', 'dec'); },
  isWordMacro: function (b, input) { _withText(b, input, '1000,2000', 'dec'); },
  isFillMacro: function (b, input) { _withText(b, input, '256,0', 'dec'); },
  isAlignMacro: function (b, input, base) { _withText(b, input, '64', base); },
  isTableMacro: function (b) { b.tableName = 'table1'; b.tableAddress = 'C000'; },
  isStringMacro: function (b, input) { _withText(b, input, 'HELLO', 'string'); b.stringAddress = 'C000'; b.textCharset = 'upper'; },
  isDataMacro: function (b, input) { _withText(b, input, '0', 'dec'); b.dataAddress = 'C000'; },
  isRawBytesMacro: function (b, input) { _withText(b, input, '0', 'dec'); b.rawBytesAddress = 'C000'; },
  isRawTextMacro: function (b, input) { _withText(b, input, 'HELLO', 'string'); b.rawTextAddress = 'C000'; b.textCharset = 'upper'; },
  isPetsciiMacro: function (b, input) {
    _withText(b, input, 'HELLO', 'string'); b.petsciiAddress = 'C000'; b.petsciiCharset = 'upper'; b.petsciiNullTerminated = false;
  },
  isCharsetMacro: function (b) { b.charsetMode = 'lower'; },
  isCharDefMacro: function (b) { b.rawOperand = '$18,$3C,$66,$7E,$66,$66,$66,$00'; b.charDefBase = '$3800'; b.charDefIndex = '65'; },
  isBoxHitMacro: function (b) { b.boxHitBox1ZP = '$FB'; b.boxHitBox2ZP = '$F7'; },
  isIncBinMacro: function (b) {
    b.incBinFile = ''; b.incBinFileName = ''; b.incBinAddress = '$C000'; b.incBinBytes = []; b.validationError = t('incbinMacroNeedsFile');
  },
  isSidMacro: function (b) {
    b.sidFile = ''; b.sidFileName = ''; b.sidTitle = ''; b.sidAuthor = ''; b.sidLoadAddress = 0; b.sidInitAddress = 0;
    b.sidPlayAddress = 0; b.sidBytes = []; b.sidCustomAddress = ''; b.validationError = t('sidMacroNeedsFile');
  },
  isIncludeMacro: function (b) {
    b.includeFile = ''; b.includeFileName = ''; b.includeAddress = ''; b.includeCollapsed = false; b.includedBlocks = [];
    b.validationError = t('includeMacroNeedsFile');
  },
  isLoopMacro: function (b) { b.loopReg = 'X'; b.loopCount = '0A'; b.loopLabel = ''; },
  isNextMacro: function (b) { b.nextLabel = ''; b.nextReg = 'X'; },
  isForMacro: function (b) { b.loopReg = 'X'; b.loopCount = '0A'; b.loopLabel = ''; },
  isEndfMacro: function (b) { b.nextLabel = ''; b.nextReg = 'X'; b.nextCount = '0A'; },
  isPushMacro: function (b) { b.pushRegs = 'A'; },
  isPullMacro: function (b) { b.pullRegs = 'A'; },
  isMacroDefStart: function (b, input) { b.macroName = b.operand = b.rawOperand = input || 'my_macro'; b.macroParams = ''; },
  isMacroInvoke: function (b) {
    b.mnemonic = 'INVOKE';
    var names = Object.keys(asmInput().macros || {});
    b.invokeMacroName = names.length ? names[0] : '';
    b.invokeArgs = '';
    if (!names.length) b.validationError = t('noMacrosDefinedYet');
  },
  isSpriteInitMacro: function (b) { b.spriteNum = '0'; b.spriteColor = '7'; b.spriteDataPage = '21'; b.spriteMulticolor = false; },
  isSpritePosMacro: function (b) { b.spriteNum = '0'; b.spriteX = '152'; b.spriteY = '100'; },
  isWaitRasterMacro: function (b) { b.rasterLine = 'FF'; },
  isDelayMacro: function (b) { b.rawOperand = '8'; b.delayFrames = 8; b.base = 'dec'; },
  isJoystickMacro: function (b) { b.joyPort = '2'; b.joySpriteNum = '0'; },
  isMouseMacro: function (b) { b.mousePort = '2'; b.mouseSpriteNum = '0'; b.mousePotXZP = 'FD'; b.mousePotYZP = 'FE'; },
  isSpriteColMacro: function (b) { b.spriteNum = '0'; b.colType = 'sprite'; },
  isMapCopyMacro: function (b) {
    b.mapCopySrc = 'C000'; b.mapCopyDst = '0400'; b.mapCopySize = 1000; b.mapCopyCombined = false;
    b.mapCopyColorSrc = ''; b.mapCopyColorDst = 'D800';
  },
  isMapCopy16Macro: function (b) {
    b.map16Src = '3000'; b.map16Col = 12; b.map16Row = 4; b.map16ScreenDst = '0400'; b.map16ColorSrc = ''; b.map16ColorDst = 'D800';
  },
  isSpriteAnimMacro: function (b) { b.animSpriteNum = 0; b.animFrameCount = 4; b.animFrameListAddr = 'C100'; b.animFrameZP = 'FB'; },
  isScoreBcdMacro: function (b) { b.scoreBcdAddr = 'C200'; b.scoreDigits = 4; b.scoreAddPoints = '100'; b.scoreScreenAddr = '0400'; },
  isLoadFileMacro: function (b) { b.loadFileName = 'DATA'; b.loadFileDevice = '8'; b.loadFileAddress = ''; b.loadFileErrorLabel = ''; },
  isExoDecrunchMacro: function (b) { b.exoDepackerAddr = 'B000'; },
  isReuTransferMacro: function (b) { b.reuC64Addr = 'C000'; b.reuExpAddr = '0000'; b.reuBank = '0'; b.reuLength = '0100'; },
  isTurboSetMacro: function (b) { b.turboSpeed = '7'; b.turboBadline = '0'; },
  isTurboEnableMacro: function (b) { b.turboEnableMode = 'on'; },
  isDefineMacro: function (b, input) { b.rawOperand = b.operand = input || 'DEBUG'; b.defineSymbol = b.rawOperand; },
  isIfMacro: function (b, input) { b.rawOperand = b.operand = input || 'DEBUG'; b.ifCondition = b.rawOperand; },
  isConstMacro: function (b) { b.operand = b.rawOperand = '0000'; b.constName = 'MY_CONST'; b.constValue = 0; },
  isVarMacro: function (b) { b.varName = 'my_var'; b.varSize = 1; },
  isRuntimeIfMacro: function (b) {
    _withCondition(b);
    b.runtimeIfElseLabel = '_if_else_' + _blockIdStem(b.id); b.runtimeIfEndLabel = '_if_end_' + _blockIdStem(b.id);
  },
  isRuntimeWhileMacro: function (b) {
    _withCondition(b);
    b.whileStartLabel = '_while_start_' + _blockIdStem(b.id); b.whileEndLabel = '_while_end_' + _blockIdStem(b.id);
  },
  isRuntimeEndwMacro: function (b) { b.whileStartLabel = ''; b.whileEndLabel = ''; },
  isRuntimeRepeatMacro: function (b) { b.repeatStartLabel = '_repeat_start_' + _blockIdStem(b.id); },
  isRuntimeUntilMacro: function (b) { _withCondition(b); b.repeatStartLabel = ''; },
  isMemCpyMacro: function (b) { b.memcpySrc = 'C000'; b.memcpyDst = '0400'; b.memcpySize = '$0100'; },
  isMemSetMacro: function (b) { b.memsetDst = '0400'; b.memsetValue = '$20'; b.memsetSize = '1000'; },
  isPrintMacro: function (b) { b.operand = b.rawOperand = 'HELLO'; b.printCharset = 'upper'; },
  isPrintCharMacro: function (b) { b.operand = b.rawOperand = '$41'; },
  isPrintHexMacro: function (b) { b.operand = b.rawOperand = 'A'; b.printReg = 'A'; },
  isClearScreenMacro: function (b) { b.isWaitKeyMacro = false; },
  isWaitKeyMacro: function (b) { b.isClearScreenMacro = false; },
  isSetBorderMacro: function (b) { b.operand = b.rawOperand = b.colorValue = '00'; b.isSetBgMacro = false; },
  isSetBgMacro: function (b) { b.operand = b.rawOperand = b.colorValue = '00'; b.isSetBorderMacro = false; },
  isIrqSetupMacro: function (b) { b.irqHandler = 'my_irq'; b.irqRaster = 'FA'; },
  isRandMacro: function (b) { b.randSeed = '$FB'; },
  isOrgMacro: function (b) { b.orgAddress = '0900'; b.base = 'hex'; b.collapsed = false; },
  isRegionMacro: function (b, input) { b.regionName = b.operand = b.rawOperand = input || 'region'; b.regionCollapsed = false; b.collapsed = false; },
  isEndRegionMacro: function (b) { b.collapsed = false; },
};

export function _withText(b, input, fallback, base) {
  b.rawOperand = input || fallback;
  if (base === 'text' || base === 'string') b.operand = b.rawOperand.trim();
  b.base = base;
}

export function _withCondition(b) { b.operand = b.rawOperand = '#$00'; b.runtimeIfOp = '=='; }

/**
 * A new record for a palette item. opts: {category, input (typed operand text), mode, base}.
 * The instruction takes the chosen mode when the item offers it, else its first mode.
 */
export function createBlockForPaletteItem(item, opts) {
  var o = opts || {};
  var input = String(o.input === undefined || o.input === null ? '' : o.input).trim();
  var base = o.base || 'hex';
  var b = _makeBlockRecord(item.mnemonic, o.category || findPaletteCategory(item.mnemonic), item.description);
  var flag = '';
  BLOCK_KIND_FLAGS.forEach(function (f) { if (item[f] === true) flag = f; });
  if (!flag) {
    var modes = item.modes || ['implied'];
    b.addressingMode = modes.indexOf(o.mode) >= 0 ? o.mode : modes[0];
    b.base = base;
    b.rawOperand = input;
    var pv = buildOperandPreview(b.addressingMode, input, base);
    b.operand = pv.operand;
    b.validationError = pv.error;
    return b;
  }
  b[flag] = true;
  if (item.runtimeIfReg) b.runtimeIfReg = item.runtimeIfReg;
  var init = BLOCK_CREATION_DEFAULTS[flag];
  if (init) init(b, input, base);
  if (!b.validationError) b.validationError = getBlockCheckError(b);
  return b;
}

export function makeDefaultOrgBlock() {
  var b = createBlockForPaletteItem(findPaletteItem('ORG'), { category: 'Makrok' });
  b.orgAddress = '0801';
  return b;
}

// ---- the assembly-line operand reader ----------------------------------------------------

// The shifts and rotations, whose implied form works on the accumulator.
export var ACCUMULATOR_FORM_MNEMONICS = ['ASL', 'LSR', 'ROL', 'ROR'];

export function _importMnemonicCategory(mnemonic) { return findPaletteCategory(mnemonic) || 'Adatmozgas'; }

export function _importMnemonicDescription(mnemonic) {
  var item = findPaletteItem(mnemonic);
  return item ? item.description : '';
}

/** Reads an assembly operand text into mode, raw operand and base. Never fails. */
export function _importReadOperand(mnemonic, text, branchSet) {
  var isBranch = !!(branchSet && (typeof branchSet.has === 'function' ? branchSet.has(mnemonic) : branchSet.indexOf(mnemonic) >= 0));
  var s = String(text === undefined || text === null ? '' : text).trim();
  if (!s) return { mode: 'implied', raw: '', base: 'hex' };
  // "ASL A" and its kin: the register name of other assemblers is the accumulator (implied) form.
  if (/^[Aa]$/.test(s) && ACCUMULATOR_FORM_MNEMONICS.indexOf(mnemonic) >= 0) return { mode: 'implied', raw: '', base: 'hex' };
  s = s.replace(/\(\s+/g, '(').replace(/\s+\)/g, ')').replace(/\s+,\s*([XxYy])\b/g, ',$1')
    .replace(/\s*([+-])\s*(?=[0-9$])/g, '$1');
  var m;
  function zpOrAbs(hexDigits, value) { return hexDigits.length > 2 || value > 0xFF; }
  if (s.charAt(0) === '#') {
    var r = s.slice(1).trim();
    if (/^%[01]+$/.test(r)) return { mode: 'immediate', raw: r.slice(1), base: 'bin' };
    if (/^\$[0-9A-Fa-f]+$/.test(r)) return { mode: 'immediate', raw: r.slice(1).toUpperCase(), base: 'hex' };
    if (/^[0-9]+$/.test(r)) return { mode: 'immediate', raw: r, base: 'dec' };
    return { mode: 'immediate', raw: r, base: 'hex' };
  }
  if ((m = /^\(\$([0-9A-Fa-f]+),[Xx]\)$/.exec(s))) return { mode: 'indirectX', raw: m[1].toUpperCase(), base: 'hex' };
  if ((m = /^\(\$([0-9A-Fa-f]+)\),[Yy]$/.exec(s))) return { mode: 'indirectY', raw: m[1].toUpperCase(), base: 'hex' };
  if ((m = /^\$([0-9A-Fa-f]+),([XxYy])$/.exec(s))) {
    var idx = m[2].toUpperCase();
    var wide = zpOrAbs(m[1], parseInt(m[1], 16));
    return { mode: (wide ? 'absolute' : 'zeroPage') + idx, raw: m[1].toUpperCase(), base: 'hex' };
  }
  if ((m = /^([0-9]+),([XxYy])$/.exec(s))) {
    return { mode: (parseInt(m[1], 10) > 255 ? 'absolute' : 'zeroPage') + m[2].toUpperCase(), raw: m[1], base: 'dec' };
  }
  if ((m = /^\$([0-9A-Fa-f]+)$/.exec(s))) {
    if (isBranch) return { mode: 'relative', raw: m[1].toUpperCase(), base: 'hex' };
    return { mode: zpOrAbs(m[1], parseInt(m[1], 16)) ? 'absolute' : 'zeroPage', raw: m[1].toUpperCase(), base: 'hex' };
  }
  if ((m = /^\(\$([0-9A-Fa-f]+)\)$/.exec(s))) return { mode: 'indirect', raw: m[1].toUpperCase(), base: 'hex' };
  if ((m = /^\(\.?([A-Za-z_][A-Za-z0-9_]*),[Xx]\)$/.exec(s))) return { mode: 'indirectX', raw: m[1], base: 'hex' };
  if ((m = /^\(\.?([A-Za-z_][A-Za-z0-9_]*)\),[Yy]$/.exec(s))) return { mode: 'indirectY', raw: m[1], base: 'hex' };
  if ((m = /^\(\.?([A-Za-z_][A-Za-z0-9_]*(?:[+-](?:\$[0-9A-Fa-f]+|[0-9]+))?)\)$/.exec(s))) return { mode: 'indirect', raw: m[1], base: 'hex' };
  if ((m = /^\.?([A-Za-z_][A-Za-z0-9_]*(?:[+-](?:\$[0-9A-Fa-f]+|[0-9]+))?),([XxYy])$/.exec(s))) {
    return { mode: 'absolute' + m[2].toUpperCase(), raw: m[1], base: 'hex' };
  }
  // The same shapes around an expression ("($fb+1),y", "$0400+40*2,x", "(vectors+2)").
  // A lone number inside these shapes is left to the rows above and below.
  var expr = function (inner) {
    var tree = _exprTree(inner);
    return tree !== null && tree.kind !== 'num';
  };
  if ((m = /^\((.+),[Xx]\)$/.exec(s)) && expr(m[1])) return { mode: 'indirectX', raw: m[1], base: 'hex' };
  if ((m = /^\((.+)\),[Yy]$/.exec(s)) && expr(m[1])) return { mode: 'indirectY', raw: m[1], base: 'hex' };
  if ((m = /^\((.+)\)$/.exec(s)) && expr(m[1])) return { mode: 'indirect', raw: m[1], base: 'hex' };
  if ((m = /^(.+),([XxYy])$/.exec(s)) && expr(m[1])) return { mode: 'absolute' + m[2].toUpperCase(), raw: m[1], base: 'hex' };
  if (/^[0-9]+$/.test(s)) {
    if (isBranch) return { mode: 'relative', raw: s, base: 'dec' };
    return { mode: parseInt(s, 10) > 255 ? 'absolute' : 'zeroPage', raw: s, base: 'dec' };
  }
  var raw = s.replace(/^\.(?=[A-Za-z_])/, '');
  return { mode: isBranch ? 'relative' : 'absolute', raw: raw, base: 'hex' };
}

// The readings of instruction operands made last, by mnemonic, operand text and whether the
// mnemonic is read as a branch: a program repeats the same instructions and operands, and a text
// of many lines reads each once. Cleared when it grows past _IMPORT_READINGS_LIMIT.
var _importReadings = new Map();
var _IMPORT_READINGS_LIMIT = 65536;

/** An instruction's { mode, raw, base, operand } read from its operand text (its preview operand too). */
export function _importInstructionReading(mn, operandText, branchSet) {
  var isBranch = !!(branchSet && (typeof branchSet.has === 'function' ? branchSet.has(mn) : branchSet.indexOf(mn) >= 0));
  var text = operandText === undefined || operandText === null ? '' : String(operandText);
  var key = (isBranch ? 'B' : 'I') + mn + ' ' + text;
  var known = _importReadings.get(key);
  if (known) return known;
  var r = _importReadOperand(mn, text, isBranch ? [mn] : null);
  // A small address on an instruction without a zero-page form ("JMP 100") is its absolute form.
  var item = findPaletteItem(mn);
  if (item && item.modes && /^zeroPage/.test(r.mode) && item.modes.indexOf(r.mode) < 0) {
    var wide = r.mode.replace('zeroPage', 'absolute');
    if (item.modes.indexOf(wide) >= 0) r.mode = wide;
  }
  r.operand = buildOperandPreview(r.mode, r.raw, r.base).operand;
  if (_importReadings.size >= _IMPORT_READINGS_LIMIT) _importReadings.clear();
  _importReadings.set(key, r);
  return r;
}

export function _importMakeInstruction(mnemonic, operandText, branchSet) {
  var mn = String(mnemonic || '').toUpperCase();
  var r = _importInstructionReading(mn, operandText, branchSet);
  var b = _makeBlockRecord(mn, _importMnemonicCategory(mn), _importMnemonicDescription(mn));
  b.addressingMode = r.mode;
  b.rawOperand = r.raw;
  b.base = r.base;
  b.operand = r.operand;
  b.validationError = '';
  return b;
}

/** Copies of the records with branch modes forced and operands and errors recomputed. */
export function normalizeProgramOperands(blocks) {
  return (blocks || []).map(function (block) {
    var b = _deepCopy(block);
    if (isOpcodeMnemonic(b.mnemonic) && b.addressingMode && !_blockKindFlag(b)) {
      if (BRANCH_MNEMONICS.indexOf(b.mnemonic) >= 0) b.addressingMode = 'relative';
      var raw = b.rawOperand === undefined || b.rawOperand === null ? '' : String(b.rawOperand).trim();
      var pv = buildOperandPreview(b.addressingMode, raw, b.base || 'hex');
      // A failed check keeps the stored operand; only the error is new.
      if (!pv.error) b.operand = pv.operand;
      b.validationError = pv.error || '';
    }
    return b;
  });
}
