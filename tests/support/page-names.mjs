// The page's exported names on a page's global object, for tests that reach the page by name (a
// body run in Chromium or in the program's window; node tests import the modules instead): every
// name a page module exports, read live from its module; a variable that its module lists in an
// exported `...State` object can also be assigned. The page itself puts only the host's names there.
//
// `installPageNames` runs inside the page too, so it uses nothing from outside its own body.

/** Defines every name of `modules` (module namespaces) on `global`. */
export function installPageNames(global, modules) {
  const setters = new Map();
  for (const mod of modules) {
    for (const [key, value] of Object.entries(mod)) {
      if (!/State$/.test(key) || !value || typeof value !== 'object') continue;
      for (const [name, d] of Object.entries(Object.getOwnPropertyDescriptors(value))) if (d.set) setters.set(name, d.set);
    }
  }
  for (const mod of modules) {
    for (const name of Object.keys(mod)) {
      Object.defineProperty(global, name, { get: () => mod[name], set: setters.get(name), configurable: true, enumerable: true });
    }
  }
}

/**
 * A module script for a page served from page/: it imports the page's module list (`modulesUrl`,
 * relative to the page) and installs the names, before the page's load event.
 */
export function pageNamesModule(modulesUrl = './modules.js') {
  return `import { MODULES } from ${JSON.stringify(modulesUrl)};\n(${installPageNames})(window, MODULES);\n`;
}

/**
 * One line of script for the body of an async function run in the page: installs the names once
 * per loaded document (again after a reload); not before the page's own document has replaced the
 * first blank one (its modules are found beside it).
 */
export const INSTALL_PAGE_NAMES_LINE =
  `if (!window.__blPageNames && /^[a-z][\\w+.-]*:\\/\\//i.test(document.baseURI)) { const at = (file) => new URL(file, document.baseURI).href; ` +
  // after the page's own names (globals.js assigns them): a getter first would make that throw
  `await import(at('globals.js')); const m = await import(at('modules.js')); ` +
  `(${installPageNames})(window, m.MODULES); window.__blPageNames = true; }`;
