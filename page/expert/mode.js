// Expert mode: the switch between block and expert mode, the rewrite of the editor text from the
// program, the insertion of a palette line, the new-program command, the live validation of the
// text and the timed re-read of the files the text names.

import { renderMemoryMap } from '../asm/memory-map.js';
import { compileLineBytes } from '../core/asm/encode.js';
import { buildLabelMapOfLayout } from '../core/asm/label-map.js';
import { getProgramLayout } from '../core/asm/layout.js';
import { getMemoryUsage } from '../core/asm/memory.js';
import { _xedText } from '../core/expert/line-text.js';
import { _expertTextOfBlocks } from '../core/expert/writer.js';
import { countText, t } from '../core/i18n/lookup.js';
import { makeDefaultOrgBlock } from '../core/model/blocks.js';
import {
  _expertDisplayPosToSourcePos, _expertGetSourceText, _expertRefreshProjection, _expertRegionAroundSourceLine,
  _expertRegionHighlight, _expertSourceText, _expertSyncSourceTextFromEditor, _xfLineOf, expertFoldingState,
} from './folding.js';
import { _expertBuildProgram, _expertBuildProgramFromText } from './sync.js';
import { modelState, program, workingFolder } from '../model/blocks.js';
import { parseUserMacros, withProgram } from '../model/macros.js';
import { _getActiveTab, tabState } from '../documents/tab-list.js';
import { _expertApplyHighlight, _expertRegionSelectionEnabled, _expertReleaseHighlight } from './highlight.js';
import { _expertAcEnabled, _expertAcHide } from './autocomplete.js';
import { markTabClean, markTabDirty } from '../documents/tabs.js';
import { _historyResetCurrent, _historySyncCurrent } from '../documents/history.js';
import { _setCurrentFile } from '../documents/save-load.js';
import { _updateEditorModeIndicator } from '../editor/context-menu.js';
import { _applyExpertBreakpointsToBlocks, _breakpointLinesFromBlocks } from '../quendel/build.js';
import { _expertSetStatus, _expertUpdateCaret, _selectBlockBySourceLine, _showCursorText } from './editor.js';
import { renderExpertOriginInfo } from './formatter.js';
import {
  _highlightPaletteItemByMnemonic, renderMnemonicDescription, renderPaletteItems, syncAddressingModes,
  syncMnemonicMenu,
} from '../editor/palette.js';
import { _expertRenderMonitor } from '../editor/monitor.js';
import { _expertRenderDisasm } from '../editor/output-views.js';
import { _expertRenderSymbols } from '../documents/symbols.js';
import { editorModesState, expertMode, quendelMode } from '../documents/editor-modes.js';
import { provideViews, views } from '../documents/views.js';
import { saveUiSettings, savedUiSettings } from '../documents/settings.js';
import { _DIRECTIVE_TO_MNEM, _EXPERT_MNEM_SET, _getExpertMnemCatMap } from '../core/expert/vocabulary.js';
import { electronAPI } from '../bridge.js';
import { reloadIncBinBlocks, reloadIncludeBlocks, reloadSidBlocks } from '../documents/assets.js';
import {
  _mergeResolvedIncBinBlocks, _mergeResolvedIncludeBlocks, _mergeResolvedSidBlocks, _normalizeIncBinBlockSource,
  _normalizeIncludeBlockSource, _normalizeSidBlockSource,
} from '../core/expert/asset-identity.js';
import { setTogglePressed } from '../editor/toggle-buttons.js';

export var _expertAsmFilePath = '';
export var _expertParseTimer = null;
export var _expertErrorLineNos = new Set();
export var _expertIncludeReloadTimer = null;
export var _expertIncludeReloadSeq = 0;

export var EXPERT_VALIDATE_DELAY_MS = 350;
export var EXPERT_RELOAD_DELAY_MS = 180;

export function _modeEl(id) {
  return typeof document !== 'undefined' && document ? document.getElementById(id) : null;
}

export function _modeEditor() { return _modeEl('expert-editor'); }

export function _modeShown(id) {
  var el = _modeEl(id);
  return !!el && !el.hidden;
}

