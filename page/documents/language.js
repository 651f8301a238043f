// The UI language: the current one, its stored form and its change. The lookup (t, tf) and the
// tables are in page/core/i18n; the lookup reads `currentLanguage` from here. Showing the language
// in the window and redrawing its texts is the shell's work (page/shell/i18n.js). Nothing here
// touches the page while the script loads.

import { useLanguageOf } from '../core/i18n/lookup.js';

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

// The language stored under "c64-block-language": missing or empty is English, one of the five
// codes is taken, anything else is Hungarian.
export function _i18nLanguageFromStored(stored) {
  if (stored === null || stored === undefined || stored === '') return 'en';
  return _i18nIsLanguage(stored) ? stored : 'hu';
}

/** Takes the stored language as the current one, without writing anything back; answers it. */
export function useStoredLanguage() {
  currentLanguage = _i18nLanguageFromStored(_i18nReadStoredLanguage());
  return currentLanguage;
}

/** Makes `code` the current language (anything but one of the five is Hungarian) and stores it; answers it. */
export function chooseLanguage(code) {
  currentLanguage = _i18nIsLanguage(code) ? code : 'hu';
  try {
    if (typeof localStorage !== 'undefined') localStorage.setItem(LANGUAGE_STORAGE_KEY, currentLanguage);
  } catch (e) {
    // A storage that refuses the write keeps the language for this session only.
  }
  return currentLanguage;
}

// Every lookup of a text reads the current language.
useLanguageOf(() => currentLanguage);

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const languageState = {
  get currentLanguage() { return currentLanguage; }, set currentLanguage(value) { currentLanguage = value; },
};
