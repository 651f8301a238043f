// Temporary: the page scripts above the documents layer are still classic scripts, which find the
// names of the modules below them on the global object. This module puts them there, and hands
// the core the page state it reads, until those scripts are modules that import what they use.
import * as core from './core/index.js';
import * as bridge from './bridge.js';
import * as blocks from './model/blocks.js';
import * as macros from './model/macros.js';
import * as editing from './model/editing.js';
import * as projectPaths from './model/project-paths.js';
import * as documentFile from './documents/document.js';
import * as assets from './documents/assets.js';
import * as tabList from './documents/tab-list.js';

// Every name the modules export, as the classic scripts call them.
const MODULES = [core, bridge, blocks, macros, editing, projectPaths, documentFile, assets, tabList];
// The variables of the modules, as global properties with getters and setters: the classic
// scripts and the tests read and assign them by name.
const STATES = [bridge.bridgeState, blocks.modelState, editing.dragDropState, tabList.tabState];

/** Sets every name the modules export on a global object whose scripts use them. */
export function setPageGlobals(global) {
  for (const mod of MODULES) Object.assign(global, mod);
  for (const state of STATES) Object.defineProperties(global, Object.getOwnPropertyDescriptors(state));
  core.useLanguageOf(() => global.currentLanguage);
  core.useAsmInputOf(pageAsmInput(global));
}

/** Where the page keeps what the assembler works on: its program, macro table and settings. */
function pageAsmInput(global) {
  return {
    get program() { return blocks.program; },
    get macros() { return blocks.userMacros; },
    get showMacroSource() { return !!blocks.showMacroSource; },
    get listingRanges() { return blocks.asmBlockRanges; },
    get basicSys() { return typeof global._isBasicSysEnabled === 'function' ? global._isBasicSysEnabled() : true; },
    get addressingMode() { return (global.savedUiSettings && global.savedUiSettings.addressingMode) || null; },
  };
}

if (typeof window !== 'undefined') setPageGlobals(window);
