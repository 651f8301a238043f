// Quendel builds without the editor's user interface: the source path sent to the compiler, the
// error lines, the Exomizer file name, the sidecar texts, the D64 load addresses read from the
// source, the debugger's symbols, breakpoints and start options, and the per-tab breakpoint lists
// shared with the expert text editor; also the small helpers that the other Quendel page scripts
// share.

import { _blockToExpertLine } from '../core/expert/writer.js';
import { _expertBreakpointLines, _getActiveTab, tabState } from '../documents/tab-list.js';
import { markTabDirty } from '../documents/tabs.js';
import { exportFileNameOf } from '../documents/host-calls.js';
import {
  debuggerJmp, debuggerUnpause, debuggerWait, debuggerWaitMs, qdWorkingFolder,
} from '../model/blocks.js';
import { _qdFilePath, _qdSetStatus, qdEditor } from './panel-state.js';
import { uiSettings } from '../documents/settings.js';
import { provideViews, views } from '../documents/views.js';

export var _qdLastResult = null;
export var _qdBreakpointLines = [];

export var QD_DEFAULT_SOURCE_NAME = 'program.qd';
export var QD_DEFAULT_BUILD_LABEL = 'startup file';

/** The Quendel text field, as the page's global or by its id. */
export function _qdEditorEl() {
  if (typeof qdEditor !== 'undefined' && qdEditor) return qdEditor;
  return typeof document !== 'undefined' && document ? document.getElementById('qd-editor') : null;
}

export function _qdEditorText() {
  var editor = _qdEditorEl();
  return editor ? String(editor.value || '') : '';
}

/** The last part of a path, with "\" read as "/". */
export function _qdPathTail(path) {
  var s = String(path || '').replace(/\\/g, '/');
  return s.slice(s.lastIndexOf('/') + 1);
}

export function _qdMessageOf(error) {
  return error && error.message !== undefined ? String(error.message) : (error ? String(error) : '');
}

export function _qdCurrentFilePath() {
  return typeof _qdFilePath !== 'undefined' && _qdFilePath ? String(_qdFilePath) : '';
}

/** The path sent to compile_quendel: the file's path, else "program.qd" in the working folder, else null. */
export function _qdCompileSourcePath(sourcePath) {
  if (sourcePath) return String(sourcePath);
  var folder = typeof qdWorkingFolder === 'string' ? qdWorkingFolder : '';
  if (!folder) return null;
  var separator = folder.indexOf('\\') >= 0 ? '\\' : '/';
  return folder.replace(/[\\/]+$/, '') + separator + QD_DEFAULT_SOURCE_NAME;
}

/** The 1-based line a compile message names ("line 12", "sor 3"), or null. */
export function _qdErrorSourceLine(message) {
  var m = /\b(?:line|sor)\s*(\d+)/i.exec(String(message === undefined || message === null ? '' : message));
  return m ? Math.max(1, parseInt(m[1], 10)) : null;
}

/** The entries of the compile-error dialog: {text, sourceLine (0-based)} or {text}. */
export function _qdCompileErrorEntries(errors) {
  return (errors || []).map(function (e) {
    var text = typeof e === 'string' ? e : String((e && (e.text || e.message)) || '');
    var line = _qdErrorSourceLine(text);
    return line === null ? { text: text } : { text: text, sourceLine: line - 1 };
  });
}

/**
 * The errors of a failed result: `errors` in the order of the lines they name (those naming no
 * line after them, each group in the compiler's order), else its `error`, else "Compilation failed".
 */
export function _qdResultErrors(result) {
  if (!(result && Array.isArray(result.errors) && result.errors.length)) return [(result && result.error) || 'Compilation failed'];
  var lineOf = function (e) {
    var line = _qdErrorSourceLine(typeof e === 'string' ? e : (e && (e.text || e.message)));
    return line === null ? Infinity : line;
  };
  return result.errors.map(function (e, i) { return { e: e, line: lineOf(e), i: i }; })
    .sort(function (a, b) { return a.line === b.line ? a.i - b.i : a.line < b.line ? -1 : 1; })
    .map(function (x) { return x.e; });
}

export function _qdStatus(text, isError) {
  _qdSetStatus(text, !!isError);
}

/** The build name of a file path: its file name without a final ".qd", or "quendel". */
export function _qdBuildName(filePath) {
  var name = filePath ? exportFileNameOf(filePath).replace(/\.qd$/i, '') : '';
  return name || 'quendel';
}

/** The file name the host crunches under: the label made safe, the clock and ".prg". */
export function _qdExomizerFileName(label, now) {
  var clock = now === undefined ? Date.now() : now;
  return String(label).replace(/[^A-Za-z0-9_-]+/g, '-') + '-' + clock + '.prg';
}

