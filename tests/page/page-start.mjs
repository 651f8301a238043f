// The whole page started as the program starts it, once per test process. Importing this module
// puts the page's body markup in a jsdom window on node's global object, so import it before the
// page modules a test imports: some of them take their elements when they load.
//
//   import { startPage } from './page-start.mjs';   // first
//   import { bridgeState } from '../../page/bridge.js';
//   bridgeState.electronAPI = ...;                  // stand-ins before the start-up
//   await startPage();
import './page-window.mjs';

/** Runs the page's start-up (once); answers when it has run. */
export async function startPage() {
  // Parsed first, so the entry starts the page while it loads instead of on a later event.
  if (document.readyState === 'loading') await new Promise((resolve) => document.addEventListener('DOMContentLoaded', resolve, { once: true }));
  await import('../../page/main.js');
}
