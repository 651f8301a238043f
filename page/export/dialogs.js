// What every export and run path shows: the bottom toast, the status paragraph of the settings
// dialog, the compile-error dialog and the work-progress dialog; and what a run path reports when
// there is nothing to run or the run PRG could not be built.
// Elements are looked up when a function runs; a missing element makes that function do nothing.

import { electronAPI } from '../bridge.js';
import { exportFileNameOf } from '../documents/host-calls.js';
import {
  _exportEl, _exportIsOpen, exportCloseModal, exportOpenModal, reportFailure, setEmulatorStatus, showToast,
} from '../documents/notices.js';
import { t, tf } from '../core/i18n/lookup.js';
import { scrollAsmOutputToLine } from '../editor/listing.js';
import { expertEditor } from '../expert/editor.js';
import { _expertGotoSourceLine } from '../expert/folding.js';
import { expertMode, quendelMode } from '../documents/editor-modes.js';
import { modelState, vicePath, workProgressTimer, workProgressValue } from '../model/blocks.js';
import { _qdGotoLine } from '../quendel/panel.js';
import { qdEditor } from '../quendel/panel-state.js';

export var _lastCompileErrors = [];

export var EXPORT_TEMP_PREFIX = 'c64-brightloom-';
export var WORK_PROGRESS_CREEP_MS = 120;
export var WORK_PROGRESS_CREEP_STEP = 3;
export var WORK_PROGRESS_CREEP_MAX = 92;
export var WORK_PROGRESS_INDETERMINATE_CLASS = 'work-progress-bar--indeterminate';

/** The name under which the host writes a program into its temporary folder. */
export function exportTempPrgName() {
  return EXPORT_TEMP_PREFIX + Date.now() + '.prg';
}

/**
 * Outcome of a save command, in the status paragraph and as a toast: the success text with the
 * written file's whole path, or the error.
 */
export function reportSaveAnswer(answer, successKey, failedKey) {
  if (!answer || answer.canceled) return;
  if (!answer.ok) { reportFailure(answer.error || t(failedKey)); return; }
  setEmulatorStatus(t(successKey) + ': ' + exportFileNameOf(answer.filePath));
  showToast(t(successKey) + ': ' + String(answer.filePath), false);
}

// ---- toast and status --------------------------------------------------------------------

export function showViceToast(text, isError) {
  showToast(isError === true ? String(text) : t('viceRunning') + ' — ' + String(text), isError);
}

export function updateEmulatorStatus() {
  var el = _exportEl('emulator-status');
  if (!el) return;
  if (typeof electronAPI === 'undefined' || !electronAPI) {
    el.textContent = t('viceLaunchingIsAvailableOnlyInsideTheEle');
    return;
  }
  var text = vicePath ? tf('viceReady', { path: vicePath }) : t('chooseTheViceExecutableFirstThenUseRunIn');
  el.textContent = text;
  el.title = text;
}

// ---- compile-error dialog ----------------------------------------------------------------

export function _compileErrorText(entry) {
  if (entry !== null && typeof entry === 'object') {
    if (entry.text !== undefined && entry.text !== null) return String(entry.text);
    if (entry.message !== undefined && entry.message !== null) return String(entry.message);
  }
  return String(entry);
}

export function _compileErrorLines(entry, text) {
  var obj = entry !== null && typeof entry === 'object' ? entry : {};
  var asmLine = typeof obj.asmLine === 'number' ? obj.asmLine : null;
  if (asmLine === null) {
    var m = /^\[L(\d+)\]/.exec(text);
    if (m) asmLine = parseInt(m[1], 10);
  }
  var sourceLine = typeof obj.sourceLine === 'number' ? obj.sourceLine : null;
  return { asmLine: asmLine, sourceLine: sourceLine };
}

