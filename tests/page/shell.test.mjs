// The page shell in jsdom with the page's own markup: start-up wiring, zoom, themes, the CRT look,
// the control menu, the translation pass and the global keys.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, pageEval, toHost } from './load-page.mjs';

// The page with its markup, the start-up run, and a log of the named page functions called.
async function startedPage({ storage = {}, stubs = [], before } = {}) {
  const page = await loadPage({ dom: true, markup: true });
  for (const [k, v] of Object.entries(storage)) page.localStorage.setItem(k, v);
  const calls = [];
  for (const name of stubs) page[name] = (...args) => { calls.push([name, ...toHost(args)]); };
  let saves = 0;
  const save = page.saveUiSettings;
  page.saveUiSettings = () => { saves += 1; save(); };
  if (before) before(page);
  page.initPalette();
  return { page, doc: page.document, calls, saves: () => saves };
}

function done(page) { page.close(); }

const click = (doc, id) => doc.getElementById(id).dispatchEvent(new doc.defaultView.MouseEvent('click', { bubbles: true }));
const key = (page, target, init) => target.dispatchEvent(new page.KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init }));

test('start-up: the first tab is "Untitled 1" holding one ORG block; the categories are filled', async () => {
  const { page, doc } = await startedPage();
  assert.deepEqual(toHost(pageEval(page, 'tabs.map((t) => [t.name, t._untitledName])')), [['Untitled 1', 'Untitled 1']]);
  assert.equal(pageEval(page, 'program.length'), 1);
  assert.equal(pageEval(page, 'program[0].mnemonic'), 'ORG');
  assert.equal(pageEval(page, '_getActiveTab().program.length'), 1);
  const categories = doc.getElementById('category-select');
  assert.equal(categories.options.length, Object.keys(page.mnemonicLibrary).length);
  assert.equal(categories.value, categories.options[0].value);
  done(page);
});

test('a saved category that no longer exists starts the palette at the first category', async () => {
  const { page, doc } = await startedPage({ storage: { 'c64-ui-settings': JSON.stringify({ category: 'Gone' }) } });
  const categories = doc.getElementById('category-select');
  assert.equal(categories.value, categories.options[0].value);
  done(page);
});

test('zoom: steps of 0.08 rounded to two decimals, held to 0.72..1.25, every press saves', async () => {
  const { page, doc, saves } = await startedPage();
  const list = doc.getElementById('program-list');
  const table = [
    ['zoom-in', [0.98, 1.06, 1.14, 1.22, 1.25, 1.25]],
    ['zoom-out', [1.17, 1.09, 1.01, 0.93, 0.85, 0.77, 0.72, 0.72]],
  ];
  for (const [button, expected] of table) {
    for (const value of expected) {
      const before = saves();
      click(doc, button);
      assert.equal(page.blockScale, value, `${button} -> ${value}`);
      assert.equal(list.style.getPropertyValue('--block-scale'), String(value));
      assert.equal(saves(), before + 1);
    }
  }
  page.blockScale = 0.9;
  for (const value of [0.82, 0.74, 0.72, 0.72]) { page.adjustZoom(-0.08); assert.equal(page.blockScale, value); }
  done(page);
});

test('themes: the picker sets, stores and marks the theme and redraws the minimaps; an unknown stored theme marks none', async () => {
  // The minimap redraws are spied on only where the page defines them: a test never stands in
  // for a page function that does not exist.
  const probe = await loadPage({ dom: true, markup: true });
  const minimaps = ['_expertScheduleMinimapRedraw', '_blockScheduleMinimapRedraw', '_qdDrawMinimap']
    .filter((name) => typeof probe[name] === 'function');
  probe.close();
  const { page, doc, calls } = await startedPage({ storage: { 'c64-block-theme': 'oled' }, stubs: minimaps });
  const active = () => [...doc.querySelectorAll('.theme-option[data-active]')].map((o) => o.dataset.themeOpt);
  assert.deepEqual(active(), ['oled']);
  doc.querySelector('.theme-option[data-theme-opt="dark"]').click();
  assert.equal(doc.documentElement.dataset.theme, 'dark');
  assert.equal(page.localStorage.getItem('c64-block-theme'), 'dark');
  assert.deepEqual(active(), ['dark']);
  await new Promise((r) => page.setTimeout(r, 50));
  assert.deepEqual(calls.map((c) => c[0]), minimaps);
  const toggle = doc.getElementById('theme-toggle');
  assert.equal(toggle.getAttribute('aria-label'), 'Toggle theme');
  assert.equal(toggle.hasAttribute('title'), false);
  done(page);

  const other = await startedPage({ storage: { 'c64-block-theme': 'sepia' } });
  assert.equal(other.doc.documentElement.dataset.theme, 'sepia');
  assert.equal(other.doc.querySelectorAll('.theme-option[data-active]').length, 0);
  done(other.page);
});

