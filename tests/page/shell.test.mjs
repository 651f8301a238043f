// The page shell in jsdom with the page's own markup: start-up wiring, zoom, themes, the CRT look,
// the control menu, the translation pass and the global keys.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startPage } from './page-start.mjs';
import { toHost } from '../support/host-values.mjs';
import { hostBridge, until } from './host-stand-in.mjs';
import { bridgeState } from '../../page/bridge.js';
import { _importMakeInstruction, mnemonicLibrary, t, translations } from '../../page/core/index.js';
import { appVersionState, getAppVersionText } from '../../page/documents/app-version.js';
import { _uiDefaultSettings, uiSettingsState } from '../../page/documents/settings.js';
import { editorModesState } from '../../page/documents/editor-modes.js';
import { currentLanguage } from '../../page/documents/language.js';
import { _getActiveTab, tabs } from '../../page/documents/tab-list.js';
import { markTabDirty } from '../../page/documents/tabs.js';
import { renderProgram } from '../../page/editor/cards.js';
import { expertFindState } from '../../page/expert/find.js';
import { expertMinimapState } from '../../page/expert/minimap.js';
import { exportD64DialogState } from '../../page/export/d64-dialog.js';
import { exportRunState, setupRunModeDropdown } from '../../page/export/run.js';
import { _copiedBlock, blockScale, modelState, program } from '../../page/model/blocks.js';
import { _setBlockSelection } from '../../page/model/editing.js';
import { applySavedLanguage } from '../../page/shell/i18n.js';
import { showCustomerMessageIfNeeded } from '../../page/shell/splash.js';
import { _ensureCategoryChosen, bugReportMailLink } from '../../page/shell/startup.js';
import { applySavedCrtMode, applySavedTheme } from '../../page/shell/theme.js';
import * as translate from '../../page/shell/translate.js';
import { applyTranslations } from '../../page/shell/translate.js';
import { applySavedUiSettings } from '../../page/shell/ui-settings.js';
import { adjustZoom } from '../../page/shell/zoom.js';
import { tutorialsTourState } from '../../page/tutorials/tour.js';

// The page variables the tests below change, with their values as the page loads them.
const LOADED = [
  [editorModesState, ['expertMode', 'quendelMode']],
  [modelState, ['vicePath', '_copiedBlock']],
  [exportRunState, ['runMode']],
  [exportD64DialogState, ['d64ExportState']],
  [appVersionState, ['appVersionText', '_appVersionRequest']],
  [tutorialsTourState, ['_tourMenuOpened', '_tourAllowOverlayClose']],
  [expertFindState, ['_expertLineNumbersEnabled']],
  [expertMinimapState, ['_expertMinimapEnabled', '_blockMinimapEnabled']],
].map(([state, names]) => [state, names.map((name) => [name, structuredClone(state[name])])]);

// The page with its markup, started once with an empty storage.
let host = hostBridge({ saveUiSettingsGlobal: undefined });
bridgeState.electronAPI = host.api;
await startPage();
const startedBody = document.body.className;

/**
 * The started page as a start-up from `storage` leaves it, the host bridge a stand-in holding the
 * methods of `answers` and saveUiSettingsGlobal, whose calls count the settings saves. The page
 * variables the tests change go back to their values at load, and the page restores what it keeps
 * in the storage with the functions its start-up restores them with (`before` runs first).
 */
async function startedPage({ storage = {}, answers = {}, before } = {}) {
  for (const [state, values] of LOADED) for (const [name, value] of values) state[name] = structuredClone(value);
  // as in the markup: every dialog closed
  for (const dialog of document.querySelectorAll('dialog[open]')) dialog.removeAttribute('open');
  localStorage.clear();
  for (const [k, v] of Object.entries(storage)) localStorage.setItem(k, v);
  host = hostBridge({ saveUiSettingsGlobal: undefined, ...answers });
  bridgeState.electronAPI = host.api;
  if (before) before();
  document.body.className = startedBody;
  uiSettingsState.uiSettings = _uiDefaultSettings();
  applySavedTheme();
  applySavedCrtMode();
  applySavedLanguage();
  await applySavedUiSettings();
  _ensureCategoryChosen();
  // The run-mode controls as the markup has them, wired and restored from the storage.
  for (const id of ['run-mode-arrow', 'run-mode-menu']) {
    const control = document.getElementById(id);
    control.replaceWith(control.cloneNode(true));
  }
  setupRunModeDropdown();
  applyTranslations();
  const calls = () => host.calls.filter((c) => c[0] !== 'saveUiSettingsGlobal');
  return { doc: document, host, calls, saves: () => host.called('saveUiSettingsGlobal').length };
}

