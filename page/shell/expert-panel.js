// Wiring of the expert text editor's panel: its toolbar toggles and buttons, the editor's own
// input, scroll and key events, the find bar, and the two strips the user drags (the
// disassembly resizer and the project splitter). The editor's operations themselves belong to the
// expert-mode scripts; a control whose operation no script defines yet is listed in not-built.js.

import { markTabDirty } from '../documents/tabs.js';
import { _expertRenderMonitor } from '../editor/monitor.js';
import { _expertRenderDisasm } from '../editor/output-views.js';
import {
  _expertAcCommit, _expertAcHide, _expertAcMove, _expertAcUpdate, _expertAcVisible,
  expertAutocompleteState,
} from '../expert/autocomplete.js';
import { _expertNoteScroll, _expertUpdateCaret } from '../expert/editor.js';
import {
  _expertApplyLineNumbers, _expertFindClose, _expertFindExecute, _expertFindNavigate, _expertFindOpen,
  _expertLineNumbersEnabled, _expertZoom, expertFindState,
} from '../expert/find.js';
import {
  _expertApplyLineComment, _expertOnCopyOrCut, _expertSelectionToSource, _expertRefreshProjection, _expertResetRegionHighlight,
  _expertSyncSourceTextFromEditor, _expertToggleAllRegions, _xfLineOf,
} from '../expert/folding.js';
import { _expertApplyHighlight, expertHighlightState } from '../expert/highlight.js';
import {
  _expertApplyMinimap, _expertMinimapEnabled, _expertScheduleMinimapRedraw, expertMinimapState,
} from '../expert/minimap.js';
import {
  _expertCursorMoved, _expertScheduleIncludeReload, _expertShiftErrorLinesForEdit, _expertUpdateCursor,
  _expertValidate, _modeSourceText,
} from '../expert/mode.js';
import { _on, _wireCall } from './wiring.js';
import { _noteTarget } from '../editor/control-targets.js';
import { _shellEl } from './theme.js';
import { _applyExpertProjectSymbolsHeight, saveUiSettings, uiSettings } from '../documents/settings.js';
import {
  _expertAddProjMember, _expertNewProject, _expertOpenProject, _expertRenderProjectTree, _expertSaveProject,
} from '../documents/project.js';
import { _expertFormatSource, renderExpertOriginInfo } from '../expert/formatter.js';
import { provideViews } from '../documents/views.js';
import { _expertLoadAsm, _expertSaveAsm } from '../expert/asm-files.js';
import { setTogglePressed } from '../editor/toggle-buttons.js';

export var EXPERT_DISASM_MIN_WIDTH = 180;
export var EXPERT_DISASM_MAX_SHARE = 0.6;
export var EXPERT_SYMBOLS_MIN_HEIGHT = 48;
export var EXPERT_SYMBOLS_MAX_HEIGHT = 1200;
export var EXPERT_TAB_TEXT = '  ';

// The pending edit recorded before an input event, used to mirror it into the source text.
export var _expertPendingEdit = null;

// ---- toolbar toggles ---------------------------------------------------------------------

export function _expertPanelEl(id) { return _shellEl(id); }

export function _expertMarkToggle(id, on) {
  setTogglePressed(_expertPanelEl(id), on);
}

export function _expertShowPanel(ids, on) {
  ids.forEach(function (id) {
    var el = _expertPanelEl(id);
    if (el) el.hidden = !on;
  });
}

// Each toggle: [button, UI-settings flag, what a change does with the new state, the operation it
// needs (a flag alone needs only the settings)].
export var EXPERT_TOOLBAR_TOGGLES = [
  ['expert-palette-btn', 'expertPaletteVisible', function (on) {
    document.body.classList.toggle('expert-show-palette', on);
  }],
  ['expert-palette-sync-btn', 'expertPaletteSyncEnabled', function () {}],
  ['expert-region-selection-btn', 'expertRegionSelectionEnabled', function (on) {
    expertHighlightState._expertRegionSelectionEnabled = on;
    _expertResetRegionHighlight();
    _expertApplyHighlight();
  }],
  ['expert-autocomplete-btn', 'expertAutocompleteEnabled', function (on) {
    expertAutocompleteState._expertAcEnabled = on;
    // turned on, the list for the caret shows at once: the editor keeps the focus
    var editor = _expertPanelEl('expert-editor');
    if (on && editor) editor.focus();
    if (on) _expertAcUpdate();
    else _expertAcHide();
  }],
  ['expert-disasm-btn', 'expertDisasmVisible', function (on) {
    _expertShowPanel(['expert-disasm-panel', 'expert-disasm-resizer'], on);
    if (!on) return;
    var panel = _expertPanelEl('expert-disasm-panel');
    if (panel && uiSettings.expertDisasmWidth) panel.style.width = uiSettings.expertDisasmWidth + 'px';
    _expertRenderDisasm();
  }, _expertRenderDisasm],
  ['expert-monitor-btn', 'expertMonitorVisible', function (on) {
    _expertShowPanel(['expert-monitor-panel'], on);
    if (on) _expertRenderMonitor();
  }, _expertRenderMonitor],
  ['expert-project-btn', 'expertProjectVisible', function (on) {
    _expertShowPanel(['expert-project-panel'], on);
    if (!on) return;
    _expertRenderProjectTree();
    _applyExpertProjectSymbolsHeight();
  }, _expertRenderProjectTree],
];

