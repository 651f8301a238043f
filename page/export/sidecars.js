// Debugger sidecar texts of an assembler program (debug-information XML, ".label" symbols, VICE
// monitor labels), made from the program's layout, and the Debug button's launch of RetroDebugger.

import { _expertGetStartupProgram, buildAutostartPrgForEmulator } from '../asm/autostart.js';
import { BASIC_STUB_START } from '../core/asm/autostart.js';
import { parseAddressValue } from '../core/asm/expression.js';
import { getProgramLayout, parseOriginValue } from '../core/asm/layout.js';
import { _exportName } from '../core/expert/asm-export.js';
import { t } from '../core/i18n/lookup.js';
import { _expertProjectData, _projResolveAbsPath } from '../documents/project.js';
import { _getActiveTab, tabs } from '../documents/tab-list.js';
import { _expertAsmFilePath } from '../expert/mode.js';
import { expertMode, quendelMode } from '../documents/editor-modes.js';
import { _expertBuildProgram, nothingToRunText } from '../expert/sync.js';
import {
  completeWorkProgress, exportTempPrgName, hideWorkProgress, reportRunPrgFailure, setWorkProgress,
  showViceToast, showWorkProgress,
} from './dialogs.js';
import { exportBridgeHas, exportCall } from '../documents/host-calls.js';
import { setEmulatorStatus, showToast } from '../documents/notices.js';
import {
  debuggerPath, debuggerUnpause, debuggerWait, debuggerWaitMs, program,
} from '../model/blocks.js';
import { withProgram } from '../model/macros.js';
import { _normFilePath } from '../model/project-paths.js';
import {
  _breakpointAddressForSourceLines, _debuggerStartOptions, _getTabBreakpointLines,
} from '../quendel/build.js';
import { uiSettings } from '../documents/settings.js';
import { views } from '../documents/views.js';

export var DEBUGGER_XML_INDENT = '   ';

/** Where the program's code starts: its SYS address, else the PRG's load address, else the origin. */
export function _getDebuggerCodeOrigin(prg) {
  if (prg && typeof prg.sysAddress === 'number') return prg.sysAddress;
  var bytes = prg && prg.bytes ? prg.bytes : [];
  if (bytes.length >= 2) return bytes[0] | (bytes[1] << 8);
  var origin = parseOriginValue().value;
  return origin === BASIC_STUB_START ? 0xC000 : origin;
}

/** The path the debugger shows as the program's source, always with an assembly extension. */
export function _getDebuggerPrimarySourcePath() {
  var tab = _getActiveTab();
  var expertPath = typeof _expertAsmFilePath === 'string' ? _expertAsmFilePath : '';
  var path = expertPath || (tab && tab.filePath ? String(tab.filePath) : '');
  if (path) {
    if (/\.(asm|s|a65)$/i.test(path)) return path;
    var dot = path.lastIndexOf('.');
    return dot >= 0 ? path.slice(0, dot) + '.asm' : path;
  }
  var name = tab ? String(tab.name || tab.untitledName || '') : '';
  if (!name) name = 'program';
  var cut = name.lastIndexOf('.');
  if (cut >= 0) name = name.slice(0, cut);
  return (name || 'program') + '.asm';
}

