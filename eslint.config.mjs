// Lint of the page scripts: no script may use a global that neither the web view nor one of the
// page's own scripts defines. The page's scripts are classic scripts sharing one global scope, so
// the names they define are computed from the scripts themselves (tools/page-globals.mjs). Names
// of features not built yet count only while page/shell/not-built.js lists them.
import globals from 'globals';
import { notYetBuilt, pageGlobals } from './tools/page-globals.mjs';

const pageOwn = Object.fromEntries(
  [...pageGlobals(), ...notYetBuilt().globals].map((name) => [name, 'writable'])
);

export default [
  {
    files: ['page/**/*.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'script',
      globals: { ...globals.browser, ...pageOwn },
    },
    linterOptions: { reportUnusedDisableDirectives: 'off' },
    rules: { 'no-undef': 'error' },
  },
  { ignores: ['build*/**', 'node_modules/**', 'tests/**', 'tools/**', 'bench/**', 'scripts/**', '*.mjs'] },
];
