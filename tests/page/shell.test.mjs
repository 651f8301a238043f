// The page shell in jsdom with the page's own markup: start-up wiring, zoom, themes, the CRT look,
// the control menu, the translation pass and the global keys.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, pageEval, toHost } from './load-page.mjs';
import { hostBridge, until } from './host-stand-in.mjs';

// The page with its markup and the start-up run, the host bridge a stand-in holding the methods
// of `answers` and saveUiSettingsGlobal, whose calls count the settings saves.
async function startedPage({ storage = {}, answers = {}, before } = {}) {
  const page = await loadPage({ dom: true, markup: true });
  for (const [k, v] of Object.entries(storage)) page.localStorage.setItem(k, v);
  const host = hostBridge({ saveUiSettingsGlobal: undefined, ...answers });
  page.electronAPI = host.api;
  if (before) before(page);
  page.initPalette();
  const calls = () => host.calls.filter((c) => c[0] !== 'saveUiSettingsGlobal');
  return { page, doc: page.document, host, calls, saves: () => host.called('saveUiSettingsGlobal').length };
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

// jsdom lays nothing out and draws on no canvas: the minimap strips get a size and a 2D context
// that notes, for each fill, the theme shown at that moment.
function drawableStrips(page) {
  const doc = page.document;
  const drawn = {};
  for (const id of ['expert-minimap', 'block-minimap', 'qd-minimap']) {
    const canvas = doc.getElementById(id);
    drawn[id] = [];
    Object.defineProperties(canvas, { clientWidth: { value: 56 }, clientHeight: { value: 300 } });
    const fill = () => drawn[id].push(doc.documentElement.dataset.theme);
    canvas.getContext = () => new Proxy({}, { get: (_, name) => (name === 'fillRect' ? fill : () => {}), set: () => true });
  }
  Object.defineProperty(doc.querySelector('.program-panel'), 'clientHeight', { value: 300 });
  return drawn;
}

test('themes: the picker sets, stores and marks the theme and redraws the minimaps; an unknown stored theme marks none', async () => {
  let drawn;
  const { page, doc } = await startedPage({
    storage: { 'c64-block-theme': 'oled', 'c64-ui-settings': JSON.stringify({ expertMinimap: true, blockMinimap: true }) },
    before: (p) => { drawn = drawableStrips(p); },
  });
  const active = () => [...doc.querySelectorAll('.theme-option[data-active]')].map((o) => o.dataset.themeOpt);
  assert.deepEqual(active(), ['oled']);
  doc.querySelector('.theme-option[data-theme-opt="dark"]').click();
  assert.equal(doc.documentElement.dataset.theme, 'dark');
  assert.equal(page.localStorage.getItem('c64-block-theme'), 'dark');
  assert.deepEqual(active(), ['dark']);
  const redrawn = () => Object.keys(drawn).filter((id) => drawn[id].includes('dark'));
  await until(() => redrawn().length === 3, 'every minimap drawn in the new theme');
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
  const { page, doc, calls } = await startedPage({ answers: { saveProject: { canceled: true } } });
  const menu = doc.querySelector('.control-menu');
  const closing = () => doc.querySelector('.control-menu-panel').classList.contains('menu-closing');
  menu.open = true;
  for (const id of ['zoom-in', 'zoom-out', 'crt-toggle']) {
    click(doc, id);
    assert.deepEqual([menu.open, closing()], [true, false], id);
  }
  click(doc, 'save-project');
  await until(() => !menu.open, 'the menu closed after Save program');
  await until(() => calls().length, 'the save reached the host');
  assert.deepEqual(calls().map((c) => c[0]), ['saveProject']);
  menu.open = true;
  click(doc, 'program-list');
  await until(() => !menu.open, 'the menu closed after an outside click');
  // While the guided tour holds the menu, an outside click leaves it open.
  page._tourMenuOpened = true;
  page._tourAllowOverlayClose = false;
  menu.open = true;
  click(doc, 'program-list');
  assert.deepEqual([menu.open, closing()], [true, false]);
  done(page);
});

test('Run follows the run mode; a stored mode that is none of the four runs the PRG in VICE', async () => {
  const answers = { launchVice: { ok: true, filePath: '/tmp/run.prg' }, runD64: { ok: true }, runOnUltimate: { ok: true } };
  // stored mode -> the host commands sent, the confirm text of the D64 dialog it opens
  const table = [['bogus', ['launchVice']], ['d64', [], 'runViaD64Confirm'], ['ultimate', ['runOnUltimate']], ['ultimate-d64', [], 'runOnUltimate']];
  for (const [stored, commands, confirm] of table) {
    const { page, doc, calls } = await startedPage({ storage: { runMode: stored }, answers });
    page.program = [page.program[0], page._importMakeInstruction('RTS', '', [])];
    page.vicePath = '/usr/bin/x64sc';
    doc.getElementById('ultimate-host').value = '192.168.1.64';
    const dialog = doc.getElementById('d64-export-dialog');
    const outcome = () => ({ commands: calls().map((c) => c[0]), dialog: dialog.open ? doc.getElementById('d64-export-confirm').textContent : null });
    click(doc, 'run-emulator');
    await until(() => outcome().commands.length || outcome().dialog, `${stored}: a run`);
    assert.deepEqual(outcome(), { commands, dialog: confirm ? page.t(confirm) : null }, stored);
    done(page);
  }
});

test('Ctrl+S: saved shows "Saved ✓" and marks the tab clean; cancelled or Quendel mode shows nothing', async () => {
  // case, the host's answers, status after the save, the tab still dirty, the host command
  const cases = [
    ['saved', { saveProject: { ok: true, filePath: '/a.json' } }, 'Saved ✓', false, 'saveProject'],
    ['cancelled', { saveProject: { canceled: true } }, 'before', true, 'saveProject'],
    ['failed', { saveProject: { ok: false, error: 'disk full' } }, 'disk full', true, 'saveProject'],
    ['quendel', { saveQdFile: { canceled: true } }, 'before', true, 'saveQdFile'],
  ];
  for (const [name, answers, status, dirty, command] of cases) {
    const { page, doc, calls } = await startedPage({ answers });
    if (name === 'quendel') page.quendelMode = true;
    page.markTabDirty();
    doc.getElementById('emulator-status').textContent = 'before';
    const event = new page.KeyboardEvent('keydown', { key: 's', ctrlKey: true, bubbles: true, cancelable: true });
    doc.body.dispatchEvent(event);
    assert.equal(event.defaultPrevented, true, name);
    await until(() => calls().length, `${name}: the save reached the host`);
    const settled = () => doc.getElementById('emulator-status').textContent === status && page._getActiveTab().dirty === dirty;
    await until(settled, `${name}: status "${status}", dirty ${dirty}`);
    assert.deepEqual(calls().map((c) => c[0]), [command], name);
    done(page);
  }
});

test('block clipboard keys act in the block mode outside fields only; the context menu only on fields', async () => {
  const { page, doc } = await startedPage();
  page.program = [page.program[0], page._importMakeInstruction('LDA', '#$01', []), page._importMakeInstruction('RTS', '', [])];
  page.renderProgram();
  const mnemonics = () => toHost(page.program.map((b) => b.mnemonic));
  const copied = () => (page._copiedBlock ? page._copiedBlock.mnemonic : null);
  page._setBlockSelection([page.program[1].id], 1);
  const input = doc.getElementById('operand-input');
  assert.equal(key(page, input, { key: 'c', ctrlKey: true }), true);
  assert.equal(copied(), null, 'a field keeps its own copy');
  key(page, doc.body, { key: 'C', ctrlKey: true });
  assert.deepEqual([copied(), mnemonics()], ['LDA', ['ORG', 'LDA', 'RTS']]);
  page._setBlockSelection([page.program[2].id], 2);
  key(page, doc.body, { key: 'x', metaKey: true });
  assert.deepEqual([copied(), mnemonics()], ['RTS', ['ORG', 'LDA']]);
  page._setBlockSelection([page.program[0].id], 0);
  key(page, doc.body, { key: 'v', ctrlKey: true });
  assert.deepEqual(mnemonics(), ['ORG', 'RTS', 'LDA']);
  page.expertMode = true;
  page._setBlockSelection([page.program[2].id], 2);
  key(page, doc.body, { key: 'c', ctrlKey: true });
  assert.equal(copied(), 'RTS', 'the expert mode copies no block');
  page.expertMode = false;

  const menu = (target) => target.dispatchEvent(new page.MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
  const blockMenuShown = () => { const m = doc.getElementById('block-ctx-menu'); return !!m && !m.hidden; };
  assert.equal(menu(input), true, 'a field keeps the browser menu');
  assert.equal(blockMenuShown(), false);
  assert.equal(menu(doc.querySelector('#program-list [data-index="1"]')), false);
  assert.equal(blockMenuShown(), true, 'a block card opens the block menu');
  assert.equal(menu(doc.getElementById('palette-list')), false);
  assert.equal(blockMenuShown(), false, 'elsewhere the block menu closes');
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
  const { page, doc, host } = await startedPage({
    answers: { getAppVersion: '2.3.7', getQuendelVersion: '1.4.0', openExternal: undefined },
  });
  assert.equal(await page.getAppVersionText(), 'v2.3.7');
  assert.equal(await page.getAppVersionText(), 'v2.3.7');
  assert.equal(host.called('getAppVersion').length, 1);
  click(doc, 'about-btn');
  doc.getElementById('about-dialog').removeAttribute('open');
  click(doc, 'about-btn');
  const text = (id) => doc.getElementById(id).textContent;
  await until(() => text('about-qd-version-value') === 'v1.4.0', 'the Quendel version shown');
  assert.equal(text('about-version'), 'v2.3.7');
  doc.querySelector('#about-dialog a[href^="mailto:"]').click();
  await until(() => host.called('openExternal').length, 'the mail link opened');
  const opened = host.called('openExternal');
  assert.equal(opened.length, 1);
  assert.match(opened[0][1], /^mailto:/);
  done(page);
});
