// The run modes and the Run button: the mode menu and the runs of the current editor mode's PRG in
// VICE and on a C64 Ultimate.

import { t } from '../core/i18n/lookup.js';
import { openD64ExportDialog } from './d64-dialog.js';
import {
  completeWorkProgress, exportTempPrgName, hideWorkProgress, reportRunPrgFailure, setWorkProgress,
  showViceToast, showWorkProgress,
} from './dialogs.js';
import { _exportEl, exportCloseModal, exportOpenModal } from '../documents/notices.js';
import { exportBridgeHas, exportCall, exportStorage } from '../documents/host-calls.js';
import { buildRunPrgForCurrentMode } from './run-prg.js';
import { _buildDebuggerSidecarPayload } from './sidecars.js';
import { ultimateReadHost, ultimateReadPassword } from './ultimate.js';
import { vicePath } from '../model/blocks.js';
import { quendelMode } from '../documents/editor-modes.js';
import { nothingToRunText } from '../expert/sync.js';
import { syncMainToolbarTooltips } from '../editor/tooltips.js';
import { showFoundVicePath } from '../editor/shell-actions.js';
import { provideViews, views } from '../documents/views.js';

export var RUN_MODE_STORAGE_KEY = 'runMode';

// mode -> [menu item id, label key]
export var RUN_MODES = {
  prg: ['run-prg-mode', 'runInEmulator'],
  d64: ['run-d64-mode', 'runViaD64'],
  ultimate: ['run-ultimate-mode', 'runOnUltimate'],
  'ultimate-d64': ['run-ultimate-d64-mode', 'runD64OnHardware'],
};

export var runMode = 'prg';
export var _runModeMenuClosing = false;



export function _runIsMode(mode) {
  return typeof mode === 'string' && Object.prototype.hasOwnProperty.call(RUN_MODES, mode);
}

export function getRunModeLabel(mode) {
  return t(_runIsMode(mode) ? RUN_MODES[mode][1] : 'runInEmulator');
}

export function setRunMode(mode) {
  runMode = mode;
  var storage = exportStorage();
  if (storage) { try { storage.setItem(RUN_MODE_STORAGE_KEY, mode); } catch (e) { /* storage is optional */ } }
  Object.keys(RUN_MODES).forEach(function (m) {
    var item = _exportEl(RUN_MODES[m][0]);
    if (item) item.classList.toggle('active', m === mode);
  });
  var button = _exportEl('run-emulator');
  if (button) {
    var label = button.querySelector('.run-label');
    if (label) label.textContent = getRunModeLabel(mode);
    button.setAttribute('aria-label', getRunModeLabel(mode));
  }
  syncMainToolbarTooltips();
}

export function _runModeMenuAfterAnimation(menu, className, then) {
  var done = false;
  var finish = function () {
    if (done) return;
    done = true;
    menu.classList.remove(className);
    if (then) then();
  };
  menu.addEventListener('animationend', finish, { once: true });
  // Without a running animation (none defined, reduced motion) the end event never comes.
  var view = menu.ownerDocument && menu.ownerDocument.defaultView;
  var style = view && view.getComputedStyle ? view.getComputedStyle(menu) : null;
  var name = style ? style.animationName : '';
  if (!name || name === 'none') finish();
}

export function _openRunModeMenu(arrow, menu) {
  menu.hidden = false;
  menu.classList.add('menu-opening');
  _runModeMenuAfterAnimation(menu, 'menu-opening');
  arrow.setAttribute('aria-expanded', 'true');
}

export function _closeRunModeMenu(arrow, menu) {
  if (menu.hidden || _runModeMenuClosing) return;
  _runModeMenuClosing = true;
  menu.classList.remove('menu-opening');
  menu.classList.add('menu-closing');
  arrow.setAttribute('aria-expanded', 'false');
  _runModeMenuAfterAnimation(menu, 'menu-closing', function () {
    menu.hidden = true;
    _runModeMenuClosing = false;
  });
}

export function setupRunModeDropdown() {
  var arrow = _exportEl('run-mode-arrow');
  var menu = _exportEl('run-mode-menu');
  if (!arrow || !menu) return;
  arrow.addEventListener('click', function (e) {
    e.stopPropagation();
    if (menu.hidden) _openRunModeMenu(arrow, menu);
    else _closeRunModeMenu(arrow, menu);
  });
  menu.ownerDocument.addEventListener('click', function () { _closeRunModeMenu(arrow, menu); });
  menu.ownerDocument.addEventListener('keydown', function (e) {
    if (e.key !== 'Escape' || menu.hidden) return;
    e.preventDefault();
    _closeRunModeMenu(arrow, menu);
    arrow.focus();
  });
  Array.prototype.forEach.call(menu.querySelectorAll('[data-mode]'), function (item) {
    item.addEventListener('click', function () {
      setRunMode(item.getAttribute('data-mode'));
      _closeRunModeMenu(arrow, menu);
    });
  });
  var storage = exportStorage();
  var stored = null;
  try { stored = storage ? storage.getItem(RUN_MODE_STORAGE_KEY) : null; } catch (e) { stored = null; }
  if (_runIsMode(stored)) setRunMode(stored);
}

