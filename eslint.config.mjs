// Lint of the page. The page is in layers: page/core holds plain JavaScript modules (no DOM, no
// page state) that import only each other; above it the documents layer (the program state, the
// documents, the bridge to the host) imports only from the core and from itself. The scripts
// above those are still classic scripts sharing one global scope, which find the modules' names
// on the global object (page/globals.js puts them there). No script may use a global that neither
// the web view nor the page defines: the names the classic scripts define are computed from the
// scripts themselves (tools/page-globals.mjs). Names of features not built yet count only while
// page/shell/not-built.js lists them.
import globals from 'globals';
import importX from 'eslint-plugin-import-x';
import { notYetBuilt, pageGlobals } from './tools/page-globals.mjs';

const pageOwn = Object.fromEntries(
  [...pageGlobals(), ...notYetBuilt().globals].map((name) => [name, 'writable'])
);

// The modules of the documents layer; the other files of their folders are still classic scripts.
const DOCUMENT_MODULES = ['page/bridge.js', 'page/model/blocks.js', 'page/model/macros.js', 'page/model/editing.js',
  'page/model/project-paths.js', 'page/documents/document.js', 'page/documents/assets.js', 'page/documents/tab-list.js'];

// The core runs anywhere (the page, node, a worker): it may not reach the page or the window.
const WINDOW_GLOBALS = ['window', 'document', 'globalThis', 'self', 'localStorage', 'sessionStorage', 'navigator', 'location', 'electronAPI'];

export default [
  {
    files: ['page/**/*.js'],
    ignores: ['page/core/**', 'page/globals.js', ...DOCUMENT_MODULES],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'script',
      globals: { ...globals.browser, ...pageOwn },
    },
    linterOptions: { reportUnusedDisableDirectives: 'off' },
    rules: { 'no-undef': 'error' },
  },
  {
    files: ['page/core/**/*.js', 'page/globals.js', ...DOCUMENT_MODULES],
    plugins: { 'import-x': importX },
    languageOptions: { ecmaVersion: 2022, sourceType: 'module', globals: { ...globals.es2021, console: 'readonly', crypto: 'readonly', TextEncoder: 'readonly', TextDecoder: 'readonly' } },
    linterOptions: { reportUnusedDisableDirectives: 'off' },
    rules: {
      'no-undef': 'error',
      'import-x/no-cycle': 'error',
      'import-x/no-unresolved': 'error',
      'import-x/named': 'error',
      'import-x/no-restricted-paths': ['error', {
        zones: [
          { target: './page/core', from: './page', except: ['./core'], message: 'the core imports only from the core' },
          ...DOCUMENT_MODULES.map((file) => ({
            target: `./${file}`, from: './page', except: ['./core', ...DOCUMENT_MODULES.map((f) => `./${f.slice('page/'.length)}`)],
            message: 'the documents layer imports only from the core and from itself',
          })),
        ],
      }],
    },
  },
  {
    files: ['page/globals.js', ...DOCUMENT_MODULES],
    languageOptions: { globals: { ...globals.browser } },
  },
  {
    files: ['page/core/**/*.js'],
    rules: {
      'no-restricted-globals': ['error', ...WINDOW_GLOBALS.map((name) => ({ name, message: 'the core runs without a page: pass what it needs in' }))],
    },
  },
  { ignores: ['build*/**', 'node_modules/**', 'tests/**', 'tools/**', 'bench/**', 'scripts/**', '*.mjs'] },
];
