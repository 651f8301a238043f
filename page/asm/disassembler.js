// The disassembler: the reverse of the catalogue's opcode table, the byte disassembler, the
// disassembly view of the laid-out program in memory order (with the BASIC stub section) and
// the disassembly and monitor panes of the expert mode.

// For each byte value {mnem, mode, size}; byte values the table lacks are one-byte ".BYTE" rows.
var _REV_OP = (function () {
  var table = [];
  for (var i = 0; i < 256; i++) table.push({ mnem: '.BYTE', mode: 'unknown', size: 1 });
  Object.keys(opcodeMap).forEach(function (mnem) {
    Object.keys(opcodeMap[mnem]).forEach(function (mode) {
      table[opcodeMap[mnem][mode]] = { mnem: mnem, mode: mode, size: instructionSizeForMode(mode) };
    });
  });
  return table;
})();

function _disasmHex(value, digits) {
  var s = (Number(value) >>> 0).toString(16).toUpperCase();
  while (s.length < digits) s = '0' + s;
  return s;
}

function _disasmAddressText(value) { return '$' + _disasmHex(value & 0xFFFF, 4); }

/** The operand text of one instruction in a mode; value is the operand byte or word. */
function _disasmOperandText(mode, value, address) {
  switch (mode) {
    case 'immediate': return '#$' + _disasmHex(value, value > 0xFF ? 4 : 2);
    case 'zeroPage': return '$' + _disasmHex(value, 2);
    case 'zeroPageX': return '$' + _disasmHex(value, 2) + ',X';
    case 'zeroPageY': return '$' + _disasmHex(value, 2) + ',Y';
    case 'indirectX': return '($' + _disasmHex(value, 2) + ',X)';
    case 'indirectY': return '($' + _disasmHex(value, 2) + '),Y';
    case 'relative': return _disasmAddressText(address + 2 + (value >= 0x80 ? value - 0x100 : value));
    case 'absolute': return '$' + _disasmHex(value, 4);
    case 'absoluteX': return '$' + _disasmHex(value, 4) + ',X';
    case 'absoluteY': return '$' + _disasmHex(value, 4) + ',Y';
    case 'indirect': return '($' + _disasmHex(value, 4) + ')';
    default: return '';
  }
}

/** The instructions of a byte list placed at baseAddress, as DisasmLine records. */
function _disasmBytes(bytes, baseAddress) {
  var data = Array.isArray(bytes) ? bytes : Array.from(bytes || []);
  var base = Number(baseAddress) || 0;
  var out = [];
  for (var i = 0; i < data.length;) {
    var op = data[i] & 0xFF;
    var rev = _REV_OP[op];
    var address = (base + i) & 0xFFFF;
    var own = data.slice(i, i + rev.size).map(function (v) { return v & 0xFF; });
    var operand = '';
    if (rev.mode === 'unknown') operand = '$' + _disasmHex(op, 2);
    else if (own.length === rev.size && rev.size > 1) {
      var value = rev.size === 3 ? own[1] | (own[2] << 8) : own[1];
      operand = _disasmOperandText(rev.mode, value, address);
    }
    out.push({ address: address, bytes: own, mnemonic: rev.mnem, operand: operand });
    i += rev.size;
  }
  return out;
}

// ---- rows of the view --------------------------------------------------------------------

function _disasmSpan(cls, text) { return '<span class="' + cls + '">' + escapeHtmlAttribute(text) + '</span>'; }

function _disasmPad(text, width) {
  var s = String(text);
  while (s.length < width) s += ' ';
  return s;
}

function _disasmHexDump(bytes) {
  return bytes.map(function (v) { return _disasmHex(v & 0xFF, 2); }).join(' ');
}

/** One row: address, hex dump padded to dumpWidth, mnemonic and (when not empty) operand. */
function _disasmRow(address, bytes, mnemonic, operand, dumpWidth) {
  var row = _disasmSpan('dsm-addr', _disasmAddressText(address)) + '  ' +
    _disasmSpan('dsm-bytes', _disasmPad(_disasmHexDump(bytes), dumpWidth || 8)) + '  ' +
    _disasmSpan('asm-tok-mnemonic', mnemonic);
  if (operand) row += '  ' + _disasmSpan('asm-tok-operand', operand);
  return row;
}

function _disasmCommentRow(text, address) {
  var comment = _disasmSpan('asm-tok-comment', text);
  return address === undefined ? comment : _disasmSpan('dsm-addr', _disasmAddressText(address)) + '  ' + comment;
}

function _disasmLabelRow(name) { return _disasmSpan('asm-tok-label', name + ':'); }

/**
 * Byte rows of 8 bytes from address. opts: {mnemonic (".BYTE"), pieces (operand texts by byte
 * position, instead of the bytes), minWidth (true: pad the dump to 8 characters only)}.
 */