const click = (doc, id) => doc.getElementById(id).dispatchEvent(new doc.defaultView.MouseEvent('click', { bubbles: true }));
const key = (target, init) => target.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init }));

test('start-up: the first tab is "Untitled 1" holding one ORG block; the categories are filled', async () => {
  const { doc } = await startedPage();
  assert.deepEqual(toHost(tabs.map((t) => [t.name, t._untitledName])), [['Untitled 1', 'Untitled 1']]);
  assert.equal(program.length, 1);
  assert.equal(program[0].mnemonic, 'ORG');
  assert.equal(_getActiveTab().program.length, 1);
  const categories = doc.getElementById('category-select');
  assert.equal(categories.options.length, Object.keys(mnemonicLibrary).length);
  assert.equal(categories.value, categories.options[0].value);
});

test('a saved category that no longer exists starts the palette at the first category', async () => {
  const { doc } = await startedPage({ storage: { 'c64-ui-settings': JSON.stringify({ category: 'Gone' }) } });
  const categories = doc.getElementById('category-select');
  assert.equal(categories.value, categories.options[0].value);
});

test('zoom: steps of 0.08 rounded to two decimals, held to 0.72..1.25, every press saves', async () => {
  const { doc, saves } = await startedPage();
  const list = doc.getElementById('program-list');
  const table = [
    ['zoom-in', [0.98, 1.06, 1.14, 1.22, 1.25, 1.25]],
    ['zoom-out', [1.17, 1.09, 1.01, 0.93, 0.85, 0.77, 0.72, 0.72]],
  ];
  for (const [button, expected] of table) {
    for (const value of expected) {
      const before = saves();
      click(doc, button);
      assert.equal(blockScale, value, `${button} -> ${value}`);
      assert.equal(list.style.getPropertyValue('--block-scale'), String(value));
      assert.equal(saves(), before + 1);
    }
  }
  modelState.blockScale = 0.9;
  for (const value of [0.82, 0.74, 0.72, 0.72]) { adjustZoom(-0.08); assert.equal(blockScale, value); }
});

// jsdom lays nothing out and draws on no canvas: the minimap strips get a size and a 2D context
// that notes, for each fill, the theme shown at that moment.
function drawableStrips() {
  const doc = document;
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
  const { doc } = await startedPage({
    storage: { 'c64-block-theme': 'oled', 'c64-ui-settings': JSON.stringify({ expertMinimap: true, blockMinimap: true }) },
    before: () => { drawn = drawableStrips(); },
  });
  const active = () => [...doc.querySelectorAll('.theme-option[data-active]')].map((o) => o.dataset.themeOpt);
  assert.deepEqual(active(), ['oled']);
  doc.querySelector('.theme-option[data-theme-opt="dark"]').click();
  assert.equal(doc.documentElement.dataset.theme, 'dark');
  assert.equal(localStorage.getItem('c64-block-theme'), 'dark');
  assert.deepEqual(active(), ['dark']);
  const redrawn = () => Object.keys(drawn).filter((id) => drawn[id].includes('dark'));
  await until(() => redrawn().length === 3, 'every minimap drawn in the new theme');
  const toggle = doc.getElementById('theme-toggle');
  assert.equal(toggle.getAttribute('aria-label'), 'Toggle theme');
  assert.equal(toggle.hasAttribute('title'), false);

  const other = await startedPage({ storage: { 'c64-block-theme': 'sepia' } });
  assert.equal(other.doc.documentElement.dataset.theme, 'sepia');
  assert.equal(other.doc.querySelectorAll('.theme-option[data-active]').length, 0);
});

test('the CRT look is stored as "1"/"0" and restored at start-up', async () => {
  const { doc } = await startedPage();
  assert.equal(doc.body.classList.contains('crt-mode'), false);
  click(doc, 'crt-toggle');
  assert.equal(doc.body.classList.contains('crt-mode'), true);
  assert.equal(localStorage.getItem('c64-crt-mode'), '1');
  click(doc, 'crt-toggle');
  assert.equal(localStorage.getItem('c64-crt-mode'), '0');
  const again = await startedPage({ storage: { 'c64-crt-mode': '1' } });
  assert.equal(again.doc.body.classList.contains('crt-mode'), true);
});

test('control menu: A+, A- and CRT keep it open; Save program closes it; an outside click closes it', async () => {
  const { doc, calls } = await startedPage({ answers: { saveProject: { canceled: true } } });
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
  tutorialsTourState._tourMenuOpened = true;
  tutorialsTourState._tourAllowOverlayClose = false;
  menu.open = true;
  click(doc, 'program-list');
  assert.deepEqual([menu.open, closing()], [true, false]);
});

