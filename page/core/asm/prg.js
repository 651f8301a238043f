// Whole-program assembly: asset check, layout, labels, code sections, remote data and the
// zero-filled PRG image behind its load address.
import { _compileLine, _encodeInstructionInto, _operandReading } from './encode.js';
import { formatAddress, parseAddressValue, resolveProgramNumericValue } from './expression.js';
import { buildDelayHelperBytes } from './generators/hardware.js';
import { asmInput } from './input.js';
import { buildLayoutAndLabels } from './label-map.js';
import { labelValue } from './labels.js';
import { asmKindRowAnswers } from './kinds.js';
import { INCLUDE_DEPTH_LIMIT, _LINE_PLAIN, _hasMacroPlaceholder, _layoutKindRow, _layoutLineInto, _layoutLineRecord, _layoutScratchLine, _layoutStoreOf, _layoutStoreSkipped, includeNestingDepth } from './layout.js';
import { tf } from '../i18n/lookup.js';
import { translations } from '../i18n/translations.js';
import { DELAY_HELPER_LABEL } from '../model/blocks.js';
import { isOpcodeMnemonic } from '../model/catalogue.js';
import { encodePetsciiMacro, encodeTextMacro, incBinPlacedHere, parseByteMacro, validateAssetMacroHasFile } from '../model/operands.js';


export function _prgPad3(n) { var s = String(n); while (s.length < 3) s = '0' + s; return s; }

export function _prgHex4(n) { return formatAddress(n).slice(1); }

/** The listing line range of a layout block, or null. */
export function _prgListingRange(block) {
  var ranges = asmInput().listingRanges || {};
  var key = block._fromInclude ? block._fromInclude : block._fromMacro ? block._invokeBlockId : block.id;
  if (!key) return null;
  // the page's listing keeps a map by block id; a caller may give an object keyed by block id
  var r = typeof ranges.get === 'function' ? ranges.get(key) : Object.prototype.hasOwnProperty.call(ranges, key) ? ranges[key] : null;
  return r && typeof r.firstLine === 'number' ? r : null;
}

export function _prgTag(block, position) {
  var range = _prgListingRange(block);
  if (range) return { tag: 'L' + _prgPad3(range.firstLine + 1), asmLine: range.firstLine + 1 };
  return { tag: 'P' + _prgPad3(position), asmLine: null };
}

export function _prgSourceLine(block) { return typeof block._srcLine === 'number' ? block._srcLine : null; }

export function _prgLineError(line, position, message) {
  var b = line.block;
  var tag = _prgTag(b, position);
  var text = '[' + tag.tag + '] $' + _prgHex4(line.address) + '  ' + (b.mnemonic || '?') +
    (b.operand ? ' ' + b.operand : '') + ' \u2014 ' + message;
  return { text: text, asmLine: tag.asmLine, sourceLine: _prgSourceLine(b) };
}

export var _PRG_NEEDS_FILE_KEYS = ['includeMacroNeedsFile', 'incbinMacroNeedsFile', 'sidMacroNeedsFile'];

/**
 * The error an INCLUDE, INCBIN or SID block carries from reading its file (or from its address):
 * never assemble without the file's content. The "needs a file" text a new block starts with, in
 * any language, is not such an error once the block names a file.
 */
export function _prgAssetReadError(b) {
  var text = String(b.validationError === undefined || b.validationError === null ? '' : b.validationError).trim();
  if (!text) return '';
  var table = typeof translations === 'object' && translations ? translations : {};
  for (var lang in table) {
    for (var i = 0; i < _PRG_NEEDS_FILE_KEYS.length; i++) if (table[lang] && table[lang][_PRG_NEEDS_FILE_KEYS[i]] === text) return '';
  }
  return text;
}

/** The error of an INCBIN block that names a file whose bytes it never received: its data would be missing. */
export function _prgIncBinNotRead(b) {
  if (!b.isIncBinMacro || (b.incBinBytes && b.incBinBytes.length)) return '';
  var name = String(b.incBinFileName || b.incBinFile || '').trim();
  return tf('incbinFileNotRead', { name: name });
}

