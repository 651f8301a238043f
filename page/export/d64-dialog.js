// The D64 dialog: disk and program names and extra files for a disk image that is saved, run in
// VICE or sent to a C64 Ultimate; its state, which documents store, and the last used settings.

import { countText, t, tf } from '../core/i18n/lookup.js';
import { _getActiveTab } from '../documents/tab-list.js';
import {
  _exportNextFrame, completeWorkProgress, hideWorkProgress, reportBuildFailureForSave, showWorkProgress,
} from './dialogs.js';
import { _exportEl, exportCloseModal, exportOpenModal, setEmulatorStatus, showToast } from '../documents/notices.js';
import { exportBridgeHas, exportCall, exportFileNameOf, exportStorage } from '../documents/host-calls.js';
import { _runQuendelStartupTab, buildRunPrgForCurrentMode } from './run-prg.js';
import { exportSidecarsFor } from './sidecars.js';
import { ultimateReadHost, ultimateReadPassword } from './ultimate.js';
import { _qdApplyD64LoadAddresses } from '../quendel/build.js';
import { qdEditor } from '../quendel/panel-state.js';
import { quendelMode } from '../documents/editor-modes.js';
import { drawnIcon } from '../documents/icons.js';
import { provideViews } from '../documents/views.js';

export var D64_LAST_SETTINGS_KEY = 'd64LastSettings';
export var D64_NAME_MAX = 16;

export var d64ExportState = {
  prgBytes: null,
  sidecars: null,
  extras: [],
  runMode: false,
  diskName: '',
  progName: '',
  _pendingExtras: null,
  _pendingExtrasBaseDir: '',
};



/** The disk and program name a document suggests: its file or tab name without extension, else "DISK". */
export function defaultDiskName() {
  var tab = _getActiveTab();
  var source = tab ? String(tab.filePath || '').split(/[\\/]/).pop() || (/^Untitled/.test(tab.name || '') ? '' : String(tab.name || '')) : '';
  var name = source.replace(/\.[^.]*$/, '').replace(/[^A-Za-z0-9]/g, '').toUpperCase().slice(0, D64_NAME_MAX);
  return name || 'DISK';
}

