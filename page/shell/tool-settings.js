// Outside-tool settings: the paths of VICE, Exomizer and RetroDebugger and the two working
// folders. The host keeps them in its settings file; the page asks for them at start-up, shows
// them in the settings dialog and the working-folder displays, and forwards the choosers to the
// host, which shows the native dialog and stores the choice itself. The current values live in
// the page globals vicePath, exomizerPath, debuggerPath, workingFolder and qdWorkingFolder.

import { t, tf } from '../core/i18n/lookup.js';
import { updateEmulatorStatus } from '../export/dialogs.js';
import {
  debuggerPath, exomizerPath, modelState, qdWorkingFolder, vicePath, workingFolder,
} from '../model/blocks.js';
import { _qdStatus } from '../quendel/build.js';
import { _shellBridge } from './splash.js';
import { _shellEl } from './theme.js';
import { provideShellActions } from '../editor/shell-actions.js';

export var TOOL_PATH_SHOWN_WHOLE = 50;
export var WORKING_FOLDER_SHOWN_WHOLE = 60;
export var WORKING_FOLDER_TAIL = 56;

// Each tool's field, placeholder key, status element and status keys (VICE's status line is the
// emulator status of the run controls).
export var TOOL_PATH_FIELDS = {
  vice: { field: 'vice-path', placeholder: 'viceNotConfigured' },
  exomizer: { field: 'exomizer-path', placeholder: 'exomizerNotConfigured', status: 'exomizer-status',
    ready: 'exomizerStatusReady', pending: 'exomizerStatusPending' },
  debugger: { field: 'debugger-path', placeholder: 'debuggerNotConfiguredPlaceholder', status: 'debugger-status',
    ready: 'debuggerStatusReady', pending: 'debuggerStatusPending' },
};

/** The text a path field shows: the whole path up to 50 characters, else ".../" and its last two parts. */
export function shortenToolPath(path) {
  var text = path ? String(path) : '';
  if (text.length <= TOOL_PATH_SHOWN_WHOLE) return text;
  var parts = text.split(/[\\/]/);
  if (parts.length > 3) return '.../' + parts.slice(-2).join('/');
  return text;
}

/** A working folder as the displays show it: "/" separators, shortened to at most 60 characters. */
export function shortenWorkingFolder(folder) {
  var text = String(folder || '').replace(/\\/g, '/').replace(/\/{2,}/g, '/');
  if (text.length <= WORKING_FOLDER_SHOWN_WHOLE) return text;
  var parts = text.split('/').filter(function (p) { return p !== ''; });
  for (var k = Math.min(3, parts.length); k >= 1; k--) {
    var candidate = '.../' + parts.slice(-k).join('/');
    if (candidate.length <= WORKING_FOLDER_SHOWN_WHOLE) return candidate;
  }
  return '.../' + text.slice(-WORKING_FOLDER_TAIL);
}

export function _toolRedrawPath(kind, path) {
  var spec = TOOL_PATH_FIELDS[kind];
  var field = _shellEl(spec.field);
  if (field) {
    field.value = shortenToolPath(path);
    field.title = path;
    field.placeholder = t(spec.placeholder);
  }
  if (!spec.status) return;
  var status = _shellEl(spec.status);
  if (!status) return;
  var text = path ? tf(spec.ready, { path: path }) : t(spec.pending);
  status.textContent = text;
  status.title = text;
}

export function updateVicePathPreview(path) {
  modelState.vicePath = path ? String(path) : '';
  _toolRedrawPath('vice', vicePath);
}

// A run that found the emulator shows its path here.
provideShellActions({ showVicePath: updateVicePathPreview });

export function updateExomizerPathPreview(path) {
  modelState.exomizerPath = path ? String(path) : '';
  _toolRedrawPath('exomizer', exomizerPath);
}

export function updateDebuggerPathPreview(path) {
  modelState.debuggerPath = path ? String(path) : '';
  _toolRedrawPath('debugger', debuggerPath);
}

export function _toolRedrawFolderDisplay(id, folder) {
  var display = _shellEl(id);
  if (!display) return;
  var textEl = display.querySelector('.panel-heading-meta__text, .expert-working-folder__text') || display;
  textEl.textContent = folder
    ? t('workingFolderStatusLabel') + ': ' + shortenWorkingFolder(folder)
    : t('workingFolderStatusPending');
  if (folder) display.setAttribute('aria-label', folder);
  else display.removeAttribute('aria-label');
  display.removeAttribute('title');
}

