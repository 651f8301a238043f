// The runnable PRG of the current document: which blocks to build, the code start, and the
// one-line BASIC program "10 SYS <address>" in front of the code.
import { formatAddress } from './expression.js';
import { asmInput, asmProgram } from './input.js';
import { getProgramLayout, parseOriginValue } from './layout.js';
import { buildPrg } from './prg.js';
import { tf } from '../i18n/lookup.js';


export var BASIC_STUB_START = 0x0801;
export var BASIC_STUB_MIN_CODE_START = 0x080D;

/** The stub's program bytes at $0801 (without load address) for a SYS address. */
export function _basicStubData(sysAddress) {
  var digits = String(sysAddress);
  var link = BASIC_STUB_START + 6 + digits.length;
  var out = [link & 0xFF, (link >> 8) & 0xFF, 0x0A, 0x00, 0x9E];
  for (var i = 0; i < digits.length; i++) out.push(digits.charCodeAt(i));
  out.push(0x00, 0x00, 0x00);
  return out;
}

export function buildBasicSysStub(sysAddress) {
  return [BASIC_STUB_START & 0xFF, BASIC_STUB_START >> 8].concat(_basicStubData(sysAddress));
}

/** Where the code starts behind the stub: the origin, never below $080D. */
export function _basicSysCodeStart(origin) {
  return origin < BASIC_STUB_MIN_CODE_START ? BASIC_STUB_MIN_CODE_START : origin;
}

/** The target without the stub: $C000 for the default origin, else the origin. */
export function _noBasicTarget(origin) { return origin === BASIC_STUB_START ? 0xC000 : origin; }

/**
 * The address the build lays the live program's code at: behind the BASIC SYS stub when that
 * option is on, the target without it otherwise; null when the program carries its own BASIC
 * line (then its own origin holds). Every view that shows addresses lays the program out here.
 */
export function getBuildCodeOrigin() {
  if (_programHasEmbeddedBasicAutostart(asmProgram())) return null;
  var origin = parseOriginValue().value;
  return asmInput().basicSys !== false ? _basicSysCodeStart(origin) : _noBasicTarget(origin);
}

/** The layout of the live program at the addresses its PRG has. */
export function getBuildLayout() {
  var origin = getBuildCodeOrigin();
  return getProgramLayout(origin === null ? undefined : origin);
}

// The most bytes at $0801 read for a BASIC program of the program's own.
var EMBEDDED_BASIC_MAX_BYTES = 1024;

/**
 * Appends to out the values of one BYTE or WORD block's list (a WORD's two bytes low first), up to
 * `max` bytes; false when a value does not read as a byte (or a word): "$" numbers are hexadecimal,
 * "%" numbers binary, other numbers in the block's base (hexadecimal when none).
 */
function _embeddedBasicBytes(b, out, max) {
  var base = b.base === 'dec' || b.base === 'bin' ? b.base : 'hex';
  var top = b.isWordMacro ? 0xFFFF : 0xFF;
  var pieces = String(b.rawOperand === undefined ? '' : b.rawOperand).split(',');
  for (var k = 0; k < pieces.length && out.length < max; k++) {
    var p = pieces[k].trim();
    var v = NaN;
    if (/^\$[0-9A-Fa-f]+$/.test(p)) v = parseInt(p.slice(1), 16);
    else if (/^%[01]+$/.test(p)) v = parseInt(p.slice(1), 2);
    else if (base === 'hex' && /^[0-9A-Fa-f]+$/.test(p)) v = parseInt(p, 16);
    else if (base === 'dec' && /^[0-9]+$/.test(p)) v = parseInt(p, 10);
    else if (base === 'bin' && /^[01]+$/.test(p)) v = parseInt(p, 2);
    if (!(v >= 0 && v <= top)) return false;
    out.push(v & 0xFF);
    if (top > 0xFF) out.push(v >> 8);
  }
  return true;
}

// Blocks that put no bytes between the ORG of 0801 and the BASIC program's data.
var _EMBEDDED_BASIC_PASSED = ['isComment', 'isBlankLine', 'isRegionMacro', 'isEndRegionMacro', 'isLabel'];

/**
 * The SYS address of the BASIC program a program writes itself at $0801 (BYTE and WORD blocks
 * behind an ORG of 0801), or null. Its lines are read as a C64 runs them after LOAD has linked
 * them again: whatever their links and line numbers, a line runs to its zero byte, and a link
 * whose high byte is 0 ends the program. The last line must be SYS and a decimal address (spaces
 * or a parenthesis allowed around its digits).
 */
