// The block card list: one card per block in program order, region wrappers, card buttons,
// and the refresh of the views that follow the list.

import { t } from '../core/i18n/lookup.js';
import { _writeBlockTexts, getCategoryTone } from './captions.js';
import { renderBlockFields } from './fields.js';
import { _cardButton, _cardEl } from './card-elements.js';
import { removeLabelPickers } from './label-picker.js';
import { buildRegionButtons } from './regions.js';
import { program } from '../model/blocks.js';
import {
  _renderBlockSelection, _selectBlockFromPointer, deleteBlock, moveBlock, startMouseDnd, toggleBlockCollapsed,
  toggleRegionCollapsed,
} from '../model/editing.js';
import { markTabDirty } from '../documents/tabs.js';
import { renderOriginPreview } from '../asm/autostart.js';
import { renderAsmOutput } from './listing.js';
import { renderMemoryMap } from '../asm/memory-map.js';
import { _expertRenderSymbols } from '../documents/symbols.js';
import { provideViews, views } from '../documents/views.js';
import { _blockMinimapEnabled } from '../expert/minimap.js';

// Kinds whose card has no breakpoint button.
export var NO_BREAKPOINT_KINDS = ['isOrgMacro', 'isRegionMacro', 'isEndRegionMacro', 'isComment', 'isConstMacro', 'isVarMacro',
  'isDefineMacro', 'isIfMacro', 'isElseMacro', 'isEndIfMacro', 'isMacroDefStart', 'isMacroDefEnd', 'isIncludeMacro'];

export var BLOCK_KIND_ATTRIBUTES = [['isMacroDefStart', 'macro-def-start'], ['isMacroDefEnd', 'macro-def-end'], ['isLabel', 'label']];

/** Builds the card of program[index]. */
export function buildBlockCard(block, index) {
  var card = _cardEl('div', 'asm-block block-card');
  card.setAttribute('data-index', String(index));
  card.setAttribute('data-block-id', block.id);
  card.setAttribute('data-category-tone', getCategoryTone(block.category));
  card.setAttribute('data-collapsed', block.collapsed ? 'true' : 'false');
  if (block.isConstMacro) card.setAttribute('data-macro-kind', 'const');
  if (block.isVarMacro) card.setAttribute('data-macro-kind', 'var');
  BLOCK_KIND_ATTRIBUTES.forEach(function (k) { if (block[k[0]] && !card.hasAttribute('data-block-kind')) card.setAttribute('data-block-kind', k[1]); });
  if (block.isRegionMacro) card.classList.add('region-header');
  if (block.isEndRegionMacro) card.classList.add('region-endblock');

  var handle = _cardEl('span', 'drag-handle block-drag-handle', '\u2261');
  handle.setAttribute('aria-label', t('dragBlock'));
  handle.addEventListener('mousedown', function (e) {
    startMouseDnd(e, card, { type: 'program', index: index }, block.mnemonic);
  });
  card.appendChild(handle);

  var main = _cardEl('div', 'block-main');
  var top = _cardEl('div', 'block-topline block-head');
  top.appendChild(_cardEl('span', 'block-mnemonic', block.mnemonic));
  top.appendChild(_cardEl('span', 'collapsed-operand block-operand-collapsed'));
  top.appendChild(_cardEl('span', 'block-category'));
  var comment = _cardEl('span', 'block-inline-comment');
  comment.hidden = true;
  top.appendChild(comment);
  var folded = block.isRegionMacro ? !!block.regionCollapsed : !!block.collapsed;
  var fold = _cardButton('collapse-toggle block-collapse-toggle', folded ? '\u25B8' : '\u25BE', folded ? 'expand' : 'collapse', function () {
    if (block.isRegionMacro) toggleRegionCollapsed(index);
    else toggleBlockCollapsed(index);
  });
  if (block.isRegionMacro) top.appendChild(buildRegionButtons(index));
  top.appendChild(fold);
  main.appendChild(top);

  var body = _cardEl('div', 'block-body');
  var controls = _cardEl('div', 'block-controls');
  var inline = _cardEl('label', 'inline-field');
  inline.appendChild(_cardEl('span', 'inline-field-caption'));
  var input = _cardEl('input', 'block-operand');
  input.type = 'text';
  input.spellcheck = false;
  inline.appendChild(input);
  controls.appendChild(inline);
  controls.appendChild(_cardEl('span', 'block-description-label'));
  controls.appendChild(_cardEl('p', 'block-description'));
  body.appendChild(controls);
  main.appendChild(body);
  card.appendChild(main);

  var actions = _cardEl('div', 'block-actions');
  var bp = _cardButton('bp-toggle block-breakpoint', '\u25CF', 'breakpointToggle', function (e, btn) {
    block.isBreakpoint = !block.isBreakpoint;
    btn.classList.toggle('bp-active', !!block.isBreakpoint);
    markTabDirty();
  });
  bp.hidden = NO_BREAKPOINT_KINDS.some(function (k) { return block[k]; });
  if (block.isBreakpoint && !bp.hidden) bp.classList.add('bp-active');
  actions.appendChild(bp);
  actions.appendChild(_cardButton('move-up block-up', '\u2191', 'moveUp', function () { moveBlock(index, -1); }));
  actions.appendChild(_cardButton('move-down block-down', '\u2193', 'moveDown', function () { moveBlock(index, 1); }));
  actions.appendChild(_cardButton('delete block-delete', '\u2715', 'delete', function () { deleteBlock(index); }));
  card.appendChild(actions);

  _writeBlockTexts(card, block);
  renderBlockFields(card, block, index);

  card.addEventListener('click', function (e) {
    var target = e.target;
    if (target && target.closest && target.closest('button, input, select, textarea')) return;
    _selectBlockFromPointer(block.id, e);
    var desc = card.querySelector('.block-description');
    if (!e.shiftKey && !e.ctrlKey && !e.metaKey && desc && desc.textContent.trim() && typeof window !== 'undefined' && window.getSelection) {
      var range = document.createRange();
      range.selectNodeContents(desc);
      var sel = window.getSelection();
      sel.removeAllRanges();
      sel.addRange(range);
    }
  });
  return card;
}

