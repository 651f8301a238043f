// Whole-program assembly: asset check, layout, labels, code sections, remote data and the
// zero-filled PRG image behind its load address.
import { compileLineBytes } from './encode.js';
import { formatAddress, parseAddressValue, resolveProgramNumericValue } from './expression.js';
import { buildDelayHelperBytes } from './generators/hardware.js';
import { asmInput, asmProgram } from './input.js';
import { buildLabelMap } from './label-map.js';
import { INCLUDE_DEPTH_LIMIT, _hasMacroPlaceholder, getProgramLayout, includeNestingDepth } from './layout.js';
import { tf } from '../i18n/lookup.js';
import { translations } from '../i18n/translations.js';
import { DELAY_HELPER_LABEL } from '../model/blocks.js';
import { encodePetsciiMacro, encodeTextMacro, parseByteMacro, validateAssetMacroHasFile } from '../model/operands.js';


export function _prgPad3(n) { var s = String(n); while (s.length < 3) s = '0' + s; return s; }

export function _prgHex4(n) { return formatAddress(n).slice(1); }

/** The listing line range of a layout block, or null. */
export function _prgListingRange(block) {
  var ranges = asmInput().listingRanges || {};
  var key = block._fromInclude ? block._fromInclude : block._fromMacro ? block._invokeBlockId : block.id;
  if (!key || !Object.prototype.hasOwnProperty.call(ranges, key)) return null;
  var r = ranges[key];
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

export function _prgAssetErrors() {
  var errors = [];
  asmProgram().forEach(function (b, i) {
    if (!b) return;
    var message = '';
    if (b.isIncludeMacro || b.isIncBinMacro || b.isSidMacro) message = validateAssetMacroHasFile(b) || _prgAssetReadError(b);
    // a line the text reader could not read, and a label the text defines a second time
    else if ((b.isComment || b.isLabel) && b.validationError) message = b.validationError;
    if (!message && b.isIncludeMacro && includeNestingDepth(b) > INCLUDE_DEPTH_LIMIT) message = tf('compileIncludeTooDeep', { n: INCLUDE_DEPTH_LIMIT });
    if (!message) return;
    var tag = _prgTag(b, i + 1);
    errors.push({ text: '[' + tag.tag + '] ' + (b.mnemonic || '?') + ' \u2014 ' + message, asmLine: tag.asmLine, sourceLine: _prgSourceLine(b) });
  });
  return errors;
}

export function _prgFail(errors) { return { ok: false, error: errors[0].text, errors: errors }; }

/** The data blocks place away from the code stream, as sections {addr, bytes}, in line order. */
export function _prgRemoteChunks(layout, labels) {
  var chunks = [];
  function at(text, withLabels) {
    var a = parseAddressValue(text, withLabels ? labels : null);
    return a === null ? 0xC000 : a;
  }
  layout.lines.forEach(function (line) {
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
  if (typeof labels[DELAY_HELPER_LABEL] === 'number' && typeof buildDelayHelperBytes === 'function') {
    var helper = buildDelayHelperBytes(labels[DELAY_HELPER_LABEL]);
    if (helper && helper.length) chunks.push({ addr: labels[DELAY_HELPER_LABEL], bytes: helper });
  }
  return chunks;
}

/** Joins sections into one zero-filled image: {start, bytes}; null when there are none. */
export function _prgJoinSections(sections) {
  var parts = sections.filter(function (s) { return s.bytes.length > 0; });
  if (!parts.length) return null;
  var lo = Infinity;
  var hi = -Infinity;
  parts.forEach(function (s) { lo = Math.min(lo, s.addr); hi = Math.max(hi, s.addr + s.bytes.length - 1); });
  var image = new Uint8Array(hi - lo + 1);
  parts.forEach(function (s) {
    for (var i = 0; i < s.bytes.length; i++) {
      var v = s.bytes[i];
      if (typeof v !== 'number') v = Number(v);
      image[s.addr - lo + i] = isFinite(v) ? Math.trunc(v) & 0xFF : 0;
    }
  });
  return { start: lo, bytes: Array.from(image) };
}

// Images may reach past $FFFF (the loader decides), but not far beyond it nor below $0000:
// such an address comes from a mistyped ORG or data address and would need a huge buffer.
export var PRG_HIGHEST_ADDRESS = 0x1FFFF;

export function _prgOutsideAddressSpace(sections) {
  for (var i = 0; i < sections.length; i++) {
    var s = sections[i];
    if (!s.bytes.length) continue;
    var end = s.addr + s.bytes.length - 1;
    if (s.addr < 0 || end > PRG_HIGHEST_ADDRESS) {
      return tf('compileAddressOutsideMemory', { addr: s.addr < 0 ? String(s.addr) : formatAddress(s.addr), text: formatAddress(end) });
    }
  }
  return '';
}

export function assembleProgramToPrg(originOverride) { return buildPrg(originOverride).result; }

/**
 * The PRG of the program in force laid out from originOverride (optional), with the layout and
 * label map it was built from (null when an asset is missing): { result, layout, labels }.
 */
export function buildPrg(originOverride) {
  var layout = null;
  var labels = null;
  var result = (function () {
    var assetErrors = _prgAssetErrors();
    if (assetErrors.length) return _prgFail(assetErrors);
    layout = getProgramLayout(originOverride);
    labels = buildLabelMap(layout);
    return _prgImage(layout, labels);
  })();
  return { result: result, layout: layout, labels: labels };
}

export function _prgImage(layout, labels) {
  var sections = [{ addr: layout.origin.value, bytes: [] }];
  var errors = [];
  layout.lines.forEach(function (line, i) {
    var b = line.block;
    if (line.conditionallySkipped) return;
    if (b.isLabel || b.isComment || b.isIncludeMacro || b.isBlankLine || b._isSavedAddress) return;
    if ((b._fromMacroDef || b._macroSourceBlock) && _hasMacroPlaceholder(b)) return;
    if (b._isRestoreAddress || b.isOrgMacro || (b.isTableMacro && b.tableAddress)) {
      sections.push({ addr: line.address, bytes: [] });
      return;
    }
    var r = compileLineBytes(line, labels);
    if (!r.ok) { errors.push(_prgLineError(line, i + 1, r.error)); return; }
    var cur = sections[sections.length - 1];
    for (var k = 0; k < r.bytes.length; k++) cur.bytes.push(r.bytes[k]);
  });
  if (errors.length) return _prgFail(errors);
  var all = sections.concat(_prgRemoteChunks(layout, labels));
  var outside = _prgOutsideAddressSpace(all);
  if (outside) return _prgFail([{ text: outside, asmLine: null, sourceLine: null }]);
  var joined = _prgJoinSections(all);
  if (!joined) return { ok: true, bytes: [layout.origin.value & 0xFF, (layout.origin.value >> 8) & 0xFF] };
  return { ok: true, bytes: [joined.start & 0xFF, (joined.start >> 8) & 0xFF].concat(joined.bytes) };
}