export function _getEmbeddedBasicSysAddress(blocks) {
  if (!Array.isArray(blocks) || blocks.length < 2) return null;
  var start = -1;
  for (var i = 0; i < blocks.length; i++) {
    if (blocks[i] && blocks[i].isOrgMacro && String(blocks[i].orgAddress || '').toUpperCase() === '0801') { start = i; break; }
  }
  if (start < 0) return null;
  var bytes = [];
  for (var j = start + 1; j < blocks.length && bytes.length < EMBEDDED_BASIC_MAX_BYTES; j++) {
    var b = blocks[j];
    if (_EMBEDDED_BASIC_PASSED.some(function (flag) { return b[flag] === true; })) continue;
    // the program's data goes on behind its BASIC program: what does not read ends the bytes
    if (!b.isByteMacro && !b.isWordMacro) break;
    if (!_embeddedBasicBytes(b, bytes, EMBEDDED_BASIC_MAX_BYTES)) break;
  }
  return _basicProgramSysAddress(bytes);
}

/** The SYS address of the last line of the BASIC program held by bytes (from $0801 on), or null. */
function _basicProgramSysAddress(bytes) {
  var pos = 0;
  var sys = null;
  for (;;) {
    if (pos + 1 >= bytes.length) return null;
    if (bytes[pos + 1] === 0) break;
    var end = bytes.indexOf(0, pos + 4);
    if (end < 0) return null;
    sys = _basicSysOfLine(bytes, pos + 4, end);
    pos = end + 1;
  }
  return sys;
}

/** The address of a line's tokens from..to that are SYS and a decimal address, or null. */
function _basicSysOfLine(bytes, from, to) {
  var pos = from;
  while (bytes[pos] === 0x20) pos++;
  if (bytes[pos++] !== 0x9E) return null;
  while (bytes[pos] === 0x20 || bytes[pos] === 0x28) pos++;
  var digits = '';
  while (pos < to && bytes[pos] >= 0x30 && bytes[pos] <= 0x39) digits += String.fromCharCode(bytes[pos++]);
  while (bytes[pos] === 0x20 || bytes[pos] === 0x29) pos++;
  if (!digits || pos !== to) return null;
  var value = parseInt(digits, 10);
  return value <= 0xFFFF ? value : null;
}

export function _programHasEmbeddedBasicAutostart(blocks) { return _getEmbeddedBasicSysAddress(blocks) !== null; }

/**
 * The build on the live program. basicSysOverride (optional boolean) replaces the BASIC SYS
 * option's control.
 */
export function _buildAutostartPrgCore(basicSysOverride) { return buildAutostartPrg(basicSysOverride).result; }

/** The runnable build as _buildAutostartPrgCore makes it, with its layout and labels: { result, layout, labels }. */
export function buildAutostartPrg(basicSysOverride) {
  var origin = parseOriginValue().value;
  var own = _getEmbeddedBasicSysAddress(asmProgram());
  if (own !== null) {
    var built0 = buildPrg(origin);
    if (built0.result.ok) built0.result.sysAddress = own;
    return built0;
  }
  var basicSys = typeof basicSysOverride === 'boolean' ? basicSysOverride : asmInput().basicSys !== false;
  if (!basicSys) return buildPrg(_noBasicTarget(origin));
  var sys = _basicSysCodeStart(origin);
  var built = buildPrg(sys);
  built.result = _withBasicStub(built.result, sys);
  return built;
}

/** A plain build with the BASIC SYS stub for sys put in front of it (an error when its data lies below the stub's end). */
export function _withBasicStub(r, sys) {
  if (!r.ok) return r;
  var load = r.bytes[0] | (r.bytes[1] << 8);
  var stub = _basicStubData(sys);
  var stubEnd = BASIC_STUB_START + stub.length;
  if (r.bytes.length > 2 && load < stubEnd) {
    var text = tf('basicStubDataBelowCode', { addr: formatAddress(load), text: formatAddress(stubEnd) });
    return { ok: false, error: text, errors: [{ text: text, asmLine: null, sourceLine: null }] };
  }
  // One byte array: load address and stub, the zeros up to the program's load address, the program.
  var bytes = r.bytes;
  var codeAt = bytes.length > 2 ? 2 + load - BASIC_STUB_START : 2 + stub.length;
  var out = new Uint8Array(codeAt + bytes.length - 2);
  out[0] = BASIC_STUB_START & 0xFF;
  out[1] = BASIC_STUB_START >> 8;
  out.set(stub, 2);
  if (bytes.length > 2) out.set(bytes.subarray(2), codeAt);
  return { ok: true, bytes: out, sysAddress: sys };
}
