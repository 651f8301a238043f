// What the Quendel files and the exports share of the Quendel panel: its text field and the file
// in it, the flags that other files read (unsaved text, build output shown, explicit declarations,
// the left column's views), the status bar, the toolbar toggles and the left column's layout.

import { _qdRenderCommandReference } from './command-help.js';
import { saveUiSettings } from '../documents/settings.js';
import { setTogglePressed } from '../editor/toggle-buttons.js';

/** The Quendel editor's text field, once the panel is wired. */
export var qdEditor = null;
export var _qdFilePath = '';
export var _qdDirty = false;
export var _qdProjectVisible = true;
export var _qdCommandsVisible = false;
export var _qdOutputVisible = true;
export var _qdExplicit = false;

export function _qdEl(id) { return document.getElementById(id); }

export function _qdPanelEl() { return _qdEl('qd-panel'); }

/** Sets a toolbar toggle's on-class and pressed state. */
export function _qdSetToggle(id, on) {
  setTogglePressed(_qdEl(id), on);
}

/** The status bar's text; the error style colours it with the page's error colour. */
export function _qdSetStatus(text, error) {
  var el = _qdEl('qd-status');
  if (!el) return;
  el.textContent = String(text === undefined || text === null ? '' : text);
  el.classList.toggle('qd-status--error', !!error);
}

/** Shows the project view and the command reference as their flags say. */
export function _qdApplyLeftViews(persist) {
  var project = _qdEl('qd-project-panel');
  var commands = _qdEl('qd-commands-panel');
  if (project) project.hidden = !_qdProjectVisible;
  if (commands) commands.hidden = !_qdCommandsVisible;
  var panel = _qdPanelEl();
  if (panel) {
    panel.classList.toggle('qd-show-project', _qdProjectVisible);
    panel.classList.toggle('qd-show-commands', _qdCommandsVisible);
  }
  _qdSetToggle('qd-project-btn', _qdProjectVisible);
  _qdSetToggle('qd-help-btn', _qdCommandsVisible);
  if (_qdCommandsVisible) _qdRenderCommandReference();
  if (persist !== false) saveUiSettings();
}

export function _qdToggleOutput() {
  _qdOutputVisible = !_qdOutputVisible;
  _qdSetToggle('qd-output-btn', _qdOutputVisible);
  var panel = _qdPanelEl();
  if (panel) panel.classList.toggle('qd-hide-output', !_qdOutputVisible);
  saveUiSettings();
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const quendelSharedState = {
  get _qdCommandsVisible() { return _qdCommandsVisible; }, set _qdCommandsVisible(value) { _qdCommandsVisible = value; },
  get _qdDirty() { return _qdDirty; }, set _qdDirty(value) { _qdDirty = value; },
  get _qdExplicit() { return _qdExplicit; }, set _qdExplicit(value) { _qdExplicit = value; },
  get _qdFilePath() { return _qdFilePath; }, set _qdFilePath(value) { _qdFilePath = value; },
  get _qdOutputVisible() { return _qdOutputVisible; }, set _qdOutputVisible(value) { _qdOutputVisible = value; },
  get _qdProjectVisible() { return _qdProjectVisible; }, set _qdProjectVisible(value) { _qdProjectVisible = value; },
  get qdEditor() { return qdEditor; }, set qdEditor(value) { qdEditor = value; },
};