test('the CRT look is stored as "1"/"0" and restored at start-up', async () => {
  const { page, doc } = await startedPage();
  assert.equal(doc.body.classList.contains('crt-mode'), false);
  click(doc, 'crt-toggle');
  assert.equal(doc.body.classList.contains('crt-mode'), true);
  assert.equal(page.localStorage.getItem('c64-crt-mode'), '1');
  click(doc, 'crt-toggle');
  assert.equal(page.localStorage.getItem('c64-crt-mode'), '0');
  done(page);
  const again = await startedPage({ storage: { 'c64-crt-mode': '1' } });
  assert.equal(again.doc.body.classList.contains('crt-mode'), true);
  done(again.page);
});

test('control menu: A+, A- and CRT keep it open; Save program closes it; an outside click closes it', async () => {
  const { page, doc, calls } = await startedPage({ stubs: ['saveProjectToFile'] });
  const menu = doc.querySelector('.control-menu');
  const wait = (ms) => new Promise((r) => page.setTimeout(r, ms));
  menu.open = true;
  for (const id of ['zoom-in', 'zoom-out', 'crt-toggle']) {
    click(doc, id);
    await wait(120);
    assert.equal(menu.open, true, id);
  }
  click(doc, 'save-project');
  assert.equal(menu.open, false);
  assert.deepEqual(calls, [['saveProjectToFile']]);
  menu.open = true;
  click(doc, 'program-list');
  await wait(260);
  assert.equal(menu.open, false);
  // While the guided tour holds the menu, an outside click leaves it open.
  page._tourMenuOpened = true;
  page._tourAllowOverlayClose = false;
  menu.open = true;
  click(doc, 'program-list');
  await wait(260);
  assert.equal(menu.open, true);
  done(page);
});

test('Run follows the run mode; a stored mode that is none of the four runs the PRG in VICE', async () => {
  const runs = ['runInEmulator', 'runViaD64', 'runOnUltimate', 'runUltimateD64', '_qdRun'];
  const table = [['bogus', 'runInEmulator'], ['d64', 'runViaD64'], ['ultimate', 'runOnUltimate'], ['ultimate-d64', 'runUltimateD64']];
  for (const [stored, expected] of table) {
    const { page, doc, calls } = await startedPage({ storage: { runMode: stored }, stubs: runs });
    click(doc, 'run-emulator');
    assert.deepEqual(calls, [[expected]], stored);
    done(page);
  }
});

test('Ctrl+S: saved shows "Saved ✓" and marks the tab clean; cancelled or Quendel mode shows nothing', async () => {
  const cases = [
    ['saved', (p) => { p.saveProjectToFile = async () => { p.setEmulatorStatus(p.t('projectSaved') + ': /a.json'); }; }, 'Saved ✓', 1],
    ['cancelled', (p) => { p.saveProjectToFile = async () => {}; }, 'before', 0],
    ['failed', (p) => { p.saveProjectToFile = async () => { p.setEmulatorStatus('disk full'); }; }, 'disk full', 0],
    ['quendel', (p) => { p.quendelMode = true; p._qdSave = () => { p.__qdSaved = true; }; }, 'before', 0],
  ];
  for (const [name, setup, status, cleans] of cases) {
    let marks = 0;
    const { page, doc } = await startedPage({ before: setup });
    page.markTabClean = () => { marks += 1; };
    doc.getElementById('emulator-status').textContent = 'before';
    const event = new page.KeyboardEvent('keydown', { key: 's', ctrlKey: true, bubbles: true, cancelable: true });
    doc.body.dispatchEvent(event);
    assert.equal(event.defaultPrevented, true, name);
    await new Promise((r) => page.setTimeout(r, 10));
    assert.equal(doc.getElementById('emulator-status').textContent, status, name);
    assert.equal(marks, cleans, name);
    if (name === 'quendel') assert.equal(page.__qdSaved, true);
    done(page);
  }
});

