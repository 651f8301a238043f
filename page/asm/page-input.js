// What the assembler works on in the page: the program being edited, its macro table and the
// settings a build reads. The core asks this module's answer at each build.
import { useAsmInputOf } from '../core/index.js';
import { asmBlockRanges, program, showMacroSource, userMacros } from '../model/blocks.js';
import { savedUiSettings } from '../documents/settings.js';
import { _isBasicSysEnabled } from './autostart.js';

/**
 * The listing's ranges (a Map by block id) as the object keyed by block id that the assembler
 * reads: looked up in the Map, never copied (a long program has a range for each of its blocks).
 */
export function _listingRangesObject(ranges) {
  return new Proxy(Object.create(null), {
    get: function (target, key) { return ranges.get(key); },
    has: function (target, key) { return ranges.has(key); },
    getOwnPropertyDescriptor: function (target, key) {
      return ranges.has(key) ? { value: ranges.get(key), writable: true, enumerable: true, configurable: true } : undefined;
    },
    ownKeys: function () { return Array.from(ranges.keys()).filter(function (key) { return typeof key === 'string'; }); },
  });
}

var _listingRangesShown = { ranges: null, object: null };

/** Where the page keeps its program, macro table and build settings. */
export const pageAsmInput = {
  get program() { return program; },
  get macros() { return userMacros; },
  get showMacroSource() { return !!showMacroSource; },
  get listingRanges() {
    if (_listingRangesShown.ranges !== asmBlockRanges) _listingRangesShown = { ranges: asmBlockRanges, object: _listingRangesObject(asmBlockRanges) };
    return _listingRangesShown.object;
  },
  get basicSys() { return _isBasicSysEnabled(); },
  get addressingMode() { return (savedUiSettings && savedUiSettings.addressingMode) || null; },
};

useAsmInputOf(pageAsmInput);
