// Tabs: names, activation copies, closing with its questions, the confirmation dialog, the bar.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toHost } from './load-page.mjs';
import { documentPage, settle } from './document-page.mjs';

const names = (page) => toHost(page.tabs.map((tab) => tab.name));
const mnemonics = (page) => toHost(page.program.map((b) => b.mnemonic));

test('new tabs count up and closing all tabs does not reuse a number', async () => {
  const { page, doc } = await documentPage();
  doc.getElementById('tab-new-btn').click();
  doc.getElementById('tab-new-btn').click();
  assert.deepEqual(names(page), ['Untitled 1', 'Untitled 2', 'Untitled 3']);
  assert.equal(page.activeTabId, 3);
  assert.equal(await page._closeAllTabsWithConfirm(), true, 'blank tabs are closed without questions');
  assert.deepEqual(names(page), ['Untitled 4']);
  assert.deepEqual(mnemonics(page), ['ORG']);
});

test('activation keeps each tab\'s program, macros and selection', async () => {
  const { page, edit } = await documentPage();
  edit('NOP');
  page.selectedBlockIds.add(page.program[1].id);
  page.selectionAnchorIndex = 1;
  page._tabNew();
  assert.deepEqual(mnemonics(page), ['ORG']);
  assert.equal(page.selectedBlockIds.size, 0);
  edit('RTS');
  page._tabActivate(1);
  assert.deepEqual(mnemonics(page), ['ORG', 'NOP']);
  assert.equal(page.selectionAnchorIndex, 1);
  assert.deepEqual([...page.selectedBlockIds], [page.program[1].id]);
  page._tabActivate(2);
  assert.deepEqual(mnemonics(page), ['ORG', 'RTS']);
  page._tabActivate(99);
  assert.equal(page.activeTabId, 2, 'an unknown id changes nothing');
  assert.deepEqual(mnemonics(page), ['ORG', 'RTS']);
});

test('the question before closing follows content and the dirty mark', async () => {
  // set-up of the tab, expected question (null: none)
  const cases = [
    [() => {}, null],
    [(h) => { h.page.program.push(h.page._importMakeInstruction('NOP', '', [])); }, 'Close the "Untitled 1" tab?'],
    [(h) => { h.edit(); }, 'Close the "Untitled 1" tab? Unsaved changes will be lost.'],
    [(h) => { Object.assign(h.page._getActiveTab(), { filePath: '/w/demo.json', name: 'demo.json' }); }, 'Close the "demo.json" tab?'],
  ];
  for (const [setUp, expected] of cases) {
    const h = await documentPage();
    setUp(h);
    h.page._tabNew();
    const closing = h.page._tabClose(1);
    await settle();
    assert.equal(h.question(), expected);
    if (expected) h.confirm(false);
    assert.equal(await closing, !expected, 'a "no" keeps the tab');
    assert.equal(h.page.tabs.length, expected ? 2 : 1);
  }
});

test('which tab becomes active after a close', async () => {
  // tabs, active before, closed, names after, active after
  const cases = [
    [3, 2, 2, ['Untitled 1', 'Untitled 3'], 3],
    [3, 3, 3, ['Untitled 1', 'Untitled 2'], 2],
    [3, 3, 1, ['Untitled 2', 'Untitled 3'], 3],
  ];
  for (const [count, active, closed, after, activeAfter] of cases) {
    const { page } = await documentPage();
    for (let i = 1; i < count; i++) page._tabNew();
    page._tabActivate(active);
    assert.equal(await page._tabClose(closed), true);
    assert.deepEqual(names(page), after);
    assert.equal(page.activeTabId, activeAfter);
  }
});

test('closing the only tab clears it: untitled, no file, one ORG block, clean, no undo', async () => {
  const h = await documentPage();
  const { page, doc, clock } = h;
  Object.assign(page._getActiveTab(), { filePath: '/w/demo.json', name: 'demo.json', expertText: 'x' });
  h.edit();
  await clock.advance(0);
  const closing = page._tabClose(1);
  await settle();
  h.confirm(true);
  assert.equal(await closing, true);
  const tab = page._getActiveTab();
  assert.equal(page.tabs.length, 1);
  assert.equal(tab.name, 'Untitled 1');
  assert.equal(tab.filePath, null);
  assert.equal(tab.expertText, '');
  assert.equal(tab.dirty, false);
  assert.deepEqual(mnemonics(page), ['ORG']);
  assert.equal(doc.getElementById('undo-action').disabled, true);
  await clock.advance(5000);
  assert.equal(h.files.size, 0, 'no snapshot of the closed document is taken');
});

test('declining one question of "close all" leaves every tab open', async () => {
  const h = await documentPage();
  h.edit();
  h.page._tabNew();
  h.edit();
  h.page._tabNew();
  h.edit();
  const closing = h.page._closeAllTabsWithConfirm();
  await settle();
  h.confirm(true);
  await settle();
  h.confirm(false);
  assert.equal(await closing, false);
  assert.deepEqual(names(h.page), ['Untitled 1', 'Untitled 2', 'Untitled 3']);
});