test('block clipboard keys act in the block mode outside fields only; the context menu only on fields', async () => {
  const { page, doc, calls } = await startedPage({ stubs: ['_copySelectedBlocks', '_pasteCopiedBlocks', '_showBlockCtxMenu', '_hideBlockCtxMenu'] });
  const input = doc.getElementById('operand-input');
  assert.equal(key(page, input, { key: 'c', ctrlKey: true }), true);
  assert.deepEqual(calls, []);
  key(page, doc.body, { key: 'C', ctrlKey: true });
  key(page, doc.body, { key: 'x', metaKey: true });
  key(page, doc.body, { key: 'v', ctrlKey: true });
  assert.deepEqual(calls, [['_copySelectedBlocks', false], ['_copySelectedBlocks', true], ['_pasteCopiedBlocks']]);
  page.expertMode = true;
  key(page, doc.body, { key: 'c', ctrlKey: true });
  assert.equal(calls.length, 3);

  const menu = (target) => target.dispatchEvent(new page.MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
  assert.equal(menu(input), true, 'a field keeps the browser menu');
  assert.equal(menu(doc.getElementById('palette-list')), false);
  done(page);
});

// Text of every element a translation row writes, for comparing passes.
function writtenTexts(page) {
  const rows = pageEval(page, 'SHELL_TEXT_WRITES');
  return rows.map(([sel]) => [...page.document.querySelectorAll(sel)].map((el) => el.textContent).join('|'));
}

test('every row of the translation pass finds its element in the markup and its English text', async () => {
  const { page, doc } = await startedPage();
  const tables = ['SHELL_TEXT_WRITES', 'SHELL_TOOLTIP_WRITES', 'SHELL_LABEL_WRITES', 'SHELL_TITLE_WRITES',
    'SHELL_PLACEHOLDER_WRITES', 'SHELL_TOOL_BUTTON_LABELS'];
  for (const table of tables) {
    for (const [selector, k] of pageEval(page, table)) {
      assert.ok(doc.querySelector(selector), `${table}: ${selector}`);
      assert.ok(Object.hasOwn(page.translations.en, k), `${table}: key ${k}`);
    }
  }
  const samples = doc.getElementById('sample-select').options;
  assert.equal(samples.length, 36);
  assert.equal(pageEval(page, 'SHELL_SAMPLE_KEYS').length, 36);
  assert.deepEqual([samples[0].value, samples[0].text, samples[35].value, samples[35].text],
    ['basic-colors', 'Sample program', 'macro-showcase', 'New macros showcase']);
  done(page);
});

test('Dutch and back: every text is English again, no toolbar control keeps a title, the Run label follows the mode', async () => {
  const { page, doc } = await startedPage({ storage: { runMode: 'd64' } });
  const english = writtenTexts(page);
  const select = doc.getElementById('language-select');
  select.value = 'nl';
  select.dispatchEvent(new page.Event('change', { bubbles: true }));
  assert.equal(page.currentLanguage, 'nl');
  assert.equal(doc.querySelector('#menu-file-label').textContent, 'Bestand');
  assert.equal(doc.getElementById('sample-select').options[1].text, 'Scherm-wissen-demo');
  assert.notDeepEqual(writtenTexts(page), english);
  select.value = 'en';
  select.dispatchEvent(new page.Event('change', { bubbles: true }));
  assert.deepEqual(writtenTexts(page), english);
  const titled = [...doc.querySelectorAll('.main-toolbar [title], .expert-toolbar [title], .qd-toolbar [title], .expert-project-header [title]')];
  assert.deepEqual(titled.map((el) => el.id), []);
  for (const button of doc.querySelectorAll('.main-toolbar > button, .run-split > button')) {
    assert.ok(button.getAttribute('aria-label'), `${button.id} has a tooltip`);
  }
  assert.equal(doc.querySelector('#run-emulator .run-label').textContent, 'Run via D64');
  assert.equal(doc.getElementById('c64-chrrom-btn').getAttribute('aria-label'), 'C64 Character ROM');
  assert.equal(doc.getElementById('knowledge-base-btn').textContent, 'Knowledge Base');
  // The tool dialogs' buttons take the same convention.
  doc.getElementById('char-editor-dialog').innerHTML = '<button id="ce-clear" title="Clear">x</button>';
  page.applyTranslations();
  const clear = doc.getElementById('ce-clear');
  assert.deepEqual([clear.getAttribute('aria-label'), clear.hasAttribute('title')], ['Clear', false]);
  done(page);
});

test('the bug report mail: subject and body percent-encoded, the system named', async () => {
  const { page } = await startedPage();
  const link = page.bugReportMailLink('v2.3.7');
  const url = new URL(link);
  assert.equal(url.protocol, 'mailto:');
  assert.equal(url.searchParams.get('subject'), 'Brightloom v2.3.7 - Bug Report');
  assert.match(url.searchParams.get('body'),
    /^Brightloom version: v2\.3\.7\nOS: \S.*\n\n--- Describe the bug ---\n\n\n--- Steps to reproduce ---\n\n$/);
  assert.doesNotMatch(link, / /);
  done(page);
});

test('customer message: Spanish entry with the version, shown until dismissed with its id', async () => {
  const { page, doc } = await startedPage({ storage: { 'c64-block-language': 'es' } });
  page.appVersionText = 'v2.3.7';
  page.showCustomerMessageIfNeeded();
  const dialog = doc.getElementById('customer-message-dialog');
  assert.equal(dialog.open, true);
  assert.equal(doc.getElementById('customer-message-eyebrow').textContent, 'Novedad');
  assert.equal(doc.getElementById('customer-message-title').textContent, 'Bienvenido a Brightloom v2.3.7');
  click(doc, 'customer-message-dismiss');
  assert.equal(dialog.open, false);
  assert.equal(page.localStorage.getItem('customerMessageSeen'), 'welcome-introduction-1');
  page.showCustomerMessageIfNeeded();
  assert.equal(dialog.open, false);
  page.localStorage.setItem('customerMessageSeen', 'older-message');
  page.showCustomerMessageIfNeeded();
  assert.equal(dialog.open, true);
  done(page);
});

test('the version is asked once; about binds each link once', async () => {
  let asked = 0;
  const opened = [];
  const { page, doc } = await startedPage({
    before: (p) => {
      p.electronAPI = {
        getAppVersion: async () => { asked += 1; return '2.3.7'; },
        getQuendelVersion: async () => '1.4.0',
        openExternal: async (url) => { opened.push(url); },
      };
    },
  });
  assert.equal(await page.getAppVersionText(), 'v2.3.7');
  assert.equal(await page.getAppVersionText(), 'v2.3.7');
  assert.equal(asked, 1);
  click(doc, 'about-btn');
  doc.getElementById('about-dialog').removeAttribute('open');
  click(doc, 'about-btn');
  await new Promise((r) => page.setTimeout(r, 10));
  assert.equal(doc.getElementById('about-qd-version-value').textContent, 'v1.4.0');
  assert.equal(doc.getElementById('about-version').textContent, 'v2.3.7');
  doc.querySelector('#about-dialog a[href^="mailto:"]').click();
  await new Promise((r) => page.setTimeout(r, 10));
  assert.equal(opened.length, 1);
  assert.match(opened[0], /^mailto:/);
  done(page);
});
