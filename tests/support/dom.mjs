// A DOM for node tests that import page modules directly: a jsdom window built from page/index.html
// whose names (document, window, localStorage, HTMLElement, requestAnimationFrame, ...) are put on
// node's own global object, where the page's modules look them up. One window per test process
// (node --test runs every file in its own process); call it before the first test.
//
//   import { installDom } from '../support/dom.mjs';
//   const { document } = installDom();            // empty body: the test adds what it draws into
//   const { document } = installDom({ markup: true });   // the page's own body markup
import fs from 'node:fs';
import path from 'node:path';
import { webcrypto } from 'node:crypto';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const pageDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'page');

// Names node's global already has that the page must see as the browser's (jsdom's) own.
const BROWSER_OWNED = new Set(['window', 'self', 'document', 'navigator', 'location', 'history', 'localStorage',
  'sessionStorage', 'Event', 'EventTarget', 'CustomEvent', 'MessageEvent', 'AbortController', 'AbortSignal',
  'Blob', 'File', 'FileReader', 'URL', 'URLSearchParams', 'DOMException', 'performance']);
// Names left as node's: its timers, crypto and text codecs work the same and keep the test runner's own.
const NODE_OWNED = new Set(['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'queueMicrotask',
  'console', 'crypto', 'TextEncoder', 'TextDecoder', 'structuredClone', 'URL', 'URLSearchParams', 'performance']);

let installed = null;

/** Builds the window once and puts its names on the global object; answers the jsdom window. */
export function installDom({ markup = false, url = 'http://localhost/' } = {}) {
  if (installed) return installed;
  const { JSDOM } = createRequire(import.meta.url)('jsdom');
  const html = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8')
    // the page's scripts are not run here: the test imports the modules it uses
    .replace(/<script\b[\s\S]*?<\/script>/gi, '');
  const dom = new JSDOM(html, { url, pretendToBeVisual: true });
  const win = dom.window;
  if (!markup) win.document.body.replaceChildren();
  // jsdom lays nothing out: its elements measure as empty boxes, and so do its ranges here.
  const RangeProto = win.Range.prototype;
  if (!RangeProto.getBoundingClientRect) RangeProto.getBoundingClientRect = () => new win.DOMRect(0, 0, 0, 0);
  if (!RangeProto.getClientRects) RangeProto.getClientRects = () => [];
  // CSS.escape, which jsdom lacks: the browser's serialisation of an identifier.
  if (!win.CSS) {
    win.CSS = {
      escape: (value) => String(value).replace(/[\0-\x1f\x7f]|^-?\d|^-$|[^\w\u0080-\uffff-]/g, (ch, at, all) => {
        if (ch === '\0') return '\ufffd';
        if (/[\x01-\x1f\x7f]/.test(ch) || (/\d/.test(ch[ch.length - 1]) && (at === 0 || (at === 1 && all[0] === '-')))) {
          return (ch.length > 1 ? ch.slice(0, -1) : '') + '\\' + ch.charCodeAt(ch.length - 1).toString(16) + ' ';
        }
        return '\\' + ch;
      }),
    };
  }
  const g = globalThis;
  // The window's own names and those of its prototypes (addEventListener, getComputedStyle, ...).
  const names = new Set();
  for (let o = win; o && o !== Object.prototype; o = Object.getPrototypeOf(o)) {
    for (const name of Object.getOwnPropertyNames(o)) names.add(name);
  }
  for (const name of names) {
    if (name === 'globalThis' || name === 'global' || name === 'constructor' || NODE_OWNED.has(name)) continue;
    if (name in g && !BROWSER_OWNED.has(name)) continue;
    try {
      Object.defineProperty(g, name, {
        configurable: true, enumerable: false,
        get: () => { const v = win[name]; return typeof v === 'function' && !/^[A-Z]/.test(name) ? v.bind(win) : v; },
        set: (v) => { win[name] = v; },
      });
    } catch { /* a name node will not give up */ }
  }
  // The page reads window.X for browser names it feature-tests; keep node's crypto there too.
  if (!win.crypto || !win.crypto.randomUUID) Object.defineProperty(win, 'crypto', { value: webcrypto, configurable: true });
  installed = win;
  return win;
}
