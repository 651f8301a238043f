// Tabs: one open document per tab. The active tab's content is the live editing state (the
// global program and macro table, the selection, the expert and Quendel editors); every other
// tab keeps its content in its record. Activation, new tab, closing with its question, the
// confirmation dialog, the dirty mark and the tab bar. The list of tabs and the active one are
// kept by documents/tab-list.js.

import { t, tf } from '../core/i18n/lookup.js';
import { _deepCopy, makeDefaultOrgBlock } from '../core/model/blocks.js';
import { _docEl, _docExpertOn, _docQuendelOn, _docText } from './document.js';
import { _historyResetCurrent, _historyScheduleObserve, _historySyncCurrent } from './history.js';
import { _refreshWindowTitle, updateWindowTitle } from './window-title.js';
import { _clearProjectSnapshotTimer, _scheduleProjectSnapshot } from './snapshot-store.js';
import {
  _expertBreakpointLines, _getActiveTab, _tabById, _tabCreate, _tabQdEditor, _tabQdText, activeTabId, tabDisplayName,
  tabState, tabs,
} from './tab-list.js';
import { _exportIsOpen, exportCloseModal, exportOpenModal } from './notices.js';
import { exportFileNameOf } from './host-calls.js';
import {
  modelState, program, selectedBlockId, selectedBlockIds, selectionAnchorIndex, userMacros,
} from '../model/blocks.js';
import { provideViews, views } from './views.js';

// Set while a stored text is put into an editor: its input processing must not mark the tab dirty.
export var _tabLoadingText = false;
// The resolve function of the question the confirmation dialog shows, or null.
export var _confirmPending = null;

export var TAB_SCROLL_REPEAT_MS = 120;
export var TAB_SCROLL_REPEAT_STEP = 80;
export var TAB_SCROLL_CLICK_STEP = 120;
export var TAB_SCROLL_SETTLE_MS = 150;

// ---- the editors as tabs see them ----------------------------------------------------------

/** Puts a text, file, dirty flag and breakpoint lines into the Quendel editor and redraws it. */
export function _tabQdFill(text, filePath, dirty, breakpointLines) {
  var editor = _tabQdEditor();
  if (editor) editor.value = text;
  views._qdSetFile(filePath);
  views.setQuendelDirty(!!dirty);
  views.setQuendelBreakpointLines((breakpointLines || []).slice());
  views._qdRefreshEditor();
}

/**
 * Loads a text into the expert editor as a tab switch or a load does: source text set, region
 * range cleared, projection refreshed with the caret at 0, then the editor's input processing,
 * which leaves the tab's dirty mark as it is.
 */
export function _tabLoadExpertText(text) {
  var editor = _docEl('expert-editor');
  _tabLoadingText = true;
  try {
    views.setExpertSourceText(_docText(text));
    if (editor) editor.value = _docText(text);
    views._expertResetRegionHighlight();
    views._expertRefreshProjection(0);
    if (editor && typeof Event === 'function') editor.dispatchEvent(new Event('input', { bubbles: true }));
    // a text put in is not typed: no completion list for the word it ends with
    views._expertAcHide();
  } finally {
    _tabLoadingText = false;
  }
}

/** Switches expert mode; leaving it keeps the live program instead of rebuilding it from the text. */
export function _tabSetExpertMode(on) {
  var keptProgram = program;
  var keptMacros = userMacros;
  views.setExpertMode(on);
  if (!on) {
    modelState.program = keptProgram;
    modelState.userMacros = keptMacros;
  }
}

export function _tabSetSelection(ids, primary, anchor) {
  selectedBlockIds.clear();
  ids.forEach(function (id) { selectedBlockIds.add(id); });
  modelState.selectedBlockId = primary;
  modelState.selectionAnchorIndex = anchor;
}

export function _tabRedrawViews() {
  renderTabBar();
  views.renderProgram();
  views.renderAsmOutput();
  _historySyncCurrent();
}

