// The runnable PRG of the current document: which blocks to build, the code start, and the
// one-line BASIC program "10 SYS <address>" in front of the code.

var BASIC_STUB_START = 0x0801;
var BASIC_STUB_MIN_CODE_START = 0x080D;

/** The BASIC SYS option: the check box "basic-sys-toggle", on when the control is missing. */
function _isBasicSysEnabled() {
  var el = typeof document !== 'undefined' && document && document.getElementById ? document.getElementById('basic-sys-toggle') : null;
  return el ? !!el.checked : true;
}

/** The stub's program bytes at $0801 (without load address) for a SYS address. */
function _basicStubData(sysAddress) {
  var digits = String(sysAddress);
  var link = BASIC_STUB_START + 6 + digits.length;
  var out = [link & 0xFF, (link >> 8) & 0xFF, 0x0A, 0x00, 0x9E];
  for (var i = 0; i < digits.length; i++) out.push(digits.charCodeAt(i));
  out.push(0x00, 0x00, 0x00);
  return out;
}

function buildBasicSysStub(sysAddress) {
  return [BASIC_STUB_START & 0xFF, BASIC_STUB_START >> 8].concat(_basicStubData(sysAddress));
}

/** Where the code starts behind the stub: the origin, never below $080D. */
function _basicSysCodeStart(origin) {
  return origin < BASIC_STUB_MIN_CODE_START ? BASIC_STUB_MIN_CODE_START : origin;
}

/** The target without the stub: $C000 for the default origin, else the origin. */
function _noBasicTarget(origin) { return origin === BASIC_STUB_START ? 0xC000 : origin; }

/**
 * The address the build lays the live program's code at: behind the BASIC SYS stub when that
 * option is on, the target without it otherwise; null when the program carries its own BASIC
 * line (then its own origin holds). Every view that shows addresses lays the program out here.
 */
function getBuildCodeOrigin() {
  if (_programHasEmbeddedBasicAutostart(program)) return null;
  var origin = parseOriginValue().value;
  return _isBasicSysEnabled() ? _basicSysCodeStart(origin) : _noBasicTarget(origin);
}

/** The layout of the live program at the addresses its PRG has. */
function getBuildLayout() {
  var origin = getBuildCodeOrigin();
  return getProgramLayout(origin === null ? undefined : origin);
}

function _getEmbeddedBasicSysAddress(blocks) {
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
    var pieces = String(b.rawOperand === undefined ? '' : b.rawOperand).split(',');
    for (var k = 0; k < pieces.length; k++) {
      var p = pieces[k].trim().replace(/^\$/, '');
      if (!/^[0-9A-Fa-f]+$/.test(p)) return null;
      var v = parseInt(p, 16);
      if (v > 255) return null;
      bytes.push(v);
      if ((v === 0 && bytes.length >= 6) || bytes.length >= 16) break outer;
    }
  }
  if (bytes.length < 6 || (bytes[0] !== 0x0B && bytes[0] !== 0x0C) || bytes[1] !== 0x08 || bytes[2] !== 0x0A ||
      bytes[3] !== 0x00 || bytes[4] !== 0x9E) return null;
  var pos = bytes[5] === 0x20 ? 6 : 5;
  var digits = '';
  while (pos < bytes.length && bytes[pos] >= 0x30 && bytes[pos] <= 0x39) digits += String.fromCharCode(bytes[pos++]);
  if (!digits || bytes[pos] !== 0x00) return null;
  var value = parseInt(digits, 10);
  return value <= 0xFFFF ? value : null;
}

function _programHasEmbeddedBasicAutostart(blocks) { return _getEmbeddedBasicSysAddress(blocks) !== null; }

/**
 * The build on the live program. basicSysOverride (optional boolean) replaces the BASIC SYS
 * option's control.
 */
function _buildAutostartPrgCore(basicSysOverride) {
  var origin = parseOriginValue().value;
  var own = _getEmbeddedBasicSysAddress(program);
  if (own !== null) {
    var r0 = assembleProgramToPrg(origin);
    if (r0.ok) r0.sysAddress = own;
    return r0;
  }
  var basicSys = typeof basicSysOverride === 'boolean' ? basicSysOverride : _isBasicSysEnabled();
  if (!basicSys) return assembleProgramToPrg(_noBasicTarget(origin));
  var sys = _basicSysCodeStart(origin);
  var r = assembleProgramToPrg(sys);
  if (!r.ok) return r;
  var load = r.bytes[0] | (r.bytes[1] << 8);
  var stub = _basicStubData(sys);
  var stubEnd = BASIC_STUB_START + stub.length;
  if (r.bytes.length > 2 && load < stubEnd) {
    var text = tf('basicStubDataBelowCode', { addr: formatAddress(load), text: formatAddress(stubEnd) });
    return { ok: false, error: text, errors: [{ text: text, asmLine: null, sourceLine: null }] };
  }
  var out = [BASIC_STUB_START & 0xFF, BASIC_STUB_START >> 8].concat(stub);
  if (r.bytes.length > 2) {
    while (out.length - 2 + BASIC_STUB_START < load) out.push(0);
    out = out.concat(r.bytes.slice(2));
  }
  return { ok: true, bytes: out, sysAddress: sys };
}

