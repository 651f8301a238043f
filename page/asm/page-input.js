// What the assembler works on in the page: the program being edited, its macro table and the
// settings a build reads. The core asks this module's answer at each build.
import { useAsmInputOf } from '../core/index.js';
import { asmBlockRanges, program, showMacroSource, userMacros } from '../model/blocks.js';
import { savedUiSettings } from '../documents/settings.js';
import { views } from '../documents/views.js';
import { _isBasicSysEnabled } from './autostart.js';

/** Where the page keeps its program, macro table and build settings. */
export const pageAsmInput = {
  get program() { return program; },
  get macros() { return userMacros; },
  get showMacroSource() { return !!showMacroSource; },
  // the ranges of the listing as the program now stands: a rebuild still waiting is ended first
  get listingRanges() { views.flushAsmOutput(); return asmBlockRanges; },
  get basicSys() { return _isBasicSysEnabled(); },
  get addressingMode() { return (savedUiSettings && savedUiSettings.addressingMode) || null; },
};

useAsmInputOf(pageAsmInput);
