// The block card list: one card per block in program order, region wrappers, card buttons,
// and the refresh of the views that follow the list.

import { t } from '../core/i18n/lookup.js';
import { _settleDescriptionLine, _writeBlockTexts, getCategoryTone } from './captions.js';
import { renderBlockFields } from './fields.js';
import { _cardEl } from './card-elements.js';
import { removeLabelPickers } from './label-picker.js';
import { buildRegionButtons } from './regions.js';
import { blockScale, program, selectedBlockIds } from '../model/blocks.js';
import {
  _renderBlockSelection, _selectBlockFromPointer, deleteBlock, moveBlock, startMouseDnd, toggleBlockCollapsed,
  toggleRegionCollapsed,
} from '../model/editing.js';
import { markTabDirty } from '../documents/tabs.js';
import { renderOriginPreview } from '../asm/autostart.js';
import { refreshAsmOutputSoon, renderAsmOutput } from './listing.js';
import { renderMemoryMap } from '../asm/memory-map.js';
import { _expertRenderSymbols } from '../documents/symbols.js';
import { provideViews, views } from '../documents/views.js';
import { _blockMinimapEnabled } from '../expert/minimap.js';

// Kinds whose card has no breakpoint button.
export var NO_BREAKPOINT_KINDS = ['isOrgMacro', 'isRegionMacro', 'isEndRegionMacro', 'isComment', 'isConstMacro', 'isVarMacro',
  'isDefineMacro', 'isIfMacro', 'isElseMacro', 'isEndIfMacro', 'isMacroDefStart', 'isMacroDefEnd', 'isIncludeMacro'];

export var BLOCK_KIND_ATTRIBUTES = [['isMacroDefStart', 'macro-def-start'], ['isMacroDefEnd', 'macro-def-end'], ['isLabel', 'label']];

/**
 * Builds the card of program[index]; its buttons, handle and clicks are served by the list's own listeners.
 * The card is a form of its own, never sent (the list cancels it) and never checked: a browser that
 * follows a changed field for filling forms in then reads the fields of that card only, where the
 * fields of the whole page took it about as long as the rest of a keystroke.
 */
export function buildBlockCard(block, index) {
  var card = _cardEl('form', 'asm-block block-card');
  card.noValidate = true;
  card.setAttribute('data-index', String(index));
  card.setAttribute('data-block-id', block.id);
  card.setAttribute('data-category-tone', getCategoryTone(block.category));
  card.setAttribute('data-collapsed', block.collapsed ? 'true' : 'false');
  if (block.isConstMacro) card.setAttribute('data-macro-kind', 'const');
  if (block.isVarMacro) card.setAttribute('data-macro-kind', 'var');
  BLOCK_KIND_ATTRIBUTES.forEach(function (k) { if (block[k[0]] && !card.hasAttribute('data-block-kind')) card.setAttribute('data-block-kind', k[1]); });
  if (block.isRegionMacro) card.classList.add('region-header');
  if (block.isEndRegionMacro) card.classList.add('region-endblock');
  if (selectedBlockIds.has(block.id)) card.classList.add('asm-block--selected');

  var handle = _cardEl('span', 'drag-handle block-drag-handle', '\u2261');
  handle.setAttribute('aria-label', t('dragBlock'));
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
  var fold = _cardListButton('collapse-toggle block-collapse-toggle', folded ? '\u25B8' : '\u25BE', folded ? 'expand' : 'collapse');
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
  controls.appendChild(_buildDescriptionLine());
  body.appendChild(controls);
  main.appendChild(body);
  card.appendChild(main);

  var actions = _cardEl('div', 'block-actions');
  var bp = _cardListButton('bp-toggle block-breakpoint', '\u25CF', 'breakpointToggle');
  bp.hidden = NO_BREAKPOINT_KINDS.some(function (k) { return block[k]; });
  if (block.isBreakpoint && !bp.hidden) bp.classList.add('bp-active');
  actions.appendChild(bp);
  actions.appendChild(_cardListButton('move-up block-up', '\u2191', 'moveUp'));
  actions.appendChild(_cardListButton('move-down block-down', '\u2193', 'moveDown'));
  actions.appendChild(_cardListButton('delete block-delete', '\u2715', 'delete'));
  card.appendChild(actions);

  _writeBlockTexts(card, block);
  renderBlockFields(card, block, index);
  return card;
}

/**
 * The description line: the paragraph drawn over a hidden copy of the description and of the last
 * error shown, one over the other, which gives the line its height. A field that turns its block's
 * value invalid and valid again while typing changes the paragraph's text only, which the browser
 * lays out alone: the card keeps its height and the page around it is not laid out again.
 */
