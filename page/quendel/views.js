// The right-hand side of the Quendel panel: the build output with its summary of the build map,
// and, one at a time, the disassembly with the program's symbol names or the memory monitor. All
// are drawn from the last compile result and nothing else.

import { _disasmBytes } from '../core/asm/disassembler.js';
import { t } from '../core/i18n/lookup.js';
import { _qdEsc } from '../core/quendel/language.js';
import { _formatMonitorMemory } from '../editor/monitor.js';
import { _buildBasicStubDisasmLines, _extractBasicStubSection } from '../editor/output-views.js';
import { _qdLastResult } from './build.js';
import { _qdSetToggle } from './panel-state.js';
import { saveUiSettings, uiSettings } from '../documents/settings.js';
import { provideViews } from '../documents/views.js';

export var _qdVerbose = false;
export var _qdDisasmVisible = false;
export var _qdMonitorVisible = false;
export var _qdDisasmWidth = 340;
export var _qdDisasmPaneWidth = 240;

export var QD_DISASM_HINT = 'Build the source to generate disassembly.';

export function _qdHex(value, digits) {
  return '$' + (Number(value) >>> 0).toString(16).toUpperCase().padStart(digits || 4, '0');
}

export function _qdPadName(name) {
  return String(name).padEnd(16, ' ');
}

// How the build output's text is made again in another UI language (null: a text that does not change).
export var _qdBuildOutputRemake = null;

/**
 * Replaces the build output's text and sets or clears its error style. `remake`, when given,
 * makes the text (instead of `text`), again after each change of the UI language.
 */
export function _qdSetBuildOutput(text, error, remake) {
  var el = document.getElementById('qd-build-output');
  if (!el) return;
  _qdBuildOutputRemake = typeof remake === 'function' ? remake : null;
  var shown = _qdBuildOutputRemake ? _qdBuildOutputRemake() : text;
  el.textContent = String(shown === undefined || shown === null ? '' : shown);
  el.classList.toggle('qd-build-output--error', !!error);
}

/** After a change of the UI language: the build output's text made again in it. */
export function _qdRedrawBuildOutput() {
  var el = document.getElementById('qd-build-output');
  if (el && _qdBuildOutputRemake) el.textContent = String(_qdBuildOutputRemake());
}

/** The summary text of a build map. */
export function _qdFormatMap(map) {
  if (!map) return t('qdBuildSuccessful');
  var lines = [t('qdBuildSuccessful') + ' \u2014 ' + map.codeSize + ' code bytes',
    t('qdLoadAddress') + ': ' + _qdHex(map.loadAddress)];
  var variables = map.variables || [];
  if (variables.length) {
    lines.push('', 'Variables:');
    variables.forEach(function (v) { lines.push('  ' + _qdPadName(v.name) + ' ' + _qdHex(v.address, 2) + '  ' + v.type); });
  }
  var subs = map.subroutines || [];
  if (subs.length) {
    lines.push('', 'Subroutines:');
    subs.forEach(function (s) { lines.push('  ' + _qdPadName(s.name) + ' ' + _qdHex(s.address)); });
  }
  var arrays = map.arrays || [];
  if (arrays.length) {
    lines.push('', 'Arrays:');
    arrays.forEach(function (a) { lines.push('  ' + _qdPadName(a.name) + ' ' + _qdHex(a.address) + '  ' + a.size + ' bytes'); });
  }
  if (_qdVerbose) {
    var internal = map.internal || {};
    lines.push('', 'Internal allocations:');
    var any = false;
    [['plot', 'plotZp'], ['line', 'lineZp'], ['rect', 'rectZp'], ['data', 'dataZp']].forEach(function (row) {
      var value = internal[row[1]];
      if (value === null || value === undefined) return;
      any = true;
      lines.push('  ' + _qdPadName(row[0]) + ' ZP:' + _qdHex(value, 2));
    });
    if (!any) lines.push('  (none)');
    if (internal.sinTableAddress !== null && internal.sinTableAddress !== undefined) {
      lines.push('  ' + _qdPadName('sin table') + ' ' + _qdHex(internal.sinTableAddress));
    }
    var code = map.codeBytes || [];
    lines.push('', 'Code hex dump (' + code.length + ' bytes):');
    for (var i = 0; i < code.length; i += 16) {
      var row = code.slice(i, i + 16).map(function (b) { return (b & 0xFF).toString(16).toUpperCase().padStart(2, '0'); });
      lines.push('  ' + _qdHex(map.loadAddress + i) + '  ' + row.join(' '));
    }
  }
  return lines.join('\n');
}

