// Unsaved work in the real program window under X: a changed tab shows its unsaved dot and the
// window title its mark until the tab is saved; when the page's web process is killed the page
// comes back with its tabs (saved files opened again, every unsaved block, expert and Quendel tab
// as it was last changed) and no greeting over them; a sample or Load program over unsaved work
// opens in a tab of its own; Save at exit keeps Quendel text typed beside a program document.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  makeHome, xwin, waitUntil, clickElement as click, startForUser, answerFileChooser, answerSaveDialog, webProcesses,
} from './window-driver.mjs';

const skip = !process.env.DISPLAY && 'no X display';

const windowTitle = (program) => xwin('list').split('\n').map((line) => line.split(' ')).find(([id]) => id === program.window)?.slice(2).join(' ');

async function addInstruction(program, mnemonic) {
  await program.evaluate(`const s = document.getElementById("palette-search"); s.value = ${JSON.stringify(mnemonic)}; s.dispatchEvent(new Event("input", { bubbles: true })); return 1`);
  await click(program, '#palette-list .palette-item');
  await click(program, '#add-selected');
}

async function openMenu(program) {
  if (!(await program.evaluate('return document.querySelector("details.control-menu").open'))) await click(program, '.control-menu-trigger');
}

const TABS = 'return JSON.stringify(tabs.map((t) => [t.name, t.dirty, (t.id === activeTabId ? program : t.program).filter((b) => b.mnemonic).map((b) => b.mnemonic.toLowerCase()).join(" ")]))';
const DOT_SHOWN = 'const dot = document.querySelector(".tab-item--active .tab-dirty-dot"); if (!dot) return false; const r = dot.getBoundingClientRect(); return r.width > 0 && r.height > 0';