export function _modeSourceText() {
  var text = _expertGetSourceText();
  if (typeof text === 'string') return text;
  var editor = _modeEditor();
  return editor ? String(editor.value || '') : '';
}

/** Makes a text the editor's source text and its shown text (folding off, maps cleared). */
export function _modeSetSourceText(text) {
  var editor = _modeEditor();
  if (editor) editor.value = text;
  expertFoldingState._expertSourceText = text;
  expertFoldingState._expertRegionHighlight = null;
  expertFoldingState._expertProjectionActive = false;
  expertFoldingState._expertDisplayToSourceLines = [];
  expertFoldingState._expertSourceToDisplayLines = [];
}

export function _modeRefreshEditorViews() {
  _expertRefreshProjection();
  _expertApplyHighlight();
  _expertValidate();
}

// ---- editor text from the program --------------------------------------------------------------

export function _expertSyncFromProgram() {
  if (!_modeEditor()) return;
  _expertAcHide();
  _modeSetSourceText(_expertTextOfBlocks(program));
  var rebuilt = _expertBuildProgram();
  if (rebuilt.length) modelState.program = rebuilt;
  _modeRefreshEditorViews();
}

export function _expertInsertLine(line) {
  var editor = _modeEditor();
  if (!editor) return;
  var value = String(editor.value || '');
  var caret = typeof editor.selectionStart === 'number' ? editor.selectionStart : value.length;
  var end = value.indexOf('\n', caret);
  if (end < 0) end = value.length;
  var inserted = '\n' + String(line === undefined || line === null ? '' : line);
  editor.value = value.slice(0, end) + inserted + value.slice(end);
  var pos = end + inserted.length;
  if (typeof editor.setSelectionRange === 'function') editor.setSelectionRange(pos, pos);
  if (typeof editor.focus === 'function') editor.focus();
  if (_expertSyncSourceTextFromEditor() === undefined) expertFoldingState._expertSourceText = editor.value;
  _expertRefreshProjection(pos);
  markTabDirty();
  _expertApplyHighlight();
  _expertValidate();
  _expertScheduleIncludeReload();
}

// ---- new program -------------------------------------------------------------------------------

export function clearProgram() {
  var menu = typeof document !== 'undefined' && document ? document.querySelector('.control-menu') : null;
  if (menu) menu.removeAttribute('open');
  var dialog = _modeEl('new-program-dialog');
  if (!dialog) { doClearProgram(); return; }
  var msg = _modeEl('new-program-dialog-msg') || _modeEl('new-program-text');
  var ok = _modeEl('new-program-confirm');
  var cancel = _modeEl('new-program-cancel');
  if (msg) msg.textContent = t('newProgramConfirmMsg');
  if (ok) ok.textContent = t('newProgramConfirmBtn');
  if (cancel) cancel.textContent = t('cancel');
  if (typeof dialog.showModal === 'function') dialog.showModal();
  else dialog.setAttribute('open', '');
}

export function doClearProgram() {
  modelState.program = [makeDefaultOrgBlock()];
  modelState.userMacros = {};
  modelState.selectedBlockId = null;
  if (expertMode && _modeEditor()) {
    tabState._expertBreakpointLines = [];
    _expertSyncFromProgram();
  }
  _historyResetCurrent();
  markTabClean();
  views.renderProgram();
  _setCurrentFile('', '', null);
}

// ---- the mode switch ---------------------------------------------------------------------------

export function _modeCaretSourceLine() {
  var editor = _modeEditor();
  if (!editor) return null;
  var pos = typeof editor.selectionStart === 'number' ? editor.selectionStart : 0;
  var mapped = _expertDisplayPosToSourcePos(pos);
  var source = typeof _expertSourceText === 'string' && _expertSourceText !== ''
    ? _expertSourceText : String(editor.value || '');
  var at = typeof mapped === 'number' ? mapped : pos;
  return source.slice(0, at).split('\n').length - 1;
}

export function _modeSetToggle(id, on) {
  setTogglePressed(_modeEl(id), on);
}

