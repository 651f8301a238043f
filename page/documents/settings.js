// The UI settings object: the page's interface choices (palette selection, view options, panel
// sizes, font sizes, editor mode, outside-tool options, tool-dialog positions) kept in local
// storage under "c64-ui-settings" and sent to the host on every change.
//
// `uiSettings` holds the live value of every key. Keys backed by a control or a page variable are
// read from it when the settings are saved; the other keys (expert toolbar flags and panel sizes)
// live in `uiSettings` itself: their owners write them there before calling saveUiSettings().
// Two keys are read through the editors that own them (the number base and the output mode): the
// page gives their readers with useUiSettingReaders(), and the modules holding the page variables
// give their `...State` objects with useUiSettingVariables(). Applying the settings to the window is the
// shell's work (page/shell/ui-settings.js). Nothing here touches the page while the script loads.

import { electronAPI } from '../bridge.js';

export var UI_SETTINGS_STORAGE_KEY = 'c64-ui-settings';
export var UI_OUTPUT_MODES = ['asm', 'monitor', 'both', 'disasm', 'toolkit'];

// One row per key, in the order the object is written: key, default, where the page holds the
// value ("check:ID" a check box, "select:ID" a select, "global:NAME" a page variable, another word
// a reader below, "" only uiSettings), and the restore rule (see _uiRestoreValue).
export var UI_SETTINGS_TABLE = [
  ['category', '', 'select:category-select', 'text'],
  ['mnemonic', '', 'select:mnemonic-select', 'text'],
  ['addressingMode', '', 'select:addressing-select', 'text'],
  ['numberBase', 'hex', 'numberBase', 'numberBase'],
  ['outputMode', 'asm', 'outputMode', 'outputMode'],
  ['zoom', 0.9, 'global:blockScale', 'clamp:0.72:1.25'],
  ['sample', 'basic-colors', 'sample', 'nonEmpty'],
  ['memoryPanelOpen', false, 'memoryPanel', 'truthy'],
  ['basicSys', true, 'check:basic-sys-toggle', 'notFalse'],
  ['showBasicStub', false, 'check:show-basic-stub-toggle', 'truthy'],
  ['writeDebugSidecars', false, 'check:write-debug-sidecars-toggle', 'truthy'],
  ['qdAsmSidecar', false, 'check:qd-asm-sidecar-toggle', 'truthy'],
  ['exomizerBorderFlash', true, 'check:exomizer-border-flash', 'notFalse'],
  ['expertMode', false, 'global:expertMode', 'mode'],
  ['quendelMode', false, 'global:quendelMode', 'mode'],
  ['expertHlEnabled', true, 'global:_expertHlEnabled', 'expertOff'],
  ['expertPaletteSyncEnabled', true, '', 'expertOff'],
  ['expertRegionSelectionEnabled', true, 'global:_expertRegionSelectionEnabled', 'present'],
  ['expertAutocompleteEnabled', true, 'global:_expertAcEnabled', 'present'],
  ['expertPaletteVisible', false, '', 'expertOn'],
  ['expertDisasmVisible', false, '', 'expertOn'],
  ['expertDisasmWidth', 340, '', 'expertTrueLike'],
  ['qdDisasmWidth', 340, 'global:_qdDisasmWidth', 'atLeast:180'],
  ['qdDisasmPaneWidth', 240, 'global:_qdDisasmPaneWidth', 'atLeast:120'],
  ['qdCommandListHeight', 220, 'global:_qdCommandListHeight', 'atLeast:80'],
  ['qdProjectSymbolsHeight', 190, 'global:_qdProjectSymbolsHeight', 'atLeast:48'],
  ['qdProjectVisible', true, 'global:_qdProjectVisible', 'present'],
  ['qdCommandsVisible', false, 'global:_qdCommandsVisible', 'present'],
  ['qdOutputVisible', true, 'global:_qdOutputVisible', 'present'],
  ['qdAutocompleteEnabled', true, 'global:_qdAutocompleteEnabled', 'present'],
  ['qdExplicit', false, 'global:_qdExplicit', 'present'],
  ['qdFontSize', 14, 'global:_qdFontSize', 'clamp:8:28'],
  ['expertMonitorVisible', false, '', 'expertOn'],
  ['expertProjectVisible', false, '', 'expertOn'],
  ['expertProjectSymbolsHeight', 160, '', 'clamp:48:1200'],
  ['showMacroSource', false, 'global:showMacroSource', 'present'],
  ['showRegionComments', true, 'global:showRegionComments', 'present'],
  ['showMemoryOverlays', true, 'global:showMemoryOverlays', 'present'],
  ['blockPaletteSync', true, 'global:blockPaletteSync', 'present'],
  ['asmOutputBase', 'hex', 'global:asmOutputBase', 'nonEmpty'],
  ['exomizerEnabled', false, 'global:exomizerEnabled', 'truthy'],
  ['debuggerJmp', true, 'global:debuggerJmp', 'present'],
  ['debuggerWait', false, 'global:debuggerWait', 'present'],
  ['debuggerWaitMs', 3000, 'global:debuggerWaitMs', 'fixed'],
  ['debuggerUnpause', false, 'global:debuggerUnpause', 'present'],
  ['expertFontSize', 13.44, 'global:_expertFontSize', 'clamp:8:28'],
  ['expertLineNumbers', false, 'global:_expertLineNumbersEnabled', 'turnsOn'],
  ['expertMinimap', false, 'global:_expertMinimapEnabled', 'turnsOn'],
  ['blockMinimap', false, 'global:_blockMinimapEnabled', 'turnsOn'],
  ['autoSnapshotEnabled', true, 'check:auto-snapshot-toggle', 'notFalse'],
  ['editorDialogPositions', {}, 'global:_editorDialogPositions', 'object'],
];