export function _compileErrorNavigate(lines) {
  var src = lines.sourceLine;
  if (typeof src === 'number' && typeof expertMode !== 'undefined' && expertMode &&
      typeof expertEditor !== 'undefined' && expertEditor) {
    _expertGotoSourceLine(src, { focus: false });
  } else if (typeof src === 'number' && typeof quendelMode !== 'undefined' && quendelMode &&
      typeof qdEditor !== 'undefined' && qdEditor) {
    _qdGotoLine(src);
  } else if (typeof lines.asmLine === 'number') {
    scrollAsmOutputToLine(lines.asmLine);
  }
}

export function showCompileErrorDialog(errors) {
  var dialog = _exportEl('compile-error-dialog');
  var list = _exportEl('compile-error-list');
  if (!dialog || !list) return;
  var title = _exportEl('compile-error-title');
  if (title) title.textContent = t('compileErrorTitle');
  _lastCompileErrors = Array.isArray(errors) ? errors : [];
  list.textContent = '';
  var doc = list.ownerDocument;
  _lastCompileErrors.forEach(function (entry, index) {
    var text = _compileErrorText(entry);
    var lines = _compileErrorLines(entry, text);
    var item = doc.createElement('li');
    var cut = text.indexOf(' — ');
    if (cut >= 0) item.appendChild(doc.createTextNode(text.slice(0, cut) + ' '));
    var message = doc.createElement('span');
    message.className = 'compile-error-message';
    message.textContent = cut >= 0 ? '— ' + text.slice(cut + 3) : text;
    item.appendChild(message);
    var navigable = isFinite(lines.asmLine === null ? NaN : lines.asmLine) ||
      isFinite(lines.sourceLine === null ? NaN : lines.sourceLine);
    item.dataset.index = String(index);
    item.dataset.asmLine = lines.asmLine === null ? '' : String(lines.asmLine);
    item.dataset.sourceLine = lines.sourceLine === null ? '' : String(lines.sourceLine);
    item.dataset.navigable = navigable ? 'true' : 'false';
    item.tabIndex = navigable ? 0 : -1;
    if (navigable) item.style.cursor = 'pointer';
    var activate = function () {
      Array.prototype.forEach.call(list.children, function (other) { other.classList.remove('selected'); });
      item.classList.add('selected');
      if (navigable) _compileErrorNavigate(lines);
    };
    item.addEventListener('click', activate);
    item.addEventListener('keydown', function (e) {
      if (e.key === 'Enter' || e.key === ' ') { e.preventDefault(); activate(); }
    });
    list.appendChild(item);
  });
  exportOpenModal(dialog);
}

/** Wires the copy and OK buttons and refuses Escape; once at start-up. */
export function setupCompileErrorDialog() {
  var dialog = _exportEl('compile-error-dialog');
  if (!dialog) return;
  var copy = _exportEl('compile-error-copy');
  var close = _exportEl('compile-error-close');
  if (copy) copy.addEventListener('click', function () {
    var text = _lastCompileErrors.map(_compileErrorText).join('\n');
    if (!text) return;
    try {
      var clip = typeof navigator !== 'undefined' && navigator.clipboard;
      if (clip && typeof clip.writeText === 'function') clip.writeText(text).catch(function () {});
    } catch (e) { /* the clipboard is optional */ }
  });
  if (close) close.addEventListener('click', function () { exportCloseModal(dialog); });
  dialog.addEventListener('cancel', function (e) { e.preventDefault(); });
}

// ---- work-progress dialog ----------------------------------------------------------------

export function _workProgressStop() {
  if (workProgressTimer !== null) clearInterval(workProgressTimer);
  modelState.workProgressTimer = null;
}

export function _workProgressShow(value) {
  var bar = _exportEl('work-progress-bar');
  if (!bar) return;
  bar.classList.remove(WORK_PROGRESS_INDETERMINATE_CLASS);
  bar.style.width = value + '%';
}

