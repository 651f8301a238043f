// The native window title that follows the active document: the application's name, the
// document's file name and the unsaved mark while the active tab has unsaved changes.

import { _docText } from './document.js';
import { exportBridgeHas, exportCall } from './host-calls.js';
import { _getActiveTab } from './tab-list.js';

export var WINDOW_TITLE_BASE = 'C64 Brightloom';

// The title's file name as last given; the unsaved mark is added while the active tab is dirty.
export var _windowTitleFileName = '';
export var WINDOW_TITLE_UNSAVED_MARK = ' *';
// The title the window shows: the host starts (and restarts after a page reload) with the base.
export var _windowTitleShown = WINDOW_TITLE_BASE;

/**
 * Sets the native window title: the application's name, and " - " and the file name when given,
 * and the unsaved mark while the active tab has unsaved changes.
 */
export function updateWindowTitle(fileName) {
  _windowTitleFileName = _docText(fileName);
  var title = _windowTitleFileName ? WINDOW_TITLE_BASE + ' - ' + _windowTitleFileName : WINDOW_TITLE_BASE;
  var tab = _getActiveTab();
  if (tab && tab.dirty) title += WINDOW_TITLE_UNSAVED_MARK;
  if (typeof document !== 'undefined' && document) document.title = title;
  if (title === _windowTitleShown) return;
  _windowTitleShown = title;
  if (exportBridgeHas('setWindowTitle')) exportCall('setWindowTitle', title);
}

/** The title again with the current file name, after the active tab's unsaved state changed. */
export function _refreshWindowTitle() { updateWindowTitle(_windowTitleFileName); }

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const documentsWindowTitleState = {
  get _windowTitleFileName() { return _windowTitleFileName; }, set _windowTitleFileName(value) { _windowTitleFileName = value; },
  get _windowTitleShown() { return _windowTitleShown; }, set _windowTitleShown(value) { _windowTitleShown = value; },
};
