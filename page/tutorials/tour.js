// The guided tour: a spotlight frames one element of the live page at a time while a card beside
// it explains the step, with Prev, Next and Skip. Tours can hold the main menu open, open the
// settings dialog and preset the palette. In the interactive lesson the page stays usable under
// the overlay and a step advances by itself when the learner does what it asks.

import { t } from '../core/i18n/lookup.js';
import { modelState, selectedBlockId } from '../model/blocks.js';
import {
  _tutCloseDialog, _tutMarkDone, _tutReleaseDialog, _tutText, openTutorialDialog, provideTutorialTour,
} from './dialog.js';
import { doClearProgram, setExpertMode } from '../expert/mode.js';
import { closeShellMenu } from '../editor/shell-actions.js';
import { renderProgram } from '../editor/cards.js';
import { renderAsmOutput } from '../editor/listing.js';
import { renderMemoryMap } from '../asm/memory-map.js';
import { quendelMode } from '../documents/editor-modes.js';
import { views } from '../documents/views.js';
import {
  handleAddressingChange, handleBaseChange, renderMnemonicDescription, syncAddressingModes,
  syncMnemonicMenu, updateOperandField,
} from '../editor/palette.js';

export var _tourActive = false;
export var _tourSteps = [];
export var _tourIndex = 0;
export var _tourLessonId = '';
export var _tourMenuOpened = false;          // a step holds the main menu open
export var _tourAllowOverlayClose = true;    // a click on the overlay may end the tour
export var _tourInteractive = false;
export var _tourPreparedLessonId = '';       // the lesson whose one-time preparation ran in this run
export var _tourAdvanceCleanup = null;
export var _tourMenuFrame = 0;
export var _tourRepositionFrame = 0;
export var _tourPlaceToken = 0;              // placing of an earlier step stops when another step shows

export var TOUR_CARD_WIDTH = 320;
export var TOUR_CARD_FALLBACK_HEIGHT = 220;
export var TOUR_CARD_MARGIN = 14;
export var TOUR_SPOTLIGHT_PAD = 8;
export var TOUR_RETRY_MS = 50;
export var TOUR_MAX_RETRIES = 30;
export var TOUR_MENU_PLACE_MS = 250;
export var TOUR_SETTINGS_RAISE_MS = 350;

export function _tourEl(id) { return typeof document !== 'undefined' ? document.getElementById(id) : null; }

export function _tourFrame(fn) {
  if (typeof requestAnimationFrame === 'function') return requestAnimationFrame(fn);
  return setTimeout(fn, 16);
}

export function _tourCancelFrame(handle) {
  if (!handle) return;
  if (typeof cancelAnimationFrame === 'function') cancelAnimationFrame(handle);
  else clearTimeout(handle);
}

export function _tourPopover(el, show) {
  if (!el) return;
  var open = false;
  try { open = el.matches(':popover-open'); } catch (e) { open = !el.hidden; }
  try {
    if (show && !open) el.showPopover();
    if (!show && open) el.hidePopover();
  } catch (e) {
    el.hidden = !show;
  }
}

// Overlay, spotlight and card, in that order, so that the card lies above the spotlight.
export function _tourLayers() { return [_tourEl('tour-overlay'), _tourEl('tour-spotlight'), _tourEl('tour-card')]; }

export function _tourShowLayers() { _tourLayers().forEach(function (el) { _tourPopover(el, true); }); }

// Hides and shows the layers again so that they return above a dialog opened since.
export function _tourRaiseLayers() {
  _tourLayers().forEach(function (el) { _tourPopover(el, false); });
  _tourShowLayers();
}

// ---- start, steps and end ------------------------------------------------------------------------

/** Starts a tour over the live page with a lesson's steps. */
export function _tourStart(steps, lessonId, interactive) {
  // the tour points at the block mode's panels: Quendel mode is left as expert mode is
  if (quendelMode) views.setQuendelMode(false);
  setExpertMode(false);
  _tourActive = true;
  _tourIndex = 0;
  _tourSteps = Array.isArray(steps) ? steps : [];
  _tourLessonId = lessonId || '';
  _tourAllowOverlayClose = true;
  _tourInteractive = !!interactive;
  _tourPreparedLessonId = '';
  var overlay = _tourEl('tour-overlay');
  if (overlay) overlay.classList.toggle('tour-overlay--pass-through', _tourInteractive);
  var spotlight = _tourEl('tour-spotlight');
  if (spotlight) spotlight.classList.remove('tour-spotlight--visible');
  _tourShowLayers();
  _tourShowStep(0);
}