export function _qdHasCode(result) {
  var map = result && result.map;
  return !!(map && Array.isArray(map.codeBytes) && map.codeBytes.length && typeof map.loadAddress === 'number');
}

/** The PRG's BASIC line as {address, bytes} while the stub display is on, else null. */
export function _getQdBasicStubSection(result) {
  var toggle = document.getElementById('show-basic-stub-toggle');
  var on = toggle ? !!toggle.checked : !!(typeof uiSettings !== 'undefined' && uiSettings.showBasicStub);
  if (!on || !result || !result.prg) return null;
  return _extractBasicStubSection(result.prg);
}

/** Address -> display names: the ".label" lines of the symbol text, then the labels and subs. */
export function _qdNamesByAddress(result) {
  var names = new Map();
  var add = function (address, name) {
    var list = names.get(address);
    if (!list) names.set(address, (list = []));
    if (list.indexOf(name) < 0) list.push(name);
  };
  var sym = result.debug && typeof result.debug.sym === 'string' ? result.debug.sym : '';
  sym.split(/\r?\n/).forEach(function (line) {
    var m = /^\s*\.label\s+([A-Za-z_][A-Za-z0-9_]*)\s*=\s*\$([0-9A-Fa-f]{1,4})\s*$/i.exec(line);
    if (m) add(parseInt(m[2], 16), m[1]);
  });
  [result.map.labels || [], result.map.subroutines || []].forEach(function (list) {
    list.forEach(function (entry) {
      if (entry && entry.name && typeof entry.address === 'number') add(entry.address, String(entry.name));
    });
  });
  return names;
}

export function _qdSpan(cls, text) {
  return '<span class="' + cls + '">' + _qdEsc(text) + '</span>';
}

/** The disassembly of the last result, with the program's names on addresses and operands. */
export function _qdRenderDisassembly(result) {
  var el = document.getElementById('qd-disasm-output');
  if (!el) return;
  if (!_qdHasCode(result)) { el.textContent = QD_DISASM_HINT; return; }
  var names = _qdNamesByAddress(result);
  var lines = [];
  var stub = _getQdBasicStubSection(result);
  if (stub) lines = lines.concat(_buildBasicStubDisasmLines(stub));
  _disasmBytes(result.map.codeBytes, result.map.loadAddress).forEach(function (ins) {
    (names.get(ins.address) || []).forEach(function (name) { lines.push(_qdSpan('asm-tok-label', name + ':')); });
    var bytes = ins.bytes.map(function (b) { return b.toString(16).toUpperCase().padStart(2, '0'); }).join(' ').padEnd(9, ' ');
    var row = _qdSpan('dsm-addr', _qdHex(ins.address)) + '  ' + _qdSpan('dsm-bytes', bytes) + '  ' +
      _qdSpan('asm-tok-mnemonic', ins.mnemonic);
    if (ins.operand) {
      var operand = ins.operand.replace(/\$([0-9A-Fa-f]{4})(?![0-9A-Fa-f])/g, function (all, hex) {
        var list = names.get(parseInt(hex, 16));
        return list ? list[0] : all;
      });
      row += '  ' + _qdSpan('asm-tok-operand', operand);
    }
    lines.push(row);
  });
  el.innerHTML = lines.join('\n');
}

