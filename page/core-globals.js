// Temporary: the page scripts above the core are still classic scripts, which find the core's
// names on the global object. This module puts them there (and lets the translation lookup read
// the UI language the shell keeps) until those scripts are modules that import what they use.
import * as core from './core/index.js';

/** Sets every name the core exports on a global object whose scripts use them. */
export function setCoreGlobals(global) {
  Object.assign(global, core);
  useStateOf(global);
}

/** Points the core at the page state a global object keeps: its UI language and its program. */
export function useStateOf(global) {
  core.useLanguageOf(() => global.currentLanguage);
  core.useAsmInputOf(pageAsmInput(global));
}

/** Where the page keeps what the assembler works on: its program, macro table and settings. */
function pageAsmInput(global) {
  return {
    get program() { return global.program; },
    get macros() { return global.userMacros; },
    get showMacroSource() { return global.showMacroSource === undefined ? !!(global.uiSettings && global.uiSettings.showMacroSource) : !!global.showMacroSource; },
    get listingRanges() { return global.asmBlockRanges; },
    get basicSys() { return typeof global._isBasicSysEnabled === 'function' ? global._isBasicSysEnabled() : true; },
    get addressingMode() { return (global.savedUiSettings && global.savedUiSettings.addressingMode) || null; },
  };
}

if (typeof window !== 'undefined') setCoreGlobals(window);
