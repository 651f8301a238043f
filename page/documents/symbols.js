// The symbol list of the expert project panel: the regions, macros and labels of the program, each
// a jump target. In expert mode they come from the source text, line by line; in block mode from
// the blocks. A click selects the line in the editor, or the block and its card.

import { formatAddress } from '../core/asm/expression.js';
import { escapeHtmlAttribute } from '../core/asm/memory.js';
import { buildLabelMapOfLayout } from '../core/asm/label-map.js';
import { getProgramLayout } from '../core/asm/layout.js';
import { t } from '../core/i18n/lookup.js';
import { expertMode } from './editor-modes.js';
import { drawnIconMarkup } from './icons.js';
import { views } from './views.js';
import { modelState, program, userMacros } from '../model/blocks.js';
import { parseUserMacros } from '../model/macros.js';
import { _applyExpertProjectSymbolsHeight } from './settings.js';

export var SYMBOL_REGION_RE = /^\s*\.region\s+([^;]*)/i;
export var SYMBOL_MACRO_RE = /^\s*\.macro\s+([A-Za-z_][A-Za-z0-9_]*)(?=[ (]|$)/i;
export var SYMBOL_LABEL_RE = /^\s*([A-Za-z_][A-Za-z0-9_]*)\s*:\s*(;.*)?$/;
export var SYMBOL_DATA_LABEL_RE = /^\s*\.(?:petscii|string|rawtext|rawbytes|data|table|incbin|byte|fill|word)\b.*?:([A-Za-z_][A-Za-z0-9_]*)\s*(;.*)?$/i;

export var SYMBOL_GROUPS = [
  { kind: 'region', title: 'projRegions', icon: 'region' },
  { kind: 'macro', title: 'projMacros', icon: 'macro' },
  { kind: 'label', title: 'projLabels', icon: 'tag' },
];

/** The symbol a text line declares: {kind, name}, or null. `withData` also reads inline data labels. */
export function _symbolOfLine(line, withData) {
  var m = SYMBOL_REGION_RE.exec(line);
  if (m) return m[1].trim() ? { kind: 'region', name: m[1].trim() } : null;
  m = SYMBOL_MACRO_RE.exec(line);
  if (m) return { kind: 'macro', name: m[1] };
  m = SYMBOL_LABEL_RE.exec(line);
  if (m) return { kind: 'label', name: m[1] };
  if (!withData) return null;
  m = SYMBOL_DATA_LABEL_RE.exec(line);
  return m ? { kind: 'label', name: m[1] } : null;
}

/** The symbols of an expert text: {region: [], macro: [], label: []} of {name, line}. */
export function symbolsOfText(text) {
  var out = { region: [], macro: [], label: [] };
  String(text === undefined || text === null ? '' : text).split('\n').forEach(function (line, i) {
    var s = _symbolOfLine(line, true);
    if (s) out[s.kind].push({ name: s.name, line: i });
  });
  return out;
}

export function _symbolText(value) { return value === undefined || value === null ? '' : String(value); }

/** The symbols of a block list: {region: [], macro: [], label: []} of {name, blockId}. */
export function symbolsOfBlocks(blocks) {
  var out = { region: [], macro: [], label: [] };
  var list = Array.isArray(blocks) ? blocks : [];
  list.forEach(function (b) {
    if (!b) return;
    if (b.isRegionMacro && _symbolText(b.regionName).trim()) out.region.push({ name: _symbolText(b.regionName).trim(), blockId: b.id });
    else if (b.isMacroDefStart && _symbolText(b.macroName).trim()) out.macro.push({ name: _symbolText(b.macroName).trim(), blockId: b.id });
    else if (b.isLabel && _symbolText(b.labelName).trim()) out.label.push({ name: _symbolText(b.labelName).trim(), blockId: b.id });
  });
  list.forEach(function (b) {
    if (b && _symbolText(b.macroLabel).trim()) out.label.push({ name: _symbolText(b.macroLabel).trim(), blockId: b.id });
  });
  return out;
}

/** Selects a source line in the expert editor and scrolls it to a third of the editor's height. */
export function _symbolGotoLine(lineNo) {
  var editor = document.getElementById('expert-editor');
  if (!editor) return;
  var lines = _symbolText(views._expertGetSourceText()).split('\n');
  if (lineNo < 0 || lineNo >= lines.length) return;
  var start = 0;
  for (var i = 0; i < lineNo; i++) start += lines[i].length + 1;
  var end = start + lines[lineNo].replace(/\s+$/, '').length;
  // Folded regions hide lines: the folding projection, when there is one, maps source to shown positions.
  var toDisplay = function (p) { var shown = views._expertSourcePosToDisplayPos(p); return typeof shown === 'number' ? shown : p; };
  var a = toDisplay(start);
  var b = toDisplay(end);
  editor.focus();
  editor.setSelectionRange(a, b);
  var row = _symbolText(editor.value).slice(0, a).split('\n').length - 1;
  var height = parseFloat(getComputedStyle(editor).lineHeight);
  if (!isFinite(height) || height <= 0) height = 18;
  editor.scrollTop = Math.max(0, row * height - editor.clientHeight / 3);
  views._expertUpdateCursor();
}

/** The first source line that declares `name` as a region, macro or label, or -1. */
export function _symbolDeclarationLine(name) {
  var lines = _symbolText(views._expertGetSourceText()).split('\n');
  for (var i = 0; i < lines.length; i++) {
    var s = _symbolOfLine(lines[i], false);
    if (s && s.name === name) return i;
  }
  return -1;
}

export function _symbolJump(item) {
  if (expertMode) {
    var line = typeof item.line === 'number' ? item.line : _symbolDeclarationLine(item.name);
    if (line >= 0) _symbolGotoLine(line);
    return;
  }
  if (!item.blockId) return;
  views.selectBlockInAsm(item.blockId);
  var index = program.findIndex(function (b) { return b && b.id === item.blockId; });
  if (index >= 0) views.scrollBlockCardIntoView(index, { behavior: 'smooth', block: 'nearest' });
}

/** The addresses of the program's labels as the assembler places them, a `Map` (empty when it cannot lay it out). */
export function _symbolLabelAddresses() {
  var savedProgram = program;
  var savedMacros = userMacros;
  try {
    if (expertMode) {
      modelState.program = views._expertBuildProgram();
      parseUserMacros();
    }
    return buildLabelMapOfLayout(getProgramLayout());
  } catch (e) {
    return new Map();
  } finally {
    modelState.program = savedProgram;
    modelState.userMacros = savedMacros;
  }
}

/** True while the list and every element around it are shown. */
export function _symbolListShown(el) {
  for (var node = el; node && node.nodeType === 1; node = node.parentNode) if (node.hidden) return false;
  return true;
}

// The symbols the list shows, by the index its rows carry (data-symbol).
var _symbolRowItems = [];
// The lists that answer clicks on their rows (one listener each).
var _symbolListening = new WeakSet();

/** Jumps to the symbol of the row a click in the list landed in. */
export function _symbolListClick(event) {
  var row = event.target && event.target.closest ? event.target.closest('[data-symbol]') : null;
  var item = row ? _symbolRowItems[Number(row.getAttribute('data-symbol'))] : null;
  if (item) _symbolJump(item);
}

/** Redraws the symbol list of the project panel from the program or the expert text. */
export function _expertRenderSymbols() {
  if (typeof document === 'undefined' || !document) return;
  var el = document.getElementById('expert-project-symbols');
  if (!el) return;
  var splitter = document.getElementById('expert-project-splitter');
  if (splitter) splitter.hidden = false;
  el.hidden = false;
  if (!_symbolListening.has(el)) {
    el.addEventListener('click', _symbolListClick);
    _symbolListening.add(el);
  }
  var symbols = expertMode ? symbolsOfText(views._expertGetSourceText()) : symbolsOfBlocks(program);
  var any = false;
  // Laying the program out costs time: only a list the user sees shows the labels' addresses.
  var addresses = symbols.label.length && _symbolListShown(el) ? _symbolLabelAddresses() : new Map();
  // a long program has thousands of labels: the rows are written as one markup
  var items = [];
  var markup = [];
  SYMBOL_GROUPS.forEach(function (group) {
    var list = symbols[group.kind];
    if (!list.length) return;
    any = true;
    markup.push('<div class="expert-project-symbols-label">' + escapeHtmlAttribute(t(group.title)) + '</div>');
    var icon = '<span class="expert-project-icon expert-project-symbol-icon">' + drawnIconMarkup(group.icon) + '</span>';
    list.forEach(function (item) {
      var at = group.kind === 'label' ? addresses.get(item.name) : undefined;
      markup.push('<div class="expert-project-item expert-project-item--file" data-symbol="' + items.length + '">' + icon +
        '<span class="expert-project-name">' + escapeHtmlAttribute(item.name) + '</span>' +
        (typeof at === 'number' ? '<span class="expert-project-symbol-addr">' + formatAddress(at) + '</span>' : '') + '</div>');
      items.push(item);
    });
  });
  _symbolRowItems = items;
  el.innerHTML = markup.join('');
  if (!any) {
    var note = document.createElement('p');
    note.className = 'expert-project-empty';
    note.textContent = t('projAddFileHint');
    el.appendChild(note);
  }
  _applyExpertProjectSymbolsHeight();
}
