// Snapshot history: automatic and manual snapshots, the file and its limits, legacy lists,
// restore and delete, the dialog, and failed writes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toHost } from '../support/host-values.mjs';
import { documentPage, historyPath } from './document-page.mjs';
import { settle } from './fake-clock.mjs';
import { program } from '../../page/model/blocks.js';
import { languageState } from '../../page/documents/language.js';
import { _getActiveTab } from '../../page/documents/tab-list.js';
import { markTabDirty } from '../../page/documents/tabs.js';
import {
  SNAPSHOT_MAX_TEXT_BYTES, _normalizeProjectSnapshotEntries, _readProjectSnapshotEntries, _snapshotCache,
  _writeProjectSnapshotEntries,
} from '../../page/documents/snapshot-store.js';
import {
  _deleteProjectSnapshotByIndex, _openProjectSnapshotDialog, _renderProjectSnapshotHistory, _restoreLatestProjectSnapshot,
  _restoreProjectSnapshotByIndex, _saveManualProjectSnapshot,
} from '../../page/documents/snapshots.js';
import { saveProjectToFile } from '../../page/documents/save-load.js';

function history(h, tab = _getActiveTab()) {
  const text = h.files.get(historyPath(tab.filePath, tab.snapshotId));
  return text === undefined ? [] : JSON.parse(text);
}

