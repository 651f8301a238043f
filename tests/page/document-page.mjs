// The page of the document, tab, history and snapshot tests: the page's modules, imported once per
// test process (page/modules.js, so that each hands over its views; the start-up does not run), a
// jsdom window with the elements those modules draw into, a fake host that keeps files in memory
// and records every call, and a clock the test moves by hand (./fake-clock.mjs). documentPage()
// starts a test over.
import path from 'node:path';
import { installDom } from '../support/dom.mjs';
import { toHost } from '../support/host-values.mjs';
import { fakeClock, settle } from './fake-clock.mjs';
import '../../page/modules.js';
import { _bridgeCreate, bridgeState } from '../../page/bridge.js';
import { _importMakeInstruction, makeDefaultOrgBlock } from '../../page/core/index.js';
import { modelState, program } from '../../page/model/blocks.js';
import { clearBlockSelection } from '../../page/model/editing.js';
import { editorModesState } from '../../page/documents/editor-modes.js';
import { languageState } from '../../page/documents/language.js';
import { _tabCreate, tabState } from '../../page/documents/tab-list.js';
import { markTabDirty, renderTabBar } from '../../page/documents/tabs.js';
import { _historyResetCurrent } from '../../page/documents/history.js';
import { updateWindowTitle } from '../../page/documents/window-title.js';

const win = installDom();

const ELEMENTS = `
<div class="tab-bar-wrap"><div id="tab-bar"></div></div>
<button id="undo-action" disabled></button><button id="redo-action" disabled></button>
<p id="emulator-status"></p>
<input type="checkbox" id="auto-snapshot-toggle" checked>
<label><input type="radio" name="number-base" value="hex" checked></label>
<label><input type="radio" name="number-base" value="bin"></label>
<label><input type="radio" name="number-base" value="dec"></label>
<button class="view-mode-tab active" data-mode="asm"></button><button class="view-mode-tab" data-mode="monitor"></button>
<dialog id="app-confirm-dialog"><p id="app-confirm-msg"></p><button id="app-confirm-yes"></button><button id="app-confirm-no"></button></dialog>
<dialog id="project-snapshot-dialog"><h2 id="project-snapshot-title"></h2><div id="project-snapshot-tab-name"></div>
<label id="project-snapshot-note-label"></label><textarea id="project-snapshot-note"></textarea>
<button id="project-snapshot-save"></button><button id="project-snapshot-restore-latest"></button>
<p id="project-snapshot-empty"></p><div id="project-snapshot-list"></div></dialog>`;

/**
 * The history path the host gives: beside a document as STEM.snapshots.json, else in the data
 * folder as tab-ID.snapshots.json.
 */
export function historyPath(projectPath, snapshotId) {
  if (!projectPath) return `/data/tab-${snapshotId}.snapshots.json`;
  const dir = path.posix.dirname(projectPath);
  const stem = path.posix.basename(projectPath).replace(/(.)\.[^.]*$/, '$1');
  return `${dir}/${stem}.snapshots.json`;
}

/**
 * Starts a test over, as the start-up leaves a page: a new fake host and clock, the elements,
 * English, both editor modes off, one new untitled tab holding an ORG block, no undo.
 * options.answers: command -> function (args) answering instead of the fake host.
 * Answers {calls, files, kept (what the host keeps of unsaved tabs), clock, doc, tabId(n), untitled(n), status(), confirm(yes),
 * question(), edit(mnemonic)}.
 */
export async function documentPage(options = {}) {
  const calls = [];
  const files = new Map(Object.entries(options.files || {}));
  const answers = options.answers || {};
  // What the host keeps of the unsaved tabs: the record, and per snapshot id its content and pieces.
  const kept = { record: null, tabs: {} };
  const host = {
    keep_open_tabs: (a) => { kept.record = a.record; return { ok: true }; },
    keep_tab_content: (a) => {
      const before = new Map((kept.tabs[a.snapshotId]?.pieces || []).map((p) => [p.name, p.text]));
      if (a.pieces.some((p) => p.text === undefined && !before.has(p.name))) return { ok: false, error: 'piece is not kept' };
      const pieces = a.pieces.map((p) => ({ name: p.name, text: p.text ?? before.get(p.name) }));
      kept.tabs[a.snapshotId] = { content: a.content, pieces };
      return { ok: true };
    },
    read_kept_tabs: () => ({ ok: true, record: kept.record, tabs: kept.tabs }),
    set_snapshot_history_aside: (a) => {
      let n = 1;
      const aside = () => a.path.replace(/\.json$/, `.unreadable-${n}.json`);
      while (files.has(aside())) n++;
      files.set(aside(), files.get(a.path));
      files.delete(a.path);
      return { ok: true, path: aside() };
    },
    get_project_snapshot_path: (a) => ({ ok: true, path: historyPath(a.projectPath, a.snapshotId) }),
    read_text_file: (a) => (files.has(a.path) ? { ok: true, content: files.get(a.path) }
      : { ok: false, error: 'No such file or directory (os error 2)' }),
    save_text_file: (a) => { files.set(a.path, a.content); return { ok: true, filePath: a.path }; },
    set_title: () => null,
    save_ui_settings: () => null,
  };
  const shell = {
    invoke(cmd, args) {
      const plain = toHost(args);
      calls.push([cmd, plain]);
      const handler = answers[cmd] || host[cmd];
      return Promise.resolve({ ok: true, value: handler ? handler(plain) : null });
    },
  };
  // What is still on its way from the test before reaches that test's host, not this one.
  await settle();
  const clock = fakeClock();
  bridgeState.electronAPI = _bridgeCreate(shell);
  const doc = win.document;
  doc.body.innerHTML = ELEMENTS;
  win.localStorage.clear();
  languageState.currentLanguage = 'en';
  editorModesState.expertMode = false;
  editorModesState.quendelMode = false;
  // The first tab, as the start-up makes it.
  const first = _tabCreate();
  first.program = [makeDefaultOrgBlock()];
  tabState.tabs = [first];
  tabState.activeTabId = first.id;
  modelState.program = JSON.parse(JSON.stringify(first.program));
  modelState.userMacros = {};
  clearBlockSelection();
  _historyResetCurrent();
  // The host shows the bare application name when it starts.
  updateWindowTitle('');
  renderTabBar();
  await settle();
  // The calls of starting over are not the test's.
  calls.length = 0;
  // Tab numbers count on through the test process: the nth tab made since this start.
  const tabId = (n) => first.id + n - 1;
  return {
    calls, files, kept, clock, doc, tabId,
    untitled: (n) => `Untitled ${tabId(n)}`,
    status: () => doc.getElementById('emulator-status').textContent,
    /** Answers the open confirmation question. */
    confirm(yes) { doc.getElementById(yes ? 'app-confirm-yes' : 'app-confirm-no').click(); },
    question: () => (doc.getElementById('app-confirm-dialog').hasAttribute('open') ? doc.getElementById('app-confirm-msg').textContent : null),
    /** Appends an instruction block to the live program as an editor does. */
    edit(mnemonic = 'NOP') {
      program.push(_importMakeInstruction(mnemonic, '', []));
      markTabDirty();
    },
  };
}
