#!/usr/bin/env node
// Which page folder uses which: for every page file, the files it uses, either by importing them
// (modules) or by naming a global another classic script defines; summed up per folder pair.
//
//   node tools/page-links.mjs            folder -> folder links with the number of uses
//   node tools/page-links.mjs --files    the same per file
//
// A folder pair that uses each other both ways is marked "<->".
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import * as espree from 'espree';
import * as eslintScope from 'eslint-scope';
import { declaredNames } from './page-globals.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const pageDir = path.join(repoRoot, 'page');

/** The page's script files from index.html and everything they import: [{ rel, module }]. */
export function pageFiles() {
  const html = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
  const out = new Map();
  const queue = [];
  for (const m of html.matchAll(/<script\b([^>]*)>/gi)) {
    const src = /\bsrc\s*=\s*["']([^"']+)["']/i.exec(m[1]);
    if (!src) continue;
    const rel = src[1].split(/[?#]/)[0].replace(/^\.\//, '');
    if (/^[a-z]+:/i.test(rel) || !fs.existsSync(path.join(pageDir, rel))) continue;
    const module = /\btype\s*=\s*["']module["']/i.test(m[1]);
    if (!out.has(rel)) { out.set(rel, { rel, module }); if (module) queue.push(rel); }
  }
  while (queue.length) {
    const rel = queue.shift();
    for (const dep of importsOf(rel)) {
      if (!out.has(dep)) { out.set(dep, { rel: dep, module: true }); queue.push(dep); }
    }
  }
  return [...out.values()];
}

function parse(rel, module) {
  const text = fs.readFileSync(path.join(pageDir, rel), 'utf8');
  return espree.parse(text, { ecmaVersion: 2022, sourceType: module ? 'module' : 'script', range: true });
}

/** The page files (relative to page/) that a module imports. */
function importsOf(rel) {
  const ast = parse(rel, true);
  const deps = [];
  for (const node of ast.body) {
    if ((node.type === 'ImportDeclaration' || node.type === 'ExportNamedDeclaration' || node.type === 'ExportAllDeclaration') && node.source) {
      deps.push(path.posix.normalize(path.posix.join(path.posix.dirname(rel), node.source.value)));
    }
  }
  return deps;
}

/** The global names a file reads or writes without declaring them. */
function globalsUsed(rel, module) {
  const ast = parse(rel, module);
  const manager = eslintScope.analyze(ast, { ecmaVersion: 2022, sourceType: module ? 'module' : 'script' });
  const names = new Set();
  for (const ref of manager.globalScope.through) names.add(ref.identifier.name);
  return names;
}

/** The names a module exports that it defines itself (not those it re-exports from another). */
function exportsOf(rel) {
  const names = [];
  for (const node of parse(rel, true).body) {
    if (node.type !== 'ExportNamedDeclaration' || node.source) continue;
    for (const spec of node.specifiers) names.push(spec.local.name);
    const decl = node.declaration;
    if (decl && decl.id) names.push(decl.id.name);
    if (decl && decl.declarations) for (const d of decl.declarations) if (d.id.type === 'Identifier') names.push(d.id.name);
  }
  return names;
}

const folderOf = (rel) => (rel.includes('/') ? rel.slice(0, rel.lastIndexOf('/')) : '.');

export function pageLinks() {
  const files = pageFiles();
  const definer = new Map();
  // A classic script reaches a module's names through the global object (page/globals.js).
  for (const f of files) {
    const names = f.module ? exportsOf(f.rel) : declaredNames(fs.readFileSync(path.join(pageDir, f.rel), 'utf8'));
    for (const n of names) if (!definer.has(n)) definer.set(n, f.rel);
  }
  const fileLinks = new Map();
  const add = (from, to) => {
    if (from === to) return;
    const key = `${from}\t${to}`;
    fileLinks.set(key, (fileLinks.get(key) || 0) + 1);
  };
  for (const f of files) {
    if (f.module) for (const dep of importsOf(f.rel)) add(f.rel, dep);
    if (!f.module) for (const n of globalsUsed(f.rel, false)) if (definer.has(n)) add(f.rel, definer.get(n));
  }
  const folderLinks = new Map();
  for (const [key, count] of fileLinks) {
    const [from, to] = key.split('\t').map(folderOf);
    if (from === to) continue;
    folderLinks.set(`${from}\t${to}`, (folderLinks.get(`${from}\t${to}`) || 0) + count);
  }
  return { files, fileLinks, folderLinks };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const { files, fileLinks, folderLinks } = pageLinks();
  const links = process.argv.includes('--files') ? fileLinks : folderLinks;
  const rows = [...links].sort(([a], [b]) => a.localeCompare(b));
  for (const [key, count] of rows) {
    const [from, to] = key.split('\t');
    const both = links.has(`${to}\t${from}`) ? '<->' : ' ->';
    process.stdout.write(`${from.padEnd(22)} ${both} ${to.padEnd(22)} ${count}\n`);
  }
  const pairs = rows.filter(([key]) => { const [a, b] = key.split('\t'); return a < b && links.has(`${b}\t${a}`); }).length;
  const modules = files.filter((f) => f.module).length;
  process.stdout.write(`${rows.length} links, ${pairs} pairs both ways; ${modules} module files, ${files.length - modules} classic scripts\n`);
}
