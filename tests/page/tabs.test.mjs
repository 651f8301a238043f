// Tabs: names, activation copies, closing with its questions, the confirmation dialog, the bar.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toHost } from '../support/host-values.mjs';
import { documentPage, historyPath } from './document-page.mjs';
import { settle } from './fake-clock.mjs';
import { _importMakeInstruction, useBlockIdSource } from '../../page/core/index.js';
import { random } from './asm-tools.mjs';
import { modelState, program, selectedBlockIds, selectionAnchorIndex } from '../../page/model/blocks.js';
import { expertMode, quendelMode } from '../../page/documents/editor-modes.js';
import { _getActiveTab, activeTabId, tabs } from '../../page/documents/tab-list.js';
import {
  _closeAllTabsWithConfirm, _showConfirm, _tabActivate, _tabClose, _tabHasContent, _tabNew, _tabSaveCurrent,
  _tabUpdateScrollButtons,
} from '../../page/documents/tabs.js';
import { setExpertMode } from '../../page/expert/mode.js';
import {
  _recoveryContentOf, _recoveryKeepContent, documentsRecoveryState, restoreTabsAfterPageEnded,
} from '../../page/documents/recovery.js';
import { QD_DEFAULT_TEXT, setQuendelMode } from '../../page/quendel/panel.js';
import { quendelSharedState, _qdFilePath } from '../../page/quendel/panel-state.js';
import { quendelBuildState, _qdBreakpointLines } from '../../page/quendel/build.js';

const names = () => toHost(tabs.map((tab) => tab.name));
const mnemonics = () => toHost(program.map((b) => b.mnemonic));

test('activation keeps each tab\'s program, macros and selection', async () => {
  const { edit, tabId } = await documentPage();
  edit('NOP');
  selectedBlockIds.add(program[1].id);
  modelState.selectionAnchorIndex = 1;
  _tabNew();
  assert.deepEqual(mnemonics(), ['ORG']);
  assert.equal(selectedBlockIds.size, 0);
  edit('RTS');
  _tabActivate(tabId(1));
  assert.deepEqual(mnemonics(), ['ORG', 'NOP']);
  assert.equal(selectionAnchorIndex, 1);
  assert.deepEqual([...selectedBlockIds], [program[1].id]);
  _tabActivate(tabId(2));
  assert.deepEqual(mnemonics(), ['ORG', 'RTS']);
  _tabActivate(tabId(99));
  assert.equal(activeTabId, tabId(2), 'an unknown id changes nothing');
  assert.deepEqual(mnemonics(), ['ORG', 'RTS']);
});

test('the question before closing follows content and the dirty mark', async () => {
  // set-up of the tab, expected question of the first tab made, named `untitled` (null: none)
  const cases = [
    [() => {}, () => null],
    [() => { program.push(_importMakeInstruction('NOP', '', [])); }, (untitled) => `Close the "${untitled}" tab?`],
    [(h) => { h.edit(); }, (untitled) => `Close the "${untitled}" tab? Unsaved changes will be lost.`],
    [() => { Object.assign(_getActiveTab(), { filePath: '/w/demo.json', name: 'demo.json' }); }, () => 'Close the "demo.json" tab?'],
  ];
  for (const [setUp, question] of cases) {
    const h = await documentPage();
    const expected = question(h.untitled(1));
    setUp(h);
    _tabNew();
    const closing = _tabClose(h.tabId(1));
    await settle();
    assert.equal(h.question(), expected);
    if (expected) h.confirm(false);
    assert.equal(await closing, !expected, 'a "no" keeps the tab');
    assert.equal(tabs.length, expected ? 2 : 1);
  }
});