test('unsaved marks follow the tab; after the web process is killed the tabs come back', { skip }, async () => {
  const home = makeHome();
  const saved = path.join(home.root, 'border.json');
  let program = await startForUser(home);
  try {
    // A saved document, written by the page itself and opened again with "Load program".
    await addInstruction(program, 'nop');
    xwin('key', program.window, 'ctrl+s');
    await answerSaveDialog(program, saved);
    await waitUntil('the first save', async () => (await windowTitle(program)) === 'C64 Brightloom - border.json');
    await openMenu(program);
    await click(program, '#load-project');
    await answerFileChooser(program, saved);
    await waitUntil('the document to load', () => program.evaluate('return /^Program loaded/.test(document.getElementById("emulator-status").textContent)'));
    assert.equal(await program.evaluate('return tabs.length'), 1);
    assert.equal(await program.evaluate(DOT_SHOWN), false);

    // A change shows the dot and the title's mark.
    await addInstruction(program, 'inx');
    await waitUntil('the unsaved dot', () => program.evaluate(DOT_SHOWN));
    await waitUntil('the title mark', async () => (await windowTitle(program)) === 'C64 Brightloom - border.json *');
    // Saving takes both away.
    xwin('key', program.window, 'ctrl+s');
    await waitUntil('the save', async () => (await windowTitle(program)) === 'C64 Brightloom - border.json');
    assert.equal(await program.evaluate(DOT_SHOWN), false);
    assert.match(fs.readFileSync(saved, 'utf8'), /"inx"/i);

    // A second, unsaved tab, left alone until its automatic snapshot is written.
    await click(program, '#tab-new-btn');
    await addInstruction(program, 'dey');
    await waitUntil('the unsaved dot of the new tab', () => program.evaluate(DOT_SHOWN));
    const history = await program.evaluate('return (await electronAPI.getProjectSnapshotPath("", _getActiveTab().snapshotId)).path');
    await waitUntil('the automatic snapshot', () => fs.existsSync(history) && /"dey"/i.test(fs.readFileSync(history, 'utf8')));
    const before = JSON.parse(await program.evaluate(TABS));
    assert.deepEqual(before.map(([name, dirty]) => [name, dirty]), [['border.json', false], ['Untitled 2', true]]);

    // The first tab is active when the web process ends.
    await click(program, '.tab-item[data-tab-id="1"]');
    await waitUntil('border.json active', async () => (await windowTitle(program)) === 'C64 Brightloom - border.json');
    // The start-up message was dismissed for good, so the new page shows none.
    await program.evaluate('localStorage.setItem(CUSTOMER_MESSAGE_SEEN_KEY, CUSTOMER_MESSAGE.id); return 1');
    const loads = program.events.filter((e) => e.event === 'load-finished').length;
    const [pid] = webProcesses(program.child.pid);
    process.kill(pid, 'SIGKILL');
    await program.waitFor((e) => e.event === 'load-finished' && program.events.filter((x) => x.event === 'load-finished').length > loads, 'the page to load again');
    await waitUntil('the splash to end', () => program.evaluate('const s = document.getElementById("splash-screen"); return !s || s.hidden || getComputedStyle(s).display === "none"'));
    await waitUntil('the tabs to come back', async () => (await program.evaluate('return typeof tabs !== "undefined" ? tabs.length : 0')) === 2);
    const after = JSON.parse(await program.evaluate(TABS));
    assert.deepEqual(after, before.map(([name, dirty, blocks]) => [name, dirty, blocks]));
    assert.equal(await program.evaluate('return tabs.findIndex((t) => t.id === activeTabId)'), 0);
    await waitUntil('the title of the active tab', async () => (await windowTitle(program)) === 'C64 Brightloom - border.json');

    // The unsaved tab still shows its dot. The host's notice now stands above the page, so the
    // pointer goes that much lower than the page's own coordinates.
    const [, windowHeight] = xwin('size', program.window).split(' ').map(Number);
    const [x, y, pageHeight] = await program.evaluate('const r = document.querySelector(".tab-item:nth-child(2)").getBoundingClientRect(); return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2), innerHeight]');
    xwin('click', program.window, x, y + windowHeight - pageHeight);
    await waitUntil('the title of the unsaved tab', async () => (await windowTitle(program)) === 'C64 Brightloom *');
    assert.equal(await program.evaluate(DOT_SHOWN), true);
  } finally {
    program.kill();
    home.cleanup();
  }
});

// What a tab holds in each editor: its name, unsaved mark, mode, blocks, expert text and Quendel
// text (the active tab's from the live editors).
const CONTENT = `return JSON.stringify(tabs.map((t) => {
  const active = t.id === activeTabId;
  const blocks = (active ? program : t.program).filter((b) => b.mnemonic && !b.isOrgMacro).map((b) => b.mnemonic.toLowerCase()).join(" ");
  const expert = active && expertMode ? document.getElementById("expert-editor").value : t.expertText;
  const quendel = active && quendelMode ? document.getElementById("qd-editor").value : t.qdText;
  return [t.name, t.dirty, active && quendelMode ? "qd" : active && expertMode ? "expert" : t.editorMode, blocks, expert, quendel];
}))`;

// Types one line into the focused text field, closing any suggestion list after it.
function typeLine(program, line) {
  xwin('type', program.window, line);
  xwin('key', program.window, 'Escape');
}

