// Temporary: the page scripts above the core are still classic scripts, which find the core's
// names on the global object. This module puts them there (and lets the translation lookup read
// the UI language the shell keeps) until those scripts are modules that import what they use.
import * as core from './core/index.js';

/** Sets every name the core exports on a global object whose scripts use them. */
export function setCoreGlobals(global) {
  Object.assign(global, core);
  core.useLanguageOf(() => global.currentLanguage);
}

if (typeof window !== 'undefined') setCoreGlobals(window);