test('which tab becomes active after a close', async () => {
  // tabs, active before, closed, tabs after, active after (each the nth tab made)
  const cases = [
    [3, 2, 2, [1, 3], 3],
    [3, 3, 3, [1, 2], 2],
    [3, 3, 1, [2, 3], 3],
  ];
  for (const [count, active, closed, after, activeAfter] of cases) {
    const { tabId, untitled } = await documentPage();
    for (let i = 1; i < count; i++) _tabNew();
    _tabActivate(tabId(active));
    assert.equal(await _tabClose(tabId(closed)), true);
    assert.deepEqual(names(), after.map(untitled));
    assert.equal(activeTabId, tabId(activeAfter));
  }
});

test('closing the only tab clears it: untitled, no file, one ORG block, clean, no undo', async () => {
  const h = await documentPage();
  const { doc, clock } = h;
  Object.assign(_getActiveTab(), { filePath: '/w/demo.json', name: 'demo.json', expertText: 'x' });
  h.edit();
  await clock.advance(0);
  const closing = _tabClose(h.tabId(1));
  await settle();
  h.confirm(true);
  assert.equal(await closing, true);
  const tab = _getActiveTab();
  assert.equal(tabs.length, 1);
  assert.equal(tab.name, h.untitled(1));
  assert.equal(tab.filePath, null);
  assert.equal(tab.expertText, '');
  assert.equal(tab.dirty, false);
  assert.deepEqual(mnemonics(), ['ORG']);
  assert.equal(doc.getElementById('undo-action').disabled, true);
  await clock.advance(5000);
  assert.equal(h.files.size, 0, 'no snapshot of the closed document is taken');
});

test('declining one question of "close all" leaves every tab open', async () => {
  const h = await documentPage();
  h.edit();
  _tabNew();
  h.edit();
  _tabNew();
  h.edit();
  const closing = _closeAllTabsWithConfirm();
  await settle();
  h.confirm(true);
  await settle();
  h.confirm(false);
  assert.equal(await closing, false);
  assert.deepEqual(names(), [1, 2, 3].map(h.untitled));
});

test('a newer question replaces an open one, which answers no', async () => {
  const h = await documentPage();
  const first = _showConfirm('first');
  const second = _showConfirm('second');
  assert.equal(await first, false);
  assert.equal(h.question(), 'second');
  h.confirm(true);
  assert.equal(await second, true);
  assert.equal(h.question(), null, 'the dialog is closed after the answer');
  const third = _showConfirm('<b>third</b>');
  assert.equal(h.doc.querySelector('#app-confirm-msg b'), null, 'the message is text');
  h.doc.getElementById('app-confirm-dialog').dispatchEvent(new Event('cancel'));
  assert.equal(await third, false, 'Escape answers no');
});

test('the tab bar: active mark, dirty dot, close without activating, activate by click', async () => {
  const h = await documentPage();
  const { doc, tabId, untitled } = h;
  _tabNew();
  h.edit();
  const items = () => [...doc.querySelectorAll('#tab-bar .tab-item')];
  assert.deepEqual(items().map((el) => [el.dataset.tabId, el.className]),
    [[String(tabId(1)), 'tab-item'], [String(tabId(2)), 'tab-item tab-item--active']]);
  assert.equal(items()[1].querySelector('.tab-name .tab-dirty-dot').getAttribute('aria-hidden'), 'true');
  assert.equal(items()[0].querySelector('.tab-dirty-dot'), null);
  items()[0].click();
  assert.equal(activeTabId, tabId(1));
  items()[1].querySelector('.tab-close').click();
  await settle();
  assert.equal(h.question(), `Close the "${untitled(2)}" tab? Unsaved changes will be lost.`);
  h.confirm(true);
  await settle();
  assert.equal(activeTabId, tabId(1), 'closing an inactive tab keeps the active one');
  assert.deepEqual(names(), [untitled(1)]);
  assert.equal(doc.querySelector('#tab-bar > :last-child').id, 'tab-new-btn');
});