function _disasmByteRows(address, bytes, opts) {
  var o = opts || {};
  var width = !o.minWidth && bytes.length > 8 ? 23 : 8;
  var rows = [];
  for (var i = 0; i < bytes.length; i += 8) {
    var chunk = bytes.slice(i, i + 8);
    var operand = o.pieces ? o.pieces.slice(i, i + 8).join(', ')
      : chunk.map(function (v) { return '$' + _disasmHex(v & 0xFF, 2); }).join(', ');
    rows.push(_disasmRow(address + i, chunk, o.mnemonic || '.BYTE', operand, width));
  }
  return rows;
}

function _disasmInstructionRows(lines) {
  return lines.map(function (l) { return _disasmRow(l.address, l.bytes, l.mnemonic, l.operand, 8); });
}

// ---- order of the view -------------------------------------------------------------------

/** The sort address of a layout line: its own address, lines without one last. */
function _layoutLineSortAddress(line) {
  return line && typeof line.address === 'number' && isFinite(line.address) ? line.address : Infinity;
}

/** Layout line references {line, index}: by address, ties by layout index. */
function _compareLayoutLineRefs(a, b) {
  var d = _layoutLineSortAddress(a.line) - _layoutLineSortAddress(b.line);
  if (d !== 0 && !isNaN(d)) return d < 0 ? -1 : 1;
  return a.index - b.index;
}

function _isDisasmDataLine(block) {
  return !!(block.isIncBinMacro || block.isRawBytesMacro || block.isRawTextMacro || block.isPetsciiMacro);
}

/** Where an INCBIN, RAWBYTES, RAWTEXT or PETSCII line's data lies; null for other lines. */
function _disasmDataAddress(block, labels) {
  var a;
  if (block.isIncBinMacro) {
    var text = String(block.incBinAddress === undefined || block.incBinAddress === null ? '' : block.incBinAddress).trim();
    a = parseMacroAddress(text || '$C000', labels);
  } else if (_isDisasmDataLine(block)) {
    a = parseAddressValue(block[getDeferredMacroAddressField(block)], labels);
  } else return null;
  return typeof a === 'number' && isFinite(a) ? a : 0xC000;
}

/** The sort address of a line in the view: data placed elsewhere sorts by where it lies. */
function _disasmLineSortAddress(line, labels) {
  var target = _disasmDataAddress(line.block, labels);
  return target !== null ? target : _layoutLineSortAddress(line);
}

/** View order of references {line, index, sortAddress}: by sort address, ties by layout index. */
function _compareDisasmLayoutLineRefs(a, b) {
  if (a.sortAddress !== b.sortAddress) return a.sortAddress < b.sortAddress ? -1 : 1;
  return a.index - b.index;
}

function _disasmShowsLine(line) {
  var b = line.block;
  return !(line.conditionallySkipped || b._isSavedAddress || b._isRestoreAddress || b._macroSourceBlock ||
    b._syntheticMacroLabel || b.isComment || b.isIncludeMacro || b.isOrgMacro || b.isRegionMacro || b.isEndRegionMacro);
}

/** Address -> name; when names share an address, the one entered last into the map wins. */
function _disasmReverseLabels(labels) {
  var rev = Object.create(null);
  Object.keys(labels).forEach(function (name) {
    var v = labels[name];
    if (typeof v === 'number' && isFinite(v)) rev[v] = name;
  });
  return rev;
}

function _disasmOperandPieces(block) {
  var text = String(block.operand || block.rawOperand || '');
  return text.split(',').map(function (p) { return p.trim(); });
}

// The rows of an INCBIN, RAWBYTES, RAWTEXT or PETSCII line at its data address.
function _disasmDataRows(block, labels) {
  var address = _disasmDataAddress(block, labels);
  if (block.isIncBinMacro) {
    var name = block.incBinFileName || block.incBinFile || '?';
    var data = Array.isArray(block.incBinBytes) ? block.incBinBytes : [];
    if (!data.length) return [_disasmCommentRow('; INCBIN "' + name + '" (not loaded)', address)];
    var rows = _disasmByteRows(address, data.slice(0, 256).map(function (v) { return v & 0xFF; }));
    if (data.length > 256) rows.push(_disasmCommentRow('; ... ' + (data.length - 256) + ' more bytes (' + name + ')'));
    return rows;
  }
  var bytes = deferredSectionBytes(block, labels);
  return bytes.length ? _disasmByteRows(address, bytes) : [];
}

function _disasmPush(rows, more) { for (var i = 0; i < more.length; i++) rows.push(more[i]); }