provideTutorialTour(_tourStart);

export function _tourStepText(step, field) { return _tutText(step, field); }

/** Shows step i: its action, the card's texts, then the spotlight on its target. */
export function _tourShowStep(i) {
  var step = _tourSteps[i];
  if (!step) return;
  _tourIndex = i;
  _tourPlaceToken++;
  _tourClearTargetAdvance();
  if (step.onEnterActionId) _runTutorialStepAction(step.onEnterActionId);

  var last = i === _tourSteps.length - 1;
  var texts = [['tour-step-label', (i + 1) + ' / ' + _tourSteps.length], ['tour-card-title', _tourStepText(step, 'title')],
    ['tour-card-desc', _tourStepText(step, 'desc')], ['tour-next', last ? t('tourFinish') : t('tourNext')],
    ['tour-prev', t('tourPrev')], ['tour-skip', t('tourSkip')]];
  texts.forEach(function (row) {
    var el = _tourEl(row[0]);
    if (el) el.textContent = row[1];
  });
  var prev = _tourEl('tour-prev');
  if (prev) prev.disabled = i === 0;

  _tourHighlightSampleList(false);
  if (!step.openMenu && _tourMenuOpened) {
    _tourStopMenuSync();
    closeShellMenu();
  }
  if (!step.target) {
    var spotlight = _tourEl('tour-spotlight');
    if (spotlight) spotlight.classList.remove('tour-spotlight--visible');
    _tourCenterCard();
    return;
  }
  _tourAllowOverlayClose = !step.openMenu;
  _positionSpotlightAndCard(step, _tourPlaceToken);
}

// Finds the target, waiting for it (at most 30 retries 50 ms apart), then places and binds.
export function _positionSpotlightAndCard(step, token) {
  var retries = 0;
  var attempt = function () {
    if (!_tourActive || token !== _tourPlaceToken) return;
    var target = document.querySelector(step.target);
    if (!target) {
      if (retries++ < TOUR_MAX_RETRIES) setTimeout(attempt, TOUR_RETRY_MS);
      return;
    }
    if (typeof target.scrollIntoView === 'function') target.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    _tourFrame(function () {
      if (!_tourActive || token !== _tourPlaceToken) return;
      var box = target.getBoundingClientRect();
      if (box.width === 0 && box.height === 0) {
        if (retries++ < TOUR_MAX_RETRIES) setTimeout(attempt, TOUR_RETRY_MS);
        return;
      }
      _applyTourSpotlightPosition(step, box);
      _tourBindTargetAdvance(step, target);
    });
  };
  if (step.openMenu) {
    _tourOpenMenu(step);
    setTimeout(function () { _tourFrame(attempt); }, TOUR_MENU_PLACE_MS);
  } else if (step.positionDelay > 0) {
    setTimeout(function () { _tourFrame(function () { _tourFrame(attempt); }); }, step.positionDelay);
  } else {
    _tourFrame(function () { _tourFrame(attempt); });
  }
}

/** Puts the spotlight around `box` (grown by 8 px) and the card beside it. */
export function _applyTourSpotlightPosition(step, box) {
  var spotlight = _tourEl('tour-spotlight');
  if (spotlight) {
    spotlight.style.left = (box.left - TOUR_SPOTLIGHT_PAD) + 'px';
    spotlight.style.top = (box.top - TOUR_SPOTLIGHT_PAD) + 'px';
    spotlight.style.width = (box.width + 2 * TOUR_SPOTLIGHT_PAD) + 'px';
    spotlight.style.height = (box.height + 2 * TOUR_SPOTLIGHT_PAD) + 'px';
    spotlight.classList.add('tour-spotlight--visible');
  }
  if (step.centerCard) _tourCenterCard();
  else _tourPositionCard(box);
}