export function _wireExpertToggle(row) {
  var el = _expertPanelEl(row[0]);
  if (!el) return;
  el.addEventListener('click', function () {
    var on = !uiSettings[row[1]];
    uiSettings[row[1]] = on;
    _expertMarkToggle(row[0], on);
    row[2](on);
    saveUiSettings();
  });
  _noteTarget(row[0], [row[3] || saveUiSettings]);
}

// The line-number gutter switched on by the breakpoints button (which does not save).
export function _expertBreakpointsOn() {
  expertFindState._expertLineNumbersEnabled = true;
  _expertMarkToggle('expert-line-numbers-btn', true);
  _expertMarkToggle('expert-breakpoints-btn', true);
  var wrap = document.querySelector('#expert-panel .expert-editor-wrap');
  if (wrap) wrap.classList.add('expert-show-ln');
  _expertApplyLineNumbers();
}

export function _wireExpertButtons() {
  _wireCall('expert-region-fold-all-btn', 'click', _expertToggleAllRegions);
  _on('expert-region-fold-all-btn', 'click', function () {
    var editor = _expertPanelEl('expert-editor');
    if (editor) editor.focus();
  });
  _on('expert-line-numbers-btn', 'click', function () {
    expertFindState._expertLineNumbersEnabled = !(_expertLineNumbersEnabled === true);
    _expertApplyLineNumbers();
    saveUiSettings();
  });
  _noteTarget('expert-line-numbers-btn', [_expertApplyLineNumbers]);
  _on('expert-breakpoints-btn', 'click', _expertBreakpointsOn);
  _noteTarget('expert-breakpoints-btn', [_expertApplyLineNumbers]);
  _on('expert-minimap-btn', 'click', function () {
    expertMinimapState._expertMinimapEnabled = !(_expertMinimapEnabled === true);
    _expertApplyMinimap();
    saveUiSettings();
  });
  _noteTarget('expert-minimap-btn', [_expertApplyMinimap]);
  _wireCall('expert-format-btn', 'click', _expertFormatSource);
  _wireCall('expert-load-asm-btn', 'click', _expertLoadAsm);
  _wireCall('expert-save-asm-btn', 'click', _expertSaveAsm, [false]);
  _wireCall('expert-save-asm-as-btn', 'click', _expertSaveAsm, [true]);
  _wireCall('expert-zoom-in-btn', 'click', _expertZoom, [1]);
  _wireCall('expert-zoom-out-btn', 'click', _expertZoom, [-1]);
  _wireCall('expert-project-open-btn', 'click', _expertOpenProject);
  _wireCall('expert-project-new-btn', 'click', _expertNewProject);
  _wireCall('expert-project-save-btn', 'click', _expertSaveProject);
  _wireCall('expert-project-add-btn', 'click', _expertAddProjMember);
}

// ---- find bar ----------------------------------------------------------------------------

export function _expertFindBarOpen() {
  var bar = _expertPanelEl('expert-find-bar');
  return !!(bar && !bar.hidden);
}

export function _wireExpertFind() {
  _on('expert-find-btn', 'click', function () {
    if (_expertFindBarOpen()) _expertFindClose();
    else _expertFindOpen();
  });
  _noteTarget('expert-find-btn', [_expertFindOpen, _expertFindClose]);
  _wireCall('expert-find-input', 'input', _expertFindExecute);
  _on('expert-find-input', 'keydown', function (event) {
    if (event.key === 'Enter') {
      event.preventDefault();
      _expertFindNavigate(event.shiftKey ? -1 : 1);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      _expertFindClose();
    }
  });
  _wireCall('expert-find-prev', 'click', _expertFindNavigate, [-1]);
  _wireCall('expert-find-next', 'click', _expertFindNavigate, [1]);
  _wireCall('expert-find-close', 'click', _expertFindClose);
}

// ---- the editor's events -----------------------------------------------------------------

