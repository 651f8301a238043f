// Applying the UI settings to the window: the start-up restore (the local copy at once, the
// host's copy when it answers) and the controls, panels and modes the settings show. The settings
// object itself, its stored form and its save are in page/documents/settings.js. Nothing here
// touches the page while the script loads.

import { electronAPI } from '../bridge.js';
import {
  _applyExpertProjectSymbolsHeight, _uiElement, _uiIsObject, _uiRestoreSettings, _uiSetVariable, _uiWriteStorage,
  readUiSettings, saveUiSettings, savedUiSettings, UI_SETTINGS_TABLE, uiSettings, uiSettingsState, useUiSettingReaders,
  useUiSettingVariables,
} from '../documents/settings.js';
import { getSelectedBase } from '../editor/palette.js';
import { getSelectedOutputMode, renderOutputMode, setOutputMode } from '../editor/palette-extras.js';
import { modelState, showMemoryOverlays } from '../model/blocks.js';
import { applyZoom } from './zoom.js';
import { _applyExpertFontSize, _expertApplyLineNumbers, expertFindState } from '../expert/find.js';
import { _blockApplyMinimap, _expertApplyMinimap, expertMinimapState } from '../expert/minimap.js';
import {
  _qdApplyCommandListHeight, _qdApplyFontSize, _qdApplyProjectSymbolsHeight, quendelPanelState, setQuendelMode,
} from '../quendel/panel.js';
import { _qdApplyLeftViews, quendelSharedState } from '../quendel/panel-state.js';
import { setExpertMode } from '../expert/mode.js';
import { editorModesState, expertMode, quendelMode } from '../documents/editor-modes.js';
import { renderMemoryStrip } from '../asm/memory-map.js';
import { expertHighlightState } from '../expert/highlight.js';
import { expertAutocompleteState } from '../expert/autocomplete.js';
import { quendelViewsState } from '../quendel/views.js';
import { _expertRenderDisasm } from '../editor/output-views.js';
import { _expertRenderMonitor } from '../editor/monitor.js';
import { _expertRenderProjectTree } from '../documents/project.js';
import { quendelLanguageState } from '../quendel/language.js';
import { expertEditorState } from '../expert/editor.js';
import { setTogglePressed } from '../editor/toggle-buttons.js';

// Check boxes bound to page variables: the variable is the value, the box shows it.
export var UI_SETTINGS_BOUND_CHECKBOXES = {
  showMacroSource: 'macro-source-toggle', showRegionComments: 'region-comments-toggle',
  showMemoryOverlays: 'memory-overlays-toggle', blockPaletteSync: 'block-desc-sync-toggle',
  exomizerEnabled: 'run-exomizer-toggle', debuggerJmp: 'dbg-jmp', debuggerWait: 'dbg-wait', debuggerUnpause: 'dbg-unpause',
};

// The expert toolbar toggles that a restored expert mode sets: key, button, panels, drawing.
export var UI_SETTINGS_EXPERT_TOGGLES = [
  ['expertHlEnabled', '', [], ''],
  ['expertPaletteSyncEnabled', 'expert-palette-sync-btn', [], ''],
  ['expertRegionSelectionEnabled', 'expert-region-selection-btn', [], ''],
  ['expertAutocompleteEnabled', 'expert-autocomplete-btn', [], ''],
  ['expertPaletteVisible', 'expert-palette-btn', [], ''],
  ['expertDisasmVisible', 'expert-disasm-btn', ['expert-disasm-panel', 'expert-disasm-resizer'], _expertRenderDisasm],
  ['expertMonitorVisible', 'expert-monitor-btn', ['expert-monitor-panel'], _expertRenderMonitor],
  ['expertProjectVisible', 'expert-project-btn', ['expert-project-panel'], _expertRenderProjectTree],
];

export function _applyMemoryOverlaysVisibility() {
  if (typeof document === 'undefined' || !document.body) return;
  var on = showMemoryOverlays;
  if (on === undefined) on = uiSettings.showMemoryOverlays;
  document.body.setAttribute('data-memory-overlays', on ? '1' : '0');
}

export function _uiSetChecked(id, on) {
  var el = _uiElement(id);
  if (el) el.checked = !!on;
}

export function _uiMarkToggle(id, on) {
  setTogglePressed(id ? _uiElement(id) : null, on);
}

