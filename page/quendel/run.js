// Quendel build, run and debugger flows: compile through the host, report errors, crunch, and
// hand the program to VICE, the C64 Ultimate device, the D64 export dialog or RetroDebugger.
// Views and editor functions of the Quendel panel are called when the page has them.

import { electronAPI } from '../bridge.js';
import { t } from '../core/i18n/lookup.js';
import { _getActiveTab, tabs } from '../documents/tab-list.js';
import {
  completeWorkProgress, hideWorkProgress, setWorkProgress, showCompileErrorDialog, showWorkProgress,
} from '../export/dialogs.js';
import { exportBridgeHas, exportCall } from '../documents/host-calls.js';
import { debuggerPath, exomizerEnabled, vicePath } from '../model/blocks.js';
import {
  QD_DEFAULT_BUILD_LABEL, _getTabBreakpointLines, _qdApplyD64LoadAddresses, _qdBuildName, _qdBuildSidecars,
  _qdCompileErrorEntries, _qdCompileSourcePath, _qdCurrentFilePath, _qdDebuggerPayload,
  _qdEditorEl, _qdEditorText, _qdErrorSourceLine, _qdExomizerFileName, _qdMessageOf, _qdResultErrors,
  _qdRunBytes, _qdStatus, _qdVicePayload, quendelBuildState,
} from './build.js';
import { _qdExplicit, _qdOutputVisible, _qdToggleOutput } from './panel-state.js';
import { _qdStartupTabId } from './project.js';
import { _qdMarkErrorLines } from './panel.js';
import { _qdFormatMap, _qdRenderDisassembly, _qdRenderMonitor, _qdSetBuildOutput } from './views.js';
import { ultimateReadHost, ultimateReadPassword } from '../export/ultimate.js';
import { openD64ExportDialog } from '../export/d64-dialog.js';
import { provideViews } from '../documents/views.js';

/** The build output panel made visible, then the compile-error dialog with the entries. */
export function _qdShowCompileErrors(errors) {
  var entries = _qdCompileErrorEntries(errors);
  if (typeof _qdOutputVisible !== 'undefined' && !_qdOutputVisible) _qdToggleOutput();
  hideWorkProgress();
  showCompileErrorDialog(entries);
}

/**
 * Crunches the result's PRG when Exomizer is enabled; on success the result gets `outputPrg` and
 * `exomizerFilePath`. Answers false after reporting a failure.
 */
export async function _qdApplyExomizer(result, label) {
  if (typeof exomizerEnabled === 'undefined' || !exomizerEnabled) return true;
  var fail = function (message) {
    _qdSetBuildOutput(message, true);
    _qdStatus(message, true);
    _qdShowCompileErrors([message]);
    return false;
  };
  if (!exportBridgeHas('buildExomizerPrg')) return fail('Exomizer is not available.');
  var answer = await exportCall('buildExomizerPrg', {
    bytes: Array.from(result.prg || []),
    fileName: _qdExomizerFileName(label === undefined ? 'quendel' : label),
    sidecars: result.debug || null,
  });
  if (!answer || !answer.ok) return fail((answer && answer.error) || 'Exomizer compression failed');
  result.outputPrg = Array.from(answer.bytes || []);
  result.exomizerFilePath = answer.filePath || '';
  return true;
}

/** Build output and status bar both show `text` in the error style. */
export function _qdReportError(text) {
  _qdSetBuildOutput(text, true);
  _qdStatus(text, true);
}

/** Selects the whole 1-based line `line` of the editor and focuses it. */
export function _qdSelectEditorLine(line) {
  var editor = _qdEditorEl();
  if (!editor) return;
  var text = String(editor.value || '');
  var start = 0;
  for (var i = 1; i < line; i++) {
    var next = text.indexOf('\n', start);
    if (next < 0) break;
    start = next + 1;
  }
  var end = text.indexOf('\n', start);
  if (typeof editor.setSelectionRange === 'function') editor.setSelectionRange(start, end < 0 ? text.length : end);
  if (typeof editor.focus === 'function') editor.focus();
}

export function _qdPrgLength(result) {
  return (result.outputPrg || result.prg || []).length;
}