/** Adds the error of a program's block at index i to `errors` when it names a file it has not read (or a line that could not be read). */
export function _prgAssetCheck(b, i, errors) {
  var message = '';
  if (b.isIncludeMacro || b.isIncBinMacro || b.isSidMacro) message = validateAssetMacroHasFile(b) || _prgAssetReadError(b) || _prgIncBinNotRead(b);
  // a line the text reader could not read, and a label the text defines a second time
  else if ((b.isComment || b.isLabel) && b.validationError) message = b.validationError;
  if (!message && b.isIncludeMacro && includeNestingDepth(b) > INCLUDE_DEPTH_LIMIT) message = tf('compileIncludeTooDeep', { n: INCLUDE_DEPTH_LIMIT });
  if (!message) return;
  var tag = _prgTag(b, i + 1);
  errors.push({ text: '[' + tag.tag + '] ' + (b.mnemonic || '?') + ' \u2014 ' + message, asmLine: tag.asmLine, sourceLine: _prgSourceLine(b) });
}

// What _prgAssetCheck reads of a plain block (asmKindPlain) by its kind row: 2 its file, 1 its
// error alone (a label or comment line), 0 nothing (a block of another kind has nothing to report).
var _PRG_ASSET_ROWS = asmKindRowAnswers(function (b) { return b.isIncludeMacro || b.isIncBinMacro || b.isSidMacro ? 2 : b.isComment || b.isLabel ? 1 : 0; });

/** The layout's visitor of the program's blocks that checks their files (the errors in `errors`). */
export class _PrgAssetCheck {
  // declared empty first, as the layout walk's (see _LayoutWalk in layout.js)
  errors = null;

  constructor() { this.errors = []; }

  /** Checks block i; plainRow is its kind row when the layout found it plain (asmKindPlain), else undefined. */
  block(b, i, plainRow) {
    var reads = plainRow === undefined ? 2 : plainRow === null ? 0 : _PRG_ASSET_ROWS[plainRow.index];
    if (reads === 2 || (reads === 1 && b.validationError)) _prgAssetCheck(b, i, this.errors);
  }
}

export function _prgFail(errors) { return { ok: false, error: errors[0].text, errors: errors }; }

/** True when a block places data away from the code stream (at an address of its own). */
export function _prgPlacesRemoteData(b) {
  return !!(b.isRawBytesMacro || b.isRawTextMacro || b.isPetsciiMacro || b.isIncBinMacro || b.isSidMacro);
}

/** True when a block writes nothing in the code pass by its kind (label, comment, INCLUDE, blank line). */
export function _prgWritesNothing(b) { return !!(b.isLabel || b.isComment || b.isIncludeMacro || b.isBlankLine); }

// What the code pass does with a line by its kind number in a layout's store, for the lines whose
// block is plain (asmKindPlain): the flags above, read once for each kind.
var _PRG_REMOTE = 1;
var _PRG_NOTHING = 2;
var _PRG_ORG = 4;
var _PRG_TABLE = 8;
/** The code pass's use of a block that is not plain (the bits above), by its flags. */
export function _prgBlockUse(b) {
  return (_prgPlacesRemoteData(b) ? _PRG_REMOTE : 0) | (_prgWritesNothing(b) ? _PRG_NOTHING : 0) |
    (b.isOrgMacro ? _PRG_ORG : 0) | (b.isTableMacro ? _PRG_TABLE : 0);
}

// by kind number (row index + 1; 0 for an instruction, which has no use but its bytes)
export var _prgKindUse = [0].concat(asmKindRowAnswers(_prgBlockUse));

