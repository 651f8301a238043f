// The page's entry: loads every page module (through globals.js, which also gives the host and the
// tests the page's names) and runs the start-up once the document is parsed.
import './globals.js';
import { setupTabBarScrolling } from './documents/tabs.js';
import { initPalette } from './shell/startup.js';

function start() {
  setupTabBarScrolling();
  initPalette();
}

if (typeof document !== 'undefined') {
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
}