/** The card's place beside a target box: right, left, below or above, whichever has room. */
export function _tourCardPlace(box, cardHeight, vw, vh) {
  var w = TOUR_CARD_WIDTH;
  var h = cardHeight > 0 ? cardHeight : TOUR_CARD_FALLBACK_HEIGHT;
  var m = TOUR_CARD_MARGIN;
  var besideTop = Math.max(m, Math.min(box.top, vh - h - m));
  if (box.right + w + m < vw) return { left: box.right + m, top: besideTop };
  if (box.left - w - m > 0) return { left: box.left - w - m, top: besideTop };
  var centredLeft = Math.max(m, (vw - w) / 2);
  if (box.bottom + h + m < vh) return { left: centredLeft, top: box.bottom + m };
  return { left: centredLeft, top: Math.max(m, box.top - h - m) };
}

export function _tourPositionCard(box) {
  var card = _tourEl('tour-card');
  if (!card) return;
  var place = _tourCardPlace(box, card.offsetHeight, window.innerWidth, window.innerHeight);
  card.classList.remove('tour-card--centered');
  card.style.left = place.left + 'px';
  card.style.top = place.top + 'px';
}

export function _tourCenterCard() {
  var card = _tourEl('tour-card');
  if (!card) return;
  card.classList.add('tour-card--centered');
  card.style.left = '50%';
  card.style.top = '50%';
}

/** Places spotlight and card again on the current target (scrolling, resizing); binds nothing. */
export function _tourRefreshCurrentStepPosition() {
  _tourRepositionFrame = 0;
  if (!_tourActive) return;
  var step = _tourSteps[_tourIndex];
  if (!step || !step.target) return;
  var target = document.querySelector(step.target);
  if (!target) return;
  var box = target.getBoundingClientRect();
  if (box.width === 0 && box.height === 0) return;
  _applyTourSpotlightPosition(step, box);
}

export function _tourScheduleReposition() {
  if (!_tourActive || _tourRepositionFrame) return;
  _tourRepositionFrame = _tourFrame(_tourRefreshCurrentStepPosition);
}

// ---- advancing on the target (interactive lesson) ------------------------------------------------

export function _tourTargetValueMatches(step, target) {
  if (step.targetValue === undefined || step.targetValue === null) return true;
  var expected = String(step.targetValue).trim();
  var actual = String(target.value === undefined || target.value === null ? '' : target.value).trim();
  if (step.target === '#operand-input' && /^[0-9A-Fa-f]+$/.test(expected)) {
    return actual.toUpperCase() === expected.toUpperCase();
  }
  return actual === expected;
}

export function _tourAdvanceSoon() {
  setTimeout(function () {
    if (!_tourActive) return;
    if (_tourIndex >= _tourSteps.length - 1) _tourEnd();
    else _tourShowStep(_tourIndex + 1);
  }, 0);
}

export function _tourBindTargetAdvance(step, target) {
  _tourClearTargetAdvance();
  if (!_tourInteractive || !target) return;
  var bindings = [];
  var on = function (type, needsValue) {
    var handler = function () {
      if (needsValue && !_tourTargetValueMatches(step, target)) return;
      _tourAdvanceSoon();
    };
    target.addEventListener(type, handler);
    bindings.push([type, handler]);
  };
  if (step.advanceOnTargetClick) on('click', false);
  if (step.advanceOnTargetChange) on('change', true);
  if (step.advanceOnTargetInput) on('input', true);
  _tourAdvanceCleanup = function () {
    bindings.forEach(function (b) { target.removeEventListener(b[0], b[1]); });
  };
}

export function _tourClearTargetAdvance() {
  if (_tourAdvanceCleanup) _tourAdvanceCleanup();
  _tourAdvanceCleanup = null;
}

// ---- the main menu held open -------------------------------------------------------------------

export function _tourMenu() { return typeof document !== 'undefined' ? document.querySelector('.control-menu') : null; }

export function _tourApplyMenuOpen(menu) {
  if (!menu.open) menu.open = true;
  var panel = menu.querySelector('.control-menu-panel');
  if (panel) panel.classList.remove('menu-closing', 'menu-opening');
  menu.classList.add('tour-menu-held');
}

export function _tourOpenMenu(step) {
  var menu = _tourMenu();
  if (!menu) return;
  _tourApplyMenuOpen(menu);
  if (step.target === '#sample-programs-group') _tourHighlightSampleList(true);
  _tourMenuOpened = true;
  _tourStartMenuSync();
}

/** Keeps the menu open on every animation frame while a step holds it. */
export function _tourStartMenuSync() {
  _tourCancelFrame(_tourMenuFrame);
  var keep = function () {
    _tourMenuFrame = 0;
    var menu = _tourMenu();
    if (!_tourActive || !_tourMenuOpened || !menu) return;
    _tourApplyMenuOpen(menu);
    _tourMenuFrame = _tourFrame(keep);
  };
  _tourMenuFrame = _tourFrame(keep);
}