// ---- content and copies --------------------------------------------------------------------

/** The text a new Quendel editor starts with, the one the Quendel mode shows when it opens empty. */
export function _tabQdStarterText() {
  return _docText(views.quendelStarterText());
}

/** True when closing the tab would drop something: a file, Quendel text, or more than an ORG block. */
export function _tabHasContent(tab) {
  if (!tab) return false;
  if (tab.filePath) return true;
  var active = tab.id === activeTabId;
  if (tab.editorMode === 'qd') {
    var text = active && _docQuendelOn() ? _tabQdText() : tab.qdText;
    return _docText(text).trim() !== '';
  }
  var blocks = (active ? program : tab.program) || [];
  return blocks.length > 1 || (blocks.length === 1 && !(blocks[0] && blocks[0].isOrgMacro === true));
}

/**
 * Copies the live state into the active tab's record; with `keepBlocks` its blocks and macros are
 * left as they were (for a caller that reads them from the live program).
 */
export function _tabSaveCurrent(keepBlocks) {
  var tab = _getActiveTab();
  if (!tab) return;
  tab.editorMode = _docQuendelOn() ? 'qd' : _docExpertOn() ? 'expert' : 'block';
  if (tab.editorMode === 'qd') {
    if (_tabQdEditor()) {
      tab.qdText = _tabQdText();
      tab.qdFilePath = _docText(views.quendelFilePath());
      tab.qdBreakpointLines = (views.quendelBreakpointLines() || []).slice();
    }
  } else if (tab.editorMode === 'expert') {
    if (_docEl('expert-editor')) {
      views._expertSyncSourceTextFromEditor();
      tab.expertText = views._expertSourceTextOrEmpty();
      tab.expertBreakpointLines = _expertBreakpointLines.slice();
      tab.expertCaret = views._expertCaretOf() || null;
    }
  } else {
    tab.expertText = '';
  }
  if (!keepBlocks) {
    tab.program = _deepCopy(program);
    tab.userMacros = _deepCopy(userMacros);
  }
  tab.selectedBlockId = selectedBlockId;
  tab.selectedBlockIds = Array.from(selectedBlockIds || []);
  tab.selectionAnchorIndex = selectionAnchorIndex;
}

// ---- activation and new tab ----------------------------------------------------------------

/** The window title's file name of a tab: its file, else a name of its own, else none. */
export function _tabTitleName(tab) {
  if (tab.filePath) return exportFileNameOf(tab.filePath);
  return /^Untitled/.test(tab.name) ? '' : tab.name;
}

/** Switches to a tab; an id that no tab has changes nothing. */
export function _tabActivate(id) {
  _tabSaveCurrent();
  var tab = _tabById(id);
  if (!tab) return;
  tabState.activeTabId = tab.id;
  modelState.program = _deepCopy(tab.program || []);
  modelState.userMacros = _deepCopy(tab.userMacros || {});
  var ids = Array.isArray(tab.selectedBlockIds) ? tab.selectedBlockIds : tab.selectedBlockId ? [tab.selectedBlockId] : [];
  _tabSetSelection(ids, tab.selectedBlockId || null,
    Number.isInteger(tab.selectionAnchorIndex) ? tab.selectionAnchorIndex : -1);

  if (tab.editorMode === 'qd') {
    if (_docExpertOn()) _tabSetExpertMode(false);
    if (!_docQuendelOn()) views.setQuendelMode(true);
    _tabQdFill(tab.qdText, tab.qdFilePath || tab.filePath || '', tab.dirty, tab.qdBreakpointLines);
  } else {
    tabState._expertBreakpointLines = (tab.expertBreakpointLines || []).slice();
    if (_docQuendelOn()) {
      var kept = program;
      views.setQuendelMode(false);
      modelState.program = kept;
    }
    var wantExpert = tab.editorMode === 'expert';
    if (wantExpert !== _docExpertOn()) _tabSetExpertMode(wantExpert);
  }
  updateWindowTitle(_tabTitleName(tab));
  if (_docExpertOn()) {
    if (tab.expertText) {
      _tabLoadExpertText(tab.expertText);
      views._expertRestoreCaret(tab.expertCaret);
    } else views._expertSyncFromProgram();
  }
  _tabRedrawViews();
  views._projFollowActiveTab();
}