export function _buildDescriptionLine() {
  var line = _cardEl('div', 'block-description-line');
  var sizer = _cardEl('div', 'block-description-sizer');
  sizer.setAttribute('aria-hidden', 'true');
  sizer.appendChild(_cardEl('span', 'block-description-sizer-text'));
  sizer.appendChild(_cardEl('span', 'block-description-sizer-error'));
  line.appendChild(sizer);
  line.appendChild(_cardEl('p', 'block-description'));
  return line;
}

/** A card button without a listener of its own: the list's click listener serves it by its class. */
export function _cardListButton(cls, text, labelKey) {
  var b = _cardEl('button', cls, text);
  b.type = 'button';
  b.setAttribute('aria-label', t(labelKey));
  return b;
}

// What a click on a card's own buttons does, by the button's class: (block, index, button).
export var CARD_BUTTON_ACTIONS = [
  ['collapse-toggle', function (block, index) {
    if (block.isRegionMacro) toggleRegionCollapsed(index);
    else toggleBlockCollapsed(index);
  }],
  ['bp-toggle', function (block, index, btn) {
    block.isBreakpoint = !block.isBreakpoint;
    btn.classList.toggle('bp-active', !!block.isBreakpoint);
    markTabDirty();
  }],
  ['move-up', function (block, index) { moveBlock(index, -1); }],
  ['move-down', function (block, index) { moveBlock(index, 1); }],
  ['delete', function (block, index) { deleteBlock(index); }],
];

/** The card an event happened on, with its block and index, or null. */
export function _cardOfEvent(list, e) {
  var card = e.target && e.target.closest ? e.target.closest('.asm-block[data-index]') : null;
  if (!card || !list.contains(card)) return null;
  var index = Number(card.getAttribute('data-index'));
  var block = program[index];
  return block ? { card: card, index: index, block: block } : null;
}

/** One click listener for every card of the list: the card's buttons, then selection. */
export function _cardListClick(e) {
  var list = e.currentTarget;
  var at = _cardOfEvent(list, e);
  if (!at) return;
  var btn = e.target.closest('button');
  if (btn && at.card.contains(btn)) {
    CARD_BUTTON_ACTIONS.forEach(function (a) {
      if (btn.classList.contains(a[0])) { e.stopPropagation(); a[1](at.block, at.index, btn); }
    });
    return;
  }
  if (e.target.closest('input, select, textarea')) return;
  _selectBlockFromPointer(at.block.id, e);
  var desc = at.card.querySelector('.block-description');
  if (!e.shiftKey && !e.ctrlKey && !e.metaKey && desc && desc.textContent.trim() && typeof window !== 'undefined' && window.getSelection) {
    var range = document.createRange();
    range.selectNodeContents(desc);
    var sel = window.getSelection();
    sel.removeAllRanges();
    sel.addRange(range);
  }
}

/** The keyboard leaves a card's field: its description line takes the height of its text alone. */
export function _cardListFocusOut(e) {
  var at = _cardOfEvent(e.currentTarget, e);
  if (at) _settleDescriptionLine(at.card, at.block);
}

/** A press on a card's drag handle starts dragging that card. */
export function _cardListPress(e) {
  if (!e.target || !e.target.closest || !e.target.closest('.drag-handle')) return;
  var at = _cardOfEvent(e.currentTarget, e);
  if (at) startMouseDnd(e, at.card, { type: 'program', index: at.index }, at.block.mnemonic);
}

// ---- the list: drawn whole when short, else only the cards in sight ----------------------------

// Lists of up to this many cards are drawn whole; longer ones draw the cards in sight and a margin
// of cards around them between two spacers that stand for the cards not drawn.
export var CARD_LIST_WHOLE = 150;
// Cards drawn beyond each edge of the view.
export var CARD_LIST_MARGIN = 12;
// A card's height before it has been drawn and measured: folded cards and open ones.
export var CARD_HEIGHT_GUESS = { folded: 36, open: 110 };

// The measured height of a block's card (with the gap after it), while its folding and scale hold.
export var _cardHeights = new WeakMap();

/**
 * The list's drawing state: entries (the cards in list order: {index, wrap} where wrap is the
 * program index of the REGION whose wrapper holds the card, or -1), wrapParent (a REGION's own
 * wrapper -> the wrapper that holds it), heights of the entries, the drawn range and whether the
 * list is drawn as a window.
 */