/** The data the blocks of `lines` place away from the code stream, as sections {addr, bytes}, in line order. */
export function _prgRemoteChunks(lines, labels) {
  var chunks = [];
  function at(text, withLabels) {
    var a = parseAddressValue(text, withLabels ? labels : null);
    return a === null ? 0xC000 : a;
  }
  lines.forEach(function (line) {
    if (line.conditionallySkipped) return;
    var b = line.block;
    var bytes = null;
    var addr = 0;
    if (b.isRawBytesMacro) {
      bytes = parseByteMacro(b.rawOperand, b.base);
      addr = at(b.rawBytesAddress, true);
    } else if (b.isRawTextMacro) {
      var off = resolveProgramNumericValue(b.charOffset === undefined || b.charOffset === '' ? '0' : String(b.charOffset), labels, 'hex');
      if (typeof off !== 'number') off = 0;
      bytes = encodeTextMacro(b.rawOperand, b.textCharset || 'standard').map(function (c) { return ((c + off) % 256 + 256) % 256; });
      addr = at(b.rawTextAddress, true);
    } else if (b.isPetsciiMacro) {
      bytes = encodePetsciiMacro(b.rawOperand, b.petsciiCharset || 'upper');
      if (b.petsciiNullTerminated) bytes.push(0);
      addr = at(b.petsciiAddress, true);
    } else if (b.isIncBinMacro) {
      if (incBinPlacedHere(b)) return;
      bytes = Array.isArray(b.incBinBytes) ? b.incBinBytes : [];
      addr = at(b.incBinAddress, false);
    } else if (b.isSidMacro) {
      bytes = Array.isArray(b.sidBytes) ? b.sidBytes : [];
      var custom = String(b.sidCustomAddress === undefined || b.sidCustomAddress === null ? '' : b.sidCustomAddress).trim().replace(/^\$/, '');
      var ca = custom ? parseAddressValue(custom) : null;
      addr = ca !== null ? ca : Number(b.sidLoadAddress) || 0;
      if (!addr) return;
    } else return;
    if (bytes && bytes.length) chunks.push({ addr: addr, bytes: bytes });
  });
  var delayAt = labelValue(labels, DELAY_HELPER_LABEL);
  if (typeof delayAt === 'number' && typeof buildDelayHelperBytes === 'function') {
    var helper = buildDelayHelperBytes(delayAt);
    if (helper && helper.length) chunks.push({ addr: delayAt, bytes: helper });
  }
  return chunks;
}

// Images may reach past $FFFF (the loader decides), but not far beyond it nor below $0000:
// such an address comes from a mistyped ORG or data address and would need a huge buffer.
export var PRG_HIGHEST_ADDRESS = 0x1FFFF;

/** The error text of the first section {addr, length} that reaches outside the addresses a PRG may hold, or "". */
export function _prgOutsideAddressSpace(sections) {
  for (var i = 0; i < sections.length; i++) {
    var s = sections[i];
    if (!s.length) continue;
    var end = s.addr + s.length - 1;
    if (s.addr < 0 || end > PRG_HIGHEST_ADDRESS) {
      return tf('compileAddressOutsideMemory', { addr: s.addr < 0 ? String(s.addr) : formatAddress(s.addr), text: formatAddress(end) });
    }
  }
  return '';
}

export function assembleProgramToPrg(originOverride) { return buildPrg(originOverride).result; }

/**
 * The PRG of the program in force laid out from originOverride (optional), with the layout and
 * label map it was built from (a `Map`; null when an asset is missing): { result, layout, labels }.
 */
export function buildPrg(originOverride) {
  var layout = null;
  var labels = null;
  var result = (function () {
    // The program's files are checked in the layout's first walk over its blocks; a build
    // without a file's content answers the errors alone.
    var check = new _PrgAssetCheck();
    var made = buildLayoutAndLabels(originOverride, check);
    if (check.errors.length) return _prgFail(check.errors);
    layout = made.layout;
    labels = made.labels;
    return _prgImage(layout, labels);
  })();
  return { result: result, layout: layout, labels: labels };
}