/** The build summary with, after an Exomizer step, the sizes and the crunched file. */
export function _qdBuildSummary(result) {
  var text = String(_qdFormatMap(result.map) || '');
  if (result.outputPrg) {
    text += '\nExomizer: ' + (result.prg || []).length + ' \u2192 ' + result.outputPrg.length + ' bytes\n' +
      (result.exomizerFilePath || '');
  }
  return text;
}

/**
 * The shared build: compile `source`, keep the result, report errors, crunch. `label` is null for
 * the editor's text and the tab's name for another tab's text.
 */
export async function _qdBuild(source, sourcePath, label, options, progress) {
  var result = await electronAPI.compileQuendel(source, _qdCompileSourcePath(sourcePath), typeof _qdExplicit !== 'undefined' && !!_qdExplicit);
  quendelBuildState._qdLastResult = result;
  _qdRenderDisassembly(result);
  _qdRenderMonitor(result);
  if (!result || !result.ok) {
    if (progress) hideWorkProgress();
    var errors = _qdResultErrors(result);
    _qdSetBuildOutput(errors.join('\n'), true);
    _qdStatus((label === null ? '' : label + ': ') + errors.length + ' error(s)', true);
    _qdShowCompileErrors(errors);
    if (label === null) {
      _qdMarkErrorLines(_qdCompileErrorEntries(errors).filter(function (e) { return e.sourceLine !== undefined; })
        .map(function (e) { return e.sourceLine; }));
      var line = _qdErrorSourceLine(errors[0]);
      if (line !== null) _qdSelectEditorLine(line);
    }
    return null;
  }
  if (label === null) _qdMarkErrorLines([]);
  if (!(options && options.skipExomizer)) {
    var crunched = await _qdApplyExomizer(result, label === null ? _qdBuildName(_qdCurrentFilePath()) : label);
    if (!crunched) {
      if (progress) hideWorkProgress();
      return null;
    }
  }
  var exomizer = result.outputPrg ? ' (Exomizer)' : '';
  if (label === null) {
    _qdSetBuildOutput(null, false, function () { return _qdBuildSummary(result); });
    _qdStatus(t('qdBuildSuccessful') + ' \u2014 ' + _qdPrgLength(result) + ' PRG bytes' + exomizer, false);
  } else {
    _qdSetBuildOutput(null, false, function () { return label + '\n\n' + _qdBuildSummary(result); });
    _qdStatus(label + ': build successful \u2014 ' + _qdPrgLength(result) + ' PRG bytes' + exomizer, false);
  }
  if (progress) await completeWorkProgress('qdBuildProgressDone', 650);
  return result;
}

/** Compiles the editor's text; answers the result, or null after reporting a failure. */
export async function _qdCompile(showProgress, options) {
  var progress = !!showProgress;
  _qdStatus('Building\u2026', false);
  if (progress) await showWorkProgress('qdBuildProgress', { indeterminate: true });
  try {
    return await _qdBuild(_qdEditorText(), _qdCurrentFilePath() || null, null, options || {}, progress);
  } catch (e) {
    if (progress) hideWorkProgress();
    _qdReportError(_qdMessageOf(e) || 'Compilation failed');
    return null;
  }
}

/** Compiles another tab's text (the startup file); a failed call is left to the caller. */
export async function _qdCompileSource(source, sourcePath, label, options) {
  var name = label === undefined || label === null ? QD_DEFAULT_BUILD_LABEL : String(label);
  _qdStatus('Building ' + name + '\u2026', false);
  return _qdBuild(String(source || ''), sourcePath || null, name, options || {}, false);
}

/** The project's startup tab when it is open, with the source and path a run builds. */
export function _qdRunTarget() {
  var id = typeof _qdStartupTabId !== 'undefined' ? _qdStartupTabId : null;
  var list = typeof tabs !== 'undefined' ? tabs : null;
  var startup = null;
  if (id !== undefined && id !== null && Array.isArray(list)) {
    for (var i = 0; i < list.length && !startup; i++) if (list[i] && list[i].id === id) startup = list[i];
  }
  var active = _getActiveTab() || null;
  var other = startup && startup !== active ? startup : null;
  return {
    startup: startup,
    other: other,
    source: other ? String(other.qdText || '') : _qdEditorText(),
    sourcePath: startup ? (startup.qdFilePath || startup.filePath || null) : (_qdCurrentFilePath() || null),
  };
}