export function _modeShowState(on) {
  if (typeof document !== 'undefined' && document && document.body) document.body.classList.toggle('expert-mode', on);
  _modeSetToggle('expert-autocomplete-btn', _expertAcEnabled !== false);
  _modeSetToggle('expert-region-selection-btn', !!_expertRegionSelectionEnabled);
  var panel = _modeEl('expert-panel');
  if (panel) panel.hidden = !on;
  var box = _modeEl('expert-mode-toggle');
  if (box) box.checked = on;
  var button = _modeEl('expert-mode-tb-btn');
  if (button) {
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
    button.classList.toggle('main-tb-btn--active', on);
  }
  _updateEditorModeIndicator();
}

/**
 * Gives back what the hidden expert panel holds: the highlight layer's lines and the minimap's
 * pixels. Showing the panel draws them again.
 */
export function _modeReleaseHidden() {
  _expertReleaseHighlight();
  var minimap = _modeEl('expert-minimap');
  if (minimap) {
    minimap.width = 0;
    minimap.height = 0;
  }
}

export function setExpertMode(on) {
  var turnOn = !!on;
  if (turnOn && quendelMode) views.setQuendelMode(false);
  var caretLine = null;
  if (!turnOn && expertMode && _modeEditor()) {
    caretLine = _modeCaretSourceLine();
    _expertSyncSourceTextFromEditor();
    var rebuilt = _expertBuildProgram();
    if (rebuilt.length) {
      _applyExpertBreakpointsToBlocks(rebuilt);
      modelState.program = rebuilt.map(function (b) { return Object.assign(b, { collapsed: false }); });
    }
  }
  if (!turnOn) {
    _expertAcHide();
    _expertUpdateCaret();
  }
  editorModesState.expertMode = turnOn;
  _modeShowState(turnOn);
  if (turnOn) {
    var lines = _breakpointLinesFromBlocks(program);
    if (Array.isArray(lines)) {
      tabState._expertBreakpointLines = lines;
      var tab = _getActiveTab();
      if (tab) tab.expertBreakpointLines = lines.slice();
    }
    _expertSyncFromProgram();
    renderExpertOriginInfo();
    _expertUpdateCaret();
  } else {
    views.renderProgram();
    if (caretLine !== null) _selectBlockBySourceLine(caretLine);
    _modeReleaseHidden();
  }
  renderMnemonicDescription();
  _historySyncCurrent();
  saveUiSettings();
}

// ---- live validation ---------------------------------------------------------------------------

export var _EXPERT_NOT_ENCODED = ['isLabel', 'isComment', 'isIncludeMacro', 'isBlankLine', 'isOrgMacro'];

/** The validation entries {msg, srcLine} of a block list and the number of blocks. */
export function _expertValidationEntries(blocks) {
  return withProgram(blocks, function () {
    var layout = getProgramLayout();
    var labels = buildLabelMapOfLayout(layout);
    var entries = [];
    layout.lines.forEach(function (line) {
      var b = line.block;
      if (line.conditionallySkipped || b._isSavedAddress || b._isRestoreAddress) return;
      if (_EXPERT_NOT_ENCODED.some(function (f) { return b[f] === true; })) return;
      var r = compileLineBytes(line, labels);
      if (!r.ok) entries.push({ msg: r.error, srcLine: b._srcLine });
    });
    renderMemoryMap(getMemoryUsage(layout));
    if (!entries.length) {
      layout.lines.forEach(function (line) {
        if (line.block.validationError) entries.push({ msg: line.block.validationError, srcLine: line.block._srcLine });
      });
    }
    return entries;
  });
}

/** The status text of a validation: the first message and how many more, or the block count. */
export function _expertValidationStatus(entries, blockCount) {
  if (entries.length) {
    var more = entries.length - 1;
    return { text: entries[0].msg + (more > 0 ? ' (+' + more + ' more)' : ''), type: 'error' };
  }
  return { text: countText(blockCount, 'expertBlock1', 'expertBlockN') + ' : OK', type: 'ok' };
}

export function _modeIsDirective(word) {
  return Object.prototype.hasOwnProperty.call(_DIRECTIVE_TO_MNEM, word);
}

