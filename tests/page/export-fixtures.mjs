// The page with the markup fragments of the export and run dialogs, a recording bridge and a
// hand-driven clock, for the export and run tests.
import './page-loaded.mjs';
import { toHost } from '../support/host-values.mjs';
import { bridgeState } from '../../page/bridge.js';
import { parseExpertText } from '../../page/core/index.js';
import { editorModesState } from '../../page/documents/editor-modes.js';
import { uiSettingsState } from '../../page/documents/settings.js';
import { tabState } from '../../page/documents/tab-list.js';
import { expertEditorState } from '../../page/expert/editor.js';
import { expertModeState } from '../../page/expert/mode.js';
import { exportD64DialogState } from '../../page/export/d64-dialog.js';
import { exportRunState } from '../../page/export/run.js';
import { exportUltimateState } from '../../page/export/ultimate.js';
import { modelState } from '../../page/model/blocks.js';
import { quendelSharedState } from '../../page/quendel/panel-state.js';
import { quendelProjectState } from '../../page/quendel/project.js';

const MARKUP = `
<div id="vice-toast" class="vice-toast" hidden><span class="vice-toast-icon">▶</span><span id="vice-toast-text"></span></div>
<dialog id="hardware-settings-dialog"><p id="emulator-status"></p>
  <input id="ultimate-host"><input id="ultimate-password" type="password">
  <button id="ultimate-connect-test"></button><p id="ultimate-status"></p>
  <button id="hardware-settings-close"></button></dialog>
<button id="hardware-settings-btn"></button>
<dialog id="compile-error-dialog"><h2 id="compile-error-title"></h2><ul id="compile-error-list"></ul>
  <button id="compile-error-copy"></button><button id="compile-error-close"></button></dialog>
<dialog id="work-progress-dialog"><h2 id="work-progress-title"></h2><p id="work-progress-subtitle"></p>
  <div><div id="work-progress-bar"></div></div></dialog>
<dialog id="d64-export-dialog"><h2 id="d64-export-title"></h2>
  <input id="d64-export-diskname"><input id="d64-export-progname">
  <button id="d64-export-add-file"></button><div id="d64-export-extras-list"></div>
  <div id="d64-export-error" hidden></div>
  <button id="d64-export-confirm"></button><button id="d64-export-cancel"></button></dialog>
<div class="main-toolbar"><button id="run-emulator"><span class="run-label"></span></button>
  <button id="run-mode-arrow" aria-expanded="false"></button>
  <div id="run-mode-menu" role="menu" hidden>
    <div id="run-prg-mode" data-mode="prg"></div><div id="run-d64-mode" data-mode="d64"></div>
    <div id="run-ultimate-mode" data-mode="ultimate"></div><div id="run-ultimate-d64-mode" data-mode="ultimate-d64"></div>
  </div></div>
<input type="checkbox" id="basic-sys-toggle" checked><div id="qd-status"></div>
<select id="sample-select"><option value="">-</option><option value="basic-colors">basic-colors</option></select>`;

// The page variables the export and run paths read, with the values they have when the page loads:
// each export page starts from these, as a newly loaded page would.
const LOADED = [
  [modelState, ['program', 'vicePath', 'exomizerEnabled', 'exomizerPath', 'debuggerPath', 'workProgressValue']],
  [editorModesState, ['expertMode', 'quendelMode']],
  [expertEditorState, ['expertEditor']],
  [expertModeState, ['_expertAsmFilePath']],
  [quendelSharedState, ['qdEditor']],
  [quendelProjectState, ['_qdStartupTabId']],
  [tabState, ['tabs', 'activeTabId']],
  [exportRunState, ['runMode']],
  [exportD64DialogState, ['d64ExportState']],
  [exportUltimateState, ['ultimateHost', 'ultimatePassword']],
  [uiSettingsState, ['uiSettings']],
].map(([state, names]) => [state, names.map((name) => [name, structuredClone(state[name])])]);

/** Puts the page variables of LOADED back to their values at load. */
function reloadedState() {
  for (const [state, values] of LOADED) for (const [name, value] of values) state[name] = structuredClone(value);
}

/**
 * Gives the page the fragments, in a body of its own. `answers` maps bridge methods to functions
 * giving their answers (a missing method is missing from the bridge); every call is recorded in
 * `calls` as [method, ...arguments]. Timers run only when `clock.advance(ms)` is called. `program`
 * is assembly text put into the page as its program; `basicSys` is the BASIC SYS check box. The
 * page variables the export paths read start as the page loads them, the storage holds `storage`.
 */
export async function exportPage({ answers = {}, storage = {}, program = null, basicSys = true } = {}) {
  reloadedState();
  localStorage.clear();
  for (const [k, v] of Object.entries(storage)) localStorage.setItem(k, v);
  document.body.replaceChildren();
  document.body.insertAdjacentHTML('beforeend', MARKUP);
  document.getElementById('basic-sys-toggle').checked = basicSys;
  if (program !== null) modelState.program = parseExpertText(program);
  const calls = [];
  const api = {};
  for (const [method, fn] of Object.entries(answers)) {
    api[method] = async (...args) => { calls.push([method, ...toHost(args)]); return fn(...args); };
  }
  bridgeState.electronAPI = api;
  const clock = handDrivenClock();
  const $ = (id) => document.getElementById(id);
  return { calls, clock, $ };
}

/**
 * A clock that only moves when told: the timer functions on the global object (where the page
 * looks them up) queue their callbacks on it, and the next frame runs at once.
 */
function handDrivenClock() {
  const clock = { now: 0, timers: [] };
  globalThis.setTimeout = (fn, ms) => { clock.timers.push({ fn, at: clock.now + (ms || 0), every: 0 }); return clock.timers.length; };
  globalThis.setInterval = (fn, ms) => { clock.timers.push({ fn, at: clock.now + ms, every: ms }); return clock.timers.length; };
  globalThis.clearTimeout = globalThis.clearInterval = (id) => { if (id && clock.timers[id - 1]) clock.timers[id - 1].fn = null; };
  globalThis.requestAnimationFrame = (fn) => { fn(); return 0; };
  // Advances the clock by ms, firing due timers in time order.
  clock.advance = (ms) => {
    const end = clock.now + ms;
    for (;;) {
      const due = clock.timers.filter((x) => x.fn && x.at <= end).sort((a, b) => a.at - b.at)[0];
      if (!due) break;
      clock.now = due.at;
      const fn = due.fn;
      if (due.every) due.at += due.every; else due.fn = null;
      fn();
    }
    clock.now = end;
  };
  return clock;
}

/** Turns the page to the Quendel editor holding `text`. */
export function quendelEditor(text) {
  const editor = document.createElement('textarea');
  editor.id = 'qd-editor';
  editor.value = text;
  document.body.appendChild(editor);
  quendelSharedState.qdEditor = editor;
  editorModesState.quendelMode = true;
  return editor;
}

/** Lets pending promise callbacks run. */
export const settle = () => new Promise((resolve) => setImmediate(resolve));

/** Awaits a page promise, moving the clock on while it waits for timers (the progress delays). */
export async function finish(promise, clock) {
  let done = false;
  const out = promise.finally(() => { done = true; });
  for (let i = 0; i < 50 && !done; i++) {
    await settle();
    if (!done) clock.advance(1300);
  }
  return out;
}