/** The PRG bytes a build runs or exports: the crunched PRG when there is one. */
export function _qdRunBytes(build) {
  return Array.from((build && (build.outputPrg || build.prg)) || []);
}

/** The sidecar texts that travel with a VICE run or an export, or null. */
export function _qdBuildSidecars(build) {
  var settings = typeof uiSettings !== 'undefined' && uiSettings ? uiSettings : {};
  var debugOn = !!settings.writeDebugSidecars;
  var asmOn = !!settings.qdAsmSidecar;
  if (!debugOn && !asmOn) return null;
  var debug = (build && build.debug) || {};
  var text = function (on, value) { return on && value ? String(value) : null; };
  return {
    dbg: text(debugOn, debug.dbg),
    sym: text(debugOn, debug.sym),
    vs: text(debugOn, debug.vs),
    asm: text(asmOn, build && build.asm),
  };
}

/** Load addresses from `load "NAME", ADDRESS` lines, as {NAME: "HHHH"}; a later line wins. */
export function _qdD64LoadAddresses(source) {
  var found = {};
  var re = /^\s*load\s+"([^"]*)"\s*,\s*(\$[0-9a-f]+|[0-9]+)\s*(#.*)?$/i;
  String(source || '').split(/\r?\n/).forEach(function (line) {
    var m = re.exec(line);
    if (!m) return;
    var value = m[2].charAt(0) === '$' ? parseInt(m[2].slice(1), 16) : parseInt(m[2], 10);
    if (!(value >= 0 && value <= 0xFFFF)) return;
    found[m[1].toUpperCase()] = ('000' + value.toString(16).toUpperCase()).slice(-4);
  });
  return found;
}

/** Gives the D64 export's extra files the load addresses that the source's load lines name. */
export function _qdApplyD64LoadAddresses(source) {
  var found = _qdD64LoadAddresses(source);
  var state = views.d64ExportState();
  var extras = state && Array.isArray(state.extras) ? state.extras : [];
  extras.forEach(function (extra) {
    var key = String((extra && extra.name) || '').toUpperCase();
    if (Object.prototype.hasOwnProperty.call(found, key)) extra.loadAddress = found[key];
  });
}

/** The debugger's symbols from the build map: labels, subroutines, variables, arrays; first name wins. */
export function _qdDebuggerSymbols(build) {
  var map = (build && build.map) || {};
  var seen = {};
  var symbols = [];
  ['labels', 'subroutines', 'variables', 'arrays'].forEach(function (list) {
    (Array.isArray(map[list]) ? map[list] : []).forEach(function (entry) {
      var name = entry && typeof entry.name === 'string' ? entry.name.trim() : '';
      if (!name || typeof entry.address !== 'number' || Object.prototype.hasOwnProperty.call(seen, name)) return;
      seen[name] = true;
      symbols.push({ name: entry.name, address: entry.address & 0xFFFF });
    });
  });
  symbols.sort(function (a, b) { return a.address - b.address || a.name.localeCompare(b.name); });
  return symbols;
}

/** The code ranges of the debug-info text, in its order: {address, line (0-based)}. */
export function _qdDebugRanges(dbg) {
  var re = /^\s*\$?([0-9a-f]{1,4}),\$?([0-9a-f]{1,4}),(\d+),(\d+),/i;
  var ranges = [];
  String(dbg || '').split(/\r?\n/).forEach(function (text) {
    var m = re.exec(text);
    if (m) ranges.push({ address: parseInt(m[1], 16), line: parseInt(m[4], 10) - 1 });
  });
  return ranges;
}

/**
 * The first address of each breakpoint line: the first range of that line, else the first range
 * (in the text's order) of a later line; lines without one are dropped.
 */
export function _qdBreakpointAddresses(build, sourceLines) {
  var ranges = _qdDebugRanges(build && build.debug && build.debug.dbg);
  return _firstAddressesForLines(ranges, sourceLines);
}

/** For each line L: the first entry whose line is L, else the first whose line is greater. */
export function _firstAddressesForLines(entries, sourceLines) {
  var out = [];
  (sourceLines || []).forEach(function (line) {
    var hit = null;
    for (var i = 0; i < entries.length && !hit; i++) if (entries[i].line === line) hit = entries[i];
    for (var j = 0; j < entries.length && !hit; j++) if (entries[j].line > line) hit = entries[j];
    if (hit) out.push(hit.address & 0xFFFF);
  });
  return out;
}

/** The breakpoint addresses of expert source lines in a program layout. */
export function _breakpointAddressForSourceLines(layout, sourceLines) {
  var entries = [];
  ((layout && layout.lines) || []).forEach(function (l) {
    if (!l || !(l.size > 0) || l.conditionallySkipped) return;
    var line = l.block ? l.block._srcLine : undefined;
    if (typeof line === 'number') entries.push({ address: l.address, line: line });
  });
  return _firstAddressesForLines(entries, sourceLines);
}

