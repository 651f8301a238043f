// "Load program" in the whole page (Chromium) with the host's own load command, used from the main
// menu: a document of ten thousand blocks (about 2.4 MB) opens in its tab; blocks saved without a
// description or category show neither "undefined" nor an empty caption part; a file that is no
// program document and a document over the size cap say so in a toast the user sees, the latter
// naming the file and the limit.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { bridgeAnswer, clickMenuItem, pageTurn, useServerAndBrowser } from './harness.mjs';

const work = fs.mkdtempSync(path.join(tmpdir(), 'bl-doc-load-'));
const file = (name) => path.join(work, name);
const DOCUMENT_CAP = 24 * 1024 * 1024;

function block(i) {
  return {
    id: `b${i}`, category: 'Adatmozgas', mnemonic: 'LDA', operand: `#$${(i & 255).toString(16).padStart(2, '0')}`,
    rawOperand: (i & 255).toString(16).padStart(2, '0'), description: 'Akkumulator betoltese memoriabol vagy konstansbol.',
    addressingMode: 'immediate', base: 'hex', validationError: '', collapsed: true,
  };
}

const docText = (program, extra = {}) => JSON.stringify({ app: 'c64-brightloom', program, ...extra }, null, 2);
fs.writeFileSync(file('big.json'), docText(Array.from({ length: 10000 }, (_, i) => block(i))));
fs.writeFileSync(file('bare.json'), docText([
  { mnemonic: 'LDA', rawOperand: '01', operand: '#$01', addressingMode: 'immediate' },
  { mnemonic: 'LABEL', isLabel: true, labelName: 'loop' },
  { mnemonic: 'COMMENT', isComment: true, rawOperand: 'note' },
  { mnemonic: 'RTS', addressingMode: 'implied' },
]));
fs.writeFileSync(file('other.json'), JSON.stringify({ app: 'something else', program: [] }));
fs.writeFileSync(file('huge.json'), docText([], { note: 'x'.repeat(DOCUMENT_CAP) }));
fs.writeFileSync(file('late.json'), docText([block(1)]));

const shared = useServerAndBrowser({ dialogScript: ['big.json', 'bare.json', 'other.json', 'huge.json', 'late.json'].map(file) }, { started: true });
after(() => fs.rmSync(work, { recursive: true, force: true }));

const loadProgram = () => clickMenuItem(shared.page, '#load-project');

const toast = () => shared.page.evaluate(() => {
  const el = document.getElementById('vice-toast');
  const r = el.getBoundingClientRect();
  return !el.hidden && r.width > 0 && r.height > 0 ? document.getElementById('vice-toast-text').textContent : null;
});

test('a document of ten thousand blocks opens in its tab', async () => {
  assert.ok(fs.statSync(file('big.json')).size > 2 * 1024 * 1024);
  await loadProgram();
  await shared.page.waitForFunction(() => program.length === 10001 && _getActiveTab().name === 'big.json');
  await shared.page.waitForFunction(() => document.querySelectorAll('#program-list .asm-block').length > 0);
  await shared.page.waitForFunction(() => document.title === 'C64 Brightloom - big.json');
});

test('blocks without a description or category show no "undefined"', async () => {
  await loadProgram();
  await shared.page.waitForFunction(() => _getActiveTab().name === 'bare.json' && program.some((b) => b.labelName === 'loop'));
  const text = await shared.page.textContent('#program-list');
  assert.doesNotMatch(text, /undefined/);
  const captions = await shared.page.$$eval('#program-list .block-category', (els) => els.map((e) => e.textContent));
  assert.ok(captions.every((c) => !c.startsWith(' |')), captions.join(', '));
  const descriptions = await shared.page.$$eval('#program-list .block-description', (els) => els.map((e) => e.textContent));
  assert.ok(descriptions.some((d) => /accumulator/i.test(d)), descriptions.join(', '));
});

test('a file that is no program document, and one over the size cap, say so in a toast', async () => {
  await loadProgram();
  await shared.page.waitForFunction(() => /is not a C64 Brightloom program/.test(document.getElementById('vice-toast-text').textContent));
  assert.match(await toast(), /"other\.json" is not a C64 Brightloom program/);
  assert.equal(await shared.page.evaluate(() => _getActiveTab().name), 'bare.json');

  await loadProgram();
  await shared.page.waitForFunction(() => /huge\.json/.test(document.getElementById('vice-toast-text').textContent));
  const shown = await toast();
  assert.ok(shown.includes(file('huge.json')) && shown.includes(String(DOCUMENT_CAP)), shown);
  assert.equal(await shared.page.evaluate(() => _getActiveTab().name), 'bare.json');
});

test('a load that ends after the menu was opened again leaves that menu open', async () => {
  const { page } = shared;
  const menuOpen = () => page.evaluate(() => document.querySelector('details.control-menu').open);
  // The host's answer to the load waits until the menu is open again.
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  const hold = async (route) => {
    if (JSON.parse(route.request().postData() || '{}').cmd === 'load_project') await held;
    await route.continue();
  };
  await page.route('**/bridge', hold);
  try {
    await loadProgram();
    await page.waitForFunction(() => !document.querySelector('details.control-menu').open);
    await page.click('.control-menu-trigger');
    assert.equal(await menuOpen(), true);
    const answered = bridgeAnswer(page, 'load_project');
    release();
    await answered;
    await page.waitForFunction(() => document.title === 'C64 Brightloom - late.json');
    await pageTurn(page);
    assert.equal(await menuOpen(), true);
  } finally {
    release();
    await page.unroute('**/bridge', hold);
  }
});
