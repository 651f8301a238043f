// Assembly source files of the expert editor: "Save .asm" (straight to the tab's file when it is
// an assembly file, else through the save dialog), "Save .asm as", "Load .asm" (the file's text
// becomes a new tab's expert text and the tab keeps the file) and "Import ASM" (the text parsed
// into blocks in a new, unsaved tab).

import { electronAPI } from '../bridge.js';
import { _addSrcLineToBlocks, expertTextReading, parseExpertText } from '../core/expert/reader.js';
import { _expertTextOfBlocks, _expertUndefinedConditionsNote, _expertUnreadLinesNote } from '../core/expert/writer.js';
import { t, tf } from '../core/i18n/lookup.js';
import { openBlocksInNewTab } from '../documents/project.js';
import { _docReloadAssets, _setCurrentFile } from '../documents/save-load.js';
import { updateWindowTitle } from '../documents/window-title.js';
import { _tabActivate, _tabLoadExpertText, _tabSetExpertMode, markTabClean, renderTabBar } from '../documents/tabs.js';
import { _expertSetStatus } from './editor.js';
import { _expertAsmFilePath, _expertSyncFromProgram, expertModeState } from './mode.js';
import { expertMode } from '../documents/editor-modes.js';
import { program } from '../model/blocks.js';
import { parseUserMacros } from '../model/macros.js';
import { _expertGetSourceText, _expertSyncSourceTextFromEditor } from './folding.js';
import { _getActiveTab, _tabOfFile } from '../documents/tab-list.js';
import { renderProgram } from '../editor/cards.js';
import { _historyResetCurrentLater } from '../documents/history.js';
import { setEmulatorStatus, showToast } from '../documents/notices.js';
import { provideViews } from '../documents/views.js';

export var ASM_FILE_EXT_RE = /\.(asm|s|a65)$/i;

// A chosen file of more lines than this is read a piece at a time: the page answers between the
// pieces and the toast tells how far the reading is. Each piece holds the page this long (ms).
export var ASM_READ_IN_PIECES_LINES = 10000;
export var ASM_READ_PIECE_MS = 40;

// The text editor takes seconds to lay out a text of more lines than this, and again after every
// change: a longer file opens as blocks, with a message saying why.
export var ASM_EDITOR_MAX_LINES = 30000;

// The name of the file being opened while it is read (and the files its lines name), else null:
// a second file chosen meanwhile is refused, so that the two never meet in one tab.
export var _asmfOpening = null;

export function _asmfText(value) { return value === undefined || value === null ? '' : String(value); }

export function _asmfErrorText(e) { return _asmfText(e && e.message !== undefined ? e.message : e); }

export function _asmfEditor() {
  return typeof document !== 'undefined' && document ? document.getElementById('expert-editor') : null;
}

/** The last component of a path, with "\" read as "/". */
export function _asmfFileName(path) { return _asmfText(path).replace(/\\/g, '/').split('/').pop(); }

/** Saves the expert text as an assembly file; forceSaveAs always asks for the place. */
export async function _expertSaveAsm(forceSaveAs) {
  if (!_asmfEditor()) return;
  try {
    _expertSyncSourceTextFromEditor();
    var text = _asmfText(_expertGetSourceText());
    var tab = _getActiveTab();
    var own = tab && tab.filePath ? String(tab.filePath) : '';
    var path = !forceSaveAs && ASM_FILE_EXT_RE.test(own) ? own : '';
    var answer = await electronAPI.saveAsmFile(path, text);
    if (!answer || answer.canceled) return;
    if (!answer.ok) { _expertSetStatus(t('blasmSaveError') + ': ' + _asmfText(answer.error), 'error'); return; }
    expertModeState._expertAsmFilePath = String(answer.filePath);
    var name = _asmfFileName(answer.filePath);
    _setCurrentFile(name, name, _expertAsmFilePath);
    markTabClean();
    _expertSetStatus(t('blasmSavedStatus') + ': ' + name, 'ok');
  } catch (e) {
    _expertSetStatus(t('blasmSaveError') + ': ' + _asmfErrorText(e), 'error');
  }
}

export function _asmfCheckPayload(filePath, content) {
  if (!filePath || typeof content !== 'string') throw new Error('Invalid ASM source payload');
}

/** The next task of the page, after the input and drawing waiting for it. */
function _asmfNextTask() {
  return new Promise(function (resolve) { setTimeout(resolve, 0); });
}

// How long the page waits for a frame before it goes on without one (a hidden window draws none).
export var ASM_FRAME_WAIT_MS = 250;

/** The next task of the page after it has drawn a frame (the toast as it is now painted), or after ASM_FRAME_WAIT_MS. */
export function _asmfAfterFrame() {
  return new Promise(function (resolve) {
    var done = false;
    var go = function () { if (!done) { done = true; setTimeout(resolve, 0); } };
    var timer = setTimeout(go, ASM_FRAME_WAIT_MS);
    if (typeof requestAnimationFrame === 'function') requestAnimationFrame(function () { clearTimeout(timer); go(); });
  });
}