export function _qdBuildTarget(target, options) {
  if (target.other) return _qdCompileSource(target.source, target.sourcePath, target.other.name, options);
  return _qdCompile(false, options);
}

/** The Run button in the Quendel mode. */
export async function _qdRun(mode) {
  var target = _qdRunTarget();
  if (!target.source.trim()) { _qdStatus(t('qdNothingToRun'), true); return; }
  var onDevice = mode === 'ultimate' || mode === 'ultimate-d64';
  var host = onDevice ? String(ultimateReadHost() || '').trim() : '';
  if (onDevice && !host) { _qdStatus(t('ultimateNotConfigured'), true); return; }
  if (!onDevice && !(typeof vicePath !== 'undefined' && vicePath)) { _qdStatus(t('viceIsNotConfiguredSelectItInTheMenuFirs'), true); return; }
  await showWorkProgress('qdRunProgress');
  setWorkProgress(18);
  try {
    var build = await _qdBuildTarget(target);
    if (!build) { hideWorkProgress(); return; }
    setWorkProgress(typeof exomizerEnabled !== 'undefined' && exomizerEnabled ? 78 : 70);
    var bytes = _qdRunBytes(build);
    if (mode === 'd64' || mode === 'ultimate-d64') {
      _qdApplyD64LoadAddresses(target.source);
      hideWorkProgress();
      await openD64ExportDialog(bytes, _qdBuildSidecars(build), mode === 'd64' ? true : 'ultimate');
      _qdStatus(mode === 'd64' ? 'D64 ready' : 'Ultimate D64 ready', false);
      return;
    }
    var answer;
    if (mode === 'ultimate') {
      answer = await electronAPI.runOnUltimate(host, ultimateReadPassword() || null, bytes);
      if (answer && answer.ok) _qdStatus('Running on Ultimate \u2713', false);
      else _qdStatus((answer && answer.error) || 'Ultimate run failed', true);
    } else {
      answer = await electronAPI.launchVice(_qdVicePayload(build));
      if (answer && answer.ok) _qdStatus('Running in VICE \u2713', false);
      else _qdStatus((answer && answer.error) || 'VICE launch failed', true);
    }
    if (answer && answer.ok) {
      setWorkProgress(100);
      await completeWorkProgress('qdRunProgressDone');
    } else {
      hideWorkProgress();
    }
  } catch (e) {
    _qdReportError(_qdMessageOf(e) || 'Quendel run failed');
    hideWorkProgress();
  }
}

/** The debugger launch in the Quendel mode: the uncrunched program with symbols and breakpoints. */
export async function _qdRunDebugger() {
  var target = _qdRunTarget();
  if (!target.source.trim()) { _qdStatus(t('qdNothingToRun'), true); return; }
  if (!(typeof debuggerPath !== 'undefined' && debuggerPath)) { _qdStatus(t('debuggerNotConfiguredMsg'), true); return; }
  if (!exportBridgeHas('launchDebugger')) { _qdStatus(t('debuggerLaunchNotAvailable'), true); return; }
  await showWorkProgress('workProgressDebug');
  setWorkProgress(20);
  try {
    var build = await _qdBuildTarget(target, { skipExomizer: true });
    if (!build) { hideWorkProgress(); return; }
    setWorkProgress(60);
    var lines = target.startup && Array.isArray(target.startup.qdBreakpointLines)
      ? target.startup.qdBreakpointLines : _getTabBreakpointLines('qd');
    var answer = await electronAPI.launchDebugger(_qdDebuggerPayload(build, lines));
    if (!answer || !answer.ok) {
      _qdStatus((answer && answer.error) || t('debuggerLaunchFailed'), true);
      hideWorkProgress();
      return;
    }
    setWorkProgress(100);
    _qdStatus(t('debuggerLaunched'), false);
    await completeWorkProgress('workProgressSuccessDebug');
  } catch (e) {
    _qdReportError(_qdMessageOf(e) || t('debuggerLaunchFailed'));
    hideWorkProgress();
  }
}

// What the run and debugger commands of the other editors call in this file without importing it.
provideViews({ _qdCompile, _qdCompileSource, _qdRun, _qdRunDebugger });