/** The PRG of a layout that getProgramLayout made and its label map. */
export function _prgImage(layout, labels) {
  var origin = layout.origin.value;
  // The lines are read from the layout's store (no record made for each).
  var pass = new _PrgCodePass(_prgImageBytes(), _layoutStoreOf(layout), labels, origin);
  _prgCodeLines(pass);
  return _prgFinish(pass, origin);
}

/**
 * What the code pass keeps while it writes a layout's lines: the image, the sections written so
 * far (the current one in `cur`), the errors, the lines whose data goes away from the code stream,
 * and the lowest and highest address written (`lo` above `hi` while none is).
 */
export class _PrgCodePass {
  // declared empty first, as the layout walk's (see _LayoutWalk in layout.js)
  image = null;
  store = null;
  labels = null;
  line = null;
  cur = null;
  sections = null;
  errors = null;
  remote = null;
  lo = 0;
  hi = 0;

  constructor(image, store, labels, origin) {
    this.image = image;
    this.store = store;
    this.labels = labels;
    this.line = _layoutScratchLine();
    this.cur = { addr: origin, length: 0 };
    this.sections = [this.cur];
    this.errors = [];
    this.remote = [];
    this.lo = PRG_HIGHEST_ADDRESS + 1;
    this.hi = -1;
  }
}

/**
 * The code pass over a store's lines. The lines nearly every program is made of go their own short
 * ways here, written as _compileLine writes them: a plain instruction whose operand passes its
 * check, a plain line of a kind without an error of its own that has no use in the pass but its
 * bytes (a generator's, or none: a constant), a label or comment line (nothing). Every other line
 * goes by _prgOtherLine, out of this loop. (One function: the engine compiles these ways once, in
 * the loop, and not a second time in functions of their own.)
 */
export function _prgCodeLines(pass) {
  var store = pass.store;
  var count = store.count;
  var blocks = store.blocks;
  var marks = store.mark;
  var kinds = store.kind;
  var labels = pass.labels;
  var out = _prgInstructionBytes;
  for (var i = 0; i < count; i++) {
    // a plain line (asmKindPlain) that is neither skipped nor stopped
    if (marks[i] === _LINE_PLAIN) {
      var kind = kinds[i];
      var use = _prgKindUse[kind];
      if (use === _PRG_NOTHING) continue;
      var b = blocks[i];
      var line = null;
      var r = null;
      if (use === 0 && kind === 0) {
        if (isOpcodeMnemonic(b.mnemonic) && b.addressingMode) {
          var reading = _operandReading(b);
          if (reading.valid) {
            // written only when it changes (_liveValidationError)
            if (b.validationError !== '') b.validationError = '';
            line = _layoutLineInto(store, i, pass.line);
            r = _encodeInstructionInto(line, labels, out, reading);
            if (typeof r === 'number') _prgWrite(pass.image, pass, pass.cur, out, r);
            else pass.errors.push(_prgLineError(line, i + 1, r.error));
            continue;
          }
        }
      } else if (use === 0 && !b.validationError) {
        var generator = _layoutKindRow(kind).generator;
        if (!generator) continue;
        line = _layoutLineInto(store, i, pass.line);
        if (line.size <= 0x10000) {
          r = generator(line, labels);
          if (!r.ok) pass.errors.push(_prgLineError(line, i + 1, r.error));
          else _prgWrite(pass.image, pass, pass.cur, r.bytes, r.bytes.length);
          continue;
        }
      }
    }
    _prgOtherLine(pass, i);
  }
}