/**
 * Reads an assembly text into blocks; a long one a piece at a time, the toast showing the share of
 * the lines read. Answers the blocks (as parseExpertText does) and the number of lines.
 */
export async function _asmfReadInPieces(content, name) {
  var reading = expertTextReading(content);
  if (reading.lineCount <= ASM_READ_IN_PIECES_LINES) {
    reading.readLines(reading.lineCount);
    return { blocks: reading.blocks(), lines: reading.lineCount };
  }
  for (;;) {
    var start = Date.now();
    var done = false;
    while (!done && Date.now() - start < ASM_READ_PIECE_MS) done = reading.readLines(1000);
    var percent = Math.floor((100 * reading.linesRead) / reading.lineCount);
    showToast(tf('asmReadingProgress', { name: name, n: percent }), false);
    // the last piece's toast (100%) stays up while the new tab is drawn: painted before it
    if (done) {
      await _asmfAfterFrame();
      return { blocks: reading.blocks(), lines: reading.lineCount };
    }
    await _asmfNextTask();
  }
}

/**
 * Puts an assembly text's blocks into a new tab; `asImport` leaves the tab without a file (it keeps
 * the file it was imported from, against whose folder the files its lines name are read). Answers
 * the tab's name; the editor shows the text once `_asmfShowInEditor` has run.
 */
export function _asmfPutInTab(filePath, content, sourceName, asImport, readBlocks) {
  _asmfCheckPayload(filePath, content);
  var name = _asmfText(sourceName) || _asmfFileName(filePath);
  var blocks = readBlocks || parseExpertText(content);
  _addSrcLineToBlocks(content, blocks);
  var tab = openBlocksInNewTab(name, asImport ? null : String(filePath), blocks, asImport ? '' : content);
  if (asImport) tab.importedFrom = String(filePath);
  expertModeState._expertAsmFilePath = asImport ? '' : String(filePath);
  if (asImport) _setCurrentFile(name, name, null);
  else updateWindowTitle(name);
  return name;
}

/** Shows the new tab of `_asmfPutInTab`: its text in the expert editor (an import's rewritten from its blocks), its cards. */
export function _asmfShowInEditor(content, asImport) {
  if (expertMode && _asmfEditor()) {
    if (asImport) _expertSyncFromProgram();
    else _tabLoadExpertText(content);
  }
  parseUserMacros();
  renderTabBar();
  // the block list's drawing refreshes the listing and the views after it
  renderProgram();
  markTabClean();
  // the starting point of undo taken after the tab is drawn (a long program's a piece at a time)
  _historyResetCurrentLater();
}

/** Opens an assembly text in a new tab; `asImport` leaves the tab without a file. Answers the name. */
export function _asmfOpenInTab(filePath, content, sourceName, asImport) {
  var name = _asmfPutInTab(filePath, content, sourceName, asImport);
  _asmfShowInEditor(content, asImport);
  return name;
}

/**
 * Loads an assembly file's text (of a project, or of a tab brought back) into a new tab that keeps
 * the file, as Load .asm opens a chosen one. Answers what _asmfOpenWithFiles answers.
 */
export function _expertLoadAsmFromPath(filePath, content, sourceName) {
  return _asmfOpenWithFiles(filePath, content, false, sourceName);
}

/** Parses an assembly file's text into the blocks of a new, unsaved tab. Answers the tab's name. */
export function _importAsmFromPath(filePath, content, sourceName) {
  return _asmfOpenInTab(filePath, content, sourceName, true);
}

/**
 * Opens a chosen assembly file in a new tab (named `sourceName`, else as the file) and reads the
 * files its lines name (INCLUDE, INCBIN, SID) from the file's folder before the editor shows it.
 * Answers the tab's name, the note of the lines not read (a file that could not be read counts
 * there), in the line numbers of the text the editor shows (an import's rewritten text in expert
 * mode, else the file's own), the message of a file too long for the text editor, and the notes as
 * one, the lines of a condition on a name nothing defines among them.
 */
