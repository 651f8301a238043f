// The page's own markup for node tests that import the page's modules: a jsdom window holding the
// page's body, every page module loaded (each hands the others its views, as in the page), and a
// fresh start for each test: the body as loaded, an empty storage, no host behind the bridge,
// English, the block editor, no tabs and an empty program with nothing selected.
//
//   import { win, freshPage } from './page-markup.mjs';
//   test('...', () => { freshPage(); ... });
import { win } from './page-window.mjs';
import '../../page/modules.js';
import { bridgeState } from '../../page/bridge.js';
import { languageState } from '../../page/documents/language.js';
import { editorModesState } from '../../page/documents/editor-modes.js';
import { modelState } from '../../page/model/blocks.js';
import { tabState } from '../../page/documents/tab-list.js';

export { win };
const loadedBody = win.document.body.cloneNode(true);

/** Puts the page back as it loads, for the next test. */
export function freshPage() {
  win.document.body = loadedBody.cloneNode(true);
  win.localStorage.clear();
  bridgeState.electronAPI = undefined;
  languageState.currentLanguage = 'en';
  editorModesState.expertMode = false;
  editorModesState.quendelMode = false;
  tabState.tabs = [];
  tabState.activeTabId = null;
  tabState._expertBreakpointLines = [];
  modelState.program = [];
  modelState.userMacros = {};
  modelState.selectedBlockIds = new Set();
  modelState.selectedBlockId = null;
  modelState.selectionAnchorIndex = -1;
  modelState._copiedBlock = null;
  return win.document;
}
