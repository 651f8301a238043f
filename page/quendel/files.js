// Quendel source files: New, Open and Save of the Quendel panel, the file of the active tab, and
// one tab per opened ".qd" file.

import { electronAPI } from '../bridge.js';
import { t } from '../core/i18n/lookup.js';
import { makeDefaultOrgBlock } from '../core/model/blocks.js';
import { _DOC_FILE_EXT_RE } from '../documents/document.js';
import { _getActiveTab, _tabCreate, tabState, tabs } from '../documents/tab-list.js';
import { _tabActivate, _tabNew, _tabSaveCurrent, _tabSetSelection, renderTabBar } from '../documents/tabs.js';
import { exportBridgeHas } from '../documents/host-calls.js';
import { modelState, qdWorkingFolder } from '../model/blocks.js';
import { _normFilePath } from '../model/project-paths.js';
import {
  QD_DEFAULT_SOURCE_NAME, _qdCurrentFilePath, _qdEditorEl, _qdEditorText, _qdMessageOf,
  _qdPathTail, _qdStatus,
} from './build.js';
import { quendelSharedState } from './panel-state.js';
import { quendelMode } from '../documents/editor-modes.js';
import {
  QD_NEW_PROJECT_NAME, _qdAddProjectFile, _qdProjectData, _qdRenderProjectFiles, quendelProjectState,
} from './project.js';
import { updateWindowTitle } from '../documents/window-title.js';
import { _historyResetCurrent } from '../documents/history.js';
import { provideViews, views } from '../documents/views.js';

export var QD_OPEN_FAILED = 'Open failed';
export var QD_SAVE_FAILED = 'Save failed';

export function _qdFocusEditor() {
  var editor = _qdEditorEl();
  if (editor && typeof editor.focus === 'function') editor.focus();
}

export function _qdModeOn() {
  return typeof quendelMode !== 'undefined' && !!quendelMode;
}

export function _qdRedrawFileViews() {
  views._qdRefreshEditor();
  renderTabBar();
  _qdRenderProjectFiles();
}

/**
 * Sets the source's file; in the Quendel mode the active tab takes its path and name, except a
 * tab holding a program document, which keeps the document's. A program document's path is no
 * source file: the source then has none, so Save asks for one instead of writing over the document.
 */
export function _qdSetFile(path) {
  var p = path && !_DOC_FILE_EXT_RE.test(String(path)) ? String(path) : '';
  quendelSharedState._qdFilePath = p;
  var tab = _qdModeOn() ? _getActiveTab() : null;
  if (tab) {
    tab.qdFilePath = p;
    if (!_DOC_FILE_EXT_RE.test(String(tab.filePath || ''))) {
      tab.filePath = p || null;
      tab.name = p ? _qdPathTail(p) : (tab._untitledName || tab.name);
    }
  }
  renderTabBar();
  _qdRenderProjectFiles();
}

/** A new, empty Quendel source in a tab of its own. */
export function _qdNew() {
  // A new tab in Quendel mode starts with its build output ready.
  _tabNew();
  _qdStatus(t('qdNewSource'), false);
  views._qdRefreshEditor();
  _qdFocusEditor();
}

/** The tab that holds the file `path` (its Quendel path, else its file path), or null. */
export function _qdTabOfFile(path) {
  var want = _normFilePath(path);
  var list = typeof tabs !== 'undefined' && Array.isArray(tabs) ? tabs : [];
  for (var i = 0; i < list.length; i++) {
    var tab = list[i];
    if (tab && want && _normFilePath(tab.qdFilePath || tab.filePath) === want) return tab;
  }
  return null;
}

/** Opens a file's text in a Quendel tab of its own; a tab that already holds the file is activated. */
export function _qdCreateFileTab(path, content) {
  var open = _qdTabOfFile(path);
  if (open) {
    _tabActivate(open.id);
    return open;
  }
  _tabSaveCurrent();
  var tab = _tabCreate(_qdPathTail(path) || QD_DEFAULT_SOURCE_NAME);
  tab.editorMode = 'qd';
  tab.qdText = String(content === undefined || content === null ? '' : content);
  tab.qdFilePath = String(path || '');
  tab.filePath = String(path || '');
  tab.program = [makeDefaultOrgBlock()];
  tabs.push(tab);
  tabState.activeTabId = tab.id;
  modelState.program = JSON.parse(JSON.stringify(tab.program));
  modelState.userMacros = {};
  _tabSetSelection([], null, -1);
  if (!_qdModeOn()) views.setQuendelMode(true);
  var editor = _qdEditorEl();
  if (editor) editor.value = tab.qdText;
  quendelSharedState._qdFilePath = tab.qdFilePath;
  updateWindowTitle(_qdPathTail(path));
  _qdRedrawFileViews();
  _historyResetCurrent();
  _qdFocusEditor();
  return tab;
}

/** The Open button (and the project's add button with `addToProject`). */
export async function _qdOpen(addToProject) {
  var folder = typeof qdWorkingFolder === 'string' ? qdWorkingFolder : '';
  var answer;
  try {
    if (!exportBridgeHas('chooseQdFile')) throw new Error('');
    answer = await electronAPI.chooseQdFile(folder);
  } catch (e) {
    _qdStatus(_qdMessageOf(e) || QD_OPEN_FAILED, true);
    return;
  }
  if (!answer || answer.canceled) return;
  if (!answer.ok) { _qdStatus(answer.error || QD_OPEN_FAILED, true); return; }
  _qdCreateFileTab(answer.filePath, answer.content);
  if (addToProject) {
    if (typeof _qdProjectData === 'undefined' || !_qdProjectData) {
      quendelProjectState._qdProjectData = { name: QD_NEW_PROJECT_NAME, files: [], startupFile: null, _projPath: null };
    }
    _qdAddProjectFile(answer.filePath);
  }
  _qdStatus(t('qdLoaded'), false);
  _qdRedrawFileViews();
  _qdFocusEditor();
}

/** Writes a Quendel text to `path` (the empty path asks for one); the host's answer, or null when not written. */
export async function _qdWrite(path, text) {
  var answer;
  try {
    if (!exportBridgeHas('saveQdFile')) throw new Error('');
    answer = await electronAPI.saveQdFile(path, text);
  } catch (e) {
    _qdStatus(_qdMessageOf(e) || QD_SAVE_FAILED, true);
    return null;
  }
  if (!answer || answer.canceled) return null;
  if (!answer.ok) { _qdStatus(answer.error || QD_SAVE_FAILED, true); return null; }
  _qdStatus(t('qdSaved'), false);
  return answer;
}

/** The Save (and Save As) button: answers true after a successful save. */
export async function _qdSave(forceSaveAs) {
  var current = forceSaveAs ? '' : _qdCurrentFilePath();
  var text = _qdEditorText();
  var answer = await _qdWrite(current, text);
  if (!answer) return false;
  _qdSetFile(answer.filePath || current);
  var tab = _getActiveTab();
  if (tab) {
    tab.qdText = text;
    tab.dirty = false;
  }
  renderTabBar();
  return true;
}

/**
 * Saves Quendel text typed in a tab that holds a program document into a file of its own, the
 * user choosing where; the tab keeps its document's file. Answers true when written.
 */
export async function _qdSaveBesideDocument(text) {
  return !!(await _qdWrite('', text));
}

// What the documents layer calls in this file without importing it.
provideViews({
  _qdCreateFileTab, _qdSave, _qdSetFile,
});