export async function _asmfOpenWithFiles(filePath, content, asImport, sourceName) {
  _asmfCheckPayload(filePath, content);
  if (_asmfOpening !== null) throw new Error(tf('asmStillReading', { name: _asmfOpening }));
  var name = _asmfText(sourceName) || _asmfFileName(filePath);
  _asmfOpening = name;
  try {
    var read = await _asmfReadInPieces(content, name);
    _asmfPutInTab(filePath, content, name, asImport, read.blocks);
    // an import's editor text is written from its blocks, a line or more for each
    var lines = asImport ? Math.max(read.lines, read.blocks.length) : read.lines;
    var tooLong = expertMode && lines > ASM_EDITOR_MAX_LINES;
    if (tooLong) {
      // as a tab of block mode is shown when it is activated
      _getActiveTab().editorMode = 'block';
      _tabSetExpertMode(false);
    }
    await _docReloadAssets(String(filePath));
    _asmfShowInEditor(content, asImport);
    // after the editor shows the text: an import's lines are named as its rewritten text numbers them
    var unread = _expertUnreadLinesNote(program);
    var conditions = _expertUndefinedConditionsNote(program);
    var tooLongText = tooLong ? tf('asmTooLongForEditor', { name: name, count: lines }) : '';
    return { name: name, unread: unread, tooLong: tooLongText, note: [unread, conditions, tooLongText].filter(Boolean).join(' \u2014 ') };
  } finally {
    _asmfOpening = null;
  }
}

/** The number of lines of a text (one more than its line breaks). */
export function _asmfLineCount(text) {
  var count = 1;
  for (var at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) count++;
  return count;
}

/**
 * A tab brought back after the page ended whose expert text is too long for the text editor: its
 * blocks are read from the text a piece at a time (the toast showing how far) and it comes back
 * as a tab of blocks, still holding the text. Answers the message saying why, else ''.
 */
export async function _asmfRestoreLongText(tab) {
  var text = _asmfText(tab.expertText);
  if (tab.editorMode !== 'expert' || _asmfLineCount(text) <= ASM_EDITOR_MAX_LINES) return '';
  var name = _asmfText(tab.name);
  var read = await _asmfReadInPieces(text, name);
  _addSrcLineToBlocks(text, read.blocks);
  tab.program = read.blocks;
  tab.editorMode = 'block';
  return tf('asmTooLongForEditor', { name: name, count: read.lines });
}

/**
 * The message refusing the text editor to the program shown when its text is longer than the
 * editor takes (it stays as blocks), else ''.
 */
export function _asmfProgramTooLongText() {
  // every block writes a line or more: a shorter program is not written out to be counted
  if (program.length <= ASM_EDITOR_MAX_LINES / 4) return '';
  var lines = _asmfLineCount(_expertTextOfBlocks(program));
  return lines > ASM_EDITOR_MAX_LINES ? tf('expertTooLongForEditor', { count: lines, max: ASM_EDITOR_MAX_LINES }) : '';
}

/** The "choose, then open" of Load .asm and Import ASM; `report(text, type)` shows the outcome. */
export async function _asmfChooseAndOpen(asImport, report) {
  if (_asmfOpening !== null) {
    var busy = tf('asmStillReading', { name: _asmfOpening });
    report(busy, 'error');
    showToast(busy, true);
    return;
  }
  try {
    var answer = await electronAPI.chooseAsmFile();
    if (!answer || answer.canceled) return;
    if (!answer.ok) { report(t('blasmLoadError') + ': ' + _asmfText(answer.error), 'error'); return; }
    // a file open in a tab already is shown there (an import keeps no file and opens anew)
    var open = asImport ? null : _tabOfFile(answer.filePath);
    if (open) {
      if (open !== _getActiveTab()) _tabActivate(open.id);
      return;
    }
    var opened = await _asmfOpenWithFiles(answer.filePath, answer.content, asImport);
    if (!opened.note) { report(t('blasmLoadedStatus') + ': ' + opened.name, 'ok'); return; }
    var text = t('blasmLoadedStatus') + ': ' + opened.name + ' \u2014 ' + opened.note;
    report(text, opened.unread ? 'error' : 'ok');
    // also where the user looks whatever the mode (the status line soon shows the first error)
    showToast(text, !!opened.unread);
  } catch (e) {
    report(t('blasmLoadError') + ': ' + _asmfErrorText(e), 'error');
  }
}

/** The expert toolbar's "Load .asm". */
export function _expertLoadAsm() {
  return _asmfChooseAndOpen(false, _expertSetStatus);
}

/** The Program menu's "Import ASM": messages in the expert status line, or failures in the status note. */
export function importAsmFile() {
  return _asmfChooseAndOpen(true, function (text, type) {
    if (expertMode) _expertSetStatus(text, type);
    else if (type === 'error') setEmulatorStatus(text);
  });
}

// This file's variable by name, with a getter and a setter.
export const asmFilesState = {
  get _asmfOpening() { return _asmfOpening; }, set _asmfOpening(value) { _asmfOpening = value; },
  get ASM_READ_PIECE_MS() { return ASM_READ_PIECE_MS; }, set ASM_READ_PIECE_MS(value) { ASM_READ_PIECE_MS = value; },
};

// What the documents layer calls in this file without importing it.
provideViews({
  _expertLoadAsmFromPath, _asmfRestoreLongText,
});