export function _escapeXmlText(value) {
  if (value === undefined || value === null) return '';
  return String(value).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

export function _formatDebuggerAddress(value) {
  return '$' + _debuggerHex4(value);
}

export function _formatDebuggerSymbolAddress(value) {
  return _formatDebuggerAddress(value);
}

export function _debuggerHex4(value) {
  return ('0000' + ((Number(value) & 0xFFFF) >>> 0).toString(16)).slice(-4);
}

/** Symbols (sorted by address, then name) and breakpoint addresses of a layout. */
export function _collectDebuggerSymbols(layout) {
  var table = Object.create(null);
  var order = [];
  var breakpoints = [];
  function define(name, address) {
    // A name never carries a control character into a sidecar: it cannot start a line of its own.
    var key = _exportName(String(name === undefined || name === null ? '' : name).trim());
    if (!key || typeof address !== 'number' || !isFinite(address) || key in table) return;
    table[key] = address & 0xFFFF;
    order.push(key);
  }
  (layout && layout.lines ? layout.lines : []).forEach(function (line) {
    var b = line.block || {};
    var a = line.address;
    if (b.isLabel && b.labelName) define(b.labelName, a);
    if ((b.isLoopMacro || b.isForMacro) && b.loopLabel) define(b.loopLabel, a + 2);
    if (b._autoBufferLabel) define(b._autoBufferLabel, typeof b._autoBufferAddress === 'number' ? b._autoBufferAddress : a);
    if (b.isTableMacro && b.tableName) define(b.tableName, a);
    if (b.isConstMacro && b.constName) {
      if (typeof b.constValue === 'number' && isFinite(b.constValue)) define(b.constName, b.constValue);
      else define(b.constName, parseAddressValue(b.rawOperand, table));
    }
    if (b.isVarMacro && b.varName && typeof b._varAddress === 'number') define(b.varName, b._varAddress);
    if (b.isBreakpoint) breakpoints.push(a & 0xFFFF);
  });
  var symbols = order.map(function (name) { return { name: name, address: table[name] }; });
  symbols.sort(function (x, y) { return x.address - y.address || x.name.localeCompare(y.name); });
  return { symbols: symbols, breakpoints: breakpoints };
}

/** The file a layout line came from: its INCLUDE block's file, else the primary source. */
export function _debuggerLineSource(block, primary) {
  if (block && block._fromInclude) {
    var list = Array.isArray(program) ? program : [];
    for (var i = 0; i < list.length; i++) {
      var inc = list[i];
      if (inc && inc.isIncludeMacro && inc.id === block._fromInclude) {
        var path = String(inc.includeFile || '').trim() || String(inc.includeFileName || '').trim();
        if (path) return path;
        break;
      }
    }
  }
  return primary;
}

export function _debuggerBlockName(source, primary, address, originOverride) {
  if (source === primary) {
    return typeof originOverride === 'number' && isFinite(originOverride) && address < originOverride ? 'BASIC Stub' : 'Main';
  }
  var base = source.replace(/\\/g, '/');
  base = base.slice(base.lastIndexOf('/') + 1);
  var dot = base.lastIndexOf('.');
  if (dot >= 0) base = base.slice(0, dot);
  return base || 'Program';
}

export function _buildDebuggerSidecarTexts(layout, originOverride, sourcePath) {
  var primary = sourcePath ? String(sourcePath) : _getDebuggerPrimarySourcePath();
  var sources = [];
  var groups = [];
  var groupOf = Object.create(null);
  (layout && layout.lines ? layout.lines : []).forEach(function (line) {
    if (!(line.size > 0) || line.conditionallySkipped) return;
    var source = _debuggerLineSource(line.block, primary) || 'program.asm';
    var index = sources.indexOf(source);
    if (index < 0) { index = sources.length; sources.push(source); }
    var srcLine = typeof line.block._srcLine === 'number' ? line.block._srcLine + 1 : index + 1;
    var name = _debuggerBlockName(source, primary, line.address, originOverride);
    if (!(name in groupOf)) { groupOf[name] = { name: name, entries: [] }; groups.push(groupOf[name]); }
    groupOf[name].entries.push([_formatDebuggerAddress(line.address), _formatDebuggerAddress(line.end), index, srcLine, 1, srcLine, 1].join(','));
  });
  var symbols = _collectDebuggerSymbols(layout).symbols;
  var I = DEBUGGER_XML_INDENT;
  var dbg = ['<C64debugger version="1.0">', I + '<Sources values="INDEX,FILE">'];
  sources.forEach(function (s, i) { dbg.push(I + I + i + ',' + _escapeXmlText(_exportName(s))); });
  dbg.push(I + '</Sources>', '', I + '<Segment name="Default" dest="" values="START,END,FILE_IDX,LINE1,COL1,LINE2,COL2">');
  groups.forEach(function (g) {
    dbg.push(I + I + '<Block name="' + _escapeXmlText(_exportName(g.name)) + '">');
    g.entries.forEach(function (e) { dbg.push(I + I + I + e); });
    dbg.push(I + I + '</Block>');
  });
  dbg.push(I + '</Segment>', '', I + '<Labels values="SEGMENT,ADDRESS,NAME">');
  symbols.forEach(function (s) {
    dbg.push(I + I + 'Default,' + _formatDebuggerSymbolAddress(s.address) + ',' + _escapeXmlText(s.name));
  });
  dbg.push(I + '</Labels>', I + '<Breakpoints values="SEGMENT,ADDRESS,ARGUMENT">', I + '</Breakpoints>',
    I + '<Watchpoints values="SEGMENT,ADDRESS,SIZE,FORMAT">', I + '</Watchpoints>', '</C64debugger>');
  return {
    dbg: dbg.join('\n'),
    sym: symbols.map(function (s) { return '.label ' + s.name + '=' + _formatDebuggerSymbolAddress(s.address); }).join('\n'),
    vs: symbols.map(function (s) { return 'al C:' + _debuggerHex4(s.address) + ' .' + s.name; }).join('\n'),
  };
}

/** The open project's startup file as an absolute path, or "". */
export function _debuggerStartupSourcePath() {
  var proj = typeof _expertProjectData === 'object' && _expertProjectData ? _expertProjectData : null;
  return proj && proj.startupFile ? _projResolveAbsPath(proj.startupFile) : '';
}

/**
 * The blocks the run PRG is built from (startup file, else expert text, else null for the live
 * program) and, for a startup file, its path.
 */
export function _debuggerChosenProgram() {
  var startup = _expertGetStartupProgram();
  if (startup) return { blocks: startup, startupPath: _debuggerStartupSourcePath() };
  if (typeof expertMode !== 'undefined' && expertMode) {
    return { blocks: _expertBuildProgram(), startupPath: '' };
  }
  return { blocks: null, startupPath: '' };
}

/** Runs work(layoutOf, chosen) with the chosen blocks swapped in; restores program and macros. */
export function _withDebuggerProgram(work) {
  var chosen = _debuggerChosenProgram();
  return withProgram(chosen.blocks || program, function () { return work(chosen); });
}

export function _debugSidecarsEnabled() {
  return typeof uiSettings !== 'undefined' && !!uiSettings && !!uiSettings.writeDebugSidecars;
}

export function _buildDebuggerSidecarPayload(prg, options) {
  var opts = options || {};
  if (!opts.force && !_debugSidecarsEnabled()) return null;
  try {
    var origin = _getDebuggerCodeOrigin(prg);
    if (opts.layout) return _buildDebuggerSidecarTexts(opts.layout, origin, opts.sourcePath || '');
    return _withDebuggerProgram(function (chosen) {
      var sourcePath = opts.sourcePath || chosen.startupPath || '';
      return _buildDebuggerSidecarTexts(getProgramLayout(origin), origin, sourcePath);
    });
  } catch (e) {
    console.error('Debugger sidecar generation failed:', e);
    return null;
  }
}

/** The sidecars that go with a run PRG: the Quendel build's own, else the debugger texts. */
export function exportSidecarsFor(result) {
  if (typeof quendelMode !== 'undefined' && quendelMode) return result.sidecars || null;
  return _buildDebuggerSidecarPayload(result);
}

/** The expert breakpoint lines: the startup file's tab's list when it has one, else the active tab's. */
export function _debuggerExpertBreakpointLines(startupPath) {
  var lines = _getTabBreakpointLines('expert');
  if (!startupPath || typeof tabs === 'undefined' || !Array.isArray(tabs)) return lines || [];
  var want = _normFilePath(startupPath);
  for (var i = 0; i < tabs.length; i++) {
    var tab = tabs[i];
    if (tab && tab.filePath && _normFilePath(tab.filePath) === want && Array.isArray(tab.expertBreakpointLines)) {
      return tab.expertBreakpointLines;
    }
  }
  return lines || [];
}

/** Symbols, breakpoints and sidecar texts of the program the debugger gets. */
export function _debuggerLaunchData(prg, origin) {
  return _withDebuggerProgram(function (chosen) {
    var layout = getProgramLayout(origin);
    var collected = _collectDebuggerSymbols(layout);
    var sourcePath = chosen.startupPath;
    var breakpoints = collected.breakpoints;
    if (typeof expertMode !== 'undefined' && expertMode) {
      breakpoints = _breakpointAddressForSourceLines(layout, _debuggerExpertBreakpointLines(sourcePath));
    }
    var sidecars = _buildDebuggerSidecarPayload(prg, { force: true, layout: layout, sourcePath: sourcePath });
    return { symbols: collected.symbols, breakpoints: breakpoints, sidecars: sidecars };
  });
}

/** The Debug button: the autostart PRG in RetroDebugger, with symbols, breakpoints and sidecars. */
export async function runInDebugger() {
  if (typeof quendelMode !== 'undefined' && quendelMode) {
    await views._qdRunDebugger();
    return;
  }
  var nothing = nothingToRunText();
  if (nothing) { showViceToast(nothing, true); return; }
  if (!debuggerPath) { showViceToast(t('debuggerNotConfiguredMsg'), true); return; }
  if (!exportBridgeHas('launchDebugger')) { showViceToast(t('debuggerLaunchNotAvailable'), true); return; }
  await showWorkProgress('workProgressDebug');
  setWorkProgress(20);
  var prg = buildAutostartPrgForEmulator();
  if (!prg || !prg.ok) { reportRunPrgFailure(prg); hideWorkProgress(); return; }
  setWorkProgress(50);
  var origin = _getDebuggerCodeOrigin(prg);
  var data;
  try {
    data = _debuggerLaunchData(prg, origin);
  } catch (e) {
    hideWorkProgress();
    setEmulatorStatus(String(e && e.message !== undefined ? e.message : e));
    return;
  }
  setWorkProgress(80);
  var payload = {
    bytes: Array.from(prg.bytes),
    fileName: exportTempPrgName(),
    symbols: data.symbols,
    breakpoints: data.breakpoints,
    sidecars: data.sidecars,
  };
  var start = _debuggerStartOptions(typeof prg.sysAddress === 'number', origin);
  payload.autoJmp = !!start.autoJmp;
  if (typeof start.jmpAddress === 'number') payload.jmpAddress = start.jmpAddress;
  payload.waitMs = debuggerWait ? debuggerWaitMs : 0;
  if (debuggerUnpause) payload.unpause = true;
  var answer = await exportCall('launchDebugger', payload);
  if (!answer || !answer.ok) {
    hideWorkProgress();
    if (!(answer && answer.rejected)) showViceToast((answer && answer.error) || t('debuggerLaunchFailed'), true);
    return;
  }
  setWorkProgress(100);
  showToast(t('debuggerLaunched'));
  await completeWorkProgress('workProgressSuccessDebug');
}