export function _expertRecordPendingEdit(event) {
  var editor = event.target;
  var start = editor.selectionStart || 0;
  var end = editor.selectionEnd || 0;
  var source = _modeSourceText();
  var range = _expertSelectionToSource(start, end);
  var sourceStart = range.start;
  var sourceEnd = range.end;
  _expertPendingEdit = {
    inputType: event.inputType || '',
    data: typeof event.data === 'string' ? event.data : '',
    displaySelStart: start,
    displaySelEnd: end,
    sourceSelStart: sourceStart,
    sourceSelEnd: sourceEnd,
    preSourceLineCount: _xfLineOf(source, source.length) + 1,
    preSourceCursorLine: _xfLineOf(source, sourceStart),
    preSourceCursorLineEnd: _xfLineOf(source, sourceEnd),
  };
}

// The editor's text changed: mirror it into the source text and redraw what depends on it.
export function _expertOnInput() {
  var meta = _expertPendingEdit;
  _expertPendingEdit = null;
  var selection = _expertSyncSourceTextFromEditor(meta);
  _expertShiftErrorLinesForEdit(meta);
  if (selection) _expertRefreshProjection(selection.start, selection.end);
  markTabDirty();
  _expertValidate();
  _expertScheduleIncludeReload();
  renderExpertOriginInfo();
  _expertAcUpdate();
  _expertUpdateCaret();
  // the line and column follow in the frame that shows the edit, not in one of their own
  _expertUpdateCursorAtFrame();
}

// A released key updates the line and column at the next frame: read then, the caret's place
// costs no layout of the text beyond the one the frame makes anyway.
export var _expertCursorFrame = 0;

export function _expertUpdateCursorAtFrame() {
  if (_expertCursorFrame) return;
  _expertCursorFrame = requestAnimationFrame(function () {
    _expertCursorFrame = 0;
    _expertUpdateCursor();
  });
}

export function _expertOnScroll(event) {
  var editor = event.target;
  var scroll = _expertNoteScroll(editor);
  var top = scroll.top;
  var panel = _expertPanelEl('expert-panel');
  var move = function (selector, x, y) {
    var el = panel ? panel.querySelector(selector) : null;
    if (el) el.style.transform = 'translate(' + x + 'px, ' + y + 'px)';
  };
  move('.expert-highlight', -scroll.left, -top);
  move('.expert-region-bg', 0, -top);
  move('.expert-region-folds-inner', 0, -top);
  move('.expert-line-numbers-inner', 0, -top);
  _expertAcHide();
  _expertUpdateCaret();
  _expertScheduleMinimapRedraw();
}

// Two spaces in place of the selection, then the same processing as typed text.
export function _expertInsertTab(editor) {
  var start = editor.selectionStart || 0;
  var end = editor.selectionEnd || 0;
  var value = String(editor.value || '');
  editor.value = value.slice(0, start) + EXPERT_TAB_TEXT + value.slice(end);
  editor.selectionStart = editor.selectionEnd = start + EXPERT_TAB_TEXT.length;
  _expertPendingEdit = null;
  _expertOnInput();
}

export function _expertOnKeyDown(event) {
  var mod = event.ctrlKey || event.metaKey;
  if (mod && event.key === 'f') {
    event.preventDefault();
    _expertFindOpen();
    return;
  }
  if (mod && (event.key === '/' || event.key === '?' || event.code === 'Slash')) {
    event.preventDefault();
    _expertApplyLineComment(!!event.shiftKey);
    return;
  }
  if (event.key === 'Escape') {
    if (_expertFindBarOpen()) _expertFindClose();
    else if (_expertAcVisible()) _expertAcHide();
    return;
  }
  if (_expertAcVisible() && (event.key === 'ArrowDown' || event.key === 'ArrowUp')) {
    event.preventDefault();
    _expertAcMove(event.key === 'ArrowDown' ? 1 : -1);
    return;
  }
  if ((event.key === 'Enter' || event.key === 'Tab') && _expertAcVisible()) {
    if (_expertAcCommit(event.key) === true) { event.preventDefault(); return; }
  }
  if (event.key === 'Tab' && !mod && !event.altKey) {
    event.preventDefault();
    _expertInsertTab(event.target);
  }
}