test('Escape closes the main menu and the run-mode list, and gives the focus back to their buttons', async () => {
  const { doc } = await startedPage();
  const menu = doc.querySelector('.control-menu');
  const list = doc.getElementById('run-mode-menu');
  const cases = [
    ['the main menu', () => { menu.open = true; }, () => !menu.open, '.control-menu-trigger'],
    ['the run-mode list', () => click(doc, 'run-mode-arrow'), () => list.hidden, '#run-mode-arrow'],
  ];
  // Focus moves that earlier steps left for the next frame (a dialog's close button) are done first.
  await new Promise((resolve) => requestAnimationFrame(resolve));
  for (const [what, open, closed, button] of cases) {
    open();
    assert.equal(closed(), false, `${what} open`);
    const escape = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
    doc.body.dispatchEvent(escape);
    await until(closed, `${what} closed by Escape`);
    assert.equal(escape.defaultPrevented, true, what);
    assert.equal(doc.activeElement, doc.querySelector(button), what);
  }
});

test('Run follows the run mode; a stored mode that is none of the four runs the PRG in VICE', async () => {
  const answers = { launchVice: { ok: true, filePath: '/tmp/run.prg' }, runD64: { ok: true }, runOnUltimate: { ok: true } };
  // stored mode -> the host commands sent, the confirm text of the D64 dialog it opens
  const table = [['bogus', ['launchVice']], ['d64', [], 'runViaD64Confirm'], ['ultimate', ['runOnUltimate']], ['ultimate-d64', [], 'runOnUltimate']];
  for (const [stored, commands, confirm] of table) {
    const { doc, calls } = await startedPage({ storage: { runMode: stored }, answers });
    modelState.program = [program[0], _importMakeInstruction('RTS', '', [])];
    modelState.vicePath = '/usr/bin/x64sc';
    doc.getElementById('ultimate-host').value = '192.168.1.64';
    const dialog = doc.getElementById('d64-export-dialog');
    const outcome = () => ({ commands: calls().map((c) => c[0]), dialog: dialog.open ? doc.getElementById('d64-export-confirm').textContent : null });
    click(doc, 'run-emulator');
    await until(() => outcome().commands.length || outcome().dialog, `${stored}: a run`);
    assert.deepEqual(outcome(), { commands, dialog: confirm ? t(confirm) : null }, stored);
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
    const { doc, calls } = await startedPage({ answers });
    if (name === 'quendel') editorModesState.quendelMode = true;
    markTabDirty();
    doc.getElementById('emulator-status').textContent = 'before';
    const event = new KeyboardEvent('keydown', { key: 's', ctrlKey: true, bubbles: true, cancelable: true });
    doc.body.dispatchEvent(event);
    assert.equal(event.defaultPrevented, true, name);
    await until(() => calls().length, `${name}: the save reached the host`);
    const settled = () => doc.getElementById('emulator-status').textContent === status && _getActiveTab().dirty === dirty;
    await until(settled, `${name}: status "${status}", dirty ${dirty}`);
    assert.deepEqual(calls().map((c) => c[0]), [command], name);
  }
});

test('block clipboard keys act in the block mode outside fields only; the context menu only on fields', async () => {
  const { doc } = await startedPage();
  modelState.program = [program[0], _importMakeInstruction('LDA', '#$01', []), _importMakeInstruction('RTS', '', [])];
  renderProgram();
  const mnemonics = () => toHost(program.map((b) => b.mnemonic));
  const copied = () => (_copiedBlock ? _copiedBlock.mnemonic : null);
  _setBlockSelection([program[1].id], 1);
  const input = doc.getElementById('operand-input');
  assert.equal(key(input, { key: 'c', ctrlKey: true }), true);
  assert.equal(copied(), null, 'a field keeps its own copy');
  key(doc.body, { key: 'C', ctrlKey: true });
  assert.deepEqual([copied(), mnemonics()], ['LDA', ['ORG', 'LDA', 'RTS']]);
  _setBlockSelection([program[2].id], 2);
  key(doc.body, { key: 'x', metaKey: true });
  assert.deepEqual([copied(), mnemonics()], ['RTS', ['ORG', 'LDA']]);
  _setBlockSelection([program[0].id], 0);
  key(doc.body, { key: 'v', ctrlKey: true });
  assert.deepEqual(mnemonics(), ['ORG', 'RTS', 'LDA']);
  editorModesState.expertMode = true;
  _setBlockSelection([program[2].id], 2);
  key(doc.body, { key: 'c', ctrlKey: true });
  assert.equal(copied(), 'RTS', 'the expert mode copies no block');
  editorModesState.expertMode = false;

  const menu = (target) => target.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
  const blockMenuShown = () => { const m = doc.getElementById('block-ctx-menu'); return !!m && !m.hidden; };
  assert.equal(menu(input), true, 'a field keeps the browser menu');
  assert.equal(blockMenuShown(), false);
  assert.equal(menu(doc.querySelector('#program-list [data-index="1"]')), false);
  assert.equal(blockMenuShown(), true, 'a block card opens the block menu');
  assert.equal(menu(doc.getElementById('palette-list')), false);
  assert.equal(blockMenuShown(), false, 'elsewhere the block menu closes');
});