/** The memory monitor of the last result: the BASIC line (when shown) and the code bytes. */
export function _qdRenderMonitor(result) {
  var el = document.getElementById('qd-monitor-output');
  if (!el) return;
  if (!_qdHasCode(result)) { el.textContent = t('qdMonitorBuildHint'); return; }
  var memory = new Map();
  var stub = _getQdBasicStubSection(result);
  if (stub) stub.bytes.forEach(function (b, i) { memory.set(stub.address + i, b); });
  result.map.codeBytes.forEach(function (b, i) { memory.set(result.map.loadAddress + i, b); });
  el.textContent = _formatMonitorMemory(memory, result.map.loadAddress);
}

export function _qdToggleVerbose() {
  _qdVerbose = !_qdVerbose;
  _qdSetToggle('qd-verbose-btn', _qdVerbose);
  var map = _qdLastResult && _qdLastResult.ok ? _qdLastResult.map : null;
  if (map) _qdSetBuildOutput(null, false, function () { return _qdFormatMap(map); });
}

/** The panel's machine-view class and both widths, without redrawing or saving. */
export function _qdApplyMachineViewQuietly() {
  var panel = document.getElementById('qd-panel');
  if (!panel) return;
  panel.classList.toggle('qd-show-disasm', _qdDisasmVisible || _qdMonitorVisible);
  panel.style.setProperty('--qd-disasm-width', _qdDisasmWidth + 'px');
  panel.style.setProperty('--qd-disasm-pane-width', _qdDisasmPaneWidth + 'px');
}

/** Shows the machine views as their flags say, with both widths; redraws the one that is on. */
export function _qdApplyMachineView() {
  var any = _qdDisasmVisible || _qdMonitorVisible;
  _qdApplyMachineViewQuietly();
  var disasm = document.getElementById('qd-disasm-panel');
  var monitor = document.getElementById('qd-monitor-panel');
  var splitter = document.getElementById('qd-panels-resizer');
  if (disasm) disasm.hidden = !_qdDisasmVisible;
  if (monitor) monitor.hidden = !_qdMonitorVisible;
  if (splitter) splitter.hidden = !any;
  _qdSetToggle('qd-disasm-btn', _qdDisasmVisible);
  _qdSetToggle('qd-monitor-btn', _qdMonitorVisible);
  if (_qdDisasmVisible) _qdRenderDisassembly(_qdLastResult);
  if (_qdMonitorVisible) _qdRenderMonitor(_qdLastResult);
  saveUiSettings();
}

export function _qdToggleDisasm() {
  _qdDisasmVisible = !_qdDisasmVisible;
  if (_qdDisasmVisible) _qdMonitorVisible = false;
  _qdApplyMachineView();
}

export function _qdToggleMonitor() {
  _qdMonitorVisible = !_qdMonitorVisible;
  if (_qdMonitorVisible) _qdDisasmVisible = false;
  _qdApplyMachineView();
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const quendelViewsState = {
  get _qdDisasmPaneWidth() { return _qdDisasmPaneWidth; }, set _qdDisasmPaneWidth(value) { _qdDisasmPaneWidth = value; },
  get _qdDisasmVisible() { return _qdDisasmVisible; }, set _qdDisasmVisible(value) { _qdDisasmVisible = value; },
  get _qdDisasmWidth() { return _qdDisasmWidth; }, set _qdDisasmWidth(value) { _qdDisasmWidth = value; },
  get _qdMonitorVisible() { return _qdMonitorVisible; }, set _qdMonitorVisible(value) { _qdMonitorVisible = value; },
  get _qdVerbose() { return _qdVerbose; }, set _qdVerbose(value) { _qdVerbose = value; },
};

// What the documents layer calls in this file without importing it.
provideViews({
  _qdSetBuildOutput,
});