/** The code pass's work on line i of its store, for every line. */
export function _prgOtherLine(pass, i) {
  var store = pass.store;
  var b = store.blocks[i];
  if (_layoutStoreSkipped(store, i)) return;
  // a plain block (asmKindPlain) carries none of the layout's marks
  var plain = (store.mark[i] & _LINE_PLAIN) !== 0;
  var use = plain ? _prgKindUse[store.kind[i]] : _prgBlockUse(b);
  if ((use & _PRG_REMOTE) !== 0) pass.remote.push(_layoutLineRecord(store, i));
  if ((use & _PRG_NOTHING) !== 0) return;
  if (!plain && (b._isSavedAddress || ((b._fromMacroDef || b._macroSourceBlock) && _hasMacroPlaceholder(b)))) return;
  // a line that writes something is filled in only now
  var line = _layoutLineInto(store, i, pass.line);
  if ((!plain && b._isRestoreAddress) || (use & _PRG_ORG) !== 0 || ((use & _PRG_TABLE) !== 0 && b.tableAddress)) {
    pass.cur = { addr: line.address, length: 0 };
    pass.sections.push(pass.cur);
    return;
  }
  var out = _prgInstructionBytes;
  var r = _compileLine(line, pass.labels, out);
  if (typeof r === 'number') _prgWrite(pass.image, pass, pass.cur, out, r);
  else if (!r.ok) pass.errors.push(_prgLineError(line, i + 1, r.error));
  else _prgWrite(pass.image, pass, pass.cur, r.bytes, r.bytes.length);
}

/** The code pass's end: the data placed away from the code stream, then the PRG (or the errors); the image is cleared again. */
export function _prgFinish(pass, origin) {
  var image = pass.image;
  var sections = pass.sections;
  var errors = pass.errors;
  if (!errors.length) {
    var chunks = _prgRemoteChunks(pass.remote, pass.labels);
    for (var k = 0; k < chunks.length; k++) {
      var section = { addr: chunks[k].addr, length: 0 };
      sections.push(section);
      _prgWrite(image, pass, section, chunks[k].bytes, chunks[k].bytes.length);
    }
  }
  var result = errors.length ? _prgFail(errors) : _prgJoined(image, sections, origin);
  if (pass.lo <= pass.hi) image.fill(0, pass.lo, pass.hi + 1);
  return result;
}

// The bytes of a PRG are written straight to their addresses in one byte array that holds every
// address a PRG may reach; it is kept from one build to the next, and only the range a build
// wrote is copied out and cleared again.
var _prgImageBuffer = null;

export function _prgImageBytes() {
  if (!_prgImageBuffer) _prgImageBuffer = new Uint8Array(PRG_HIGHEST_ADDRESS + 1);
  return _prgImageBuffer;
}

// Where the code pass has an instruction's bytes written.
var _prgInstructionBytes = [0, 0, 0];

/** Appends the first n bytes to a section (its addresses in the image from addr + length on); `written` ({ lo, hi }) grows to cover them. */
export function _prgWrite(image, written, section, bytes, n) {
  var at = section.addr + section.length;
  for (var k = 0; k < n; k++) {
    var a = at + k;
    if (a >= 0 && a <= PRG_HIGHEST_ADDRESS) image[a] = bytes[k];
  }
  section.length += n;
  if (n) {
    var lo = Math.max(at, 0);
    var hi = Math.min(at + n - 1, PRG_HIGHEST_ADDRESS);
    if (lo < written.lo) written.lo = lo;
    if (hi > written.hi) written.hi = hi;
  }
}

/**
 * The PRG of the written sections (zero-filled between them) behind its load address; origin loads
 * an empty one. The bytes are a byte array of their own, copied out of the image in one move.
 */
export function _prgJoined(image, sections, origin) {
  var outside = _prgOutsideAddressSpace(sections);
  if (outside) return _prgFail([{ text: outside, asmLine: null, sourceLine: null }]);
  var lo = Infinity;
  var hi = -Infinity;
  sections.forEach(function (s) {
    if (!s.length) return;
    lo = Math.min(lo, s.addr);
    hi = Math.max(hi, s.addr + s.length - 1);
  });
  if (lo > hi) return { ok: true, bytes: Uint8Array.of(origin & 0xFF, (origin >> 8) & 0xFF) };
  var bytes = new Uint8Array(hi - lo + 3);
  bytes[0] = lo & 0xFF;
  bytes[1] = (lo >> 8) & 0xFF;
  bytes.set(image.subarray(lo, hi + 1), 2);
  return { ok: true, bytes: bytes };
}