export var cardList = { entries: [], wrapParent: new Map(), heights: [], first: 0, last: -1, windowed: false, watching: false, list: null };

/** Indices of blocks hidden by a folded enclosing region. */
export function hiddenRegionIndices(blocks) {
  var hidden = new Set();
  var stack = [];
  var folded = 0;
  blocks.forEach(function (b, i) {
    if (folded) hidden.add(i);
    if (b.isRegionMacro) {
      stack.push(!!b.regionCollapsed);
      if (b.regionCollapsed) folded++;
    } else if (b.isEndRegionMacro && stack.length) {
      if (stack.pop()) folded--;
    }
  });
  return hidden;
}

/** The cards of the program in list order and the region wrappers that hold them. */
export function cardListEntries(blocks) {
  var hidden = hiddenRegionIndices(blocks);
  var entries = [];
  var wrapParent = new Map();
  var stack = [];
  var top = function () {
    for (var k = stack.length - 1; k >= 0; k--) if (stack[k] >= 0) return stack[k];
    return -1;
  };
  blocks.forEach(function (block, i) {
    var wrap = top();
    if (block.isRegionMacro) {
      var own = !hidden.has(i) && !block.regionCollapsed ? i : -1;
      if (own >= 0) wrapParent.set(i, wrap);
      stack.push(own);
    } else if (block.isEndRegionMacro && stack.length) {
      stack.pop();
      wrap = top();
    }
    if (hidden.has(i) || block.isBlankLine) return;
    entries.push({ index: i, wrap: wrap });
  });
  return { entries: entries, wrapParent: wrapParent };
}

export function _cardHeightOf(block) {
  var seen = _cardHeights.get(block);
  if (seen && seen.collapsed === !!block.collapsed && seen.scale === blockScale) return seen.height;
  return block.collapsed ? CARD_HEIGHT_GUESS.folded : CARD_HEIGHT_GUESS.open;
}

/** The offset of every entry from the first card's top (one more: the end of the last). */
export function _cardListOffsets() {
  var h = cardList.heights;
  var offsets = new Array(h.length + 1);
  offsets[0] = 0;
  for (var k = 0; k < h.length; k++) offsets[k + 1] = offsets[k] + h[k];
  return offsets;
}

/** The first entry whose end lies below y (offsets as _cardListOffsets gives them). */
export function _cardListEntryAt(offsets, y) {
  var lo = 0;
  var hi = offsets.length - 2;
  while (lo < hi) {
    var mid = (lo + hi) >> 1;
    if (offsets[mid + 1] <= y) lo = mid + 1; else hi = mid;
  }
  return Math.max(0, lo);
}

/** The list's band in sight, in pixels from the first card's top, or null while it is not shown. */
export function _cardListBand(list) {
  var lr = list.getBoundingClientRect();
  if (!lr.height && !lr.width) return null;
  var top = 0;
  var bottom = window.innerHeight || document.documentElement.clientHeight;
  for (var el = list.parentElement; el && el !== document.body; el = el.parentElement) {
    var style = getComputedStyle(el);
    if (/(auto|scroll|hidden)/.test(style.overflowY)) {
      var r = el.getBoundingClientRect();
      top = Math.max(top, r.top);
      bottom = Math.min(bottom, r.bottom);
    }
  }
  var pad = parseFloat(getComputedStyle(list).paddingTop) || 0;
  var start = lr.top + pad;
  return { top: top - start, bottom: Math.max(top, bottom) - start };
}

/** The entries to draw: those in sight and a margin (the first ones while the list is not shown). */
export function _cardListRange(list) {
  var n = cardList.entries.length;
  var band = _cardListBand(list);
  var offsets = _cardListOffsets();
  var first = 0;
  var last = Math.min(n - 1, 2 * CARD_LIST_MARGIN);
  if (band) {
    first = _cardListEntryAt(offsets, Math.max(0, band.top));
    last = _cardListEntryAt(offsets, Math.max(0, band.bottom));
  }
  return { first: Math.max(0, first - CARD_LIST_MARGIN), last: Math.min(n - 1, last + CARD_LIST_MARGIN), offsets: offsets };
}

/** The card space standing for the undrawn cards before or after the drawn ones. */
export function _cardListSpace(height) {
  var space = _cardEl('div', 'card-list__space');
  space.setAttribute('aria-hidden', 'true');
  space.style.height = Math.max(0, height) + 'px';
  return space;
}