test('a newer question replaces an open one, which answers no', async () => {
  const h = await documentPage();
  const first = h.page._showConfirm('first');
  const second = h.page._showConfirm('second');
  assert.equal(await first, false);
  assert.equal(h.question(), 'second');
  h.confirm(true);
  assert.equal(await second, true);
  assert.equal(h.question(), null, 'the dialog is closed after the answer');
  const third = h.page._showConfirm('<b>third</b>');
  assert.equal(h.doc.querySelector('#app-confirm-msg b'), null, 'the message is text');
  h.doc.getElementById('app-confirm-dialog').dispatchEvent(new h.page.Event('cancel'));
  assert.equal(await third, false, 'Escape answers no');
});

test('the tab bar: active mark, dirty dot, close without activating, activate by click', async () => {
  const h = await documentPage();
  const { page, doc } = h;
  page._tabNew();
  h.edit();
  const items = () => [...doc.querySelectorAll('#tab-bar .tab-item')];
  assert.deepEqual(items().map((el) => [el.dataset.tabId, el.className]), [['1', 'tab-item'], ['2', 'tab-item tab-item--active']]);
  assert.equal(items()[1].querySelector('.tab-name .tab-dirty-dot').getAttribute('aria-hidden'), 'true');
  assert.equal(items()[0].querySelector('.tab-dirty-dot'), null);
  items()[0].click();
  assert.equal(page.activeTabId, 1);
  items()[1].querySelector('.tab-close').click();
  await settle();
  assert.equal(h.question(), 'Close the "Untitled 2" tab? Unsaved changes will be lost.');
  h.confirm(true);
  await settle();
  assert.equal(page.activeTabId, 1, 'closing an inactive tab keeps the active one');
  assert.deepEqual(names(page), ['Untitled 1']);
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
  const { page, doc } = h;
  const editor = doc.createElement('textarea');
  editor.id = 'expert-editor';
  doc.body.appendChild(editor);
  page.CSS = { escape: (text) => String(text).replace(/[^\w-]/g, '\\$&') }; // the browser's, which jsdom lacks
  h.edit('NOP');
  page._tabNew();
  page.setExpertMode(true);
  editor.value = 'rts\n';
  page._tabActivate(1);
  // Leaving the expert mode rebuilds the blocks from its text; the activated tab's blocks win.
  assert.equal(page.expertMode, false);
  assert.deepEqual(mnemonics(page), ['ORG', 'NOP'], 'leaving expert mode keeps the activated tab\'s blocks');
  assert.equal(page.tabs[1].editorMode, 'expert');
  assert.equal(page.tabs[1].expertText, 'rts\n');
  editor.value = '';
  page._tabActivate(2);
  assert.equal(page.expertMode, true);
  assert.equal(editor.value, 'rts\n');
  assert.equal(page.tabs[1].dirty, false, 'a clean expert tab stays clean');
});

test('Quendel tabs: content by text, activation fills the Quendel editor, a new tab is a Quendel tab', async () => {
  const h = await documentPage();
  const { page, doc } = h;
  const editor = doc.createElement('textarea');
  editor.id = 'qd-editor';
  doc.body.appendChild(editor);
  page.setQuendelMode(true);
  page._qdFilePath = '/w/game.qd';
  page._qdBreakpointLines = [3];
  editor.value = '   ';
  assert.equal(page._tabHasContent(page._getActiveTab()), false, 'blank Quendel text is no content');
  editor.value = 'print "hi"';
  page._tabSaveCurrent();
  assert.equal(page._tabHasContent(page._getActiveTab()), true);
  page._tabNew();
  const [first, second] = page.tabs;
  assert.deepEqual([first.editorMode, first.qdText, first.qdFilePath], ['qd', 'print "hi"', '/w/game.qd']);
  assert.deepEqual(toHost(first.qdBreakpointLines), [3]);
  // The new tab starts with the starter text the mode opens with, clean.
  assert.deepEqual([second.editorMode, editor.value, second.dirty], ['qd', page.QD_DEFAULT_TEXT, false]);
  assert.equal(page._qdFilePath, '');
  page.setQuendelMode(false);
  page._tabActivate(2);
  page._tabActivate(1);
  assert.equal(page.quendelMode, true);
  assert.equal(editor.value, 'print "hi"');
  assert.deepEqual(toHost(page._qdBreakpointLines), [3]);
  assert.equal(page._qdFilePath, '/w/game.qd');
  assert.deepEqual(names(page), ['game.qd', 'Untitled 2']);
});

test('the scroll classes of the tab bar frame follow the scroll offset', async () => {
  const { page, doc } = await documentPage();
  const bar = doc.getElementById('tab-bar');
  const wrap = bar.parentElement;
  // scroll offset, visible width, scroll width -> [can scroll left, can scroll right]
  const cases = [[0, 300, 300, [false, false]], [0, 300, 900, [false, true]], [2, 300, 900, [true, true]],
    [600, 300, 900, [true, false]], [1, 300, 302, [false, false]]];
  for (const [left, width, scrollWidth, expected] of cases) {
    Object.defineProperty(bar, 'scrollLeft', { value: left, configurable: true, writable: true });
    Object.defineProperty(bar, 'clientWidth', { value: width, configurable: true });
    Object.defineProperty(bar, 'scrollWidth', { value: scrollWidth, configurable: true });
    page._tabUpdateScrollButtons();
    assert.deepEqual([wrap.classList.contains('can-scroll-left'), wrap.classList.contains('can-scroll-right')], expected,
      `${left} ${width} ${scrollWidth}`);
  }
});
