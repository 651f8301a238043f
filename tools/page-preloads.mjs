#!/usr/bin/env node
// The module preload links of page/index.html: one `<link rel="modulepreload">` per module the
// entry script imports, directly or through others, in the order the imports are first met. With
// them the browser fetches every module at once instead of finding the imports one level at a
// time (the page's imports run 37 levels deep), which shortens the window's start-up.
//
//   node tools/page-preloads.mjs          exits 1, naming the difference, when index.html is stale
//   node tools/page-preloads.mjs --write  writes the links into index.html
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { pageFiles } from './page-links.mjs';

const indexPath = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', 'page', 'index.html');
const BEGIN = '<!-- module preloads (node tools/page-preloads.mjs --write) -->';
const END = '<!-- end of module preloads -->';

/** The modules to preload: every page module but the script tags' own files. */
export function preloadModules() {
  const html = fs.readFileSync(indexPath, 'utf8');
  const tagged = new Set([...html.matchAll(/<script\b[^>]*\bsrc\s*=\s*["']([^"'?#]+)/gi)].map((m) => m[1].replace(/^\.\//, '')));
  return pageFiles().filter((f) => f.module && !tagged.has(f.rel)).map((f) => f.rel);
}

/** The modules index.html preloads now, in its order. */
export function preloadedModules(html = fs.readFileSync(indexPath, 'utf8')) {
  return [...html.matchAll(/<link rel="modulepreload" href="([^"]+)">/g)].map((m) => m[1]);
}

/** index.html with its preload block made from `modules` (put before the first style sheet when it has none). */
export function withPreloads(html, modules) {
  const block = [BEGIN, ...modules.map((rel) => `<link rel="modulepreload" href="${rel}">`), END].join('\n');
  const from = html.indexOf(BEGIN);
  if (from >= 0) return html.slice(0, from) + block + html.slice(html.indexOf(END, from) + END.length);
  const at = html.indexOf('<link rel="stylesheet"');
  if (at < 0) throw new Error('page/index.html: no style sheet link to put the module preloads before');
  return html.slice(0, at) + block + '\n' + html.slice(at);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const want = preloadModules();
  const html = fs.readFileSync(indexPath, 'utf8');
  if (process.argv.includes('--write')) {
    fs.writeFileSync(indexPath, withPreloads(html, want));
    console.log(`page/index.html: ${want.length} module preloads`);
  } else {
    const have = preloadedModules(html);
    const missing = want.filter((m) => !have.includes(m));
    const extra = have.filter((m) => !want.includes(m));
    if (missing.length || extra.length || have.join() !== want.join()) {
      const names = (list) => (list.length > 8 ? list.slice(0, 8).join(', ') + `, and ${list.length - 8} more` : list.join(', ')) || 'none';
      console.error(`page/index.html: module preloads out of date (missing: ${names(missing)}; ` +
        `no longer imported: ${names(extra)}); run node tools/page-preloads.mjs --write`);
      process.exit(1);
    }
    console.log(`page/index.html: ${have.length} module preloads, up to date`);
  }
}
