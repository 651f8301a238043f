// The UI language: how it is chosen at start-up, stored and changed. The lookup (t, tf) and the
// tables are in page/core/i18n; the lookup reads `currentLanguage` from here. Nothing here touches
// the page while the script loads; the DOM work happens only when the start-up or the language
// select calls in.

import { expertMode, quendelMode } from '../documents/editor-modes.js';
import { _expertRenderProjectTree } from '../documents/project.js';
import { _qdRenderProjectFiles } from '../quendel/project.js';
import { _qdRenderCommandReference } from '../quendel/command-help.js';
import { saveUiSettings } from './ui-settings.js';

export var LANGUAGE_STORAGE_KEY = 'c64-block-language';
export var UI_LANGUAGES = ['hu', 'en', 'es', 'de', 'nl'];

// The current UI language; English until the stored language is applied.
export var currentLanguage = 'en';

export function _i18nIsLanguage(code) {
  return UI_LANGUAGES.indexOf(code) >= 0;
}

export function _i18nReadStoredLanguage() {
  try {
    return typeof localStorage !== 'undefined' ? localStorage.getItem(LANGUAGE_STORAGE_KEY) : null;
  } catch (e) {
    return null;
  }
}

export function _i18nShowLanguage(code) {
  if (typeof document === 'undefined') return;
  if (document.documentElement) document.documentElement.lang = code;
  var select = document.getElementById('language-select');
  if (select) select.value = code;
}

// The language stored under "c64-block-language": missing or empty is English, one of the five
// codes is taken, anything else is Hungarian.
export function _i18nLanguageFromStored(stored) {
  if (stored === null || stored === undefined || stored === '') return 'en';
  return _i18nIsLanguage(stored) ? stored : 'hu';
}

// Start-up: applies the stored language without writing anything back.
export function applySavedLanguage() {
  currentLanguage = _i18nLanguageFromStored(_i18nReadStoredLanguage());
  _i18nShowLanguage(currentLanguage);
}

export function _i18nCallIfPresent(name) {
  var fn = typeof globalThis !== 'undefined' ? globalThis[name] : undefined;
  if (typeof fn === 'function') fn();
}

// Change handler of the language select: stores the new language and redraws what shows texts.
export function handleLanguageChange() {
  var select = typeof document !== 'undefined' ? document.getElementById('language-select') : null;
  var value = select ? select.value : '';
  currentLanguage = _i18nIsLanguage(value) ? value : 'hu';
  try {
    if (typeof localStorage !== 'undefined') localStorage.setItem(LANGUAGE_STORAGE_KEY, currentLanguage);
  } catch (e) {
    // A storage that refuses the write keeps the language for this session only.
  }
  if (typeof document !== 'undefined' && document.documentElement) document.documentElement.lang = currentLanguage;
  var redraw = ['applyTranslations', 'updateEmulatorStatus', 'renderPaletteItems', 'renderMnemonicDescription',
    'renderOriginPreview', 'renderEmulatorRunHint', 'renderProgram', 'renderTabBar'];
  redraw.forEach(_i18nCallIfPresent);
  if (typeof expertMode !== 'undefined' && expertMode) _expertRenderProjectTree();
  if (typeof quendelMode !== 'undefined' && quendelMode) {
    _qdRenderProjectFiles();
    _qdRenderCommandReference();
  }
  saveUiSettings();
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const shellI18nState = {
  get currentLanguage() { return currentLanguage; }, set currentLanguage(value) { currentLanguage = value; },
};
