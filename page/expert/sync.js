// The expert text of the page: the program the editor's text reads as (the reading itself and
// what carries over from the live program are page/core/expert/text-blocks.js; the region fold
// state is added here), whether the program is empty, and the tool insert that appends assembly
// text to the program.

import { _expertGetStartupProgram } from '../asm/autostart.js';
import { _xedText } from '../core/expert/line-text.js';
import { parseExpertText } from '../core/expert/reader.js';
import { _expertCopyRegionFoldState } from '../core/expert/region-folds.js';
import { _expertBlocksOfText } from '../core/expert/text-blocks.js';
import { _expertBlocksAreEmpty, _expertUnreadLinesNote } from '../core/expert/writer.js';
import { t } from '../core/i18n/lookup.js';
import { markTabDirty } from '../documents/tabs.js';
import { expertMode } from '../documents/editor-modes.js';
import { program } from '../model/blocks.js';
import { parseUserMacros } from '../model/macros.js';
import { provideViews, views } from '../documents/views.js';

/** The editor's source text (the folded view's own source when the editor offers one). */
export function _expertSourceTextOrEmpty() {
  return _xedText(views._expertGetSourceText());
}

export function _expertBuildProgramFromText(text, stateSource) {
  var state = Array.isArray(stateSource) ? stateSource : (arguments.length < 2 && Array.isArray(program) ? program : []);
  var blocks = _expertBlocksOfText(text, state);
  _expertCopyRegionFoldState(state, blocks);
  return blocks;
}

export function _expertBuildProgram() { return _expertBuildProgramFromText(_expertSourceTextOrEmpty(), program); }

/** The blocks the page would run: in expert mode the startup program's, else its text's; else the program. */
export function _expertRunBlocks() {
  if (typeof expertMode !== 'undefined' && expertMode) return _expertGetStartupProgram() || _expertBuildProgram();
  return program;
}

/** True when the program the page would run holds nothing to run (in expert mode: its text's). */
export function isProgramEmpty() {
  return _expertBlocksAreEmpty(_expertRunBlocks());
}

/**
 * Why Run has nothing to run, or "" when it has: the lines of the program that were not read
 * (their count and the first line numbers) when there are such lines, else the plain message.
 */
export function nothingToRunText() {
  var list = _expertRunBlocks();
  if (!_expertBlocksAreEmpty(list)) return '';
  return _expertUnreadLinesNote(list) || t('nothingToRunAddSomeInstructionsFirst');
}

/** Appends the blocks of an assembly text to the program; the count of new blocks. */
export function exportAsmToBlocks(asmText, insertTag) {
  var text = _xedText(asmText);
  if (!text) return 0;
  var blocks = parseExpertText(text);
  if (insertTag) blocks.forEach(function (b) { b._cgSource = insertTag; });
  blocks.forEach(function (b) { program.push(b); });
  markTabDirty();
  parseUserMacros();
  views.renderProgram();
  if (typeof expertMode !== 'undefined' && expertMode) views._expertSyncFromProgram();
  return blocks.length;
}

// What the documents layer calls in this file without importing it.
provideViews({
  _expertBuildProgram, _expertBuildProgramFromText, _expertSourceTextOrEmpty,
});
