// REGION card buttons: expand everything inside, copy the region, paste it after this region.

import { _importMakeEndRegion } from '../core/expert/asm-lines.js';
import { _newUuid } from '../core/model/blocks.js';
import { _cardButton, _cardEl } from './card-elements.js';
import { asmBlockRanges, program } from '../model/blocks.js';
import { drawnIcon } from '../documents/icons.js';
import { markTabDirty } from '../documents/tabs.js';
import { parseUserMacros } from '../model/macros.js';
import { getSelectedOutputMode, setOutputMode } from './palette-extras.js';
import { applyAsmHighlight } from './listing.js';
import { views } from '../documents/views.js';

export var _clipboardRegion = [];

export function _regionIs(b, kind) { return !!b && (b[kind === 'REGION' ? 'isRegionMacro' : 'isEndRegionMacro'] || b.mnemonic === kind); }

/** Index of the ENDREGION that closes the REGION at index, or -1. */
export function findMatchingEndRegion(index) {
  var depth = 0;
  for (var i = index + 1; i < program.length; i++) {
    if (_regionIs(program[i], 'REGION')) depth++;
    else if (_regionIs(program[i], 'ENDREGION')) { if (depth === 0) return i; depth--; }
  }
  return -1;
}

export function _regionFreshCopy(b) { var c = JSON.parse(JSON.stringify(b)); c.id = _newUuid(); return c; }

export function expandRegionBlocks(index) {
  var region = program[index];
  region.regionCollapsed = false;
  region.collapsed = false;
  var end = findMatchingEndRegion(index);
  var stop = end < 0 ? program.length : end;
  for (var i = index + 1; i < stop; i++) {
    program[i].collapsed = false;
    if (_regionIs(program[i], 'REGION')) program[i].regionCollapsed = false;
  }
  views.renderProgram();
}

export function copyRegion(index) {
  var end = findMatchingEndRegion(index);
  var blocks = end >= 0 ? program.slice(index, end + 1) : [program[index], _importMakeEndRegion()];
  _clipboardRegion = blocks.map(_regionFreshCopy);
}

export function pasteRegionAfter(index) {
  if (!_clipboardRegion.length) return;
  var end = findMatchingEndRegion(index);
  var at = end >= 0 ? end + 1 : program.length;
  var copies = _clipboardRegion.map(_regionFreshCopy);
  var first = copies[0];
  if (_regionIs(first, 'REGION')) {
    first.regionCollapsed = false;
    first.collapsed = false;
    var taken = program.filter(function (b) { return _regionIs(b, 'REGION'); }).map(function (b) { return b.regionName; });
    var stem = 'copy of ' + (first.regionName || 'region');
    var name = stem;
    for (var n = 2; taken.indexOf(name) >= 0; n++) name = stem + ' ' + n;
    first.regionName = first.operand = first.rawOperand = name;
  }
  program.splice.apply(program, [at, 0].concat(copies));
  markTabDirty();
  parseUserMacros();
  views.renderProgram();
  var scroll = function () { views.scrollBlockCardIntoView(at, { block: 'nearest', behavior: 'smooth' }); };
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(scroll); else scroll();
}

/**
 * Marks the listing lines of the REGION at index through its ENDREGION (or, without region
 * comments, of the blocks between them) and shows the listing view.
 */
export function selectRegionInAsm(index) {
  var region = program[index];
  if (!region) return;
  var end = findMatchingEndRegion(index);
  var range = function (b) { return (b && asmBlockRanges.get(b.id)) || null; };
  var own = range(region);
  var first = null;
  var last = null;
  if (own) {
    var closing = end >= 0 ? range(program[end]) : null;
    first = own.firstLine;
    last = closing ? closing.lastLine : own.lastLine;
  } else {
    for (var i = index + 1; i < (end >= 0 ? end : program.length); i++) {
      var r = range(program[i]);
      if (!r) continue;
      if (first === null || r.firstLine < first) first = r.firstLine;
      if (last === null || r.lastLine > last) last = r.lastLine;
    }
  }
  if (first === null) return;
  if (getSelectedOutputMode() !== 'asm') setOutputMode('asm');
  var key = '\u0000region-select';
  asmBlockRanges.set(key, { firstLine: first, lastLine: last });
  try { applyAsmHighlight(key); } finally { asmBlockRanges.delete(key); }
}

/** The small buttons before a REGION card's fold button. */
export function buildRegionButtons(index) {
  var box = _cardEl('span', 'region-topline-btns');
  var expand = _cardButton('region-expand-all-btn', '', 'expandAllBlocksInRegion', function () { expandRegionBlocks(index); });
  expand.appendChild(drawnIcon('expand'));
  box.appendChild(expand);
  var select = _cardButton('region-select-asm-btn', '', 'selectRegionRangeInAsmView', function () { selectRegionInAsm(index); });
  select.appendChild(drawnIcon('target'));
  box.appendChild(select);
  var paste = _cardButton('region-paste-btn', '', 'pasteCopiedRegionAfterThisRegion', function () { pasteRegionAfter(index); });
  paste.appendChild(drawnIcon('paste'));
  paste.style.opacity = _clipboardRegion.length ? '1' : '0.4';
  var copy = _cardButton('region-copy-btn', '', 'copyRegionWithAllBlocks', function (e, btn) {
    copyRegion(index);
    btn.replaceChildren(drawnIcon('check'));
    setTimeout(function () { btn.replaceChildren(drawnIcon('copy')); }, 700);
    paste.style.opacity = '1';
  });
  copy.appendChild(drawnIcon('copy'));
  box.appendChild(copy);
  box.appendChild(paste);
  return box;
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const editorRegionsState = {
  get _clipboardRegion() { return _clipboardRegion; }, set _clipboardRegion(value) { _clipboardRegion = value; },
};
