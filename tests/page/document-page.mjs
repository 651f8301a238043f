// A page for the document, tab, history and snapshot tests: loaded with jsdom, the elements those
// scripts draw into, a fake host that keeps files in memory and records every call, and a clock
// the test moves by hand.
import path from 'node:path';
import { loadPage, toHost } from './load-page.mjs';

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

/** A clock for the page's timers: advance(ms) runs every timer that falls due, in time order. */
function fakeClock() {
  let now = 0;
  let next = 1;
  const timers = new Map();
  const clock = {
    setTimeout(fn, ms = 0) { const id = next++; timers.set(id, { at: now + Math.max(0, ms), fn }); return id; },
    clearTimeout(id) { timers.delete(id); },
    setInterval() { return next++; },
    clearInterval() {},
    async advance(ms) {
      const end = now + ms;
      for (;;) {
        await settle();
        const due = [...timers.entries()].filter(([, t]) => t.at <= end).sort((a, b) => a[1].at - b[1].at || a[0] - b[0]);
        if (!due.length) break;
        const [id, timer] = due[0];
        timers.delete(id);
        now = timer.at;
        timer.fn();
      }
      now = end;
      await settle();
    },
  };
  return clock;
}

/** Lets pending promise chains of the page run to their end. */
export async function settle() {
  for (let i = 0; i < 20; i++) await new Promise((resolve) => setImmediate(resolve));
}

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
 * Starts a page. options.answers: command -> function (args) answering instead of the fake host.
 * Answers {page, calls, files, clock, doc, confirm(answer)}.
 */
export async function documentPage(options = {}) {
  const calls = [];
  const files = new Map(Object.entries(options.files || {}));
  const answers = options.answers || {};
  const host = {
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
  const clock = fakeClock();
  const page = await loadPage({
    dom: true,
    globals: { __brightloomShell: shell, setTimeout: clock.setTimeout, clearTimeout: clock.clearTimeout,
      setInterval: clock.setInterval, clearInterval: clock.clearInterval },
  });
  const doc = page.document;
  doc.body.innerHTML = ELEMENTS;
  // The first tab, as the start-up makes it.
  const first = page._tabCreate();
  first.program = [page.makeDefaultOrgBlock()];
  page.tabs.push(first);
  page.activeTabId = first.id;
  page.program = JSON.parse(JSON.stringify(first.program));
  page._historySyncCurrent();
  page.renderTabBar();
  return {
    page, calls, files, clock, doc,
    status: () => doc.getElementById('emulator-status').textContent,
    /** Answers the open confirmation question. */
    confirm(yes) { doc.getElementById(yes ? 'app-confirm-yes' : 'app-confirm-no').click(); },
    question: () => (doc.getElementById('app-confirm-dialog').hasAttribute('open') ? doc.getElementById('app-confirm-msg').textContent : null),
    /** Appends an instruction block to the live program as an editor does. */
    edit(mnemonic = 'NOP') {
      page.program.push(page._importMakeInstruction(mnemonic, '', []));
      page.markTabDirty();
    },
  };
}
