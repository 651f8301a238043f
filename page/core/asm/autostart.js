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

/**
 * The bytes of one BYTE block's list, or null when a value does not read as a byte: "$" numbers
 * are hexadecimal, "%" numbers binary, other numbers in the block's base (hexadecimal when none).
 */
function _embeddedBasicBytes(b) {
  var base = b.base === 'dec' || b.base === 'bin' ? b.base : 'hex';
  var pieces = String(b.rawOperand === undefined ? '' : b.rawOperand).split(',');
  var out = [];
  for (var k = 0; k < pieces.length; k++) {
    var p = pieces[k].trim();
    var v = NaN;
    if (/^\$[0-9A-Fa-f]+$/.test(p)) v = parseInt(p.slice(1), 16);
    else if (/^%[01]+$/.test(p)) v = parseInt(p.slice(1), 2);
    else if (base === 'hex' && /^[0-9A-Fa-f]+$/.test(p)) v = parseInt(p, 16);
    else if (base === 'dec' && /^[0-9]+$/.test(p)) v = parseInt(p, 10);
    else if (base === 'bin' && /^[01]+$/.test(p)) v = parseInt(p, 2);
    if (!(v >= 0 && v <= 255)) return null;
    out.push(v);
  }
  return out;
}

/**
 * The SYS address of the BASIC line a program writes itself at $0801 (BYTE blocks behind an ORG
 * of 0801), or null: a link into $08xx, any line number, the SYS token, optional spaces, the
 * decimal digits of the address and the line's closing zero.
 */
export function _getEmbeddedBasicSysAddress(blocks) {
  if (!Array.isArray(blocks) || blocks.length < 2) return null;
  var start = -1;
  for (var i = 0; i < blocks.length; i++) {
    if (blocks[i] && blocks[i].isOrgMacro && String(blocks[i].orgAddress || '').toUpperCase() === '0801') { start = i; break; }
  }
  if (start < 0) return null;
  var bytes = [];
  outer:
  for (var j = start + 1; j < blocks.length; j++) {
    var b = blocks[j];
    if (b.isComment || b.isBlankLine || b.isRegionMacro || b.isEndRegionMacro) continue;
    if (!b.isByteMacro) return null;
    var values = _embeddedBasicBytes(b);
    if (!values) return null;
    for (var k = 0; k < values.length; k++) {
      bytes.push(values[k]);
      if ((values[k] === 0 && bytes.length >= 6) || bytes.length >= 16) break outer;
    }
  }
  if (bytes.length < 6 || bytes[1] !== 0x08 || bytes[4] !== 0x9E) return null;
  var pos = 5;
  while (bytes[pos] === 0x20) pos++;
  var digits = '';
  while (pos < bytes.length && bytes[pos] >= 0x30 && bytes[pos] <= 0x39) digits += String.fromCharCode(bytes[pos++]);
  if (!digits || bytes[pos] !== 0x00) return null;
  // the link points behind the line (the written stub's own links, $080B and $080C, count too)
  var link = bytes[0] | (bytes[1] << 8);
  if (bytes[0] !== 0x0B && bytes[0] !== 0x0C && link !== BASIC_STUB_START + pos + 1) return null;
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
