// Loads the page's own scripts into a node vm context, so node tests call the page's functions.
//
//   import { loadPage, pageEval, toHost, pageScripts } from '../page/load-page.mjs';
//
//   const page = await loadPage();           // every page module, without the start-up
//   page.program = [...];                    // the modules' exported names are properties
//   page.assembleProgramToPrg();
//   pageEval(page, 'program.length');        // runs a piece of script in the page
//   assert.deepStrictEqual(toHost(page.foo()), [1, 2]);   // page objects to plain host values
//
// Options of loadPage:
//   dom:     true gives the context a jsdom window built from page/index.html (document,
//            localStorage at http://localhost/, ...); false (default) gives a bare context.
//   markup:  with dom, true keeps the page's body markup; false (default) leaves the body empty
//            for tests that add the elements they draw into.
//   skip:    default ["main.js"]: the page's modules load (page/modules.js lists them all)
//            but its start-up does not run. Pass [] to load the entry main.js and start up too.
//   globals: an object whose properties are put on the global before the first script runs
//            (for example a stub `electronAPI`).
//   plainGlobal: without dom, true gives the scripts an ordinary global object, as a browser
//            does, instead of a contextified one that answers every global look-up through an
//            interceptor (about a hundred times slower; benchmarks and tools want the page's real
//            speed).
//
// The page's modules run in the context (vm.SourceTextModule: node runs with
// --experimental-vm-modules, as scripts/node-tests.sh sets it). Every name the modules export is
// put on the context's global object (tests/support/page-names.mjs): read live; a variable in its module's `...State`
// object can be assigned too; a function cannot be replaced. Each loaded page has its own instance
// of every module, so the state a module keeps belongs to that page. Tests of the core import its
// modules directly.
//
// Values created inside the context have that context's prototypes, so compare them with
// toHost (a JSON round trip) or assert.deepEqual rather than deepStrictEqual.
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { webcrypto } from 'node:crypto';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';
import { installPageNames } from '../support/page-names.mjs';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const pageDir = path.join(repoRoot, 'page');

/**
 * The local scripts that page/index.html loads, in order, as paths relative to page/; with
 * { modules: true } as [{ rel, module }] with the module scripts among them.
 */
export function pageScripts({ modules = false } = {}) {
  const html = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
  const out = [];
  const re = /<script\b([^>]*)\bsrc\s*=\s*["']([^"']+)["'][^>]*>/gi;
  let m;
  while ((m = re.exec(html))) {
    const module = /\btype\s*=\s*["']module["']/i.test(m[0]);
    if (module && !modules) continue;
    const src = m[2].split(/[?#]/)[0];
    if (/^[a-z]+:/i.test(src) || src.startsWith('//')) continue;
    const rel = src.replace(/^\.\//, '');
    out.push(modules ? { rel, module } : rel);
  }
  return out;
}

function bareContext(plainGlobal) {
  const host = {
    console, setTimeout, clearTimeout, setInterval, clearInterval, queueMicrotask,
    TextEncoder, TextDecoder, URL, structuredClone, crypto: webcrypto,
  };
  if (plainGlobal && vm.constants && vm.constants.DONT_CONTEXTIFY) {
    const g = vm.createContext(vm.constants.DONT_CONTEXTIFY);
    Object.assign(g, host);
    g.window = g;
    return g;
  }
  host.window = host;
  host.globalThis = host;
  return vm.createContext(host);
}

function domContext(markup) {
  // jsdom is loaded lazily: most tests need no DOM.
  const { JSDOM } = requireJsdom();
  const html = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
  const dom = new JSDOM(html, { url: 'http://localhost/', runScripts: 'outside-only', pretendToBeVisual: true });
  const ctx = dom.getInternalVMContext();
  if (!markup) dom.window.document.body.replaceChildren();
  if (!dom.window.crypto || !dom.window.crypto.randomUUID) dom.window.crypto = webcrypto;
  // jsdom lays nothing out: its elements measure as empty boxes, and so do its ranges here.
  const RangeProto = dom.window.Range.prototype;
  if (!RangeProto.getBoundingClientRect) RangeProto.getBoundingClientRect = () => new dom.window.DOMRect(0, 0, 0, 0);
  if (!RangeProto.getClientRects) RangeProto.getClientRects = () => [];
  return ctx;
}

let _jsdom = null;
function requireJsdom() {
  if (!_jsdom) _jsdom = createRequire(import.meta.url)('jsdom');
  return _jsdom;
}

// The text and compiled code of every page file, kept for the next page: each page compiles its
// own module instances, from the code cache instead of from scratch.
const sourceCache = new Map();
function sourceOf(file) {
  let entry = sourceCache.get(file);
  if (!entry) { entry = { text: fs.readFileSync(file, 'utf8'), cachedData: undefined }; sourceCache.set(file, entry); }
  return entry;
}

/** The page's modules of one context: each file compiled once, linked to the files it imports. */
function moduleLoader(ctx) {
  if (!vm.SourceTextModule) throw new Error('the page\'s modules load with node --experimental-vm-modules (NODE_OPTIONS="--experimental-vm-modules")');
  const modules = new Map();
  const moduleOf = (file) => {
    let mod = modules.get(file);
    if (mod) return mod;
    const source = sourceOf(file);
    mod = new vm.SourceTextModule(source.text, { identifier: file, context: ctx, cachedData: source.cachedData });
    if (!source.cachedData) source.cachedData = mod.createCachedData();
    modules.set(file, mod);
    return mod;
  };
  const link = (specifier, referrer) => {
    if (!/^\.{1,2}\//.test(specifier)) throw new Error(`${referrer.identifier}: only page files can be imported, not "${specifier}"`);
    return moduleOf(path.resolve(path.dirname(referrer.identifier), specifier.split(/[?#]/)[0]));
  };
  return async (file) => {
    const mod = moduleOf(file);
    if (mod.status === 'unlinked') await mod.link(link);
    await mod.evaluate();
    return mod.namespace;
  };
}

/** Loads the page scripts into a fresh context and answers its global object. */
export async function loadPage(options = {}) {
  const { dom = false, markup = false, skip = ['main.js'], globals = {}, plainGlobal = false } = options;
  const ctx = dom ? domContext(markup) : bareContext(plainGlobal);
  for (const [k, v] of Object.entries(globals)) ctx[k] = v;
  const runModule = moduleLoader(ctx);
  for (const { rel, module } of pageScripts({ modules: true })) {
    const file = path.join(pageDir, rel);
    if (module) {
      // Without the start-up script, its modules: modules.js lists them all.
      const list = await runModule(path.join(pageDir, 'modules.js'));
      if (!skip.includes(rel)) await runModule(file);
      installPageNames(ctx, list.MODULES);
      continue;
    }
    if (!skip.includes(rel)) vm.runInContext(sourceOf(file).text, ctx, { filename: file });
  }
  return ctx;
}

/** Runs a piece of script inside a loaded page and answers its value. */
export function pageEval(page, code) {
  return vm.runInContext(code, page);
}

/** A page value as plain host data (JSON round trip; byte arrays become arrays of numbers, as the bridge sends them). */
export function toHost(value) {
  return value === undefined ? undefined : JSON.parse(JSON.stringify(value, (key, v) => (ArrayBuffer.isView(v) ? Array.from(v) : v)));
}
