// Prints the two manuals from their source text in docs/manual/ to PDF with headless Chromium.
//
//   node tools/make-manuals.mjs --assembler "OUT/Brightloom Manual.pdf" --quendel OUT/Quendel-MANUAL.pdf
//
// The assembler manual is docs/manual/assembler.html; the Quendel manual is docs/manual/quendel.html
// with the command reference appended from the page's own table (page/core/quendel/reference.js). Both
// share docs/manual/manual.css. Each PDF is written to a temporary file beside its target and
// renamed over it, so a failed run leaves the previous file in place. Either option may be left out.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { _QD_COMMAND_REFERENCE } from '../page/core/quendel/reference.js';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const manualDir = path.join(repoRoot, 'docs', 'manual');
const chromiumPath = process.env.BL_CHROMIUM || '/usr/bin/chromium';

function escapeHtml(text) {
  return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

/** The page's command reference table: [name, syntax, description] rows. */
export function quendelCommandReference() {
  return _QD_COMMAND_REFERENCE;
}

function referenceHtml() {
  const rows = quendelCommandReference().map(([name, syntax, description]) =>
    `<tr><td class="ref-name">${escapeHtml(name)}</td><td><pre>${escapeHtml(syntax)}</pre></td>` +
    `<td>${escapeHtml(description)}</td></tr>`);
  return `<table class="reference"><thead><tr><th>Entry</th><th>Syntax</th><th>What it does</th></tr></thead>` +
    `<tbody>${rows.join('\n')}</tbody></table>`;
}

/** The HTML of one manual, with its style sheet inlined and placeholders filled. */
export function manualHtml(name) {
  const css = fs.readFileSync(path.join(manualDir, 'manual.css'), 'utf8');
  let html = fs.readFileSync(path.join(manualDir, `${name}.html`), 'utf8');
  html = html.replace('<link rel="stylesheet" href="manual.css">', `<style>\n${css}\n</style>`);
  return html.replace('<!-- COMMAND-REFERENCE -->', () => referenceHtml());
}

async function printPdf(browser, name, target) {
  const page = await browser.newPage();
  try {
    await page.setContent(manualHtml(name), { waitUntil: 'load' });
    const pdf = await page.pdf({
      format: 'A4',
      printBackground: true,
      margin: { top: '18mm', bottom: '20mm', left: '16mm', right: '16mm' },
      displayHeaderFooter: true,
      headerTemplate: '<span></span>',
      footerTemplate: '<div style="font-size:8px;width:100%;text-align:center;color:#666">' +
        '<span class="pageNumber"></span> / <span class="totalPages"></span></div>',
    });
    fs.mkdirSync(path.dirname(target), { recursive: true });
    const temp = path.join(path.dirname(target), `.${path.basename(target)}.${process.pid}.tmp`);
    try {
      fs.writeFileSync(temp, pdf);
      fs.renameSync(temp, target);
    } finally {
      fs.rmSync(temp, { force: true });
    }
  } finally {
    await page.close();
  }
}

function parseArgs(argv) {
  const out = {};
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i];
    if ((key !== '--assembler' && key !== '--quendel') || i + 1 >= argv.length) {
      throw new Error(`usage: make-manuals.mjs [--assembler FILE.pdf] [--quendel FILE.pdf] (not understood: ${key})`);
    }
    out[key.slice(2)] = path.resolve(argv[i + 1]);
  }
  return out;
}

async function main() {
  const targets = parseArgs(process.argv.slice(2));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-manuals-'));
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  try {
    if (targets.assembler) await printPdf(browser, 'assembler', targets.assembler);
    if (targets.quendel) await printPdf(browser, 'quendel', targets.quendel);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().catch((error) => {
    console.error(`make-manuals: ${error.message}`);
    process.exit(1);
  });
}