/** Appends a blank tab (one default ORG block), makes it active and puts its program live. */
export function _tabAddBlank() {
  var tab = _tabCreate();
  tab.program = [makeDefaultOrgBlock()];
  tabs.push(tab);
  tabState.activeTabId = tab.id;
  modelState.program = _deepCopy(tab.program);
  modelState.userMacros = {};
  return tab;
}

/**
 * A blank tab, made active, for a program document that must not take the place of the active
 * tab's work; it is a block tab even when the Quendel mode is on.
 */
export function _tabAddForDocument() {
  _tabSaveCurrent();
  var tab = _tabAddBlank();
  _tabSetSelection([], null, -1);
  if (_docQuendelOn()) {
    var kept = program;
    views.setQuendelMode(false);
    modelState.program = kept;
  }
  return tab;
}

/** Opens a new untitled tab with one default ORG block, in the current editor mode. */
export function _tabNew() {
  _tabSaveCurrent();
  var tab = _tabAddBlank();
  _tabSetSelection([], null, -1);
  updateWindowTitle('');
  if (_docQuendelOn()) {
    tab.editorMode = 'qd';
    tab.qdText = _tabQdStarterText();
    _tabQdFill(tab.qdText, '', false, []);
    // The build output belongs to the tab left: the new one starts ready.
    views._qdSetBuildOutput('Ready.', false);
    var editor = _tabQdEditor();
    if (editor && typeof editor.focus === 'function') editor.focus();
  } else if (_docExpertOn()) {
    tabState._expertBreakpointLines = [];
    views._expertSyncFromProgram();
  }
  _tabRedrawViews();
  return tab;
}

// ---- closing -------------------------------------------------------------------------------

/** The question before closing a tab: the warning about lost changes only while it is dirty. */
export function _tabCloseQuestion(tab) {
  return tf(tab.dirty ? 'tabCloseConfirmUnsaved' : 'tabCloseConfirm', { name: tabDisplayName(tab) });
}

export function _tabDropQuendelStartup(tab) {
  views.dropQuendelStartupTab(tab.id);
}

/** Empties the editors of the current mode without marking anything dirty. */
export function _tabEmptyEditors() {
  if (_docExpertOn()) _tabLoadExpertText('');
  if (_docQuendelOn()) _tabQdFill(_tabQdStarterText(), '', false, []);
}

/** Clears the only tab instead of removing it: blank program, untitled, clean, empty history. */
export function _tabClearOnly(tab) {
  tabState.activeTabId = tab.id;
  modelState.program = [makeDefaultOrgBlock()];
  modelState.userMacros = {};
  _tabSetSelection([], null, -1);
  tab.expertText = '';
  tab.qdText = '';
  tab.qdFilePath = '';
  _tabDropQuendelStartup(tab);
  _tabEmptyEditors();
  tab.name = tab._untitledName;
  tab.filePath = null;
  tab.program = _deepCopy(program);
  tab.userMacros = {};
  tab.dirty = false;
  _clearProjectSnapshotTimer(tab.id);
  _historyResetCurrent();
  updateWindowTitle('');
  views.renderProgram();
  renderTabBar();
}

/** Closes a tab after asking when it has content; true when closed or cleared, false when declined. */
export async function _tabClose(id) {
  var tab = _tabById(id);
  if (!tab) return false;
  if (_tabHasContent(tab) && !(await _showConfirm(_tabCloseQuestion(tab)))) return false;
  var index = tabs.indexOf(tab);
  if (index < 0) return true;
  if (tabs.length <= 1) {
    _tabClearOnly(tab);
    return true;
  }
  tabs.splice(index, 1);
  _tabDropQuendelStartup(tab);
  if (tab.id === activeTabId) {
    tabState.activeTabId = null;
    _tabActivate(tabs[Math.min(index, tabs.length - 1)].id);
  } else {
    renderTabBar();
  }
  return true;
}