/** Draws entries first..last into the list (the whole list when they are all of them). */
export function _cardListDraw(list, first, last, offsets) {
  var entries = cardList.entries;
  var windowed = first > 0 || last < entries.length - 1;
  var focus = _cardListFocus(list);
  list.textContent = '';
  if (windowed) list.appendChild(_cardListSpace(offsets[first]));
  // the wrappers open at this point of the drawing, outermost first
  var open = [];
  var holder = function (wrap) {
    var chain = [];
    for (var w = wrap; w >= 0; w = cardList.wrapParent.get(w)) chain.unshift(w);
    var k = 0;
    while (k < open.length && k < chain.length && open[k].region === chain[k]) k++;
    open.length = k;
    for (; k < chain.length; k++) {
      var el = _cardEl('div', 'region-wrapper');
      (k ? open[k - 1].el : list).appendChild(el);
      open.push({ region: chain[k], el: el });
    }
    return open.length ? open[open.length - 1].el : list;
  };
  var cards = [];
  for (var k = first; k <= last; k++) {
    var entry = entries[k];
    var block = program[entry.index];
    var card = buildBlockCard(block, entry.index);
    holder(entry.wrap).appendChild(card);
    cards.push(card);
    if (cardList.wrapParent.has(entry.index)) {
      var own = _cardEl('div', 'region-wrapper');
      card.parentNode.appendChild(own);
      open.push({ region: entry.index, el: own });
    }
  }
  cardList.first = first;
  cardList.last = last;
  cardList.windowed = windowed;
  if (!windowed) return;
  var end = _cardListSpace(0);
  list.appendChild(end);
  _cardListMeasure(cards, first);
  var after = 0;
  for (k = last + 1; k < entries.length; k++) after += cardList.heights[k];
  end.style.height = after + 'px';
  _cardListRestoreFocus(list, focus);
}

/** Takes the heights of the cards just drawn (the step from one card's top to the next one's). */
export function _cardListMeasure(cards, first) {
  if (!cards.length) return;
  var tops = cards.map(function (c) { return c.getBoundingClientRect(); });
  if (!tops[0].height) return;
  var gap = parseFloat(getComputedStyle(cardList.list).rowGap) || 0;
  for (var k = 0; k < cards.length; k++) {
    var height = k + 1 < cards.length ? tops[k + 1].top - tops[k].top : tops[k].height + gap;
    if (!(height > 0)) continue;
    var block = program[cardList.entries[first + k].index];
    cardList.heights[first + k] = height;
    _cardHeights.set(block, { height: height, collapsed: !!block.collapsed, scale: blockScale });
  }
}

/** The field of a drawn card that has the keyboard: its card's index, its place among the card's fields, its selection. */
export function _cardListFocus(list) {
  var el = document.activeElement;
  var card = el && el !== list && list.contains(el) && el.closest ? el.closest('.asm-block[data-index]') : null;
  if (!card) return null;
  var fields = card.querySelectorAll('input, select, textarea, button');
  var at = Array.prototype.indexOf.call(fields, el);
  return at < 0 ? null : { index: card.getAttribute('data-index'), at: at, start: el.selectionStart, end: el.selectionEnd };
}

export function _cardListRestoreFocus(list, focus) {
  if (!focus) return;
  var card = list.querySelector('.asm-block[data-index="' + focus.index + '"]');
  var el = card ? card.querySelectorAll('input, select, textarea, button')[focus.at] : null;
  if (!el) return;
  el.focus({ preventScroll: true });
  if (typeof focus.start === 'number' && typeof el.setSelectionRange === 'function') {
    try { el.setSelectionRange(focus.start, focus.end); } catch (e) { /* a field without a text selection */ }
  }
}

/** After scrolling or resizing: draws the cards now in sight when they have moved near the drawn ones' edge. */
export function _cardListFollow(event) {
  var list = cardList.list;
  if (!list || !cardList.windowed || !list.isConnected) return;
  var target = event && event.type === 'scroll' ? event.target : null;
  if (target && target !== document && !(target.contains && target.contains(list))) return;
  if (!_cardListBand(list)) return;
  var range = _cardListRange(list);
  var n = cardList.entries.length;
  var half = CARD_LIST_MARGIN / 2;
  var nearTop = range.first + CARD_LIST_MARGIN - cardList.first < half && cardList.first > 0;
  var nearEnd = cardList.last - (range.last - CARD_LIST_MARGIN) < half && cardList.last < n - 1;
  if (range.first < cardList.first || range.last > cardList.last || nearTop || nearEnd) {
    _cardListDraw(list, range.first, range.last, range.offsets);
    _renderBlockSelection();
  }
}