/** How the debugger starts the program: through its BASIC SYS line, else by a jump to the origin. */
export function _debuggerStartOptions(hasBasicSysStub, codeOrigin, enabled) {
  var on = enabled === undefined ? (typeof debuggerJmp === 'undefined' ? true : !!debuggerJmp) : !!enabled;
  if (!on) return { autoJmp: false };
  if (hasBasicSysStub) return { autoJmp: true };
  return { autoJmp: false, jmpAddress: codeOrigin };
}

/** The launch_debugger payload of a build: never the crunched PRG, always every debugger text. */
export function _qdDebuggerPayload(build, breakpointLines, now) {
  var clock = now === undefined ? Date.now() : now;
  var map = (build && build.map) || {};
  var start = _debuggerStartOptions(true, map.loadAddress);
  var payload = {
    bytes: Array.from((build && build.prg) || []),
    fileName: 'quendel-' + clock + '.prg',
    symbols: _qdDebuggerSymbols(build),
    breakpoints: _qdBreakpointAddresses(build, breakpointLines),
    sidecars: (build && build.debug) || null,
    autoJmp: !!start.autoJmp,
    waitMs: typeof debuggerWait !== 'undefined' && debuggerWait ? debuggerWaitMs : 0,
  };
  if (typeof start.jmpAddress === 'number') payload.jmpAddress = start.jmpAddress;
  if (typeof debuggerUnpause !== 'undefined' && debuggerUnpause) payload.unpause = true;
  return payload;
}

/** The launch_vice payload of a build's run bytes. */
export function _qdVicePayload(build, now) {
  var clock = now === undefined ? Date.now() : now;
  return { bytes: _qdRunBytes(build), fileName: 'quendel-' + clock + '.prg', sidecars: _qdBuildSidecars(build) };
}

// ---- breakpoint lines of the Quendel and expert editors ------------------------------------

export function _breakpointTabField(kind) { return kind === 'qd' ? 'qdBreakpointLines' : 'expertBreakpointLines'; }

export function _breakpointModuleLines(kind) {
  if (kind === 'qd') return _qdBreakpointLines;
  return Array.isArray(_expertBreakpointLines) ? _expertBreakpointLines : [];
}

/** The active tab's breakpoint lines of that kind, else the editor's own list. */
export function _getTabBreakpointLines(kind) {
  var tab = _getActiveTab();
  var field = _breakpointTabField(kind);
  if (tab && Array.isArray(tab[field])) return tab[field];
  return _breakpointModuleLines(kind);
}

/** Toggles a breakpoint line; the sorted list goes to the editor's list and the active tab. */
export function _setBreakpointLine(kind, line) {
  var current = _getTabBreakpointLines(kind).filter(function (n) { return Number.isInteger(n); });
  var at = current.indexOf(line);
  if (at >= 0) current.splice(at, 1);
  else if (Number.isInteger(line)) current.push(line);
  current = current.filter(function (n, i) { return current.indexOf(n) === i; }).sort(function (a, b) { return a - b; });
  if (kind === 'qd') _qdBreakpointLines = current;
  else tabState._expertBreakpointLines = current;
  var tab = _getActiveTab();
  if (tab) tab[_breakpointTabField(kind)] = current;
  markTabDirty();
  if (kind === 'qd') views._qdRefreshEditor();
  else views._expertUpdateLineNumbers();
  return current;
}

/** The expert text lines of the blocks marked as breakpoints. */
export function _breakpointLinesFromBlocks(blocks) {
  var lines = [];
  var at = 0;
  (blocks || []).forEach(function (block) {
    if (block && block.isBreakpoint) lines.push(at);
    var text = typeof _blockToExpertLine === 'function' ? String(_blockToExpertLine(block)) : '';
    at += Math.max(1, text.split('\n').length);
  });
  return lines;
}

/** Marks exactly the blocks whose source line is among the active tab's expert breakpoint lines. */
export function _applyExpertBreakpointsToBlocks(blocks) {
  var lines = _getTabBreakpointLines('expert');
  (blocks || []).forEach(function (block) {
    if (!block) return;
    if (typeof block._srcLine === 'number' && lines.indexOf(block._srcLine) >= 0) block.isBreakpoint = true;
    else delete block.isBreakpoint;
  });
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const quendelBuildState = {
  get _qdBreakpointLines() { return _qdBreakpointLines; }, set _qdBreakpointLines(value) { _qdBreakpointLines = value; },
  get _qdLastResult() { return _qdLastResult; }, set _qdLastResult(value) { _qdLastResult = value; },
};

// What the documents layer calls in this file without importing it.
provideViews({
  quendelBreakpointLines: function () { return _qdBreakpointLines; },
  setQuendelBreakpointLines: function (lines) { _qdBreakpointLines = lines; },
});