// Expert toolbar after a restored expert mode: flags off where stored off, views shown where stored.
export function _uiApplyExpertToolbar(v) {
  UI_SETTINGS_EXPERT_TOGGLES.forEach(function (row) {
    var on = !!v[row[0]];
    _uiMarkToggle(row[1], on);
    if (!on) return;
    row[2].forEach(function (id) {
      var el = _uiElement(id);
      if (el) el.hidden = false;
    });
    if (row[0] === 'expertDisasmVisible') {
      var panel = _uiElement('expert-disasm-panel');
      if (panel && v.expertDisasmWidth) panel.style.width = v.expertDisasmWidth + 'px';
    }
    if (row[0] === 'expertProjectVisible') _applyExpertProjectSymbolsHeight();
    if (row[3]) row[3]();
  });
  if (typeof document !== 'undefined' && document.body) {
    document.body.classList.toggle('expert-show-palette', !!v.expertPaletteVisible);
  }
}

// Applies savedUiSettings to the page, then saves.
export function _applyUiSettingsToDOM() {
  var v = _uiRestoreSettings(savedUiSettings, uiSettings);
  Object.keys(v).forEach(function (key) { uiSettings[key] = v[key]; });

  // Page variables and controls first, so that a save made by any step below sees them all.
  UI_SETTINGS_TABLE.forEach(function (row) {
    var source = row[2];
    if (row[3] === 'mode' || row[3] === 'turnsOn') return;
    if (source.indexOf('global:') === 0) _uiSetVariable(source.slice(7), v[row[0]]);
    else if (source.indexOf('check:') === 0) _uiSetChecked(source.slice(6), v[row[0]]);
  });
  Object.keys(UI_SETTINGS_BOUND_CHECKBOXES).forEach(function (key) {
    _uiSetChecked(UI_SETTINGS_BOUND_CHECKBOXES[key], v[key]);
  });

  var sample = _uiElement('sample-select');
  if (sample && v.sample) sample.value = v.sample;
  applyZoom();
  if (typeof document !== 'undefined') {
    var radios = document.querySelectorAll('input[name="number-base"]');
    for (var i = 0; i < radios.length; i++) radios[i].checked = radios[i].value === v.numberBase;
    var memoryPanel = document.querySelector('.global-memory-panel');
    if (memoryPanel) memoryPanel.open = !!v.memoryPanelOpen;
  }
  setOutputMode(v.outputMode);
  _applyMemoryOverlaysVisibility();

  _applyExpertFontSize();
  if (v.expertLineNumbers) { expertFindState._expertLineNumbersEnabled = true; _expertApplyLineNumbers(); }
  if (v.expertMinimap) { expertMinimapState._expertMinimapEnabled = true; _expertApplyMinimap(); }
  if (v.blockMinimap) { expertMinimapState._blockMinimapEnabled = true; _blockApplyMinimap(); }
  _applyExpertProjectSymbolsHeight();

  var qdPanel = _uiElement('qd-panel');
  if (qdPanel) {
    qdPanel.style.setProperty('--qd-disasm-width', v.qdDisasmWidth + 'px');
    qdPanel.style.setProperty('--qd-disasm-pane-width', v.qdDisasmPaneWidth + 'px');
  }
  _qdApplyCommandListHeight();
  _qdApplyProjectSymbolsHeight();
  _qdApplyLeftViews(false);
  _qdApplyFontSize();

  if (v.quendelMode && !quendelMode) {
    setQuendelMode(true);
  } else if (v.expertMode && !v.quendelMode) {
    if (!expertMode) {
      setExpertMode(true);
    }
    _uiApplyExpertToolbar(v);
  }
  saveUiSettings();
}

// Start-up restore: asks the host for its copy first, applies the local copy at once, and applies
// the host's copy when it arrives and is a non-empty object. Answers a promise that settles once
// the host's answer has been handled (at once without the bridge).
export function applySavedUiSettings() {
  var api = typeof electronAPI !== 'undefined' ? electronAPI : null;
  var request = null;
  if (api && typeof api.getUiSettings === 'function') {
    try {
      request = Promise.resolve(api.getUiSettings());
    } catch (e) {
      request = null;
    }
  }
  uiSettingsState.savedUiSettings = readUiSettings();
  _applyUiSettingsToDOM();
  if (!request) return Promise.resolve();
  return request.then(function (answer) {
    if (!_uiIsObject(answer) || Object.keys(answer).length === 0) return;
    uiSettingsState.savedUiSettings = answer;
    _uiWriteStorage(answer);
    _applyUiSettingsToDOM();
    _applyMemoryOverlaysVisibility();
    renderMemoryStrip();
    applyZoom();
    renderOutputMode();
  }, function () {});
}

// The settings read the number base and the output mode from the editors that hold them, and the
// page variables of the "global:" rows from the state objects of their modules.
useUiSettingReaders({ numberBase: getSelectedBase, outputMode: getSelectedOutputMode });
useUiSettingVariables([
  modelState, editorModesState, expertHighlightState, expertAutocompleteState, expertFindState, expertMinimapState,
  quendelViewsState, quendelPanelState, quendelSharedState, quendelLanguageState, expertEditorState,
]);