/** The list's listeners, once: clicks, presses and sending for every card, scrolling and resizing for the window. */
export function _cardListWatch(list) {
  if (cardList.watching) return;
  cardList.watching = true;
  list.addEventListener('click', _cardListClick);
  list.addEventListener('mousedown', _cardListPress);
  list.addEventListener('focusout', _cardListFocusOut);
  // Enter in a card's only text field sends its form: nothing is sent, the page stays
  list.addEventListener('submit', function (e) { e.preventDefault(); });
  document.addEventListener('scroll', _cardListFollow, { capture: true, passive: true });
  window.addEventListener('resize', _cardListFollow);
  if (typeof ResizeObserver === 'function') new ResizeObserver(function () { _cardListFollow(); }).observe(list);
}

/**
 * The card of program[index], drawn first when the list draws only the cards in sight (the view
 * is scrolled to where it stands). Null for a block without a card (folded away, a blank line).
 */
export function showBlockCard(index) {
  var list = cardList.list;
  if (!list) return null;
  var card = list.querySelector('.asm-block[data-index="' + index + '"]');
  if (card || !cardList.windowed) return card;
  var entries = cardList.entries;
  var lo = 0;
  var hi = entries.length - 1;
  while (lo < hi) {
    var mid = (lo + hi) >> 1;
    if (entries[mid].index < index) lo = mid + 1; else hi = mid;
  }
  if (!entries[lo] || entries[lo].index !== index) return null;
  var band = _cardListBand(list);
  var offsets = _cardListOffsets();
  if (band) {
    var scroller = _cardListScroller(list);
    scroller.scrollTop += offsets[lo] - (band.top + band.bottom) / 2;
  }
  var range = _cardListRange(list);
  var first = Math.min(range.first, Math.max(0, lo - CARD_LIST_MARGIN));
  var last = Math.max(range.last, Math.min(entries.length - 1, lo + CARD_LIST_MARGIN));
  if (last - first > 6 * CARD_LIST_MARGIN) {
    first = Math.max(0, lo - 2 * CARD_LIST_MARGIN);
    last = Math.min(entries.length - 1, lo + 2 * CARD_LIST_MARGIN);
  }
  _cardListDraw(list, first, last, range.offsets);
  _renderBlockSelection();
  return list.querySelector('.asm-block[data-index="' + index + '"]');
}

/** Brings the card of program[index] into view (drawing it first when it is not drawn). */
export function scrollBlockCardIntoView(index, options) {
  var card = showBlockCard(index);
  if (card && typeof card.scrollIntoView === 'function') card.scrollIntoView(options || { block: 'nearest' });
  return card;
}

/** The element the list scrolls in: its nearest scrolling ancestor, else the document. */
export function _cardListScroller(list) {
  for (var el = list.parentElement; el && el !== document.body; el = el.parentElement) {
    if (/(auto|scroll)/.test(getComputedStyle(el).overflowY) && el.scrollHeight > el.clientHeight) return el;
  }
  return document.scrollingElement || document.documentElement;
}

/** Rebuilds the card list from the program, then the views that follow it. */
export function renderProgram() {
  if (typeof document === 'undefined' || !document) return;
  renderOriginPreview();
  removeLabelPickers();
  var list = document.getElementById('program-list');
  if (!list) return;
  cardList.list = list;
  _cardListWatch(list);
  if (!program.length) {
    cardList.entries = [];
    cardList.heights = [];
    cardList.windowed = false;
    list.textContent = '';
    list.appendChild(_cardEl('div', 'empty-state', t('emptyState')));
    renderAsmOutput();
    renderMemoryMap();
    return;
  }
  var made = cardListEntries(program);
  cardList.entries = made.entries;
  cardList.wrapParent = made.wrapParent;
  cardList.heights = made.entries.map(function (e) { return _cardHeightOf(program[e.index]); });
  if (made.entries.length <= CARD_LIST_WHOLE) {
    _cardListDraw(list, 0, made.entries.length - 1, null);
  } else {
    var range = _cardListRange(list);
    _cardListDraw(list, range.first, range.last, range.offsets);
  }
  // the listing draws the memory map from the layout it made
  refreshAsmOutputSoon();
  _renderBlockSelection();
  _expertRenderSymbols();
  // Only a shown minimap has anything to redraw.
  var redraw = function () { if (_blockMinimapEnabled) views._blockScheduleMinimapRedraw(); };
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(redraw);
}

// What the documents layer calls in this file without importing it.
provideViews({
  renderProgram, scrollBlockCardIntoView,
});