export function _uiDefaultSettings() {
  var out = {};
  UI_SETTINGS_TABLE.forEach(function (row) {
    out[row[0]] = row[1] !== null && typeof row[1] === 'object' ? {} : row[1];
  });
  return out;
}

// The live values of every key; the defaults until the stored settings are applied.
export var uiSettings = _uiDefaultSettings();
// The last settings object read or written.
export var savedUiSettings = {};

export function _uiIsObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

export function _uiIsFiniteNumber(value) {
  return typeof value === 'number' && isFinite(value);
}

// The restored value of one key: stored is the stored value (undefined when absent), current the
// page's value, expert whether the restore takes the expert-mode branch.
export function _uiRestoreValue(rule, stored, current, fallback, expert) {
  var parts = rule.split(':');
  switch (parts[0]) {
    case 'text': return typeof stored === 'string' ? stored : current;
    case 'numberBase': return stored === 'bin' || stored === 'dec' ? stored : 'hex';
    case 'outputMode':
      if (stored === undefined) return current;
      return UI_OUTPUT_MODES.indexOf(stored) >= 0 ? stored : 'asm';
    case 'clamp':
      if (!_uiIsFiniteNumber(stored)) return current;
      return Math.min(Number(parts[2]), Math.max(Number(parts[1]), stored));
    case 'atLeast': return _uiIsFiniteNumber(stored) && stored >= Number(parts[1]) ? stored : current;
    case 'nonEmpty': return typeof stored === 'string' && stored !== '' ? stored : current;
    case 'truthy': return !!stored;
    case 'notFalse': return stored !== false;
    case 'present': return stored !== undefined ? !!stored : current;
    case 'turnsOn': return stored ? true : current;
    case 'expertOff': return expert && stored === false ? false : current;
    case 'expertOn': return expert && stored ? true : current;
    case 'expertTrueLike': return expert && stored ? stored : current;
    case 'fixed': return fallback;
    case 'object': return _uiIsObject(stored) ? stored : {};
  }
  return current;
}

// The settings restored from a stored object over the current ones, all keys in table order.
// The apply never switches a mode off: a stored mode only switches it on, Quendel before expert.
export function _uiRestoreSettings(stored, current) {
  var src = _uiIsObject(stored) ? stored : {};
  var cur = _uiIsObject(current) ? current : {};
  var quendel = !!src.quendelMode;
  var expert = !quendel && !!src.expertMode;
  var out = {};
  UI_SETTINGS_TABLE.forEach(function (row) {
    var key = row[0];
    var currentValue = Object.prototype.hasOwnProperty.call(cur, key) ? cur[key] : row[1];
    if (row[3] === 'mode') {
      out[key] = (key === 'quendelMode' ? quendel : expert) ? true : !!currentValue;
    } else {
      out[key] = _uiRestoreValue(row[3], src[key], currentValue, row[1], expert);
    }
  });
  return out;
}

// ---------------------------------------------------------------------------------------------
// Page access (only while the start-up or a control calls in)

export function _uiElement(id) {
  return typeof document !== 'undefined' ? document.getElementById(id) : null;
}

// The state object that holds page variable `name`, or null before the page gives it.
export function _uiVariableOwner(name) {
  for (var i = 0; i < _uiVariableStates.length; i++) {
    if (Object.prototype.hasOwnProperty.call(_uiVariableStates[i], name)) return _uiVariableStates[i];
  }
  return null;
}

/** The value of page variable `name`, or undefined when the page holds none. */
export function _uiVariable(name) {
  var owner = _uiVariableOwner(name);
  return owner ? owner[name] : undefined;
}

