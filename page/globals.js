// The names the page puts on the global object, each for a caller outside the page's modules.
// (Until every by-name look-up of the page is an import, it also puts there every name the
// modules export, as the page's names were before they became modules.)
import { MODULES } from './modules.js';
import { handleWindowCloseRequest } from './shell/app-exit.js';

/**
 * Puts every name the modules export on a global object: read live from the module; a variable
 * listed in a module's `...State` object can also be assigned.
 */
function setPageGlobals(global) {
  const setters = new Map();
  for (const mod of MODULES) {
    for (const [key, value] of Object.entries(mod)) {
      if (!/State$/.test(key) || !value || typeof value !== 'object') continue;
      for (const [name, d] of Object.entries(Object.getOwnPropertyDescriptors(value))) if (d.set) setters.set(name, d.set);
    }
  }
  for (const mod of MODULES) {
    for (const name of Object.keys(mod)) {
      Object.defineProperty(global, name, { get: () => mod[name], set: setters.get(name), configurable: true, enumerable: true });
    }
  }
}

/** Puts `value` on the global object as `name` (in place of whatever had that name). */
function setGlobal(name, value) {
  Object.defineProperty(window, name, { value, writable: true, configurable: true, enumerable: true });
}

if (typeof window !== 'undefined') {
  // The host asks the page before the window closes (unsaved work): it runs this by name.
  setGlobal('handleWindowCloseRequest', handleWindowCloseRequest);
  // Where the SID player library finds its WebAssembly file.
  setGlobal('WASM_SEARCH_PATH', 'lib/websid/');
  setPageGlobals(window);
}