/** Asks for every tab with content, then replaces all tabs by one blank tab; false when declined. */
export async function _closeAllTabsWithConfirm() {
  var list = tabs.slice();
  for (var i = 0; i < list.length; i++) {
    if (_tabHasContent(list[i]) && !(await _showConfirm(_tabCloseQuestion(list[i])))) return false;
  }
  list.forEach(_tabDropQuendelStartup);
  tabs.splice(0, tabs.length);
  _tabAddBlank();
  modelState.selectedBlockId = null;
  _tabEmptyEditors();
  _historyResetCurrent();
  updateWindowTitle('');
  renderTabBar();
  return true;
}

// ---- confirmation dialog -------------------------------------------------------------------

/**
 * Shows the question in the confirmation dialog; resolves true for its yes button, false for its
 * no button, Escape or closing. A newer question replaces an open one, which then answers false.
 * Without the dialog nothing can be confirmed, so the answer is false.
 */
export function _showConfirm(message) {
  return new Promise(function (resolve) {
    if (_confirmPending) _confirmPending(false);
    var dialog = _docEl('app-confirm-dialog');
    if (!dialog) { resolve(false); return; }
    var text = _docEl('app-confirm-msg') || _docEl('app-confirm-text');
    var yes = _docEl('app-confirm-yes');
    var no = _docEl('app-confirm-no');
    if (text) text.textContent = _docText(message);
    if (yes) yes.textContent = t('tabCloseConfirmOk');
    if (no) no.textContent = t('tabCloseConfirmCancel');
    function answer(value) {
      if (_confirmPending !== answer) return;
      _confirmPending = null;
      exportCloseModal(dialog);
      resolve(value);
    }
    _confirmPending = answer;
    if (yes) yes.onclick = function () { answer(true); };
    if (no) no.onclick = function () { answer(false); };
    dialog.oncancel = function (event) {
      if (event && event.preventDefault) event.preventDefault();
      answer(false);
    };
    dialog.onclose = function () { if (!_exportIsOpen(dialog)) answer(false); };
    exportOpenModal(dialog);
  });
}

// ---- dirty mark ----------------------------------------------------------------------------

/**
 * Called by every editor after each change of the active document; `changed` (optional): the
 * indexes of the only blocks of the program the change changed (the undo history looks at those).
 */
export function markTabDirty(changed) {
  var tab = _getActiveTab();
  if (!tab) return;
  _historyScheduleObserve(changed);
  if (_tabLoadingText) return;
  _scheduleProjectSnapshot(tab.id);
  views._recoveryNoteChange();
  if (!tab.dirty) {
    tab.dirty = true;
    renderTabBar();
  }
}

export function markTabClean() {
  var tab = _getActiveTab();
  if (!tab || !tab.dirty) return;
  tab.dirty = false;
  _clearProjectSnapshotTimer(tab.id);
  renderTabBar();
}

// ---- tab bar -------------------------------------------------------------------------------

export function _tabBarItem(doc, tab) {
  var item = doc.createElement('div');
  item.className = 'tab-item' + (tab.id === activeTabId ? ' tab-item--active' : '');
  item.dataset.tabId = String(tab.id);
  var name = doc.createElement('span');
  name.className = 'tab-name';
  if (tab.dirty) {
    var dot = doc.createElement('span');
    dot.className = 'tab-dirty-dot';
    dot.setAttribute('aria-hidden', 'true');
    name.appendChild(dot);
  }
  name.appendChild(doc.createTextNode(tabDisplayName(tab)));
  var close = doc.createElement('button');
  close.type = 'button';
  close.className = 'tab-close';
  close.title = t('tabCloseBtn');
  close.setAttribute('aria-label', t('tabCloseBtn'));
  close.textContent = '✕';
  close.addEventListener('click', function (event) {
    event.stopPropagation();
    _tabClose(tab.id);
  });
  item.addEventListener('click', function () {
    if (tab.id !== activeTabId) _tabActivate(tab.id);
  });
  item.appendChild(name);
  item.appendChild(close);
  return item;
}

