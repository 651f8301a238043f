// The page's entry: loads every page module, gives the host the names it calls, and runs the
// start-up once the document is parsed.
import './modules.js';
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