test('after the web process is killed every unsaved tab comes back as it was last changed, with no greeting over it', { skip }, async () => {
  const home = makeHome();
  const program = await startForUser(home);
  try {
    // A block tab of four cards, an expert tab and a Quendel tab, none of them ever saved.
    for (const mnemonic of ['nop', 'inx', 'dey', 'iny']) await addInstruction(program, mnemonic);
    await click(program, '#tab-new-btn');
    await click(program, '#expert-mode-tb-btn');
    await waitUntil('expert mode', () => program.evaluate('return expertMode === true'));
    await click(program, '#expert-editor');
    xwin('key', program.window, 'ctrl+End');
    xwin('key', program.window, 'Return');
    typeLine(program, 'lda #7');
    await click(program, '#tab-new-btn');
    await click(program, '#qd-mode-tb-btn');
    await waitUntil('Quendel mode', () => program.evaluate('return quendelMode === true'));
    await click(program, '#qd-editor');
    xwin('key', program.window, 'ctrl+a');
    typeLine(program, 'print 42');
    await waitUntil('the typed Quendel text', () => program.evaluate('return document.getElementById("qd-editor").value === "print 42"'));
    const before = JSON.parse(await program.evaluate(CONTENT));
    assert.deepEqual(before.map(([, dirty, mode]) => [dirty, mode]), [[true, 'block'], [true, 'expert'], [true, 'qd']]);
    assert.equal(before[0][3], 'nop inx dey iny');
    assert.match(before[1][4], /lda #7/);
    // The page has kept the last change of each tab (no automatic snapshot is waited for).
    await waitUntil('the tabs kept', () => ['iny', 'lda #7', 'print 42'].every((s) => keptFiles(home).includes(s)));

    const loads = program.events.filter((e) => e.event === 'load-finished').length;
    const [pid] = webProcesses(program.child.pid);
    process.kill(pid, 'SIGKILL');
    await program.waitFor((e) => e.event === 'load-finished' && program.events.filter((x) => x.event === 'load-finished').length > loads, 'the page to load again');
    await waitUntil('the splash to end', () => program.evaluate('return !document.getElementById("splash-screen")'));
    await waitUntil('the tabs to come back', async () => (await program.evaluate('return typeof tabs !== "undefined" ? tabs.length : 0')) === 3);
    assert.equal(await program.evaluate('return document.getElementById("customer-message-dialog").open'), false);
    const after = JSON.parse(await program.evaluate(CONTENT));
    // the block tab's expert text and the other tabs' Quendel text are whatever a mode left there
    const shown = (tabs) => tabs.map(([name, dirty, mode, blocks, expert, quendel]) => [name, dirty, mode, blocks, mode === 'expert' ? expert : '', mode === 'qd' ? quendel : '']);
    assert.deepEqual(shown(after), shown(before));
    assert.equal(await program.evaluate('return tabs.findIndex((t) => t.id === activeTabId)'), 2);
  } finally {
    program.kill();
    home.cleanup();
  }
});

// Each tab's name, unsaved mark and mode; the open projects' names in their panels.
const OPEN = `return JSON.stringify({
  tabs: tabs.map((t) => [t.name, t.dirty, t.id === activeTabId ? (quendelMode ? "qd" : expertMode ? "expert" : "block") : t.editorMode]),
  active: tabs.findIndex((t) => t.id === activeTabId),
  expert: [_expertProjectData && _expertProjectData.name, document.getElementById("expert-project-name").textContent],
  quendel: [_qdProjectData && _qdProjectData.name, document.getElementById("qd-project-name").textContent,
    (tabs.find((t) => t.id === _qdStartupTabId) || {}).name],
})`;

test('after the web process is killed in an expert tab, only the tabs that were open come back, and the projects with them', { skip }, async () => {
  const home = makeHome();
  const file = (name, text) => {
    fs.writeFileSync(path.join(home.root, name), text);
    return path.join(home.root, name);
  };
  const asm = file('prog.asm', '* = $0801\n    nop\n');
  const expertProject = path.join(home.root, 'demo.proj');
  file('main.qd', 'print 1\n');
  const quendelProject = file('songs.proj', JSON.stringify({ app: 'quendel', name: 'Songs', files: [{ type: 'file', name: 'main.qd', path: 'main.qd' }], startupFile: 'main.qd' }));
  const program = await startForUser(home);
  try {
    // the Quendel project, its startup file opened in a tab of its own
    await click(program, '#qd-mode-tb-btn');
    await waitUntil('Quendel mode', () => program.evaluate('return quendelMode === true'));
    await click(program, '#qd-project-open-btn');
    await answerFileChooser(program, quendelProject);
    await waitUntil('the Quendel project', () => program.evaluate('return _getActiveTab().name === "main.qd" && tabs.length === 2'));
    // an assembly file opened in expert mode from the first tab, which is closed then
    await click(program, '.tab-item:first-child .tab-name');
    await waitUntil('the first tab', () => program.evaluate('return activeTabId === tabs[0].id'));
    await click(program, '#expert-mode-tb-btn');
    await waitUntil('expert mode', () => program.evaluate('return expertMode === true'));
    await click(program, '#expert-load-asm-btn');
    await answerFileChooser(program, asm);
    await waitUntil('the assembly file', () => program.evaluate('return _getActiveTab().name === "prog.asm" && tabs.length === 3'));
    await click(program, '.tab-item:first-child .tab-close');
    await waitUntil('the first tab closed', () => program.evaluate('return tabs.length === 2'));
    // a new expert project, saved, with the file added (not saved again)
    await click(program, '#expert-project-btn');
    await click(program, '#expert-project-new-btn');
    await answerSaveDialog(program, expertProject);
    await waitUntil('the expert project saved', () => fs.existsSync(expertProject));
    await click(program, '#expert-project-add-btn');
    await answerFileChooser(program, asm);
    await waitUntil('the member added', () => program.evaluate('return _expertProjectData.files.length === 1'));
    // the active expert tab gets a line
    await click(program, '#expert-editor');
    xwin('key', program.window, 'ctrl+End');
    typeLine(program, 'inx');
    await waitUntil('the kept line and projects', () => {
      const kept = keptFiles(home);
      return kept.includes('inx') && kept.includes('"songs"') && /"demo"[^]*prog\.asm/.test(kept);
    });
    const before = await program.evaluate(OPEN);
    assert.deepEqual(JSON.parse(before), {
      tabs: [['main.qd', false, 'qd'], ['prog.asm', true, 'expert']], active: 1,
      expert: ['demo', 'demo'], quendel: ['Songs', 'Songs', 'main.qd'],
    });

    const loads = program.events.filter((e) => e.event === 'load-finished').length;
    const [pid] = webProcesses(program.child.pid);
    process.kill(pid, 'SIGKILL');
    await program.waitFor((e) => e.event === 'load-finished' && program.events.filter((x) => x.event === 'load-finished').length > loads, 'the page to load again');
    await waitUntil('the splash to end', () => program.evaluate('return !document.getElementById("splash-screen")'));
    await waitUntil('the tabs to come back', () => program.evaluate('return typeof _recoveryRunning !== "undefined" && !_recoveryRunning'));
    assert.equal(await program.evaluate(OPEN), before);
    assert.match(await program.evaluate('return document.getElementById("expert-editor").value'), /nop\n\s*inx/);
  } finally {
    program.kill();
    home.cleanup();
  }
});

// Ways of opening a program document into the active tab: [what, open it, the tab name it gives].
const OPENINGS = [
  ['a sample', async (program) => {
    await openMenu(program);
    await click(program, '#load-sample');
  }, /\.c64bl$/],
  ['Load program', async (program, file) => {
    await openMenu(program);
    await click(program, '#load-project');
    await answerFileChooser(program, file);
  }, /^(border|other)\.json$/],
];

test('a document opened over unsaved work (a sample, Load program) gets a tab of its own', { skip }, async () => {
  const home = makeHome();
  const file = path.join(home.root, 'border.json');
  // the second document opened (a file open in a tab already would be shown in that tab)
  const other = path.join(home.root, 'other.json');
  const program = await startForUser(home);
  try {
    await addInstruction(program, 'nop');
    fs.writeFileSync(file, await program.evaluate('return JSON.stringify(getProjectPayload())'));
    fs.copyFileSync(file, other);
    // A new tab, once it is the active one and clean.
    const newTab = async () => {
      const before = await program.evaluate('return tabs.length');
      await click(program, '#tab-new-btn');
      await waitUntil('a new clean tab', () => program.evaluate(`return tabs.length === ${before + 1} && !_getActiveTab().dirty`));
    };
    await newTab();
    for (const [what, open, name] of OPENINGS) {
      // A clean tab takes the document itself.
      const count = await program.evaluate('return tabs.length');
      await open(program, file);
      await waitUntil(`${what} in the clean tab`, async () => name.test(await program.evaluate('return _getActiveTab().name')));
      assert.equal(await program.evaluate('return tabs.length'), count, what);

      await addInstruction(program, 'dey');
      await waitUntil('the unsaved dot', () => program.evaluate(DOT_SHOWN));
      const work = await program.evaluate('return JSON.stringify(program)');
      const id = await program.evaluate('return activeTabId');
      await open(program, other);
      await waitUntil(`${what} in a new tab`, () => program.evaluate(`const tab = _getActiveTab(); return tabs.length === ${count + 1} && tab.id !== ${id} && ${name}.test(tab.name)`));
      // The unsaved tab keeps its work, its mark and its undo.
      const kept = await program.evaluate(`const tab = tabs.find((t) => t.id === ${id}); return [tab.dirty, JSON.stringify(tab.program), tab.undoStack.length > 0]`);
      assert.deepEqual(kept, [true, work, true], what);
      await newTab();
    }
  } finally {
    program.kill();
    home.cleanup();
  }
});

test('Save at exit keeps Quendel text typed in a tab that holds a program document', { skip }, async () => {
  const home = makeHome();
  const file = path.join(home.root, 'border.json');
  const source = path.join(home.root, 'typed.qd');
  const program = await startForUser(home);
  try {
    const doc = await program.evaluate('return JSON.stringify(getProjectPayload())');
    fs.writeFileSync(file, doc);
    await openMenu(program);
    await click(program, '#load-project');
    await answerFileChooser(program, file);
    await waitUntil('the document to load', async () => (await windowTitle(program)) === 'C64 Brightloom - border.json');
    await click(program, '#qd-mode-tb-btn');
    await waitUntil('Quendel mode', () => program.evaluate('return quendelMode === true'));
    await click(program, '#qd-editor');
    xwin('key', program.window, 'ctrl+a');
    typeLine(program, 'print 42');
    await waitUntil('the typed text', () => program.evaluate('return document.getElementById("qd-editor").value === "print 42" && _getActiveTab().dirty'));
    await click(program, '#qd-mode-tb-btn');
    await waitUntil('block mode', () => program.evaluate('return quendelMode === false'));

    xwin('close', program.window);
    await waitUntil('the question', () => program.evaluate('return document.getElementById("exit-confirm-dialog").open'));
    await click(program, '#exit-confirm-save');
    // The Quendel text is asked a file of its own; the document goes to its file.
    await answerSaveDialog(program, source);
    assert.deepEqual(await program.waitForExit(), { code: 0, signal: null });
    assert.equal(fs.readFileSync(source, 'utf8'), 'print 42');
    assert.equal(JSON.parse(fs.readFileSync(file, 'utf8')).app, JSON.parse(doc).app);
  } finally {
    program.kill();
    home.cleanup();
  }
});

// Every file the page keeps of its unsaved tabs in the configuration folder, as one lower-case text.
function keptFiles(home) {
  const folder = path.join(home.configFolder, 'unsaved-tabs');
  return fs.existsSync(folder) ? fs.readdirSync(folder).map((name) => fs.readFileSync(path.join(folder, name), 'utf8')).join(' ').toLowerCase() : '';
}

// The kept copy of the tab `snapshotId` in the configuration folder: its expert text once its
// record and every piece it names are on disk, else null.
function keptExpertText(home, snapshotId) {
  const folder = path.join(home.configFolder, 'unsaved-tabs');
  try {
    const record = JSON.parse(fs.readFileSync(path.join(folder, `tab-${snapshotId}.json`), 'utf8'));
    const whole = record.pieces.every((p) => fs.existsSync(path.join(folder, `tab-${snapshotId}.${p.name}.piece`)));
    return whole ? record.content.expertText : null;
  } catch {
    return null;
  }
}

// The tab of the snapshot id: its name, unsaved mark, mode and expert text (the live editor's when active).
const longTab = (snapshotId) => `const t = tabs.find((x) => x.snapshotId === ${JSON.stringify(snapshotId)}); if (!t) return null; const live = t.id === activeTabId; return JSON.stringify([t.name, t.dirty, live ? expertMode : t.editorMode === "expert", live ? _expertGetSourceText() : t.expertText])`;
const RESTORED = 'return typeof documentsRecoveryState !== "undefined" && !documentsRecoveryState._recoveryRunning';

test('a 20,000-line unsaved tab comes back after a kill of the web process, and at the next start after the window is closed while it waits to load the page again', { skip }, async () => {
  const home = makeHome();
  let program = await startForUser(home);
  try {
    // no automatic snapshot to fall back on: the tab comes back from its kept copy or not at all
    await program.evaluate('const box = document.getElementById("auto-snapshot-toggle"); box.checked = false; box.dispatchEvent(new Event("change", { bubbles: true })); return 1');
    await click(program, '#expert-mode-tb-btn');
    await waitUntil('expert mode', () => program.evaluate('return expertMode === true'));
    const lines = Array.from({ length: 20000 }, (_, i) => `  lda #${i % 256}`).join('\n');
    await program.evaluate(`const e = document.getElementById("expert-editor"); e.value = ${JSON.stringify(lines)}; e.dispatchEvent(new Event("input", { bubbles: true })); return 1`);
    await click(program, '#expert-editor');
    xwin('key', program.window, 'ctrl+End');
    xwin('key', program.window, 'Return');
    typeLine(program, 'rts');
    await waitUntil('the typed line', () => program.evaluate('return /\\n\\s*rts$/.test(_expertGetSourceText())'));
    const snapshotId = await program.evaluate('return _getActiveTab().snapshotId');
    const before = JSON.parse(await program.evaluate(longTab(snapshotId)));
    assert.deepEqual(before.slice(0, 3), ['Untitled 1', true, true]);
    assert.equal(before[3].split('\n').length, 20001);
    await waitUntil('the tab kept whole', () => keptExpertText(home, snapshotId) === before[3]);

    // the web process is killed: the page comes back with the tab as it was last changed
    const loads = () => program.events.filter((e) => e.event === 'load-finished').length;
    let count = loads();
    process.kill(webProcesses(program.child.pid)[0], 'SIGKILL');
    await program.waitFor(() => loads() > count, 'the page to load again');
    await waitUntil('the tabs to come back', () => program.evaluate(RESTORED));
    assert.deepEqual(JSON.parse(await program.evaluate(longTab(snapshotId))), before);

    // killed again within the minute: the page waits; the window closed meanwhile exits at once
    count = program.events.filter((e) => e.event === 'page-ended').length;
    process.kill(webProcesses(program.child.pid)[0], 'SIGKILL');
    await waitUntil('the wait notice', () => program.events.filter((e) => e.event === 'page-ended').length > count);
    assert.match(program.events.filter((e) => e.event === 'page-ended').at(-1).notice, /within a minute/);
    xwin('close', program.window);
    assert.deepEqual(await program.waitForExit(), { code: 0, signal: null });

    // the next start brings the tab back, and only it
    program = await startForUser(home);
    await waitUntil('the tabs to come back at the start', () => program.evaluate(RESTORED));
    assert.deepEqual(JSON.parse(await program.evaluate(longTab(snapshotId))), before);
  } finally {
    program.kill();
    home.cleanup();
  }
});
