// Every control of the page does something: each button, menu item and key of the markup is wired
// to a function some page script defines, or declared not built yet in page/shell/not-built.js
// (and then disabled). The names page scripts call through their call-by-name helpers are checked
// the same way, and the not-built lists may hold nothing that is built. A table of controls is
// clicked in the started page, each proving that the click reaches its operation: the host command
// it sends through the bridge (a stand-in answering "canceled"), the dialog it opens or the state
// it changes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startPage } from './page-start.mjs';
import { toHost } from '../support/host-values.mjs';
import { waitUntil } from '../browser/window-driver.mjs';
import { notYetBuilt, pageGlobals } from '../../tools/page-globals.mjs';
import { bridgeState, _bridgeCreate } from '../../page/bridge.js';
import { blockScale } from '../../page/model/blocks.js';
import { expertMode, quendelMode } from '../../page/documents/editor-modes.js';
import { tabs } from '../../page/documents/tab-list.js';
import { views } from '../../page/documents/views.js';
import { SHELL_CONTROL_TARGETS } from '../../page/editor/control-targets.js';
import { MODULES } from '../../page/modules.js';
import { CARD_BUTTON_ACTIONS } from '../../page/editor/cards.js';

// What the page's modules export, by name (the first module that exports a name gives it).
const exported = new Map();
for (const mod of MODULES) for (const [name, value] of Object.entries(mod)) if (!exported.has(name)) exported.set(name, value);

// The page with its markup and the start-up run (its modules loaded before), recording which
// elements got an event handler.
const handled = new Set();
const add = EventTarget.prototype.addEventListener;
EventTarget.prototype.addEventListener = function (type, fn, options) {
  handled.add(this);
  return add.call(this, type, fn, options);
};
try {
  await startPage();
} finally {
  EventTarget.prototype.addEventListener = add;
}
const doc = document;

// Buttons that their own dialog wires each time it asks, with the function that does it.
const WIRED_PER_QUESTION = { 'app-confirm-yes': '_showConfirm', 'app-confirm-no': '_showConfirm' };

// A card's own buttons are served by the one click listener of the block list, by their class.
const servedByCardList = (el) => {
  const list = el.closest('#program-list');
  return !!list && handled.has(list) && CARD_BUTTON_ACTIONS.some(([cls]) => el.classList.contains(cls));
};

// Whether a page script defines `name`: a module exports it, the page put it on the window, or a script declares it.
const isDefined = (own, name) => exported.has(name) || typeof window[name] !== 'undefined' || own.has(name);

test('every button and menu item of the markup is wired or declared not built (and then disabled)', async () => {
  const { controls } = notYetBuilt();
  const unwired = [];
  for (const el of doc.querySelectorAll('button, [role="menuitem"], .menu-item')) {
    if (el.closest('template') || el.tagName === 'SUMMARY') continue; // a summary opens its own disclosure
    const id = el.id;
    if (id && controls.includes(id)) {
      assert.equal(el.disabled, true, `${id} is not built yet and must be disabled`);
      continue;
    }
    if (id && WIRED_PER_QUESTION[id]) {
      assert.equal(typeof exported.get(WIRED_PER_QUESTION[id]), 'function', id);
      continue;
    }
    if (!handled.has(el) && !servedByCardList(el)) unwired.push(id || el.outerHTML.slice(0, 80));
  }
  assert.deepEqual(unwired, [], 'controls with no handler that not-built.js does not list');
});

test('each wired control calls a defined function; its mode routes reach a defined or declared one', async () => {
  const own = new Set(pageGlobals());
  const { controls, globals } = notYetBuilt();
  const targets = toHost(SHELL_CONTROL_TARGETS);
  assert.ok(Object.keys(targets).length > 50, 'the wiring records its targets');
  const missing = [];
  for (const [id, names] of Object.entries(targets)) {
    if (controls.includes(id)) continue;
    const [own0, ...routes] = names;
    if (!isDefined(own, own0)) missing.push(`${id} -> ${own0}`);
    for (const name of routes) {
      if (!isDefined(own, name) && !globals.includes(name)) missing.push(`${id} -> ${name} (route)`);
    }
  }
  assert.deepEqual(missing, []);
});

test('a control listed as not built whose operation now exists must leave the list', async () => {
  const own = new Set(pageGlobals());
  const targets = toHost(SHELL_CONTROL_TARGETS);
  const stale = notYetBuilt().controls.filter((id) => targets[id] && targets[id].every((name) => isDefined(own, name)));
  assert.deepEqual(stale, [], 'remove these from NOT_YET_BUILT_CONTROLS');
});