// Text of every element a translation row writes, for comparing passes.
function writtenTexts() {
  const rows = translate.SHELL_TEXT_WRITES;
  return rows.map(([sel]) => [...document.querySelectorAll(sel)].map((el) => el.textContent).join('|'));
}

test('every row of the translation pass finds its element in the markup and its English text', async () => {
  const { doc } = await startedPage();
  const tables = ['SHELL_TEXT_WRITES', 'SHELL_TOOLTIP_WRITES', 'SHELL_LABEL_WRITES', 'SHELL_TITLE_WRITES',
    'SHELL_PLACEHOLDER_WRITES', 'SHELL_TOOL_BUTTON_LABELS'];
  for (const table of tables) {
    for (const [selector, k] of translate[table]) {
      assert.ok(doc.querySelector(selector), `${table}: ${selector}`);
      assert.ok(Object.hasOwn(translations.en, k), `${table}: key ${k}`);
    }
  }
  const samples = doc.getElementById('sample-select').options;
  assert.equal(samples.length, 36);
  assert.equal(translate.SHELL_SAMPLE_KEYS.length, 36);
  assert.deepEqual([samples[0].value, samples[0].text, samples[35].value, samples[35].text],
    ['basic-colors', 'Sample program', 'macro-showcase', 'New macros showcase']);
});

test('Dutch and back: every text is English again, no toolbar control keeps a title, the Run label follows the mode', async () => {
  const { doc } = await startedPage({ storage: { runMode: 'd64' } });
  const english = writtenTexts();
  const select = doc.getElementById('language-select');
  select.value = 'nl';
  select.dispatchEvent(new Event('change', { bubbles: true }));
  assert.equal(currentLanguage, 'nl');
  assert.equal(doc.querySelector('#menu-file-label').textContent, 'Bestand');
  assert.equal(doc.getElementById('sample-select').options[1].text, 'Scherm-wissen-demo');
  assert.notDeepEqual(writtenTexts(), english);
  select.value = 'en';
  select.dispatchEvent(new Event('change', { bubbles: true }));
  assert.deepEqual(writtenTexts(), english);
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
  applyTranslations();
  const clear = doc.getElementById('ce-clear');
  assert.deepEqual([clear.getAttribute('aria-label'), clear.hasAttribute('title')], ['Clear', false]);
});

test('the bug report mail: subject and body percent-encoded, the system named', async () => {
  const link = bugReportMailLink('v2.3.7');
  const url = new URL(link);
  assert.equal(url.protocol, 'mailto:');
  assert.equal(url.searchParams.get('subject'), 'Brightloom v2.3.7 - Bug Report');
  assert.match(url.searchParams.get('body'),
    /^Brightloom version: v2\.3\.7\nOS: \S.*\n\n--- Describe the bug ---\n\n\n--- Steps to reproduce ---\n\n$/);
  assert.doesNotMatch(link, / /);
});

test('customer message: Spanish entry with the version, shown until dismissed with its id', async () => {
  const { doc } = await startedPage({ storage: { 'c64-block-language': 'es' } });
  appVersionState.appVersionText = 'v2.3.7';
  showCustomerMessageIfNeeded();
  const dialog = doc.getElementById('customer-message-dialog');
  assert.equal(dialog.open, true);
  assert.equal(doc.getElementById('customer-message-eyebrow').textContent, 'Novedad');
  assert.equal(doc.getElementById('customer-message-title').textContent, 'Bienvenido a Brightloom v2.3.7');
  click(doc, 'customer-message-dismiss');
  assert.equal(dialog.open, false);
  assert.equal(localStorage.getItem('customerMessageSeen'), 'welcome-introduction-1');
  showCustomerMessageIfNeeded();
  assert.equal(dialog.open, false);
  localStorage.setItem('customerMessageSeen', 'older-message');
  showCustomerMessageIfNeeded();
  assert.equal(dialog.open, true);
});

test('the version is asked once; about binds each link once', async () => {
  const { doc, host } = await startedPage({
    answers: { getAppVersion: '2.3.7', getQuendelVersion: '1.4.0', openExternal: undefined },
  });
  assert.equal(await getAppVersionText(), 'v2.3.7');
  assert.equal(await getAppVersionText(), 'v2.3.7');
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
});