/** The Run button: the Quendel run in Quendel mode, else the current mode's run path. */
export function runCurrentMode() {
  if (typeof quendelMode !== 'undefined' && quendelMode) return views._qdRun(runMode);
  if (runMode === 'd64') return runViaD64();
  if (runMode === 'ultimate') return runOnUltimate();
  if (runMode === 'ultimate-d64') return runUltimateD64();
  return runInEmulator();
}

// ---- run paths ---------------------------------------------------------------------------

/** Mode "prg": the run PRG in VICE. */
export async function runInEmulator() {
  var nothing = nothingToRunText();
  if (nothing) { showViceToast(nothing, true); return; }
  if (!vicePath) { showViceToast(t('viceIsNotConfiguredSelectItInTheMenuFirs'), true); return; }
  if (!exportBridgeHas('launchVice')) { showViceToast(t('viceLaunchIsNotAvailable'), true); return; }
  await showWorkProgress('workProgressRun');
  setWorkProgress(20);
  var prg = await buildRunPrgForCurrentMode();
  if (!prg || !prg.ok) { reportRunPrgFailure(prg); hideWorkProgress(); return; }
  setWorkProgress(72);
  var answer = await exportCall('launchVice', {
    bytes: Array.from(prg.bytes),
    fileName: exportTempPrgName(),
    sidecars: _buildDebuggerSidecarPayload(prg),
  });
  if (!answer || !answer.ok) {
    hideWorkProgress();
    if (!(answer && answer.rejected)) showViceToast((answer && answer.error) || t('launchingViceFailed'), true);
    return;
  }
  setWorkProgress(100);
  var found = answer.vicePath || vicePath;
  showFoundVicePath(found);
  var filePath = String(answer.filePath || '');
  var shown = filePath.replace(/\\/g, '/').split('/').pop() || filePath;
  showViceToast(shown);
  await completeWorkProgress('workProgressSuccessRun');
}

/** Mode "d64": the D64 dialog in its VICE run state. */
export async function runViaD64() {
  var nothing = nothingToRunText();
  if (nothing) { showViceToast(nothing, true); return; }
  if (!vicePath) { showViceToast(t('viceIsNotConfiguredSelectItInTheMenuFirs'), true); return; }
  if (!exportBridgeHas('runD64')) { showViceToast(t('d64RunIsNotAvailable'), true); return; }
  var prg = await buildRunPrgForCurrentMode();
  if (!prg || !prg.ok) { reportRunPrgFailure(prg); return; }
  await openD64ExportDialog(prg.bytes, null, true);
}

/** Mode "ultimate": the run PRG sent to the device. */
export async function runOnUltimate() {
  var nothing = nothingToRunText();
  if (nothing) { showViceToast(nothing, true); return; }
  var host = ultimateReadHost();
  if (!host) { showViceToast(t('ultimateNotConfigured'), true); return; }
  var prg = await buildRunPrgForCurrentMode();
  if (!prg || !prg.ok) { reportRunPrgFailure(prg); return; }
  var password = ultimateReadPassword();
  await showWorkProgress('workProgressRunUltimate');
  var answer = await exportCall('runOnUltimate', host, password, Array.from(prg.bytes));
  if (answer && answer.ok) { await completeWorkProgress('workProgressSuccessUltimate'); return; }
  hideWorkProgress();
  showViceToast((answer && answer.error) || t('ultimateRunFailed'), true);
}

/** Mode "ultimate-d64": the D64 dialog in its device state. */
export async function runUltimateD64() {
  var nothing = nothingToRunText();
  if (nothing) { showViceToast(nothing, true); return; }
  if (!ultimateReadHost()) { showViceToast(t('ultimateNotConfigured'), true); return; }
  var prg = await buildRunPrgForCurrentMode();
  if (!prg || !prg.ok) { reportRunPrgFailure(prg); return; }
  await openD64ExportDialog(prg.bytes, null, 'ultimate');
}

/** The Settings menu entry opens the settings dialog; its Close button closes it. */
export function setupHardwareSettingsDialog() {
  var dialog = _exportEl('hardware-settings-dialog');
  if (!dialog) return;
  var open = _exportEl('hardware-settings-btn');
  var close = _exportEl('hardware-settings-close');
  if (open) open.addEventListener('click', function () { exportOpenModal(dialog); });
  if (close) close.addEventListener('click', function () { exportCloseModal(dialog); });
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const exportRunState = {
  get _runModeMenuClosing() { return _runModeMenuClosing; }, set _runModeMenuClosing(value) { _runModeMenuClosing = value; },
  get runMode() { return runMode; }, set runMode(value) { runMode = value; },
};

// What the documents layer calls in this file without importing it.
provideViews({
  runMode: function () { return runMode; },
  chooseRunMode: function (mode) { if (_runIsMode(mode)) setRunMode(mode); },
});
