// Leaving the application with unsaved work. Closing the window, Menu -> Exit and the quit command
// all go through the host, which asks the page before it exits:
//
//   handleWindowCloseRequest() -> "close" | "asking"
//
// The host calls it (synchronously, in the page's main world) on every exit request. "close":
// nothing is unsaved, or the user already chose to discard or has saved everything; the host
// exits at once. "asking": the page shows its save / discard / cancel question and the host keeps
// the window; asking again while the question is open answers "asking" and opens nothing new.
// After the user's choice the page acts itself: Discard and a Save that saved every tab ask the
// host to quit again (the next call answers "close"); a cancelled or failed save and Cancel keep
// the window. Without an answer from the page the host exits anyway, so a page that cannot answer
// never holds the exit.

import { tf } from '../core/i18n/lookup.js';
import { _DOC_FILE_EXT_RE, _docText } from '../documents/document.js';
import { quendelMode } from '../documents/editor-modes.js';
import { saveProjectToFile } from '../documents/save-load.js';
import { _tabQdText, activeTabId, tabs } from '../documents/tab-list.js';
import { modelState, program } from '../model/blocks.js';
import { _qdSaveBesideDocument } from '../quendel/files.js';
import { QD_DEFAULT_TEXT, setQuendelMode } from '../quendel/panel.js';
import { _tabActivate } from '../documents/tabs.js';
import { _recoveryBeforeExit } from '../documents/recovery.js';
import { _shellBridge } from './splash.js';
import { _shellCloseDialog, _shellShowModal } from '../editor/dialogs.js';
import { _on } from './wiring.js';
import { _shellEl } from './theme.js';

export var _appExitConfirmed = false;
export var _appExitAsking = false;

/** The tabs with unsaved changes. */
export function unsavedTabs() {
  return typeof tabs !== 'undefined' && Array.isArray(tabs) ? tabs.filter(function (tab) { return tab && tab.dirty; }) : [];
}

/** The host's question before it exits: "close" when it may exit now, "asking" while the page asks. */
export function handleWindowCloseRequest() {
  if (_appExitConfirmed) return 'close';
  if (_appExitAsking) return 'asking';
  var unsaved = unsavedTabs();
  if (!unsaved.length || !_shellEl('exit-confirm-dialog')) return 'close';
  _appExitAsking = true;
  _appExitShowQuestion(unsaved);
  return 'asking';
}

/** Menu -> Exit: asks the host to quit; the host asks the page about unsaved work first. */
export function requestAppExit() {
  var api = _shellBridge();
  if (!api || typeof api.quitApp !== 'function') return;
  Promise.resolve().then(function () { return api.quitApp(); }).catch(function () {});
}

/** Lets the program end once the kept tabs say what is left (`discarded`: nothing is kept). */
export async function _appExitQuit(discarded) {
  _appExitConfirmed = true;
  await _recoveryBeforeExit(discarded === true);
  requestAppExit();
}

export function _appExitShowQuestion(unsaved) {
  var text = _shellEl('exit-confirm-text');
  if (text) {
    text.textContent = unsaved.length === 1
      ? tf('exitUnsavedOne', { name: unsaved[0].name })
      : tf('exitUnsavedMany', { count: unsaved.length });
  }
  _shellShowModal(_shellEl('exit-confirm-dialog'));
}

/**
 * The Quendel text typed in the active tab when the tab also holds a program document (a program
 * file, or blocks beyond the start): text that Save would otherwise leave behind. Else null.
 */
export function _appExitQuendelBesideDocument(tab) {
  var text = quendelMode === true ? _tabQdText() : _docText(tab.qdText);
  if (!text.trim() || text === QD_DEFAULT_TEXT) return null;
  var blocks = (quendelMode === true ? program : tab.program) || [];
  var holdsDocument = _DOC_FILE_EXT_RE.test(_docText(tab.filePath)) || blocks.some(function (block) { return !(block && block.isOrgMacro); });
  return holdsDocument ? text : null;
}

/** Saves the active tab: Quendel text beside a program document into a file of its own first. */
export async function _appExitSaveTab(tab) {
  var quendel = _appExitQuendelBesideDocument(tab);
  if (quendel !== null) {
    if (!(await _qdSaveBesideDocument(quendel))) return;
    if (quendelMode === true) {
      // the document itself is saved as in the block mode
      var kept = program;
      setQuendelMode(false);
      modelState.program = kept;
    }
  }
  await saveProjectToFile();
}

// Saves the unsaved tabs one after the other; answers true when none is left unsaved.
export async function _appExitSaveAll() {
  var list = unsavedTabs();
  for (var i = 0; i < list.length; i++) {
    if (typeof activeTabId !== 'undefined' && activeTabId !== list[i].id) _tabActivate(list[i].id);
    await _appExitSaveTab(list[i]);
    if (list[i].dirty) return false;
  }
  return unsavedTabs().length === 0;
}

// The answer buttons of the question: "save", "discard" or "cancel".
export function answerExitQuestion(choice) {
  var dialog = _shellEl('exit-confirm-dialog');
  if (dialog) _shellCloseDialog(dialog);
  if (choice === 'discard') {
    _appExitAsking = false;
    return _appExitQuit(true);
  }
  if (choice !== 'save') {
    _appExitAsking = false;
    return Promise.resolve();
  }
  return _appExitSaveAll().then(function (allSaved) {
    _appExitAsking = false;
    if (allSaved) return _appExitQuit(false);
  }, function () { _appExitAsking = false; });
}

export function setupExitQuestion() {
  var dialog = _shellEl('exit-confirm-dialog');
  _on('exit-confirm-save', 'click', function () { answerExitQuestion('save'); });
  _on('exit-confirm-discard', 'click', function () { answerExitQuestion('discard'); });
  _on('exit-confirm-cancel', 'click', function () { answerExitQuestion('cancel'); });
  _on(dialog, 'cancel', function (event) {
    event.preventDefault();
    answerExitQuestion('cancel');
  });
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const shellAppExitState = {
  get _appExitAsking() { return _appExitAsking; }, set _appExitAsking(value) { _appExitAsking = value; },
  get _appExitConfirmed() { return _appExitConfirmed; }, set _appExitConfirmed(value) { _appExitConfirmed = value; },
};