/** Rebuilds the tab bar "tab-bar": one item per tab, then the new-tab button. */
export function renderTabBar() {
  var bar = _docEl('tab-bar');
  var doc = bar ? bar.ownerDocument : null;
  if (bar) {
    bar.textContent = '';
    tabs.forEach(function (tab) { bar.appendChild(_tabBarItem(doc, tab)); });
  }
  if (_docQuendelOn()) views._qdRenderProjectFiles();
  _refreshWindowTitle();
  views._recoveryRemember();
  if (!bar) return;
  var add = doc.createElement('button');
  add.type = 'button';
  add.id = 'tab-new-btn';
  add.className = 'tab-new-btn';
  add.title = t('tabNewBtn');
  add.setAttribute('aria-label', t('tabNewBtn'));
  add.textContent = '+';
  add.addEventListener('click', function () { _tabNew(); });
  bar.appendChild(add);
  var active = bar.querySelector('.tab-item--active');
  if (active && typeof active.scrollIntoView === 'function') active.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  _tabUpdateScrollButtons();
}

export function _tabUpdateScrollButtons() {
  var bar = _docEl('tab-bar');
  var wrap = bar && bar.closest ? bar.closest('.tab-bar-wrap') : null;
  if (!wrap) return;
  wrap.classList.toggle('can-scroll-left', bar.scrollLeft > 1);
  wrap.classList.toggle('can-scroll-right', bar.scrollLeft + bar.clientWidth < bar.scrollWidth - 1);
}

export function _tabScrollBy(bar, dx) {
  if (typeof bar.scrollBy === 'function') bar.scrollBy({ left: dx, behavior: 'smooth' });
  else bar.scrollLeft += dx;
  _tabUpdateScrollButtons();
}

export function _tabWireScrollButton(bar, button, direction) {
  var timer = null;
  function stop() { if (timer !== null) { clearInterval(timer); timer = null; } }
  button.addEventListener('pointerdown', function () {
    stop();
    timer = setInterval(function () { _tabScrollBy(bar, direction * TAB_SCROLL_REPEAT_STEP); }, TAB_SCROLL_REPEAT_MS);
  });
  button.addEventListener('pointerup', stop);
  button.addEventListener('pointerleave', stop);
  button.addEventListener('click', function () {
    _tabScrollBy(bar, direction * TAB_SCROLL_CLICK_STEP);
    setTimeout(_tabUpdateScrollButtons, TAB_SCROLL_SETTLE_MS);
  });
}

/** Wires the tab bar's scroll buttons and keeps their classes up to date (once, at start-up). */
export function setupTabBarScrolling() {
  var bar = _docEl('tab-bar');
  if (!bar) return;
  var left = _docEl('tab-scroll-left');
  var right = _docEl('tab-scroll-right');
  if (left) _tabWireScrollButton(bar, left, -1);
  if (right) _tabWireScrollButton(bar, right, 1);
  bar.addEventListener('scroll', _tabUpdateScrollButtons);
  if (typeof ResizeObserver === 'function') new ResizeObserver(_tabUpdateScrollButtons).observe(bar);
  _tabUpdateScrollButtons();
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const documentsTabsState = {
  get _confirmPending() { return _confirmPending; }, set _confirmPending(value) { _confirmPending = value; },
  get _tabLoadingText() { return _tabLoadingText; }, set _tabLoadingText(value) { _tabLoadingText = value; },
};

// The program model and the history mark the active tab dirty through the views (this file imports them).
provideViews({ markTabDirty });