/** The blocks of the open project's startup file when the active tab belongs to it, else null. */
function _expertGetStartupProgram() {
  var proj = typeof _expertProjectData === 'object' ? _expertProjectData : null;
  if (!proj || !proj.startupFile || !Array.isArray(proj.files)) return null;
  var norm = function (p) { return _normFilePath(_projResolveAbsPath(p)); };
  var members = proj.files.map(function (f) { return norm(f && f.path !== undefined ? f.path : f); });
  var startup = norm(proj.startupFile);
  if (members.indexOf(startup) < 0) return null;
  var list = typeof tabs !== 'undefined' && Array.isArray(tabs) ? tabs : [];
  var active = typeof _getActiveTab === 'function' ? _getActiveTab() : null;
  if (active && members.indexOf(_normFilePath(active.filePath || '')) < 0) return null;
  if (active && _normFilePath(active.filePath || '') === startup) {
    if (typeof expertMode !== 'undefined' && expertMode && typeof _expertBuildProgram === 'function') return _expertBuildProgram();
    return _deepCopy(program);
  }
  for (var i = 0; i < list.length; i++) {
    if (_normFilePath(list[i].filePath || '') === startup && Array.isArray(list[i].program) && list[i].program.length) {
      return _deepCopy(list[i].program);
    }
  }
  return null;
}

function buildAutostartPrgForEmulator(basicSysOverride) {
  var savedProgram = program;
  var savedMacros = userMacros;
  var swapped = false;
  try {
    var startup = _expertGetStartupProgram();
    if (startup) { program = startup; swapped = true; }
    else if (typeof expertMode !== 'undefined' && expertMode && typeof _expertBuildProgram === 'function') {
      program = _expertBuildProgram();
      swapped = true;
    }
    parseUserMacros();
    return _buildAutostartPrgCore(basicSysOverride);
  } finally {
    if (swapped) {
      program = savedProgram;
      userMacros = savedMacros;
    }
  }
}

// ---- compile information panel -----------------------------------------------------------

function _setMarkup(id, markup) {
  var el = typeof document !== 'undefined' && document ? document.getElementById(id) : null;
  if (el) el.innerHTML = markup;
}

function renderOriginPreview() {
  var basicSys = _isBasicSysEnabled();
  var rows = [];
  var inDef = false;
  (program || []).forEach(function (b) {
    if (b.isMacroDefStart) inDef = true;
    else if (b.isMacroDefEnd) inDef = false;
    else if (!inDef && b.isOrgMacro && b.orgAddress) rows.push(String(b.orgAddress).toUpperCase());
  });
  var lines = [];
  if (!rows.length) {
    var o = parseOriginValue();
    lines.push('<div><strong>*= ' + _escapeMarkup(o.text) + '</strong> ' + _originNote(o.text.slice(1), true, basicSys) + '</div>');
  } else {
    rows.forEach(function (text, i) {
      lines.push('<div><strong>*= $' + _escapeMarkup(text) + '</strong> ' + _originNote(text, i === 0, basicSys) + '</div>');
    });
  }
  _setMarkup('origin-preview', lines.join(''));
}

function _originNote(text, first, basicSys) {
  if (!/^[0-9A-Fa-f]+$/.test(text)) return '';
  var value = parseInt(text, 16);
  if (first && basicSys) {
    var start = _basicSysCodeStart(value);
    return tf('basicStubInfo', { addr: start, text: formatAddress(start) });
  }
  if (first && value === BASIC_STUB_START) return '<small>' + t('autoSwitchedToC000FreeRamBrSpanStyleColo') + '</small>';
  return '<small>' + value + ' dec | $' + _escapeMarkup(text) + ' hex</small>';
}

function renderEmulatorRunHint() {
  var origin = parseOriginValue().value;
  if (!_isBasicSysEnabled()) {
    var target = _noBasicTarget(origin);
    _setMarkup('emulator-run-hint', tf('runHintNoBasic', { text: formatAddress(target), addr: target }));
  } else {
    var start = _basicSysCodeStart(origin);
    _setMarkup('emulator-run-hint', tf('runHintSys', { addr: start, fmt: formatAddress(start) }));
  }
}

function getOperandPlaceholder(mode, base) {
  var key = null;
  Object.keys(addressingModes).forEach(function (k) { if (addressingModes[k] === mode) key = k; });
  if (!key && typeof document !== 'undefined' && document) {
    var sel = document.getElementById('addressing-select');
    if (sel) key = sel.value;
  }
  if (!key && typeof mode === 'string' && addressingModes[mode]) key = mode;
  if (!key || !addressingModes[key].needsOperand) return key ? modeText(key, 'placeholder') : '';
  if (base === 'hex') {
    if (key === 'immediate') return t('forExample01OrFf');
    if (key === 'absolute') return t('forExampleC000OrD020');
    if (key === 'zeroPage') return t('forExample10OrA0');
  }
  if (base === 'bin') {
    if (key === 'immediate' || key === 'zeroPage') return t('forExample11111000');
    if (key === 'absolute') return t('forExample1101000000010001');
  }
  return modeText(key, 'placeholder');
}

function shouldShowBinForBlock(block, mode) {
  if (!block) return false;
  if (block.isByteMacro || block.isDataMacro || block.isRawBytesMacro || block.isFillMacro) return true;
  if (block.isWordMacro || block.isAlignMacro) return false;
  var m = mode || block.addressingMode;
  return !!(addressingModes[m] && addressingModes[m].needsOperand && m === 'immediate');
}
