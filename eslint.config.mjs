// Lint of the page. Every page file is an ES module that imports what it uses. The page is in
// layers, lowest first, each importing only from those below it:
//   1. page/core: plain JavaScript (no DOM, no page state), runs in node as it is;
//   2. the documents layer: the program state, the documents and settings, the bridge to the host
//      (page/bridge.js, page/model, page/documents);
//   3. the editors and tools (page/editor, page/expert, page/quendel, page/graphics, page/sound,
//      page/export, page/asm, page/samples, page/tutorials);
//   4. the shell (page/shell, page/main.js, page/globals.js, page/modules.js).
// No file may use a global that the web view does not define, nor (except page/globals.js) look a
// page name up on the global object. Names of features not built yet count only while
// page/shell/not-built.js lists them.
import globals from 'globals';
import importX from 'eslint-plugin-import-x';
import { notYetBuilt } from './tools/page-globals.mjs';

const notBuilt = Object.fromEntries(notYetBuilt().globals.map((name) => [name, 'writable']));

const DOCUMENTS = ['./page/bridge.js', './page/model', './page/documents'];
const EDITORS = ['./page/editor', './page/expert', './page/quendel', './page/graphics', './page/sound', './page/export',
  './page/asm', './page/samples', './page/tutorials'];
const SHELL = ['./page/shell', './page/main.js', './page/globals.js', './page/modules.js'];

// What each layer may not import.
const LAYER_ZONES = {
  zones: [
    { target: './page/core', from: './page', except: ['./core'], message: 'the core imports only from the core' },
    ...DOCUMENTS.map((target) => ({ target, from: [...EDITORS, ...SHELL], message: 'the documents layer imports only from the core and from itself' })),
    ...EDITORS.map((target) => ({ target, from: SHELL, message: 'the editors and tools do not import from the shell' })),
  ],
};

// The page reaches its own functions and variables through imports, never by name on the global
// object: only page/globals.js puts names there (for the host). Through `window` a file may use
// what the browser defines there, the host's bridge and the prefixed audio context.
const WINDOW_PROPERTIES = [...Object.keys(globals.browser), 'webkitAudioContext', '__brightloomShell'];
const BY_NAME_MESSAGE = 'import the name from its module instead of looking it up on the global object';
const GLOBAL_OBJECT_LOOKUPS = [
  'Identifier[name="globalThis"]',
  'MemberExpression[object.name=/^(window|self)$/][computed=true]',
  `MemberExpression[object.name=/^(window|self)$/][computed=false]:not([property.name=/^(${WINDOW_PROPERTIES.join('|')})$/])`,
  'VariableDeclarator[init.name=/^(window|self)$/]',
].map((selector) => ({ selector, message: BY_NAME_MESSAGE }));

// The core runs anywhere (the page, node, a worker): it may not reach the page or the window.
const WINDOW_GLOBALS = ['window', 'document', 'globalThis', 'self', 'localStorage', 'sessionStorage', 'navigator', 'location', 'electronAPI'];

export default [
  {
    files: ['page/**/*.js'],
    plugins: { 'import-x': importX },
    languageOptions: { ecmaVersion: 2022, sourceType: 'module', globals: { ...globals.browser, ...notBuilt } },
    linterOptions: { reportUnusedDisableDirectives: 'off' },
    rules: {
      'no-undef': 'error',
      'import-x/no-cycle': 'error',
      'import-x/no-unresolved': 'error',
      'import-x/named': 'error',
      'import-x/no-restricted-paths': ['error', LAYER_ZONES],
    },
  },
  { files: ['page/**/*.js'], ignores: ['page/globals.js'], rules: { 'no-restricted-syntax': ['error', ...GLOBAL_OBJECT_LOOKUPS] } },
  {
    files: ['page/core/**/*.js'],
    languageOptions: { globals: { ...globals.es2021, console: 'readonly', crypto: 'readonly', TextEncoder: 'readonly', TextDecoder: 'readonly' } },
    rules: {
      'no-restricted-globals': ['error', ...WINDOW_GLOBALS.map((name) => ({ name, message: 'the core runs without a page: pass what it needs in' }))],
    },
  },
  { ignores: ['build*/**', 'node_modules/**', 'tests/**', 'tools/**', 'bench/**', 'scripts/**', '*.mjs'] },
];