test('a second change while dirty does not redraw the bar but restarts the snapshot timer', async () => {
  const h = await documentPage();
  h.edit();
  const bar = h.doc.getElementById('tab-bar');
  const drawn = bar.firstChild;
  await h.clock.advance(2000);
  h.edit();
  assert.equal(bar.firstChild, drawn);
  await h.clock.advance(2000);
  assert.equal(h.files.size, 0);
  await h.clock.advance(500);
  assert.equal(h.files.size, 1);
});

test('tabs in block and expert mode switch the editor mode and keep their own content', async () => {
  const h = await documentPage();
  const { doc, tabId } = h;
  const editor = doc.createElement('textarea');
  editor.id = 'expert-editor';
  doc.body.appendChild(editor);
  h.edit('NOP');
  _tabNew();
  setExpertMode(true);
  editor.value = 'rts\n';
  _tabActivate(tabId(1));
  // Leaving the expert mode rebuilds the blocks from its text; the activated tab's blocks win.
  assert.equal(expertMode, false);
  assert.deepEqual(mnemonics(), ['ORG', 'NOP'], 'leaving expert mode keeps the activated tab\'s blocks');
  assert.equal(tabs[1].editorMode, 'expert');
  assert.equal(tabs[1].expertText, 'rts\n');
  editor.value = '';
  _tabActivate(tabId(2));
  assert.equal(expertMode, true);
  assert.equal(editor.value, 'rts\n');
  assert.equal(tabs[1].dirty, false, 'a clean expert tab stays clean');
});

test('Quendel tabs: content by text, activation fills the Quendel editor, a new tab is a Quendel tab', async () => {
  const h = await documentPage();
  const { doc, tabId, untitled } = h;
  const editor = doc.createElement('textarea');
  editor.id = 'qd-editor';
  doc.body.appendChild(editor);
  setQuendelMode(true);
  quendelSharedState._qdFilePath = '/w/game.qd';
  quendelBuildState._qdBreakpointLines = [3];
  editor.value = '   ';
  assert.equal(_tabHasContent(_getActiveTab()), false, 'blank Quendel text is no content');
  editor.value = 'print "hi"';
  _tabSaveCurrent();
  assert.equal(_tabHasContent(_getActiveTab()), true);
  _tabNew();
  const [first, second] = tabs;
  assert.deepEqual([first.editorMode, first.qdText, first.qdFilePath], ['qd', 'print "hi"', '/w/game.qd']);
  assert.deepEqual(toHost(first.qdBreakpointLines), [3]);
  // The new tab starts with the starter text the mode opens with, clean.
  assert.deepEqual([second.editorMode, editor.value, second.dirty], ['qd', QD_DEFAULT_TEXT, false]);
  assert.equal(_qdFilePath, '');
  setQuendelMode(false);
  _tabActivate(tabId(2));
  _tabActivate(tabId(1));
  assert.equal(quendelMode, true);
  assert.equal(editor.value, 'print "hi"');
  assert.deepEqual(toHost(_qdBreakpointLines), [3]);
  assert.equal(_qdFilePath, '/w/game.qd');
  assert.deepEqual(names(), ['game.qd', untitled(2)]);
});

test('the scroll classes of the tab bar frame follow the scroll offset', async () => {
  const { doc } = await documentPage();
  const bar = doc.getElementById('tab-bar');
  const wrap = bar.parentElement;
  // scroll offset, visible width, scroll width -> [can scroll left, can scroll right]
  const cases = [[0, 300, 300, [false, false]], [0, 300, 900, [false, true]], [2, 300, 900, [true, true]],
    [600, 300, 900, [true, false]], [1, 300, 302, [false, false]]];
  for (const [left, width, scrollWidth, expected] of cases) {
    Object.defineProperty(bar, 'scrollLeft', { value: left, configurable: true, writable: true });
    Object.defineProperty(bar, 'clientWidth', { value: width, configurable: true });
    Object.defineProperty(bar, 'scrollWidth', { value: scrollWidth, configurable: true });
    _tabUpdateScrollButtons();
    assert.deepEqual([wrap.classList.contains('can-scroll-left'), wrap.classList.contains('can-scroll-right')], expected,
      `${left} ${width} ${scrollWidth}`);
  }
});