/** The view's markup for the blocks now in `program`, laid out from originOverride. */
function _buildDisasmHTML(originOverride, stubSection) {
  var rows = stubSection ? _buildBasicStubDisasmLines(stubSection) : [];
  try {
    var layout = getProgramLayout(originOverride);
    var labels = buildLabelMap(layout);
    var rev = _disasmReverseLabels(labels);
    var refs = [];
    layout.lines.forEach(function (line, index) {
      if (_disasmShowsLine(line)) refs.push({ line: line, index: index, sortAddress: _disasmLineSortAddress(line, labels) });
    });
    refs.sort(_compareDisasmLayoutLineRefs);
    refs.forEach(function (ref) {
      var line = ref.line;
      var b = line.block;
      var r = compileLineBytes(line, labels);
      if (!r || !r.ok) return;
      if (_isDisasmDataLine(b)) { _disasmPush(rows, _disasmDataRows(b, labels)); return; }
      var bytes = r.bytes || [];
      if (!bytes.length) return;
      if (rev[line.address] !== undefined) rows.push(_disasmLabelRow(rev[line.address]));
      if (_isInstructionBlock(b)) {
        var one = _disasmBytes(bytes, line.address)[0];
        rows.push(_disasmRow(line.address, bytes, b.mnemonic, one.operand, 8));
      } else if (b.isByteMacro || b.isWordMacro || b.isFillMacro) {
        _disasmPush(rows, _disasmByteRows(line.address, bytes, { mnemonic: b.mnemonic, pieces: _disasmOperandPieces(b) }));
      } else {
        _disasmPush(rows, _disasmInstructionRows(_disasmBytes(bytes, line.address)));
      }
    });
  } catch (e) {
    rows.push(_disasmCommentRow('; Error: ' + (e && e.message ? e.message : String(e))));
  }
  return rows.join('\n');
}

// ---- the BASIC stub section --------------------------------------------------------------

function _disasmOptionOn(id, whenMissing) {
  var el = _pageElement(id);
  return el ? !!el.checked : whenMissing;
}

/** Where the code of the program in `program` starts in the disassembly; null with its own BASIC line. */
function _getDisassemblyCodeOrigin() { return getBuildCodeOrigin(); }

/** The BASIC line at the start of a PRG image as {address, bytes}, or null. */
function _extractBasicStubSection(image) {
  var data = Array.isArray(image) ? image : Array.from(image || []);
  if (data.length < 9) return null;
  var load = data[0] | (data[1] << 8);
  var next = data[2] | (data[3] << 8);
  if (load !== BASIC_STUB_START || data[6] !== 0x9E || next <= load) return null;
  var length = next - load + 2;
  if (2 + length > data.length) return null;
  return { address: BASIC_STUB_START, bytes: data.slice(2, 2 + length) };
}

/** The stub the build puts in front of the code, when both options are on; else null. */
function _getGeneratedBasicStubSection() {
  if (!_disasmOptionOn('show-basic-stub-toggle', false) || !_isBasicSysEnabled()) return null;
  if (!Array.isArray(program) || !program.length || _programHasEmbeddedBasicAutostart(program)) return null;
  var origin = _getDisassemblyCodeOrigin();
  return origin === null ? null : _extractBasicStubSection(buildBasicSysStub(origin));
}

function _buildBasicStubDisasmLines(section) {
  return [_disasmLabelRow('basic_stub')].concat(_disasmByteRows(section.address, section.bytes, { minWidth: true }), ['']);
}

// ---- panes -------------------------------------------------------------------------------

function renderDisasmOutput() {
  var el = _pageElement('disasm-output');
  if (!el) return;
  if (!Array.isArray(program) || !program.length) {
    el.innerHTML = _disasmCommentRow('; ' + t('disassemblyWillAppearHere'));
    return;
  }
  var origin = _getDisassemblyCodeOrigin();
  el.innerHTML = _buildDisasmHTML(origin === null ? undefined : origin, _getGeneratedBasicStubSection());
}

/** Runs fn with the expert text's blocks in `program`; both program and macro table restored. */
function _withExpertProgram(fn) {
  return withProgram(_expertBuildProgram(), fn);
}

function _expertRenderPane(id, build) {
  var el = _pageElement(id);
  if (!el) return;
  try {
    el.innerHTML = _withExpertProgram(build);
  } catch (e) {
    el.textContent = e && e.message ? e.message : String(e);
  }
}

function _expertRenderDisasm() {
  _expertRenderPane('expert-disasm-panel', function () {
    var origin = _getDisassemblyCodeOrigin();
    return _buildDisasmHTML(origin === null ? undefined : origin, _getGeneratedBasicStubSection());
  });
}

function _expertRenderMonitor() {
  _expertRenderPane('expert-monitor-panel', function () {
    var origin = _getDisassemblyCodeOrigin();
    return escapeHtmlAttribute(_buildMonitorText(getProgramLayout(origin === null ? undefined : origin), _getGeneratedBasicStubSection()));
  });
}