export function _tourStopMenuSync() {
  _tourCancelFrame(_tourMenuFrame);
  _tourMenuFrame = 0;
  _tourMenuOpened = false;
  var menu = _tourMenu();
  if (menu) menu.classList.remove('tour-menu-held');
}

export function _tourHighlightSampleList(on) {
  var group = _tourEl('sample-programs-group');
  if (group) group.classList.toggle('tour-highlight', !!on);
}

/** Ends the tour (finished, skipped or closed) and marks its lesson done. */
export function _tourEnd() {
  var heldMenu = _tourMenuOpened;
  _tourActive = false;
  _tourAllowOverlayClose = true;
  _tourInteractive = false;
  _tourPreparedLessonId = '';
  _tourPlaceToken++;
  _tourCancelFrame(_tourRepositionFrame);
  _tourRepositionFrame = 0;
  _tourClearTargetAdvance();
  _tourStopMenuSync();
  _tourHighlightSampleList(false);
  if (heldMenu) closeShellMenu();
  var overlay = _tourEl('tour-overlay');
  if (overlay) overlay.classList.remove('tour-overlay--pass-through');
  var spotlight = _tourEl('tour-spotlight');
  if (spotlight) spotlight.classList.remove('tour-spotlight--visible');
  _tourLayers().forEach(function (el) { _tourPopover(el, false); });
  if (_tourLessonId) _tutMarkDone(_tourLessonId);
}

// ---- step actions ----------------------------------------------------------------------------------

// Palette presets: [category, mnemonic, addressing mode, number base or ''].
export var TOUR_PALETTE_PRESETS = {
  'prep-sei': ['Rendszer', 'CLC', 'implied', ''],
  'prep-lda-black': ['Adatmozgas', 'LDX', 'immediate', 'hex'],
  'prep-sta-border': ['Adatmozgas', 'LDA', 'absolute', 'hex'],
  'prep-sta-background': ['Adatmozgas', 'LDA', 'absolute', 'hex'],
  'prep-jsr-clearscreen': ['Ugrasok', 'JMP', 'absolute', 'hex'],
  'prep-text-hello-c64': ['Makrok', 'BYTE', '', ''],
  'prep-text-brightloom': ['Makrok', 'BYTE', '', ''],
  'prep-rts-block': ['Ugrasok', 'JMP', 'implied', ''],
};

/** Sets the palette to a category, mnemonic, mode and base with an empty operand. */
export function _tutorialSetPaletteSelection(category, mnemonic, mode, base) {
  setExpertMode(false);
  var categorySelect = _tourEl('category-select');
  if (categorySelect) categorySelect.value = category;
  syncMnemonicMenu();
  var mnemonicSelect = _tourEl('mnemonic-select');
  if (mnemonicSelect) mnemonicSelect.value = mnemonic;
  syncAddressingModes();
  var modeSelect = _tourEl('addressing-select');
  if (mode && modeSelect) {
    modeSelect.value = mode;
    handleAddressingChange();
  }
  if (base) {
    var radio = document.querySelector('input[name="number-base"][value="' + base + '"]');
    if (radio) radio.checked = true;
    handleBaseChange();
  }
  var operand = _tourEl('operand-input');
  if (operand) operand.value = '';
  updateOperandField();
  renderMnemonicDescription();
}

// The interactive lesson starts from an empty program, once per tour run.
export function _tourPrepareGuidedProgram() {
  if (_tourPreparedLessonId === _tourLessonId) return;
  _tourPreparedLessonId = _tourLessonId;
  setExpertMode(false);
  doClearProgram();
  if (typeof selectedBlockId !== 'undefined') modelState.selectedBlockId = null;
  renderProgram();
  renderAsmOutput();
  renderMemoryMap();
}

export function _tourOpenSettingsDialog() {
  var dialog = _tourEl('hardware-settings-dialog');
  if (!dialog) return;
  if (dialog.open) dialog.close();
  try {
    dialog.show();
    dialog.classList.add('tour-dialog-shown');
    dialog.addEventListener('close', function () { dialog.classList.remove('tour-dialog-shown'); }, { once: true });
  } catch (e) {
    dialog.showModal();
  }
  _tourRaiseLayers();
  setTimeout(function () { if (_tourActive) _tourRaiseLayers(); }, TOUR_SETTINGS_RAISE_MS);
}