/** The source line the user is still typing a first word on, or -1. */
export function _expertGetTransientTypingSourceLine(sourceText) {
  var editor = _modeEditor();
  var pos = editor && typeof editor.selectionStart === 'number' ? editor.selectionStart : 0;
  var mapped = _expertDisplayPosToSourcePos(pos);
  var text = String(sourceText === undefined || sourceText === null ? '' : sourceText);
  var lineNo = Math.max(0, text.slice(0, typeof mapped === 'number' ? mapped : pos).split('\n').length - 1);
  var lineText = (text.split('\n')[lineNo] || '').trim();
  var m = /^\.([A-Za-z_][A-Za-z0-9_]*)$/.exec(lineText);
  if (m && !_modeIsDirective(m[1].toLowerCase())) return lineNo;
  if (/^[A-Za-z]{1,3}$/.test(lineText)) {
    if (!_EXPERT_MNEM_SET.has(lineText.toUpperCase())) return lineNo;
  }
  return -1;
}

export function _expertSetErrorLines(lines) {
  var next = new Set(lines);
  var same = next.size === _expertErrorLineNos.size && Array.from(next).every(function (n) { return _expertErrorLineNos.has(n); });
  _expertErrorLineNos = next;
  if (!same) _expertApplyHighlight();
}

export function _expertRunValidation() {
  try {
    var text = _modeSourceText();
    var typing = _expertGetTransientTypingSourceLine(text);
    var blocks = _expertBuildProgram();
    var entries = _expertValidationEntries(blocks).filter(function (e) { return e.srcLine !== typing; });
    _expertSetErrorLines(entries.filter(function (e) { return typeof e.srcLine === 'number'; }).map(function (e) { return e.srcLine; }));
    var status = _expertValidationStatus(entries, blocks.length);
    _expertSetStatus(status.text, status.type);
    // the side views follow the text while they are shown; showing one draws it
    if (_modeShown('expert-disasm-panel')) _expertRenderDisasm();
    if (_modeShown('expert-monitor-panel')) _expertRenderMonitor();
    _expertRenderSymbols();
  } catch (e) {
    _expertSetStatus(String(e && e.message ? e.message : e), 'error');
  }
}

export function _expertValidate() {
  if (!expertMode || !_modeEditor()) return;
  _expertApplyHighlight();
  _expertScheduleValidation(EXPERT_VALIDATE_DELAY_MS);
}

/** Checks the text once delayMs have passed, unless another edit asks again before then. */
export function _expertScheduleValidation(delayMs) {
  if (_expertParseTimer) clearTimeout(_expertParseTimer);
  _expertParseTimer = setTimeout(function () {
    _expertParseTimer = null;
    _expertRunValidation();
  }, delayMs);
}

/** Keeps the marked error lines on their code after an edit that added or removed lines. */
export function _expertShiftErrorLinesForEdit(meta) {
  if (!meta || !_expertErrorLineNos.size) return;
  if (typeof meta.preSourceLineCount !== 'number') return;
  var text = _modeSourceText();
  var delta = _xfLineOf(text, text.length) + 1 - meta.preSourceLineCount;
  if (!delta) return;
  var a = Number(meta.preSourceCursorLine) || 0;
  var b = Number(meta.preSourceCursorLineEnd) || 0;
  var first = Math.min(a, b);
  var last = Math.max(a, b);
  var next = new Set();
  _expertErrorLineNos.forEach(function (n) {
    if (delta > 0) next.add(n > first ? n + delta : n);
    else if (n <= first) next.add(n);
    else if (n > last) next.add(n + delta);
  });
  _expertErrorLineNos = next;
}

// ---- timed re-read of named files -------------------------------------------------------------

// Every line that names a file to read holds one of these words (".include", ".incbin", ".sid", "!bin").
export var EXPERT_FILE_DIRECTIVE_WORD = /[.!](?:include|incbin|sid|bin)/i;

export var EXPERT_RELOAD_STEPS = [
  { kind: 'include', flag: 'isIncludeMacro', bridge: 'reloadIncludeFile', reread: reloadIncludeBlocks, normalize: _normalizeIncludeBlockSource,
    merge: _mergeResolvedIncludeBlocks },
  { kind: 'incbin', flag: 'isIncBinMacro', bridge: 'reloadIncBinFile', reread: reloadIncBinBlocks, normalize: _normalizeIncBinBlockSource,
    merge: _mergeResolvedIncBinBlocks },
  { kind: 'sid', flag: 'isSidMacro', bridge: 'reloadSidFile', reread: reloadSidBlocks, normalize: _normalizeSidBlockSource,
    merge: _mergeResolvedSidBlocks },
];

