// The names the page puts on the global object, each for a caller outside the page's modules.
// Everything else is reached through imports (lint forbids by-name look-ups elsewhere).
import { handleWindowCloseRequest } from './shell/app-exit.js';

if (typeof window !== 'undefined') {
  // The host asks the page before the window closes (unsaved work): it runs this by name.
  window.handleWindowCloseRequest = handleWindowCloseRequest;
  // Where the SID player library finds its WebAssembly file.
  window.WASM_SEARCH_PATH = 'lib/websid/';
}