export function updateWorkingFolderPreview(folder) {
  modelState.workingFolder = folder ? String(folder) : '';
  _toolRedrawFolderDisplay('working-folder-panel', workingFolder);
  _toolRedrawFolderDisplay('expert-working-folder', workingFolder);
}

export function updateQdWorkingFolderPreview(folder) {
  modelState.qdWorkingFolder = folder ? String(folder) : '';
  _toolRedrawFolderDisplay('qd-working-folder', qdWorkingFolder);
}

// ---- start-up requests -------------------------------------------------------------------

// Asks the host with `method`; `show` receives the answer object (empty on a failed call).
export function _toolAsk(method, show) {
  var api = _shellBridge();
  if (!api || typeof api[method] !== 'function') return Promise.resolve(false);
  return Promise.resolve()
    .then(function () { return api[method](); })
    .then(function (answer) { show(answer && typeof answer === 'object' ? answer : {}); return true; },
      function () { return false; });
}

export function loadViceConfig() {
  if (!_shellBridge()) {
    updateVicePathPreview('');
    updateEmulatorStatus();
    return Promise.resolve();
  }
  return _toolAsk('getViceConfig', function (answer) {
    updateVicePathPreview(answer.vicePath);
    updateEmulatorStatus();
  });
}

export function loadExomizerConfig() {
  if (!_shellBridge()) { updateExomizerPathPreview(''); return Promise.resolve(); }
  return _toolAsk('getExomizerConfig', function (answer) { updateExomizerPathPreview(answer.exomizerPath); });
}

export function loadDebuggerConfig() {
  if (!_shellBridge()) return Promise.resolve();
  return _toolAsk('getDebuggerConfig', function (answer) { updateDebuggerPathPreview(answer.debuggerPath); });
}

export function loadWorkingFolderConfig() {
  if (!_shellBridge()) {
    updateWorkingFolderPreview('');
    updateQdWorkingFolderPreview('');
    return Promise.resolve();
  }
  return _toolAsk('getWorkingFolder', function (answer) {
    updateWorkingFolderPreview(answer.workingFolder);
    updateQdWorkingFolderPreview(answer.qdWorkingFolder);
  });
}

// ---- choosers ----------------------------------------------------------------------------

// Runs a chooser command; `show` receives a non-cancelled answer. Answers whether it asked.
export function _toolChoose(method, show) {
  return _toolAsk(method, function (answer) {
    if (answer.canceled) return;
    show(answer);
  });
}

export function chooseViceExecutable() {
  if (!_shellBridge()) {
    var status = _shellEl('emulator-status');
    if (status) status.textContent = t('viceSelectionIsOnlyAvailableInTheElectro');
    return Promise.resolve();
  }
  return _toolChoose('chooseViceExecutable', function (answer) {
    updateVicePathPreview(answer.vicePath);
    updateEmulatorStatus();
  });
}

export function chooseExomizerExecutable() {
  if (!_shellBridge()) {
    var status = _shellEl('exomizer-status');
    if (status) status.textContent = t('exomizerSelectionIsOnlyAvailableInTheDes');
    return Promise.resolve();
  }
  return _toolChoose('chooseExomizerExecutable', function (answer) { updateExomizerPathPreview(answer.exomizerPath); });
}

export function chooseDebuggerExecutable() {
  if (!_shellBridge()) return Promise.resolve();
  return _toolChoose('chooseDebuggerExecutable', function (answer) { updateDebuggerPathPreview(answer.debuggerPath); });
}

/** Chooses the block and expert editors' working folder; false without the host. */
export function chooseWorkingFolder() {
  if (!_shellBridge()) return Promise.resolve(false);
  return _toolChoose('chooseWorkingFolder', function (answer) { updateWorkingFolderPreview(answer.workingFolder); });
}

/** Chooses the Quendel editor's working folder; false when the host cannot or the call failed. */
export function chooseQdWorkingFolder() {
  var api = _shellBridge();
  if (!api || typeof api.chooseQdWorkingFolder !== 'function') {
    _qdStatus(t('qdWorkingFolderRestartRequired'), true);
    return Promise.resolve(false);
  }
  return Promise.resolve()
    .then(function () { return api.chooseQdWorkingFolder(); })
    .then(function (answer) {
      if (answer && !answer.canceled) updateQdWorkingFolderPreview(answer.workingFolder);
      return true;
    }, function (error) {
      console.error('choose_qd_working_folder failed', error);
      var message = error && error.message !== undefined ? error.message : error;
      _qdStatus(t('qdWorkingFolderFailed') + (message ? ': ' + message : ''), true);
      return false;
    });
}