/** Switches an open bar to the animated form without a value. */
export function setWorkProgressIndeterminate(messageKey) {
  var subtitle = _exportEl('work-progress-subtitle');
  if (subtitle && messageKey) subtitle.textContent = t(messageKey);
  _workProgressStop();
  modelState.workProgressValue = 0;
  var bar = _exportEl('work-progress-bar');
  if (!bar) return;
  bar.style.width = '';
  bar.classList.add(WORK_PROGRESS_INDETERMINATE_CLASS);
}

export function isWorkProgressOpen() {
  return _exportIsOpen(_exportEl('work-progress-dialog'));
}

export function showWorkProgress(messageKey, options) {
  var dialog = _exportEl('work-progress-dialog');
  if (!dialog) return Promise.resolve();
  _workProgressStop();
  var title = _exportEl('work-progress-title');
  if (title) title.textContent = t('workProgressTitle');
  var indeterminate = !!(options && options.indeterminate);
  if (indeterminate) setWorkProgressIndeterminate(messageKey);
  else {
    var subtitle = _exportEl('work-progress-subtitle');
    if (subtitle) subtitle.textContent = t(messageKey);
    modelState.workProgressValue = 10;
    _workProgressShow(workProgressValue);
  }
  exportOpenModal(dialog);
  if (indeterminate) return Promise.resolve();
  return _exportNextFrame().then(function () {
    _workProgressStop();
    modelState.workProgressTimer = setInterval(function () {
      modelState.workProgressValue = Math.min(WORK_PROGRESS_CREEP_MAX, workProgressValue + WORK_PROGRESS_CREEP_STEP);
      _workProgressShow(workProgressValue);
    }, WORK_PROGRESS_CREEP_MS);
  });
}

export function _exportNextFrame() {
  return new Promise(function (resolve) {
    if (typeof requestAnimationFrame === 'function') requestAnimationFrame(function () { resolve(); });
    else setTimeout(resolve, 0);
  });
}

export function setWorkProgress(value) {
  var v = Number(value);
  modelState.workProgressValue = Math.max(0, Math.min(100, isFinite(v) ? v : 0));
  _workProgressShow(workProgressValue);
}

export function hideWorkProgress() {
  _workProgressStop();
  var bar = _exportEl('work-progress-bar');
  if (bar) {
    bar.classList.remove(WORK_PROGRESS_INDETERMINATE_CLASS);
    bar.style.width = '';
  }
  exportCloseModal(_exportEl('work-progress-dialog'));
}

export function completeWorkProgress(successMessageKey, delayMs) {
  _workProgressStop();
  var title = _exportEl('work-progress-title');
  if (title) title.textContent = t('workProgressDoneTitle');
  var subtitle = _exportEl('work-progress-subtitle');
  if (subtitle) subtitle.textContent = t(successMessageKey);
  modelState.workProgressValue = 100;
  _workProgressShow(100);
  var wait = typeof delayMs === 'number' ? delayMs : 1200;
  return new Promise(function (resolve) {
    setTimeout(function () {
      exportCloseModal(_exportEl('work-progress-dialog'));
      resolve();
    }, wait);
  });
}

// ---- a run PRG that could not be built -----------------------------------------------------

/** A failed run-PRG result: the compile-error dialog for an error list, else the status text. */
export function reportRunPrgFailure(result) {
  if (result && Array.isArray(result.errors) && result.errors.length) showCompileErrorDialog(result.errors);
  else setEmulatorStatus(result && result.error ? result.error : '');
}

/** A failed run-PRG result shown the way the save paths show it. */
export function reportBuildFailureForSave(result) {
  if (result && Array.isArray(result.errors) && result.errors.length) showCompileErrorDialog(result.errors);
  else if (result && result.error) showViceToast(result.error, true);
  else setEmulatorStatus('');
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const exportDialogsState = {
  get _lastCompileErrors() { return _lastCompileErrors; }, set _lastCompileErrors(value) { _lastCompileErrors = value; },
};
