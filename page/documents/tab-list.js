// The open tabs: their records, in the order of the tab bar, and which one is active. Each tab
// holds one document; the active tab's content is the live editing state (documents/tabs.js).

import { tf } from '../core/i18n/lookup.js';
import { _newUuid } from '../core/model/blocks.js';
import { _docEl, _docText } from './document.js';
import { _normFilePath } from '../model/project-paths.js';

export let tabs = [];
export let activeTabId = null;
// The active tab's breakpoints in the expert editor: source line numbers.
export let _expertBreakpointLines = [];
let _tabCounter = 0;

/** The Quendel editor's text field as the tabs and the history read it, and its text. */
export function _tabQdEditor() { return _docEl('qd-editor'); }
export function _tabQdText() { var editor = _tabQdEditor(); return editor ? String(editor.value) : ''; }

/** A new tab record (not yet in the list); the name defaults to "Untitled " and the counter. */
export function _tabCreate(name) {
  _tabCounter += 1;
  var untitled = 'Untitled ' + _tabCounter;
  return {
    id: _tabCounter, snapshotId: _newUuid(), name: name || untitled, _untitledName: untitled, filePath: null,
    dirty: false, program: [], userMacros: {}, selectedBlockId: null, selectedBlockIds: [], selectionAnchorIndex: -1,
    expertText: '', editorMode: 'block', qdText: '', qdFilePath: '', undoStack: [], redoStack: [], historyState: null,
    expertBreakpointLines: [], qdBreakpointLines: [],
  };
}

/** The name a tab shows: an untitled tab's name in the page's language, any other name as it is. */
export function tabDisplayName(tab) {
  if (!tab) return '';
  var untitled = tab.name === tab._untitledName && /^Untitled (\d+)$/.exec(_docText(tab.name));
  return untitled ? tf('tabUntitled', { n: untitled[1] }) : _docText(tab.name);
}

export function _tabById(id) {
  for (var i = 0; i < tabs.length; i++) if (tabs[i].id === id) return tabs[i];
  return null;
}

export function _getActiveTab() { return _tabById(activeTabId); }

/** The tab whose file is `path` (compared as path keys), or null: a file is open in one tab at most. */
export function _tabOfFile(path) {
  var key = _normFilePath(path);
  for (var i = 0; key && i < tabs.length; i++) if (tabs[i] && tabs[i].filePath && _normFilePath(tabs[i].filePath) === key) return tabs[i];
  return null;
}

/** The active tab; when there is no tab at all, a new one made active first. */
export function _tabActiveOrNew() {
  if (!tabs.length) {
    var first = _tabCreate();
    tabs.push(first);
    activeTabId = first.id;
  }
  return _getActiveTab();
}

/** The tab list and the active tab by name, with getters and setters, for the files that assign them. */
export const tabState = {
  get tabs() { return tabs; }, set tabs(value) { tabs = value; },
  get activeTabId() { return activeTabId; }, set activeTabId(value) { activeTabId = value; },
  get _expertBreakpointLines() { return _expertBreakpointLines; }, set _expertBreakpointLines(value) { _expertBreakpointLines = value; },
};