test('every view the documents and the model call is provided by the module that owns it', async () => {
  // A view nobody provided keeps its do-nothing stand-in: the documents would silently skip it.
  const absent = Object.keys(views).filter((name) => views[name].name === '_viewAbsent');
  assert.deepEqual(absent, []);
  // A view that is a page function is that function, not a copy.
  const others = Object.keys(views).filter((name) => typeof exported.get(name) === 'function' && views[name] !== exported.get(name));
  assert.deepEqual(others, []);
});

test('no name declared not built is defined by a page script', async () => {
  const own = new Set(pageGlobals());
  const stale = notYetBuilt().globals.filter((name) => isDefined(own, name));
  assert.deepEqual(stale, [], 'remove these from NOT_YET_BUILT_GLOBALS');
});

const bodyHas = (cls) => () => document.body.classList.contains(cls);
const shown = (id) => () => !document.getElementById(id).hidden;

// [control, what its click does], clicked in this order in the started page: host is the command sent to
// the host, dialog the dialog opened (closed again after the check), state a reading of the page
// that the click changes. A mode button appears twice: into the mode for the controls after it,
// and out again.
const CLICKS = [
  ['about-btn', { dialog: 'about-dialog' }],
  ['build-info-btn', { dialog: 'build-info-dialog' }],
  ['hardware-settings-btn', { dialog: 'hardware-settings-dialog' }],
  ['clear-program', { dialog: 'new-program-dialog' }],
  ['save-snapshot', { dialog: 'project-snapshot-dialog' }],
  ['snapshot-history', { dialog: 'project-snapshot-dialog' }],
  ['save-d64', { dialog: 'd64-export-dialog' }],
  ['sid-editor-btn', { dialog: 'sid-editor-dialog' }],
  ['curve-gen-btn', { dialog: 'curve-gen-dialog' }],
  ['tutorial-btn', { dialog: 'tutorial-dialog' }],
  ['knowledge-base-btn', { dialog: 'knowledge-base-dialog' }],
  ['choose-vice', { host: 'choose_vice_executable' }],
  ['choose-exomizer', { host: 'choose_exomizer_executable' }],
  ['choose-debugger', { host: 'choose_debugger_executable' }],
  ['set-working-folder', { host: 'choose_working_folder' }],
  ['load-project', { host: 'load_project' }],
  ['menu-open-project', { host: 'load_project' }],
  ['save-project', { host: 'save_project' }],
  ['import-asm', { host: 'choose_asm_file' }],
  ['save-prg', { host: 'save_prg' }],
  ['save-crt', { host: 'save_crt' }],
  ['load-sample', { host: 'load_sample' }],
  ['tab-new-btn', { state: () => tabs.length }],
  ['zoom-in', { state: () => blockScale }],
  ['zoom-out', { state: () => blockScale }],
  ['crt-toggle', { state: bodyHas('crt-mode') }],
  ['crt-toggle', { state: bodyHas('crt-mode') }],
  ['expert-mode-tb-btn', { state: () => expertMode }],
  ['expert-load-asm-btn', { host: 'choose_asm_file' }],
  ['expert-save-asm-as-btn', { host: 'save_asm_file' }],
  ['expert-project-new-btn', { host: 'save_proj_file' }],
  ['expert-project-btn', { state: shown('expert-project-panel') }],
  ['expert-mode-tb-btn', { state: () => expertMode }],
  ['qd-mode-tb-btn', { state: () => quendelMode }],
  ['qd-open-btn', { host: 'choose_qd_file' }],
  ['qd-save-as-btn', { host: 'save_qd_file' }],
  ['qd-build-btn', { host: 'compile_quendel' }],
  ['qd-manual-btn', { host: 'open_quendel_manual' }],
  ['qd-mode-tb-btn', { state: () => quendelMode }],
  ['exit-app', { host: 'quit_app' }],
];

test('a click on a control reaches its operation: the host command sent, the dialog opened, the state changed', async () => {
  const sent = [];
  const bridge = {
    invoke: (cmd) => {
      sent.push(cmd);
      return Promise.resolve(JSON.stringify({ ok: true, value: { canceled: true } }));
    },
  };
  bridgeState.electronAPI = _bridgeCreate(bridge);
  const failed = [];
  for (const [id, effect] of CLICKS) {
    const control = doc.getElementById(id);
    assert.ok(control, id);
    sent.length = 0;
    const dialog = effect.dialog && doc.getElementById(effect.dialog);
    if (dialog) assert.equal(dialog.open, false, `${effect.dialog} is closed before ${id}`);
    const before = effect.state?.();
    control.click();
    const reached = () => (effect.host ? sent.includes(effect.host) : dialog ? dialog.open : effect.state() !== before);
    await waitUntil(`${id} to reach its operation`, reached).catch(() => failed.push(`${id}: ${JSON.stringify(effect)} (sent ${sent.join(', ') || 'nothing'})`));
    if (dialog) dialog.removeAttribute('open');
  }
  assert.deepEqual(failed, []);
});