export function _wireExpertEditor() {
  var editor = _expertPanelEl('expert-editor');
  if (!editor) return;
  editor.addEventListener('beforeinput', _expertRecordPendingEdit);
  editor.addEventListener('input', _expertOnInput);
  editor.addEventListener('copy', _expertOnCopyOrCut);
  editor.addEventListener('cut', _expertOnCopyOrCut);
  editor.addEventListener('blur', function () {
    setTimeout(function () { if (document.activeElement !== editor) _expertAcHide(); }, 0);
    var caret = document.querySelector('#expert-panel .expert-caret');
    if (caret) caret.hidden = true;
  });
  ['click', 'select', 'focus'].forEach(function (type) { editor.addEventListener(type, _expertUpdateCursor); });
  // a released key that moved the caret (an arrow, a page key) shows its place; one that typed
  // was shown with its edit, and asks for no frame of its own
  editor.addEventListener('keyup', function () {
    // a key whose edit is still to be shown has its frame asked for already
    if (!_expertCursorFrame && _expertCursorMoved() !== false) _expertUpdateCursorAtFrame();
  });
  editor.addEventListener('scroll', _expertOnScroll);
  editor.addEventListener('keydown', _expertOnKeyDown);
  _noteTarget('expert-editor', [_expertUpdateCursor, markTabDirty, _expertValidate]);
  document.addEventListener('pointerdown', function (event) {
    var list = _expertPanelEl('expert-ac');
    var target = event.target;
    if (target === editor || (list && list.contains(target))) return;
    _expertAcHide();
  }, true);
}

// ---- strips --------------------------------------------------------------------------------

// A drag of a strip: `sizeAt(pointerEvent)` computes and applies the new size while the pointer
// moves; release removes the class and the handlers and saves.
export function _expertStripDrag(strip, begin, sizeAt) {
  strip.addEventListener('pointerdown', function (event) {
    event.preventDefault();
    var start = begin(event);
    strip.classList.add('dragging');
    var move = function (e) { sizeAt(start, e); };
    var release = function () {
      strip.classList.remove('dragging');
      document.removeEventListener('pointermove', move);
      document.removeEventListener('pointerup', release);
      saveUiSettings();
    };
    document.addEventListener('pointermove', move);
    document.addEventListener('pointerup', release);
  });
}

/** The expert disassembly width for a drag from `startWidth`: dragging left widens, 180 .. 60 % of the window. */
export function expertDisasmDragWidth(startWidth, pressX, pointerX, windowWidth) {
  var width = startWidth + (pressX - pointerX);
  return Math.round(Math.min(windowWidth * EXPERT_DISASM_MAX_SHARE, Math.max(EXPERT_DISASM_MIN_WIDTH, width)));
}

/** The expert project symbols height for a drag: dragging up grows, 48 .. project panel height - 56. */
export function expertSymbolsDragHeight(startHeight, pressY, pointerY, panelHeight) {
  var height = startHeight + (pressY - pointerY);
  return Math.round(Math.min(Math.max(EXPERT_SYMBOLS_MIN_HEIGHT, panelHeight - 56), Math.max(EXPERT_SYMBOLS_MIN_HEIGHT, height)));
}

export function _wireExpertStrips() {
  var resizer = _expertPanelEl('expert-disasm-resizer');
  var panel = _expertPanelEl('expert-disasm-panel');
  if (resizer && panel) {
    _expertStripDrag(resizer, function (e) {
      return { x: e.clientX, width: panel.getBoundingClientRect().width || uiSettings.expertDisasmWidth || 340 };
    }, function (start, e) {
      var width = expertDisasmDragWidth(start.width, start.x, e.clientX, window.innerWidth);
      uiSettings.expertDisasmWidth = width;
      panel.style.width = width + 'px';
    });
  }
  var splitter = _expertPanelEl('expert-project-splitter');
  var symbols = _expertPanelEl('expert-project-symbols');
  var project = _expertPanelEl('expert-project-panel');
  if (splitter && symbols) {
    _expertStripDrag(splitter, function (e) {
      var drawn = symbols.getBoundingClientRect().height;
      return { y: e.clientY, height: drawn || uiSettings.expertProjectSymbolsHeight || 160 };
    }, function (start, e) {
      var panelHeight = project ? project.getBoundingClientRect().height : 0;
      var height = expertSymbolsDragHeight(start.height, start.y, e.clientY, panelHeight);
      uiSettings.expertProjectSymbolsHeight = Math.min(EXPERT_SYMBOLS_MAX_HEIGHT, height);
      _applyExpertProjectSymbolsHeight();
    });
  }
}

/** Wires the expert editor's panel (once, from the start-up). */
export function setupExpertPanel() {
  EXPERT_TOOLBAR_TOGGLES.forEach(_wireExpertToggle);
  _wireExpertButtons();
  _wireExpertFind();
  _wireExpertEditor();
  _wireExpertStrips();
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const shellExpertPanelState = {
  get _expertCursorFrame() { return _expertCursorFrame; }, set _expertCursorFrame(value) { _expertCursorFrame = value; },
  get _expertPendingEdit() { return _expertPendingEdit; }, set _expertPendingEdit(value) { _expertPendingEdit = value; },
};

// What the documents layer calls in this file without importing it.
provideViews({
  _expertMarkToggle, _expertShowPanel,
});
