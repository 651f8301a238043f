// Translation lookup: the text of a key in the UI language, with the fallbacks every page text
// has. The tables are `translations` (translations.js and the feature tables beside it). The
// lookup holds no language of its own: whoever owns the UI language tells it where to read it
// (useLanguageOf); until then it is English.
import { translations } from './translations.js';
import './tables.js';

let languageOf = () => 'en';

/** Sets the function that answers the UI language's code for every later lookup. */
function useLanguageOf(fn) {
  languageOf = fn;
}

/** The UI language's code, as the lookup reads it. */
function uiLanguage() {
  return languageOf();
}

function _i18nHasEntry(table, key) {
  return !!table && Object.prototype.hasOwnProperty.call(table, key);
}

// The text of key in the current language, else English, else Hungarian, else the key itself.
// Only an absent entry falls through; a present entry is returned as it is.
function t(key) {
  var order = [languageOf(), 'en', 'hu'];
  for (var i = 0; i < order.length; i++) {
    var table = translations[order[i]];
    if (_i18nHasEntry(table, key)) return table[key];
  }
  return key;
}

// t(key) with every "{name}" replaced by values[name], one name after the other in the object's
// own order; placeholders without a value stay as they are.
function tf(key, values) {
  var text = String(t(key));
  if (!values) return text;
  var names = Object.keys(values);
  for (var i = 0; i < names.length; i++) {
    text = text.split('{' + names[i] + '}').join(String(values[names[i]]));
  }
  return text;
}

// A count and the word for what it counts: the text of `one` for exactly one, of `many` otherwise
// ("1 file", "2 files").
function countText(n, one, many) {
  return n + ' ' + t(Number(n) === 1 ? one : many);
}

export { useLanguageOf, uiLanguage, t, tf, countText };