/** A typed disk-file name: upper case, printable ASCII without " , / \ : * ? < > |, 16 at most. */
export function cleanD64FileName(text) {
  return String(text || '').toUpperCase().replace(/[^\x20-\x7E]/g, '').replace(/[",/\\:*?<>|]/g, '').slice(0, D64_NAME_MAX);
}

/** A typed address: one leading "$" dropped, hexadecimal digits only, 4 at most. */
export function cleanD64Address(text) {
  return String(text || '').replace(/^\$/, '').replace(/[^0-9A-Fa-f]/g, '').slice(0, 4);
}

export function _d64Description(extra) {
  return {
    name: extra.name,
    sourcePath: extra.sourcePath || '',
    loadAddress: extra.loadAddress || '',
    decompressAddress: extra.decompressAddress || '',
    crunch: !!extra.crunch,
  };
}

/** The saved descriptions of the extra files (without bytes), for documents. */
export function d64ExtrasDescriptions() {
  if (d64ExportState.extras.length) return d64ExportState.extras.map(_d64Description);
  return (d64ExportState._pendingExtras || []).map(_d64Description);
}

export function d64SaveSettings(diskName, progName) {
  d64ExportState.diskName = diskName;
  d64ExportState.progName = progName;
  var storage = exportStorage();
  try {
    if (storage) {
      storage.setItem(D64_LAST_SETTINGS_KEY, JSON.stringify({
        diskName: diskName, progName: progName, extras: d64ExportState.extras.map(_d64Description),
      }));
    }
  } catch (e) { /* a full or missing storage only loses the remembered settings */ }
}

export function _d64IsAbsolute(path) {
  return /^[A-Za-z]:[\\/]/.test(path) || path.charAt(0) === '/';
}

export async function d64LoadSavedExtras(descriptions, baseDir) {
  if (!exportBridgeHas('readBinFile') || !Array.isArray(descriptions)) return [];
  var out = [];
  for (var i = 0; i < descriptions.length; i++) {
    var d = descriptions[i];
    if (!d || !d.sourcePath) continue;
    var path = String(d.sourcePath);
    if (!_d64IsAbsolute(path) && baseDir) path = String(baseDir) + '/' + path;
    var answer = await exportCall('readBinFile', path);
    if (!answer || !answer.ok || !Array.isArray(answer.bytes)) continue;
    out.push({
      name: d.name === undefined || d.name === null ? '' : String(d.name),
      sourcePath: path,
      bytes: answer.bytes,
      loadAddress: d.loadAddress ? String(d.loadAddress) : '',
      decompressAddress: d.decompressAddress ? String(d.decompressAddress) : '',
      crunch: !!d.crunch,
    });
  }
  return out;
}

export function _d64ReadLastSettings() {
  var storage = exportStorage();
  try {
    var value = storage ? JSON.parse(storage.getItem(D64_LAST_SETTINGS_KEY)) : null;
    return value && typeof value === 'object' && !Array.isArray(value) ? value : null;
  } catch (e) {
    return null;
  }
}

export function _d64ConfirmKey(mode) {
  return mode === 'ultimate' ? 'runOnUltimate' : mode === true ? 'runViaD64Confirm' : 'd64ExportConfirm';
}

export function _d64ShowError(text) {
  var box = _exportEl('d64-export-error');
  if (!box) return;
  box.textContent = text || '';
  box.hidden = !text;
}

export function _d64SetBusy(busy) {
  var confirm = _exportEl('d64-export-confirm');
  var cancel = _exportEl('d64-export-cancel');
  if (confirm) {
    confirm.disabled = busy;
    if (!busy) confirm.textContent = t(_d64ConfirmKey(d64ExportState.runMode));
  }
  if (cancel) cancel.disabled = busy;
}

export async function openD64ExportDialog(prgBytes, sidecars, runModeOverride) {
  var state = d64ExportState;
  state.prgBytes = prgBytes;
  state.sidecars = sidecars === undefined ? null : sidecars;
  state.runMode = runModeOverride === undefined ? false : runModeOverride;
  var diskName = state.diskName || defaultDiskName();
  var progName = state.progName || defaultDiskName();
  if (!state.extras.length) {
    if (state._pendingExtras && state._pendingExtras.length) {
      var pending = state._pendingExtras;
      var base = state._pendingExtrasBaseDir;
      state._pendingExtras = null;
      state._pendingExtrasBaseDir = '';
      state.extras = await d64LoadSavedExtras(pending, base);
    } else {
      var last = _d64ReadLastSettings();
      if (last) {
        if (!state.diskName && last.diskName) diskName = String(last.diskName);
        if (!state.progName && last.progName) progName = String(last.progName);
        if (Array.isArray(last.extras) && last.extras.length) state.extras = await d64LoadSavedExtras(last.extras);
      }
    }
  }
  var dialog = _exportEl('d64-export-dialog');
  if (!dialog) return;
  var diskField = _exportEl('d64-export-diskname');
  var progField = _exportEl('d64-export-progname');
  if (diskField) diskField.value = diskName;
  if (progField) progField.value = progName;
  _d64ShowError('');
  var confirm = _exportEl('d64-export-confirm');
  if (confirm) confirm.textContent = t(_d64ConfirmKey(state.runMode));
  var title = _exportEl('d64-export-title');
  if (title) title.textContent = t(state.runMode ? 'runD64Title' : 'd64ExportTitle');
  renderD64ExtraFiles();
  exportOpenModal(dialog);
}

export function _d64Input(doc, value, maxLength, placeholderKey, tooltipKey) {
  var input = doc.createElement('input');
  input.type = 'text';
  input.maxLength = maxLength;
  input.value = value || '';
  if (placeholderKey) input.placeholder = t(placeholderKey);
  if (tooltipKey) input.title = t(tooltipKey);
  return input;
}

export function _d64CleanOnInput(input, clean, store) {
  input.addEventListener('input', function () {
    var cleaned = clean(input.value);
    if (cleaned !== input.value) input.value = cleaned;
    store(cleaned);
  });
}

export function renderD64ExtraFiles() {
  var list = _exportEl('d64-export-extras-list');
  if (!list) return;
  var doc = list.ownerDocument;
  list.textContent = '';
  d64ExportState.extras.forEach(function (extra, index) {
    var row = doc.createElement('div');
    row.className = 'd64-extra-row';
    var name = _d64Input(doc, extra.name, D64_NAME_MAX, 'd64ExtraNamePlaceholder');
    name.className = 'd64-extra-name';
    _d64CleanOnInput(name, cleanD64FileName, function (v) { d64ExportState.extras[index].name = v; });
    var addr = _d64Input(doc, extra.loadAddress, 5, 'd64ExtraAddrPlaceholder', 'd64ExtraAddrTooltip');
    addr.className = 'd64-extra-addr';
    _d64CleanOnInput(addr, cleanD64Address, function (v) { d64ExportState.extras[index].loadAddress = v; });
    var decomp = _d64Input(doc, extra.decompressAddress, 5, 'd64ExtraDecompPlaceholder', 'd64ExtraDecompTooltip');
    decomp.className = 'd64-extra-decomp';
    _d64CleanOnInput(decomp, cleanD64Address, function (v) { d64ExportState.extras[index].decompressAddress = v; });
    var crunchLabel = doc.createElement('label');
    crunchLabel.title = t('d64ExtraCrunchTooltip');
    var crunch = doc.createElement('input');
    crunch.type = 'checkbox';
    crunch.className = 'd64-extra-crunch';
    crunch.checked = !!extra.crunch;
    crunch.addEventListener('change', function () { d64ExportState.extras[index].crunch = crunch.checked; });
    crunchLabel.appendChild(crunch);
    crunchLabel.appendChild(doc.createTextNode('Exomizer'));
    var remove = doc.createElement('button');
    remove.type = 'button';
    remove.className = 'd64-extra-remove';
    remove.title = t('d64ExtraRemove');
    remove.setAttribute('aria-label', t('d64ExtraRemove'));
    remove.appendChild(drawnIcon('trash'));
    remove.addEventListener('click', function () {
      d64ExportState.extras.splice(index, 1);
      renderD64ExtraFiles();
    });
    var source = doc.createElement('input');
    source.type = 'text';
    source.readOnly = true;
    source.tabIndex = -1;
    source.className = 'd64-extra-source';
    source.value = extra.sourcePath || '';
    [name, addr, decomp, crunchLabel, remove, source].forEach(function (el) { row.appendChild(el); });
    list.appendChild(row);
  });
}

export async function pickD64ExtraFile() {
  if (!exportBridgeHas('chooseIncBinFile')) return;
  var answer = await exportCall('chooseIncBinFile');
  if (!answer || answer.canceled || !Array.isArray(answer.bytes)) return;
  var base = String(answer.fileName || exportFileNameOf(answer.filePath || ''));
  var dot = base.lastIndexOf('.');
  if (dot > 0) base = base.slice(0, dot);
  d64ExportState.extras.push({
    name: cleanD64FileName(base) || 'DATA',
    sourcePath: answer.filePath || answer.fileName || '',
    bytes: answer.bytes,
    loadAddress: '',
    decompressAddress: '',
    crunch: false,
  });
  renderD64ExtraFiles();
}

/** The disk's file list after checking the extra files; {error} for the first bad one. */
export function _d64FileList(progName) {
  var files = [{ name: progName, bytes: Array.from(d64ExportState.prgBytes), loadAddress: null }];
  for (var i = 0; i < d64ExportState.extras.length; i++) {
    var extra = d64ExportState.extras[i];
    var name = String(extra.name || '');
    if (!name.trim()) return { error: t('d64ErrorEmptyName') };
    var addrText = String(extra.loadAddress || '').trim();
    var load = null;
    if (addrText) {
      var m = /^[0-9A-Fa-f]+/.exec(addrText);
      load = m ? parseInt(m[0], 16) : NaN;
      if (!(load >= 0 && load <= 0xFFFF)) return { error: tf('d64ErrorBadAddr', { name: name }) };
    }
    if (extra.crunch && load === null) return { error: tf('d64ErrorCrunchNeedsAddr', { name: name }) };
    files.push({
      name: name.toLowerCase(),
      bytes: Array.from(extra.bytes || []),
      loadAddress: load,
      _crunch: !!extra.crunch,
      _decompress: String(extra.decompressAddress || '').trim(),
    });
  }
  return { files: files };
}

export function _d64Hex4(value) {
  return ('0000' + value.toString(16).toUpperCase()).slice(-4);
}

/** Crunches one file in place; answers an error text or null. */
export async function _d64CrunchFile(file) {
  var answer;
  if (file.loadAddress === 0x0801) {
    answer = await exportCall('buildExomizerPrg', { bytes: [0x01, 0x08].concat(file.bytes), fileName: file.name + '.prg' });
  } else {
    var decomp = file._decompress.replace(/^\$/, '').toUpperCase();
    answer = await exportCall('buildExomizerRaw', {
      bytes: file.bytes,
      fileName: file.name + '.bin',
      targetAddress: _d64Hex4(file.loadAddress),
      decompressAddress: decomp ? ('0000' + decomp).slice(-Math.max(4, decomp.length)) : null,
    });
  }
  if (!answer || !answer.ok) return file.name + ': ' + ((answer && answer.error) || t('exomizerLaunchFailed'));
  file.bytes = Array.from(answer.bytes || []);
  file.loadAddress = null;
  return null;
}

export function _d64PayloadFiles(files) {
  return files.map(function (f) { return { name: f.name, bytes: f.bytes, loadAddress: f.loadAddress }; });
}

export function _d64Send(mode, diskName, files) {
  if (mode === 'ultimate') {
    return exportCall('runD64OnUltimate', {
      host: ultimateReadHost(), password: ultimateReadPassword(), diskName: diskName, files: files,
    });
  }
  var payload = { diskName: diskName, files: files, sidecars: d64ExportState.sidecars };
  return exportCall(mode === true ? 'runD64' : 'saveD64', payload);
}

export async function confirmD64Export() {
  var dialog = _exportEl('d64-export-dialog');
  var state = d64ExportState;
  if (!dialog || !state.prgBytes) return;
  var mode = state.runMode;
  var diskField = _exportEl('d64-export-diskname');
  var progField = _exportEl('d64-export-progname');
  var diskTyped = String(diskField ? diskField.value : '').trim() || 'DISK';
  var progTyped = String(progField ? progField.value : '').trim() || 'PROGRAM';
  var checked = _d64FileList(progTyped.toLowerCase());
  if (checked.error) { _d64ShowError(checked.error); return; }
  var files = checked.files;
  _d64ShowError('');
  _d64SetBusy(true);
  var toCrunch = files.filter(function (f) { return f._crunch; });
  var crunchProgress = toCrunch.length > 0;
  if (crunchProgress) {
    await showWorkProgress('workProgressExomizerCompress', { indeterminate: true });
    await _exportNextFrame();
    await _exportNextFrame();
  }
  for (var i = 0; i < toCrunch.length; i++) {
    var failure = await _d64CrunchFile(toCrunch[i]);
    if (failure) {
      if (crunchProgress) hideWorkProgress();
      _d64SetBusy(false);
      _d64ShowError(failure);
      return;
    }
  }
  if (mode) await showWorkProgress(mode === 'ultimate' ? 'workProgressRunD64Ultimate' : 'workProgressRunD64');
  else if (crunchProgress) hideWorkProgress();
  if (mode === 'ultimate' && !ultimateReadHost()) {
    hideWorkProgress();
    _d64SetBusy(false);
    _d64ShowError(t('ultimateNotConfigured'));
    return;
  }
  var answer = await _d64Send(mode, diskTyped.toLowerCase(), _d64PayloadFiles(files));
  _d64SetBusy(false);
  if (answer && answer.canceled) { if (mode) hideWorkProgress(); return; }
  if (!answer || !answer.ok) {
    if (mode) hideWorkProgress();
    var message = (answer && answer.error) || t('saveD64Failed');
    if (mode !== 'ultimate' && /c1541|vice/i.test(message)) message = t('saveD64NeedVice');
    _d64ShowError(message);
    return;
  }
  d64SaveSettings(diskTyped, progTyped);
  exportCloseModal(dialog);
  state.sidecars = null;
  if (mode) {
    await completeWorkProgress(mode === 'ultimate' ? 'workProgressSuccessD64Ultimate' : 'workProgressSuccessRunD64');
    return;
  }
  var count = typeof answer.fileCount === 'number' ? answer.fileCount : files.length;
  var counted = ' (' + countText(count, 'd64FileLabel', 'd64FilesLabel') + ')';
  setEmulatorStatus(t('saveD64Success') + ': ' + exportFileNameOf(answer.filePath) + counted);
  showToast(t('saveD64Success') + ': ' + String(answer.filePath) + counted, false);
}

/** The Build menu's "Build D64". */
export async function saveD64ToFile() {
  if (!exportBridgeHas('saveD64')) { setEmulatorStatus(t('saveD64Failed')); return; }
  var result = await buildRunPrgForCurrentMode();
  if (!result || !result.ok) { reportBuildFailureForSave(result); return; }
  if (typeof quendelMode !== 'undefined' && quendelMode) {
    var tab = _runQuendelStartupTab();
    _qdApplyD64LoadAddresses(tab ? String(tab.qdText || '') : (typeof qdEditor !== 'undefined' && qdEditor ? String(qdEditor.value || '') : ''));
  }
  await openD64ExportDialog(result.bytes, exportSidecarsFor(result), false);
}

export function _d64OnClose() {
  d64ExportState.prgBytes = null;
  d64ExportState.runMode = false;
  var confirm = _exportEl('d64-export-confirm');
  if (confirm) confirm.textContent = t('d64ExportConfirm');
  var title = _exportEl('d64-export-title');
  if (title) title.textContent = t('d64ExportTitle');
}

export function setupD64ExportDialog() {
  var dialog = _exportEl('d64-export-dialog');
  if (!dialog) return;
  var add = _exportEl('d64-export-add-file');
  var confirm = _exportEl('d64-export-confirm');
  var cancel = _exportEl('d64-export-cancel');
  if (add) add.addEventListener('click', function () { pickD64ExtraFile(); });
  if (confirm) confirm.addEventListener('click', function () { confirmD64Export(); });
  if (cancel) cancel.addEventListener('click', function () { exportCloseModal(dialog); });
  dialog.addEventListener('close', _d64OnClose);
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const exportD64DialogState = {
  get d64ExportState() { return d64ExportState; }, set d64ExportState(value) { d64ExportState = value; },
};

// What the documents layer calls in this file without importing it.
provideViews({
  d64ExtrasDescriptions,
  d64ExportState: function () { return d64ExportState; },
});