// The content the host keeps of a tab, its blocks joined from their pieces.
const keptOf = (h, tab) => _recoveryContentOf(h.kept.tabs[tab.snapshotId]).content;

test('an unsaved tab keeps its live blocks a moment after every change, and a switch of tabs keeps them too', async () => {
  const h = await documentPage();
  const tab = _getActiveTab();
  const kept = () => keptOf(h, tab).program.map((b) => b.mnemonic);
  h.edit('INX');
  await h.clock.advance(300);
  assert.deepEqual(kept(), ['ORG', 'INX']);
  h.edit('INY');
  await h.clock.advance(300);
  assert.deepEqual(kept(), ['ORG', 'INX', 'INY'], 'the second change is kept as well');
  assert.deepEqual(h.kept.record.tabs.map((t) => [t.snapshotId, t.dirty]), [[tab.snapshotId, true]]);
  _tabNew();
  _tabActivate(h.tabId(1));
  assert.deepEqual(program.map((b) => b.mnemonic), ['ORG', 'INX', 'INY']);
});

test('an unsaved tab\'s blocks are kept in pieces: a change sends its piece again, a refused keep is told once and sends all again', async () => {
  const answers = {};
  const h = await documentPage({ answers });
  const tab = _getActiveTab();
  // Where the pieces end follows the blocks' ids: ids from a seeded source give the same pieces at
  // every run (random ones could end a piece at the block put in or the one taken out, or leave a
  // stretch long enough to be cut by length, and send more pieces than counted below).
  const rnd = random(54);
  const hex = (n) => Array.from({ length: n }, () => Math.floor(rnd() * 16).toString(16)).join('');
  useBlockIdSource(() => `${hex(8)}-${hex(4)}-4${hex(3)}-8${hex(3)}-${hex(12)}`);
  try {
    for (let i = 0; i < 600; i++) h.edit(['LDA', 'STA', 'INX'][i % 3]);
    // the pieces sent with their text by the last keep
    const sent = () => h.calls.filter(([cmd]) => cmd === 'keep_tab_content').at(-1)[1].pieces.filter((p) => p.text !== undefined).length;
    const keep = async () => { await _recoveryKeepContent(tab); };
    await keep();
    assert.ok(sent() > 4, 'six hundred blocks make several pieces, every one sent');
    assert.deepEqual(keptOf(h, tab).program, JSON.parse(JSON.stringify(program)));
    // a change to one block, then a block put in and one taken out, then nothing changed
    const cases = [
      [() => { program[300].note = 'a "quoted" note'; }, 1],
      [() => { program.splice(100, 0, _importMakeInstruction('NOP', '', [])); program.splice(450, 1); }, 2],
      [() => {}, 0],
    ];
    for (const [change, most] of cases) {
      change();
      await keep();
      assert.ok(sent() <= most, `${sent()} pieces sent`);
      assert.deepEqual(keptOf(h, tab).program, JSON.parse(JSON.stringify(program)));
    }
    // a keep the host refuses (a full disk): told once, the last kept content stays, and the next
    // keep sends every piece again
    answers.keep_tab_content = () => ({ ok: false, error: 'No space left on device (os error 28)' });
    const before = keptOf(h, tab);
    for (const note of ['too much', 'still too much']) {
      program[10].note = note;
      h.doc.getElementById('emulator-status').textContent = '';
      await keep();
      assert.equal(h.status(), note === 'too much'
        ? `The unsaved work of "${tab.name}" could not be kept, so it may not come back if the program ends: No space left on device (os error 28)` : '');
    }
    assert.deepEqual(keptOf(h, tab), before);
    delete answers.keep_tab_content;
    await keep();
    assert.ok(sent() > 4);
    assert.deepEqual(keptOf(h, tab).program, JSON.parse(JSON.stringify(program)));
    // the host's files taken away (another page, a person): every piece is sent again, nothing told
    delete h.kept.tabs[tab.snapshotId];
    program[20].note = 'after the files went';
    h.doc.getElementById('emulator-status').textContent = '';
    await keep();
    assert.equal(h.status(), '');
    assert.deepEqual(keptOf(h, tab).program, JSON.parse(JSON.stringify(program)));
  } finally {
    useBlockIdSource(null);
  }
});