/** Indices of blocks hidden by a folded enclosing region. */
export function hiddenRegionIndices(blocks) {
  var hidden = new Set();
  var stack = [];
  blocks.forEach(function (b, i) {
    if (stack.some(function (r) { return blocks[r].regionCollapsed; })) hidden.add(i);
    if (b.isRegionMacro) stack.push(i);
    else if (b.isEndRegionMacro && stack.length) stack.pop();
  });
  return hidden;
}

/** Rebuilds the card list from the program, then the views that follow it. */
export function renderProgram() {
  if (typeof document === 'undefined' || !document) return;
  renderOriginPreview();
  removeLabelPickers();
  var list = document.getElementById('program-list');
  if (!list) return;
  list.textContent = '';
  if (!program.length) {
    list.appendChild(_cardEl('div', 'empty-state', t('emptyState')));
    renderAsmOutput();
    renderMemoryMap();
    return;
  }
  var hidden = hiddenRegionIndices(program);
  var wrappers = [];
  var top = function () {
    for (var k = wrappers.length - 1; k >= 0; k--) if (wrappers[k]) return wrappers[k];
    return list;
  };
  program.forEach(function (block, i) {
    var pushed = null;
    var parent = top();
    if (block.isRegionMacro) {
      pushed = !hidden.has(i) && !block.regionCollapsed ? _cardEl('div', 'region-wrapper') : null;
      wrappers.push(pushed);
    } else if (block.isEndRegionMacro && wrappers.length) {
      wrappers.pop();
      parent = top();
    }
    if (hidden.has(i) || block.isBlankLine) return;
    var card = buildBlockCard(block, i);
    parent.appendChild(card);
    if (pushed) parent.appendChild(pushed);
  });
  renderAsmOutput();
  renderMemoryMap();
  _renderBlockSelection();
  _expertRenderSymbols();
  // Only a shown minimap has anything to redraw.
  var redraw = function () { if (_blockMinimapEnabled) views._blockScheduleMinimapRedraw(); };
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(redraw);
}

// What the documents layer calls in this file without importing it.
provideViews({
  renderProgram,
});