test('automatic snapshots: one per pause of a dirty tab, none without a change', async () => {
  const h = await documentPage();
  h.edit();
  await h.clock.advance(2499);
  assert.equal(history(h).length, 0);
  await h.clock.advance(1);
  const [entry] = history(h);
  assert.deepEqual(Object.keys(entry), ['id', 'createdAt', 'kind', 'note', 'payload']);
  assert.equal(entry.kind, 'auto');
  assert.equal(entry.note, '');
  assert.match(entry.createdAt, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  assert.deepEqual(entry.payload.program.map((b) => b.mnemonic), ['ORG', 'NOP']);
  markTabDirty();
  await h.clock.advance(3000);
  assert.equal(history(h).length, 1, 'the same document is not taken twice');
  for (let i = 0; i < 5; i++) { h.edit(); await h.clock.advance(1000); }
  assert.equal(history(h).length, 1, 'typing on keeps the timer from firing');
  await h.clock.advance(1500);
  assert.equal(history(h).length, 2);
  assert.equal(history(h)[0].payload.program.length, 7, 'newest first');
});

test('with automatic snapshots off none are taken, manual ones still are', async () => {
  const h = await documentPage();
  h.doc.getElementById('auto-snapshot-toggle').checked = false;
  h.edit();
  await h.clock.advance(5000);
  assert.equal(history(h).length, 0);
  h.doc.getElementById('project-snapshot-note').value = '  first try  ';
  assert.equal(await _saveManualProjectSnapshot(), true);
  assert.equal(h.status(), 'Snapshot saved');
  assert.equal(h.doc.getElementById('project-snapshot-note').value, '');
  assert.deepEqual(history(h).map((e) => [e.kind, e.note]), [['manual', 'first try']]);
  h.doc.getElementById('project-snapshot-note').value = 'again';
  assert.equal(await _saveManualProjectSnapshot(), false);
  assert.equal(h.status(), 'Snapshot already exists.');
  assert.equal(h.doc.getElementById('project-snapshot-note').value, 'again', 'the note stays');
  assert.equal(history(h).length, 1);
});

test('the file keeps ten entries, newest first, the 11th pushes the oldest out', async () => {
  const h = await documentPage();
  for (let i = 1; i <= 11; i++) {
    h.edit();
    await h.clock.advance(2500);
  }
  const list = history(h);
  assert.equal(list.length, 10);
  assert.deepEqual(list.map((e) => e.payload.program.length), [12, 11, 10, 9, 8, 7, 6, 5, 4, 3]);
});

test('de-duplication keeps the first of each identity and skips empty entries', async () => {
  await documentPage();
  const list = [null, { id: 'a', n: 1 }, { id: 'a', n: 2 }, { payload: { x: 1 }, n: 3 }, { payload: { x: 1 }, n: 4 },
    { createdAt: 't', n: 5 }, { createdAt: 't', n: 6 }, 0,
    ...Array.from({ length: 12 }, (_, i) => ({ id: `x${i}`, n: 7 + i }))];
  assert.deepEqual(toHost(_normalizeProjectSnapshotEntries(list)).map((e) => e.n), [1, 3, 5, 7, 8, 9, 10, 11, 12, 13]);
});

test('a history that cannot be read is set aside under a new name, told, and never written over', async () => {
  const deep = `[{"id":"a","payload":${'['.repeat(100000)}${']'.repeat(100000)}}]`;
  const entry = '{"id":"a","createdAt":"2026-01-01T00:00:00.000Z","kind":"manual","note":"mine","payload":{}}';
  // what the file holds (or the host's answer to its read), the reason told
  const cases = [
    ['a stray byte after it', `[${entry}]x`, null, 'Unexpected non-whitespace character after JSON at position'],
    ['cut short', `[${entry}`.slice(0, 40), null, 'Unterminated string in JSON at position 40'],
    ['not a list', entry, null, 'it does not hold a list of snapshots'],
    ['nested too deep', deep, null, 'JSON nested deeper than 512 levels'],
    ['too large', entry, (path) => ({ ok: false, error: `${path} is larger than 33554432 bytes` }), 'is larger than 33554432 bytes'],
    ['not text', entry, () => ({ ok: false, error: 'stream did not contain valid UTF-8' }), 'stream did not contain valid UTF-8'],
  ];
  for (const [what, text, read, error] of cases) {
    const answers = {};
    const h = await documentPage({ answers });
    const path = historyPath(null, _getActiveTab().snapshotId);
    const aside = path.replace(/\.json$/, '.unreadable-1.json');
    h.files.set(path, text);
    if (read) answers.read_text_file = (a) => (a.path === path && h.files.has(path) ? read(a.path) : cappedRead(h)(a));
    h.edit();
    await h.clock.advance(2500);
    assert.equal(h.files.get(aside), text, `${what}: kept aside as it was`);
    assert.ok(h.status().startsWith(`The snapshot history ${path} cannot be read, so it was set aside as ${aside}; new snapshots start a new history: `), `${what}: ${h.status()}`);
    assert.ok(h.status().includes(error), `${what}: ${h.status()}`);
    assert.equal(history(h).length, 1, `${what}: a new history`);
  }
});

test('a history that cannot be read nor set aside is never written over and the user is told which', async () => {
  const answers = { set_snapshot_history_aside: () => ({ ok: false, error: 'Permission denied (os error 13)' }) };
  const h = await documentPage({ answers });
  const path = historyPath(null, _getActiveTab().snapshotId);
  h.files.set(path, '[]x');
  h.edit();
  await h.clock.advance(2500);
  assert.equal(h.files.get(path), '[]x');
  assert.ok(h.status().startsWith(`The snapshot history ${path} cannot be read, so it is kept as it is`), h.status());
  h.doc.getElementById('project-snapshot-note').value = 'mine';
  assert.equal(await _saveManualProjectSnapshot(), false);
  assert.equal(h.files.get(path), '[]x', 'a manual snapshot neither');
});

// The host's read of a history: up to its size cap, as text.
function cappedRead(h) {
  return ({ path }) => {
    const text = h.files.get(path);
    if (text === undefined) return { ok: false, error: 'No such file or directory (os error 2)' };
    if (Buffer.byteLength(text) > SNAPSHOT_MAX_TEXT_BYTES) return { ok: false, error: `${path} is larger than ${SNAPSHOT_MAX_TEXT_BYTES} bytes` };
    return { ok: true, content: text };
  };
}

test('a history of big documents stays within what the host reads back, the oldest entries dropped', async () => {
  const answers = {};
  const h = await documentPage({ answers });
  answers.read_text_file = cappedRead(h);
  const path = historyPath(null, _getActiveTab().snapshotId);
  const snapshot = async (n) => {
    // one block carries a text of 11 MiB: two such documents fit into a history, three do not
    for (const block of program) delete block.comment;
    h.edit();
    program[program.length - 1].comment = `${n}`.padEnd(11 << 20, '.');
    await h.clock.advance(2500);
  };
  for (let n = 1; n <= 3; n++) await snapshot(n);
  const newest = () => history(h).map((e) => e.payload.program.at(-1).comment[0]);
  assert.deepEqual(newest(), ['3', '2']);
  assert.ok(Buffer.byteLength(h.files.get(path)) <= SNAPSHOT_MAX_TEXT_BYTES);
  // the next page run reads the file again and adds to it
  _snapshotCache.clear();
  await snapshot(4);
  assert.deepEqual(newest(), ['4', '3']);
});

test('a legacy local-storage list is moved into the file and its key removed', async () => {
  const h = await documentPage();
  const tab = _getActiveTab();
  tab.filePath = 'C:\\Work\\Demo.json';
  const key = 'c64-project-snapshots-v1::file:c:/work/demo.json';
  const legacy = [{ id: 'L1', kind: 'manual', note: 'old', createdAt: '2024-01-31T12:00:00.000Z', payload: { app: 'c64-brightloom', program: [] } }];
  localStorage.setItem(key, JSON.stringify(legacy));
  assert.deepEqual(toHost(await _readProjectSnapshotEntries(tab)).map((e) => e.id), ['L1']);
  assert.equal(localStorage.getItem(key), null);
  assert.deepEqual(history(h, tab).map((e) => e.id), ['L1']);
});

test('a legacy list whose move fails stays in local storage and the failure is reported', async () => {
  const h = await documentPage({ answers: { save_text_file: () => ({ ok: false, error: 'Read-only file system (os error 30)' }) } });
  const tab = _getActiveTab();
  const key = `c64-project-snapshots-v1::tab:${tab.snapshotId}`;
  localStorage.setItem(key, JSON.stringify([{ id: 'L1', payload: {} }]));
  assert.deepEqual(toHost(await _readProjectSnapshotEntries(tab)).map((e) => e.id), ['L1']);
  assert.notEqual(localStorage.getItem(key), null);
  assert.equal(h.status(), 'Writing the snapshot history failed: Read-only file system (os error 30)');
});

test('a failed write is reported and never shown as saved', async () => {
  const h = await documentPage({ answers: { save_text_file: () => ({ ok: false, error: 'No space left on device (os error 28)' }) } });
  h.edit();
  assert.equal(await _saveManualProjectSnapshot(), false);
  assert.equal(h.status(), 'Writing the snapshot history failed: No space left on device (os error 28)');
  h.doc.getElementById('emulator-status').textContent = '';
  await h.clock.advance(2500);
  assert.equal(h.status(), 'Writing the snapshot history failed: No space left on device (os error 28)', 'an automatic one too');
});

test('restore keeps the file name and title, marks the tab clean and empties undo and redo', async () => {
  const h = await documentPage();
  const { doc, clock, calls } = h;
  Object.assign(_getActiveTab(), { filePath: '/w/demo.json', name: 'demo.json' });
  h.edit('NOP');
  await clock.advance(2500);
  h.edit('RTS');
  await clock.advance(0);
  const restoring = _restoreLatestProjectSnapshot();
  await settle();
  assert.equal(h.question(), 'Restore this snapshot? Current unsaved changes may be lost.');
  h.confirm(true);
  assert.equal(await restoring, true);
  const tab = _getActiveTab();
  assert.deepEqual(toHost(program.map((b) => b.mnemonic)), ['ORG', 'NOP']);
  assert.equal(tab.name, 'demo.json');
  assert.equal(tab.filePath, '/w/demo.json');
  assert.equal(tab.dirty, false);
  assert.deepEqual([doc.getElementById('undo-action').disabled, doc.getElementById('redo-action').disabled], [true, true]);
  assert.equal(h.status(), 'Snapshot restored');
  assert.deepEqual(calls.filter(([c]) => c === 'set_title').at(-1), ['set_title', { title: 'C64 Brightloom - demo.json' }]);

  const declined = _restoreProjectSnapshotByIndex(0);
  await settle();
  h.confirm(false);
  assert.equal(await declined, false);
  assert.equal(await _restoreProjectSnapshotByIndex(5), false, 'no entry at that position');
});

test('delete asks, removes the entry and redraws the open dialog', async () => {
  const h = await documentPage();
  const { doc, clock } = h;
  for (const m of ['NOP', 'RTS']) { h.edit(m); await clock.advance(2500); }
  await _openProjectSnapshotDialog();
  assert.equal(doc.querySelectorAll('.project-snapshot-item').length, 2);
  const deleting = _deleteProjectSnapshotByIndex(0);
  await settle();
  assert.equal(h.question(), 'Delete this snapshot?');
  h.confirm(true);
  assert.equal(await deleting, true);
  assert.equal(h.status(), 'Snapshot deleted');
  assert.deepEqual(history(h).map((e) => e.payload.program.length), [2]);
  assert.equal(doc.querySelectorAll('.project-snapshot-item').length, 1);
});

test('the dialog lists entries as text with kind words and times by language', async () => {
  const h = await documentPage();
  const { doc } = h;
  const tab = _getActiveTab();
  const entries = [
    { id: 'a', createdAt: '2024-01-31T12:00:00.000Z', kind: 'auto', note: '', payload: {} },
    { id: 'b', createdAt: 'not a time', kind: 'manual', note: '<img src=x>', payload: {} },
  ];
  await _writeProjectSnapshotEntries(tab, entries);
  await _openProjectSnapshotDialog();
  const rows = () => [...doc.querySelectorAll('.project-snapshot-item')].map((item) => [...item.children].map((c) => c.textContent));
  assert.equal(rows()[0][0], 'Auto snapshot');
  assert.equal(rows()[0][1], 'Auto');
  assert.equal(rows()[0][2], new Intl.DateTimeFormat('en-US', { dateStyle: 'medium', timeStyle: 'short' }).format(new Date(entries[0].createdAt)));
  assert.deepEqual(rows()[1], ['<img src=x>', 'Manual', 'not a time', 'Restore', 'Delete']);
  assert.equal(doc.querySelector('#project-snapshot-list img'), null);
  assert.equal(doc.getElementById('project-snapshot-empty').hidden, true);
  assert.equal(doc.getElementById('project-snapshot-tab-name').textContent, h.untitled(1));
  languageState.currentLanguage = 'hu';
  await _renderProjectSnapshotHistory();
  assert.deepEqual(rows().map((r) => r.slice(0, 2)), [['Automatikus snapshot', 'Automatikus'], ['<img src=x>', 'Kézi']]);
  assert.equal(rows()[0][2], new Intl.DateTimeFormat('hu-HU', { dateStyle: 'medium', timeStyle: 'short' }).format(new Date(entries[0].createdAt)));

  await _writeProjectSnapshotEntries(tab, []);
  await _renderProjectSnapshotHistory();
  assert.equal(doc.getElementById('project-snapshot-empty').hidden, false);
  assert.equal(doc.getElementById('project-snapshot-restore-latest').disabled, true);
});

test('an untitled tab\'s history moves beside the document at its first save, ahead of entries there', async () => {
  const h = await documentPage({
    answers: { save_project: () => ({ ok: true, filePath: '/w/demo.json' }) },
    files: { '/w/demo.snapshots.json': JSON.stringify([{ id: 'there' }]) },
  });
  h.edit();
  await h.clock.advance(2500);
  const tab = _getActiveTab();
  const untitledPath = `/data/tab-${tab.snapshotId}.snapshots.json`;
  assert.equal(JSON.parse(h.files.get(untitledPath)).length, 1);
  await saveProjectToFile();
  const moved = JSON.parse(h.files.get('/w/demo.snapshots.json'));
  assert.deepEqual(moved.map((e) => e.kind || e.id), ['auto', 'there']);
  assert.equal(h.files.has(untitledPath), true, 'the old file stays');
});
