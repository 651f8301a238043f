// The page's own global names: every top-level function, var, let and const of the classic
// scripts that page/index.html loads (the inline ones too), every name a script sets on window or
// globalThis, and the names the modules listed in page/modules.js export (the
// core's and the documents layer's exports). The classic scripts share one global scope, so these are the names one
// script may use from another.
//
//   node tools/page-globals.mjs          prints them, one per line
//   import { pageGlobals } from './tools/page-globals.mjs'
import fs from 'node:fs';
import vm from 'node:vm';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const pageDir = path.join(repoRoot, 'page');

/** The page files (relative to page/) that a module's text imports or re-exports from. */
export function moduleImports(rel, text) {
  const out = [];
  for (const m of text.matchAll(/^\s*(?:import|export)\b[^'";]*?(?:\bfrom\s*)?['"](\.{1,2}\/[^'"]+)['"]/gm)) {
    out.push(path.posix.normalize(path.posix.join(path.posix.dirname(rel), m[1])));
  }
  return out;
}

/**
 * The texts of the page's scripts in load order: [{ name, text, module }]; a module script comes
 * with every page module it imports, each once, in the order they are first imported.
 */
export function pageScriptTexts() {
  const html = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
  const out = [];
  const seen = new Set();
  const addModule = (rel) => {
    if (seen.has(rel)) return;
    seen.add(rel);
    const text = fs.readFileSync(path.join(pageDir, rel), 'utf8');
    out.push({ name: rel, text, module: true });
    for (const dep of moduleImports(rel, text)) addModule(dep);
  };
  const re = /<script\b([^>]*)>([\s\S]*?)<\/script>/gi;
  let m;
  while ((m = re.exec(html))) {
    const src = /\bsrc\s*=\s*["']([^"']+)["']/i.exec(m[1]);
    if (!src) { out.push({ name: 'index.html (inline)', text: m[2], module: false }); continue; }
    const rel = src[1].split(/[?#]/)[0].replace(/^\.\//, '');
    if (/^[a-z]+:/i.test(rel) || rel.startsWith('//')) continue;
    const file = path.join(pageDir, rel);
    if (!fs.existsSync(file)) continue;
    if (/\btype\s*=\s*["']module["']/i.test(m[1])) addModule(rel);
    else out.push({ name: rel, text: fs.readFileSync(file, 'utf8'), module: false });
  }
  return out;
}

const NAME = '[A-Za-z_$][\\w$]*';

/** The names a module's text exports by declaration (`export function f`, `export let x`). */
function exportedNames(text) {
  return [...text.matchAll(new RegExp(`^export\\s+(?:async\\s+)?(?:function\\s*\\*?|let|const|var|class)\\s*(${NAME})`, 'gm'))].map((m) => m[1]);
}

// The page's module names: everything the modules that page/modules.js lists export
// (the core's names as the core itself answers them: it runs in node as it is).
async function globalsModuleNames() {
  const text = fs.readFileSync(path.join(pageDir, 'modules.js'), 'utf8');
  const names = [];
  for (const m of text.matchAll(/^import \* as \w+ from '\.\/([^']+)';/gm)) {
    if (m[1] === 'core/index.js') names.push(...Object.keys(await import('../page/core/index.js')));
    else names.push(...exportedNames(fs.readFileSync(path.join(pageDir, m[1]), 'utf8')));
  }
  return names;
}
const moduleNames = await globalsModuleNames();

/** The global names that one script text declares at its top level or sets on the global object. */
export function declaredNames(text) {
  const names = new Set();
  const add = (n) => { if (n) names.add(n); };
  for (const m of text.matchAll(new RegExp(`^(?:async\\s+)?function\\s*\\*?\\s*(${NAME})`, 'gm'))) add(m[1]);
  // A top-level declaration starts at the line's first column; its names run to the first ";" or
  // "=" of each declarator (a list `var a = 1, b = 2;` on one line is split on its commas).
  for (const m of text.matchAll(new RegExp(`^(?:var|let|const)\\s+([^;=]*(?:=[^;]*)?)`, 'gm'))) {
    const line = m[1].split('\n')[0];
    for (const part of line.split(',')) {
      const d = new RegExp(`^\\s*(${NAME})\\s*(?:=|$|;)`).exec(part);
      if (d) add(d[1]);
    }
  }
  for (const m of text.matchAll(new RegExp(`\\b(?:window|globalThis)\\.(${NAME})\\s*=(?!=)`, 'g'))) add(m[1]);
  return names;
}

/** The lists of page/shell/not-built.js: { controls, globals }. */
export function notYetBuilt() {
  const text = fs.readFileSync(path.join(pageDir, 'shell', 'not-built.js'), 'utf8');
  const list = (name) => {
    const m = new RegExp(`\\b${name}\\s*=\\s*(\\[[\\s\\S]*?\\]);`).exec(text);
    return m ? [...vm.runInNewContext(m[1])] : [];
  };
  return { controls: list('NOT_YET_BUILT_CONTROLS'), globals: list('NOT_YET_BUILT_GLOBALS') };
}

/** Every global name the page's own scripts define. */
export function pageGlobals() {
  const all = new Set(moduleNames);
  for (const { text, module } of pageScriptTexts()) if (!module) for (const n of declaredNames(text)) all.add(n);
  return [...all].sort();
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  process.stdout.write(pageGlobals().join('\n') + '\n');
}