export function _tourCloseSettingsDialog() {
  var dialog = _tourEl('hardware-settings-dialog');
  if (dialog && dialog.open) dialog.close();
}

export function _runTutorialStepAction(actionId) {
  var preset = TOUR_PALETTE_PRESETS[actionId];
  if (preset) {
    _tutorialSetPaletteSelection(preset[0], preset[1], preset[2], preset[3]);
    return;
  }
  if (actionId === 'prepare-guided-color-text') _tourPrepareGuidedProgram();
  else if (actionId === 'open-settings-dialog') _tourOpenSettingsDialog();
  else if (actionId === 'close-settings-dialog') _tourCloseSettingsDialog();
}

// ---- wiring ----------------------------------------------------------------------------------------

export function _tourOnButton(id, fn) {
  var el = _tourEl(id);
  if (!el) return;
  el.addEventListener('click', function (event) {
    event.stopPropagation();
    fn();
  });
}

export function _tourNextPressed() {
  if (!_tourActive) return;
  if (_tourIndex >= _tourSteps.length - 1) {
    var reopen = !_tourInteractive;
    _tourEnd();
    if (reopen) openTutorialDialog();
    return;
  }
  try {
    _tourShowStep(_tourIndex + 1);
  } catch (e) {
    console.error('tour-next failed:', e);
  }
}

/** Wires the tutorial dialog and the tour controls (page start-up). */
export function _initTutorialEvents() {
  var button = _tourEl('tutorial-btn');
  if (button) button.addEventListener('click', openTutorialDialog);
  var close = _tourEl('tutorial-dialog-close');
  if (close) close.addEventListener('click', function () { _tutCloseDialog(); });
  var dialog = _tourEl('tutorial-dialog');
  if (dialog) dialog.addEventListener('close', _tutReleaseDialog);
  _tourOnButton('tour-next', _tourNextPressed);
  _tourOnButton('tour-prev', function () { if (_tourActive) _tourShowStep(Math.max(0, _tourIndex - 1)); });
  _tourOnButton('tour-skip', function () { if (_tourActive) _tourEnd(); });
  var overlay = _tourEl('tour-overlay');
  if (overlay) {
    overlay.addEventListener('click', function (event) {
      event.stopPropagation();
      if (_tourActive && _tourAllowOverlayClose) _tourEnd();
    });
  }
  if (typeof window !== 'undefined' && window.addEventListener) {
    window.addEventListener('scroll', _tourScheduleReposition, true);
    window.addEventListener('resize', _tourScheduleReposition);
  }
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const tutorialsTourState = {
  get _tourActive() { return _tourActive; }, set _tourActive(value) { _tourActive = value; },
  get _tourAdvanceCleanup() { return _tourAdvanceCleanup; }, set _tourAdvanceCleanup(value) { _tourAdvanceCleanup = value; },
  get _tourAllowOverlayClose() { return _tourAllowOverlayClose; }, set _tourAllowOverlayClose(value) { _tourAllowOverlayClose = value; },
  get _tourIndex() { return _tourIndex; }, set _tourIndex(value) { _tourIndex = value; },
  get _tourInteractive() { return _tourInteractive; }, set _tourInteractive(value) { _tourInteractive = value; },
  get _tourLessonId() { return _tourLessonId; }, set _tourLessonId(value) { _tourLessonId = value; },
  get _tourMenuFrame() { return _tourMenuFrame; }, set _tourMenuFrame(value) { _tourMenuFrame = value; },
  get _tourMenuOpened() { return _tourMenuOpened; }, set _tourMenuOpened(value) { _tourMenuOpened = value; },
  get _tourPlaceToken() { return _tourPlaceToken; }, set _tourPlaceToken(value) { _tourPlaceToken = value; },
  get _tourPreparedLessonId() { return _tourPreparedLessonId; }, set _tourPreparedLessonId(value) { _tourPreparedLessonId = value; },
  get _tourRepositionFrame() { return _tourRepositionFrame; }, set _tourRepositionFrame(value) { _tourRepositionFrame = value; },
  get _tourSteps() { return _tourSteps; }, set _tourSteps(value) { _tourSteps = value; },
};