/** Sets page variable `name` in the module that holds it. */
export function _uiSetVariable(name, value) {
  var owner = _uiVariableOwner(name);
  if (owner) owner[name] = value;
}

export function _uiStorage() {
  try {
    return typeof localStorage !== 'undefined' ? localStorage : null;
  } catch (e) {
    return null;
  }
}

// The value the page shows for one row, or undefined when the page holds none.
export function _uiReadSource(source) {
  var colon = source.indexOf(':');
  var kind = colon < 0 ? source : source.slice(0, colon);
  var name = source.slice(colon + 1);
  var el;
  switch (kind) {
    case 'global': return _uiVariable(name);
    case 'check':
      el = _uiElement(name);
      return el ? !!el.checked : undefined;
    case 'select':
      el = _uiElement(name);
      return el ? el.value || '' : undefined;
    case 'sample':
      el = _uiElement('sample-select');
      return el ? el.value || 'basic-colors' : undefined;
    case 'memoryPanel':
      el = typeof document !== 'undefined' ? document.querySelector('.global-memory-panel') : null;
      return el ? !!el.open : undefined;
    case 'numberBase':
      if (typeof _uiReaders.numberBase === 'function') return _uiReaders.numberBase();
      el = typeof document !== 'undefined' ? document.querySelector('input[name="number-base"]:checked') : null;
      return el ? el.value : undefined;
    case 'outputMode':
      return typeof _uiReaders.outputMode === 'function' ? _uiReaders.outputMode() : undefined;
  }
  return undefined;
}

// The settings object built from the page's current state, in table order.
export function _uiCollectSettings() {
  var out = {};
  UI_SETTINGS_TABLE.forEach(function (row) {
    var value = row[2] ? _uiReadSource(row[2]) : undefined;
    if (value === undefined) value = uiSettings[row[0]];
    if (value === undefined) value = row[1] !== null && typeof row[1] === 'object' ? {} : row[1];
    out[row[0]] = value;
  });
  return out;
}

// The object stored under "c64-ui-settings"; anything but a JSON object gives {}.
export function readUiSettings() {
  var storage = _uiStorage();
  var text = null;
  try {
    text = storage ? storage.getItem(UI_SETTINGS_STORAGE_KEY) : null;
  } catch (e) {
    text = null;
  }
  if (typeof text !== 'string') return {};
  try {
    var value = JSON.parse(text);
    return _uiIsObject(value) ? value : {};
  } catch (e) {
    return {};
  }
}

export function _uiWriteStorage(settings) {
  var storage = _uiStorage();
  try {
    if (storage) storage.setItem(UI_SETTINGS_STORAGE_KEY, JSON.stringify(settings));
  } catch (e) {
    // A full or refused storage keeps the settings in the page and on the host only.
  }
}

// Builds the settings from the page, writes them to local storage, keeps them as savedUiSettings
// and sends them to the host without waiting for its answer.
export function saveUiSettings() {
  var settings = _uiCollectSettings();
  _uiWriteStorage(settings);
  savedUiSettings = settings;
  Object.keys(settings).forEach(function (key) { uiSettings[key] = settings[key]; });
  var api = typeof electronAPI !== 'undefined' ? electronAPI : null;
  if (api && typeof api.saveUiSettingsGlobal === 'function') {
    try {
      var pending = api.saveUiSettingsGlobal(settings);
      if (pending && typeof pending.catch === 'function') pending.catch(function () {});
    } catch (e) {
      // The host's answer, or its failure, is not looked at.
    }
  }
}

export function _applyExpertProjectSymbolsHeight() {
  var el = _uiElement('expert-project-symbols');
  if (!el) return;
  var height = _uiIsFiniteNumber(uiSettings.expertProjectSymbolsHeight) ? uiSettings.expertProjectSymbolsHeight : 160;
  el.style.height = Math.min(1200, Math.max(48, height)) + 'px';
}

// Readers of the values that an editor holds: { numberBase, outputMode }, each answering the
// value or undefined. None until the page gives them.
var _uiReaders = {};

/** Sets the readers of the keys an editor holds (see _uiReadSource). */
export function useUiSettingReaders(readers) {
  _uiReaders = readers || {};
}

// The `...State` objects of the modules that hold the "global:" rows' variables. None until the
// page gives them.
var _uiVariableStates = [];

/** Sets the state objects (each with a getter and setter per variable) the "global:" rows read. */
export function useUiSettingVariables(states) {
  _uiVariableStates = states || [];
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const uiSettingsState = {
  get savedUiSettings() { return savedUiSettings; }, set savedUiSettings(value) { savedUiSettings = value; },
  get uiSettings() { return uiSettings; }, set uiSettings(value) { uiSettings = value; },
};