test('an unsaved tab keeps its blocks as they are now, also those changed since the undo history last saw them', async () => {
  const h = await documentPage();
  const tab = _getActiveTab();
  const kept = () => keptOf(h, tab).program;
  h.edit('INX');
  h.edit('LDA');
  h.edit('STA');
  program[1]._srcLine = 7;
  program[3].note = 'a "quoted" \\ note';
  program[3].bytes = [1, 2, 3];
  h.edit('NOP');
  // the history has seen them; then two change with no change noted before the content is kept
  await h.clock.advance(10);
  program[1].mnemonic = 'INY';
  program[2]._srcLine = 9;
  await h.clock.advance(300);
  assert.deepEqual(kept(), JSON.parse(JSON.stringify(program)));
  assert.deepEqual(kept().map((b) => b.mnemonic), ['ORG', 'INY', 'LDA', 'STA', 'NOP']);
});

test('kept tabs come back at the start; one whose kept copy cannot be read whole comes back older, or not at all, and says so', async () => {
  const h = await documentPage();
  // three unsaved tabs of an earlier run: kept whole, kept with a piece the host found damaged
  // (with an automatic snapshot), kept with a piece missing (without one)
  const cleanAt = '2026-01-01T00:00:00.000Z';
  const entry = (name, snapshotId) => ({ name, filePath: '', snapshotId, dirty: true, cleanAt });
  h.kept.record = { active: 0, tabs: [entry('Untitled 4', 'whole'), entry('Untitled 5', 'damaged'), entry('Untitled 6', 'lost')] };
  const block = (mnemonic) => JSON.stringify(_importMakeInstruction(mnemonic, '', []));
  h.kept.tabs = {
    whole: { content: { editorMode: 'block', userMacros: {} }, pieces: [{ name: 'a', text: `${block('INX')},${block('INY')}` }] },
    damaged: { problem: 'piece 2 of 3 does not hold the text that was kept' },
    lost: { problem: 'piece 1 of 1 is missing: No such file or directory (os error 2)' },
  };
  const snapshot = { id: 's', createdAt: '2026-01-02T00:00:00.000Z', kind: 'auto', note: '', payload: { app: 'c64-brightloom', program: [JSON.parse(block('DEY'))] } };
  h.files.set(historyPath(null, 'damaged'), JSON.stringify([snapshot]));
  documentsRecoveryState._recoveryRunning = true;
  assert.equal(await restoreTabsAfterPageEnded(), true);
  const shown = tabs.map((tab) => [tab.name, tab.dirty, (tab.id === activeTabId ? program : tab.program).map((b) => b.mnemonic).filter((m) => m !== 'ORG')]);
  assert.deepEqual(toHost(shown), [['Untitled 4', true, ['INX', 'INY']], ['Untitled 5', true, ['DEY']]]);
  assert.equal(h.status(), [
    '"Untitled 5" came back older than its last change (from its newest snapshot or its file): piece 2 of 3 does not hold the text that was kept',
    'The unsaved work of "Untitled 6" could not be brought back: piece 1 of 1 is missing: No such file or directory (os error 2)',
  ].join('\n'));
  // what came back older is kept again as it now is
  await documentsRecoveryState._recoveryQueue;
  assert.deepEqual(keptOf(h, tabs[1]).program.map((b) => b.mnemonic), ['ORG', 'DEY']);
});