export function _expertScheduleIncludeReload() {
  if (_expertIncludeReloadTimer) clearTimeout(_expertIncludeReloadTimer);
  _expertIncludeReloadTimer = setTimeout(function () {
    _expertIncludeReloadTimer = null;
    _expertRunIncludeReload();
  }, EXPERT_RELOAD_DELAY_MS);
}

export async function _expertRunIncludeReload() {
  var api = electronAPI;
  if (!expertMode || !api) return;
  var seq = ++_expertIncludeReloadSeq;
  var text = _modeSourceText();
  // a text that names no file has nothing to read again: it is not parsed for nothing
  if (!EXPERT_FILE_DIRECTIVE_WORD.test(text)) return;
  var built = _expertBuildProgramFromText(text, program);
  var steps = EXPERT_RELOAD_STEPS.filter(function (step) {
    return built.some(function (b) { return b[step.flag] && step.normalize(Object.assign({}, b)) !== ''; });
  });
  if (!steps.length) return;
  var saved = program;
  try {
    modelState.program = built;
    for (var i = 0; i < steps.length; i++) {
      if (typeof api[steps[i].bridge] !== 'function') continue;
      await steps[i].reread(_getExpertIncludeReloadPath());
    }
  } finally {
    modelState.program = saved;
  }
  if (seq !== _expertIncludeReloadSeq) return;
  var fresh = _expertBuildProgramFromText(_modeSourceText(), program);
  steps.forEach(function (step) { step.merge(built, fresh); });
  modelState.program = fresh;
  parseUserMacros();
  _expertRenderSymbols();
  _expertRenderDisasm();
  _expertRenderMonitor();
  if (_modeSourceText() === text) _expertValidate();
}

// ---- caret moves -------------------------------------------------------------------------------

/** The palette mnemonic a text line stands for, or '' (palette sync). */
export function _expertPaletteTargetOf(lineText) {
  var s = String(lineText || '').trim();
  var m;
  if (/^\*\s*=/.test(s)) return 'ORG';
  if (/^[A-Za-z_][A-Za-z0-9_]*:/.test(s)) return 'LABEL';
  if ((m = /^\.([^\s(,]+)/.exec(s))) {
    var word = m[1].toLowerCase();
    return Object.prototype.hasOwnProperty.call(_DIRECTIVE_TO_MNEM, word) ? _DIRECTIVE_TO_MNEM[word] : '';
  }
  if ((m = /^([A-Za-z]{2,3})(?:\s|$)/.exec(s))) return m[1].toUpperCase();
  return '';
}

export function _expertPaletteCategoryOf(mnemonic) {
  return _getExpertMnemCatMap()[mnemonic] || '';
}

// The mnemonic the palette was last turned to by the caret.
export var _expertPaletteShown = '';

export function _expertSyncPaletteTo(mnemonic) {
  var category = mnemonic ? _expertPaletteCategoryOf(mnemonic) : '';
  if (!category) return;
  var catSelect = _modeEl('category-select');
  var mnSelect = _modeEl('mnemonic-select');
  // the caret moved within the same instruction: the palette already shows it (and is not
  // scrolled or drawn again at every keystroke)
  if (mnemonic === _expertPaletteShown && catSelect && catSelect.value === category && mnSelect && mnSelect.value === mnemonic &&
    document.querySelector('#palette-list .palette-item--active')) return;
  _expertPaletteShown = mnemonic;
  if (catSelect && catSelect.value !== category) {
    catSelect.value = category;
    syncMnemonicMenu();
  }
  if (mnSelect && mnSelect.value !== mnemonic) {
    mnSelect.value = mnemonic;
    syncAddressingModes();
    renderPaletteItems();
  } else {
    renderMnemonicDescription();
  }
  _highlightPaletteItemByMnemonic(mnemonic);
}

export function _expertPaletteSyncOn() {
  return !!(savedUiSettings && savedUiSettings.expertPaletteSyncEnabled);
}

// The selection and text the line and column were last shown for (see _expertCursorMoved).
export var _expertCursorShownFor = null;

/** Whether the selection or the text changed since the line and column were last shown. */
export function _expertCursorMoved() {
  var editor = _modeEditor();
  var shown = _expertCursorShownFor;
  if (!editor || !shown) return !!editor;
  return editor.selectionStart !== shown.start || editor.selectionEnd !== shown.end || String(editor.value || '') !== shown.text;
}

export function _expertUpdateCursor() {
  var editor = _modeEditor();
  if (!editor) return;
  var value = String(editor.value || '');
  var edited = !!_expertCursorShownFor && _expertCursorShownFor.text !== value;
  // the selection read once: its offsets are counted through the text at every read
  var start = editor.selectionStart;
  _expertCursorShownFor = { start: start, end: editor.selectionEnd, text: value };
  var pos = typeof start === 'number' ? start : 0;
  var lineStart = pos > 0 ? value.lastIndexOf('\n', pos - 1) + 1 : 0;
  var lineEnd = value.indexOf('\n', pos);
  var displayLine = _xfLineOf(value, pos) + 1;
  var column = pos - lineStart + 1;
  var source = _modeSourceText();
  var mapped = _expertDisplayPosToSourcePos(pos);
  var sourceLine = _xfLineOf(source, typeof mapped === 'number' ? mapped : pos);
  var region = null;
  if (_expertRegionSelectionEnabled) {
    region = _expertRegionAroundSourceLine(source, sourceLine) || null;
  }
  var posText = 'Ln ' + displayLine + ', Col ' + column + (region ? '  \u00B7  ' + region.name : '');
  _showCursorText(_modeEl('expert-cursor-pos'), posText, edited);
  if (_expertPaletteSyncOn()) _expertSyncPaletteTo(_expertPaletteTargetOf(value.slice(lineStart, lineEnd < 0 ? value.length : lineEnd)));
  var old = _expertRegionHighlight || null;
  var next = region ? { start: region.start, end: region.end } : null;
  var changed = (old === null) !== (next === null) || (old && next && (old.start !== next.start || old.end !== next.end));
  expertFoldingState._expertRegionHighlight = next;
  if (changed) _expertApplyHighlight();
  _expertUpdateCaret();
}

/** The folder base for re-reading files: the tab's path, the last assembly file, the working folder. */
export function _getExpertIncludeReloadPath() {
  var tab = _getActiveTab();
  if (tab && _xedText(tab.filePath)) return tab.filePath;
  // an imported text's files lie beside the file it was imported from
  if (tab && _xedText(tab.importedFrom)) return tab.importedFrom;
  if (typeof _expertAsmFilePath !== 'undefined' && _xedText(_expertAsmFilePath)) return _expertAsmFilePath;
  // The re-read resolves against the folder of the path it is given: the working folder itself.
  var folder = typeof workingFolder !== 'undefined' ? _xedText(workingFolder).replace(/[\\/]+$/, '') : '';
  return folder ? folder + '/' : '';
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const expertModeState = {
  get _expertAsmFilePath() { return _expertAsmFilePath; }, set _expertAsmFilePath(value) { _expertAsmFilePath = value; },
  get _expertErrorLineNos() { return _expertErrorLineNos; }, set _expertErrorLineNos(value) { _expertErrorLineNos = value; },
  get _expertIncludeReloadSeq() { return _expertIncludeReloadSeq; }, set _expertIncludeReloadSeq(value) { _expertIncludeReloadSeq = value; },
  get _expertIncludeReloadTimer() { return _expertIncludeReloadTimer; }, set _expertIncludeReloadTimer(value) { _expertIncludeReloadTimer = value; },
  get _expertPaletteShown() { return _expertPaletteShown; }, set _expertPaletteShown(value) { _expertPaletteShown = value; },
  get _expertParseTimer() { return _expertParseTimer; }, set _expertParseTimer(value) { _expertParseTimer = value; },
};

// What the documents layer calls in this file without importing it.
provideViews({
  _expertInsertLine, _expertScheduleIncludeReload, _expertScheduleValidation, _expertSyncFromProgram, _expertUpdateCursor,
  _expertValidate, setExpertMode,
  _expertErrorLineNos: function () { return _expertErrorLineNos; },
});
