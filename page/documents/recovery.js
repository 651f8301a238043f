// Open tabs brought back after the page was loaded again because its web process ended, and at
// the next start of the program after a run that left unsaved tabs: the page keeps a short record
// of its tabs (file, snapshot id, name, unsaved state) through the host on every change of the tab
// bar, and the content of every unsaved tab (its blocks, in pieces, expert text and Quendel text),
// written a moment after each change, in files of the configuration folder that the host checks
// piece by piece when it reads them back (src/commands/unsaved_tab_commands.cpp). When the host
// loads the page again after such an end (the address carries RECOVERY_HASH), or at a start that
// finds unsaved tabs kept, every tab comes back: unsaved work as it was last kept (else, told,
// from its newest automatic snapshot taken after it was last clean, or its file), else its file
// opened again.

import { t, tf } from '../core/i18n/lookup.js';
import { _docText } from './document.js';
import { _historyBlockJson, _historyResetCurrent } from './history.js';
import { _applyProjectPayload } from './save-load.js';
import { _readProjectSnapshotEntries } from './snapshot-store.js';
import { _expertProjectData, _expertRenderProjectTree, documentsProjectState } from './project.js';
import { _getActiveTab, _tabById, _tabCreate, activeTabId, tabs } from './tab-list.js';
import { _tabActivate, _tabAddForDocument, _tabHasContent, _tabSaveCurrent, renderTabBar } from './tabs.js';
import { exportBridgeHas, exportCall, exportStorage } from './host-calls.js';
import { reportFailure, showToast } from './notices.js';
import { program, userMacros } from '../model/blocks.js';
import { provideViews, views } from './views.js';

// The local-storage keys where earlier versions of the page kept the tabs.
export var RECOVERY_STORAGE_OLD_KEYS = /^c64-(open-tabs$|tab-content:|tab-part:)/;
export var RECOVERY_HASH = '#after-page-ended';
export var RECOVERY_ASM_RE = /\.(asm|s|a65|inc)$/i;
export var RECOVERY_QUENDEL_RE = /\.qd$/i;

// A change is kept this long after it was made at most (changes meanwhile join it).
export var RECOVERY_CONTENT_DELAY_MS = 300;
// The members of a tab record that make its content.
export var RECOVERY_CONTENT_FIELDS = [
  'editorMode', 'program', 'userMacros', 'expertText', 'qdText', 'qdFilePath', 'expertBreakpointLines',
  'qdBreakpointLines',
];
// True for the whole run of a page loaded again after its web process ended.
export var PAGE_LOADED_AGAIN = typeof location !== 'undefined' && location.hash === RECOVERY_HASH;

// Tab id -> when it was last seen clean (its file or its empty start held everything).
export var _recoveryCleanAt = {};
// Set from the start of a page that the host keeps tabs for until its tabs are back (or found
// none): the record is left as the last page wrote it until then.
export var _recoveryRunning = exportBridgeHas('readKeptTabs');

// The host calls that keep the record and the contents run one after the other, in the order
// they were asked for: a content's pieces are never taken away by a record written before them.
export var _recoveryQueue = Promise.resolve();
// The record waiting for its turn in the queue (the newest one asked for), or null.
export var _recoveryRecordWanted = null;
// Tab id -> true while a keep of its content waits for its turn (it takes the content then).
export var _recoveryContentQueued = {};
// Snapshot id -> true after a keep of its content failed and was told (told once until kept again).
export var _recoveryKeepFailed = {};

/** Runs `step` after every call asked for before it; a failure of one never stops the next. */
export function _recoveryEnqueue(step) {
  _recoveryQueue = _recoveryQueue.then(step).catch(function () {});
  return _recoveryQueue;
}

/** Writes the record of the open tabs (called whenever the tab bar is redrawn). */
export function _recoveryRemember() {
  if (_recoveryRunning || _recoveryLeft || !Array.isArray(tabs) || !exportBridgeHas('keepOpenTabs')) return;
  var now = new Date().toISOString();
  var record = {
    active: tabs.findIndex(function (tab) { return tab.id === activeTabId; }),
    projects: _recoveryProjects(),
    tabs: tabs.map(function (tab) {
      if (!tab.dirty || !_recoveryCleanAt[tab.id]) _recoveryCleanAt[tab.id] = now;
      return {
        name: _docText(tab.name), filePath: _docText(tab.filePath), snapshotId: _docText(tab.snapshotId),
        dirty: !!tab.dirty, cleanAt: _recoveryCleanAt[tab.id],
      };
    }),
  };
  // the pieces kept of a tab that is saved or gone go with its content (the host removes them)
  var unsaved = new Set(record.tabs.filter(function (entry) { return entry.dirty; }).map(function (entry) { return entry.snapshotId; }));
  Object.keys(_recoveryParts).forEach(function (id) { if (!unsaved.has(id)) delete _recoveryParts[id]; });
  var queued = _recoveryRecordWanted !== null;
  _recoveryRecordWanted = record;
  if (!queued) {
    _recoveryEnqueue(function () {
      var wanted = _recoveryRecordWanted;
      _recoveryRecordWanted = null;
      return wanted ? exportCall('keepOpenTabs', wanted) : null;
    });
  }
}

/**
 * The open projects (the block and expert editors' and the Quendel editor's), kept in the record
 * of the open tabs as they are, changes not yet saved too; the record is written again whenever a
 * project's panel is redrawn.
 */
export function _recoveryProjects() {
  return { expert: _expertProjectData || null, quendel: views.quendelProject() || null };
}

/** Opens again the projects of a record as they were kept. */
export function _recoveryBringBackProjects(projects) {
  var kept = projects && typeof projects === 'object' ? projects : {};
  var isProject = function (p) { return !!p && typeof p === 'object' && Array.isArray(p.files); };
  if (isProject(kept.expert)) {
    documentsProjectState._expertProjectData = kept.expert;
    _expertRenderProjectTree();
  }
  if (isProject(kept.quendel)) views.setQuendelProject(kept.quendel);
}

// Set once the user gave up the unsaved tabs to let the program end: nothing more is kept.
export var _recoveryLeft = false;

/**
 * Before the program ends at the user's word: resolves once everything asked of the host is
 * written. `discarded`: the unsaved tabs were given up, so nothing of them is kept for the next start.
 */
export function _recoveryBeforeExit(discarded) {
  if (discarded && exportBridgeHas('keepOpenTabs')) {
    // the tabs given up stay unsaved in this page until it ends: no later record names them
    _recoveryLeft = true;
    _recoveryRecordWanted = null;
    _recoveryEnqueue(function () { return exportCall('keepOpenTabs', { active: -1, tabs: [] }); });
  }
  return _recoveryQueue;
}

// Tab id -> the timer that keeps its content.
export var _recoveryContentTimers = {};

/** Called on every change of the active tab: its content is kept a moment later. */
export function _recoveryNoteChange() {
  var id = activeTabId;
  if (_recoveryRunning || id === null || _recoveryContentTimers[id]) return;
  _recoveryContentTimers[id] = setTimeout(function () {
    delete _recoveryContentTimers[id];
    _recoveryKeepContent(_tabById(id));
  }, RECOVERY_CONTENT_DELAY_MS);
}

/**
 * Keeps an unsaved tab's content through the host, in its turn: the content as it is when the
 * turn comes (the live state when it is the active tab). Resolves once written or refused.
 */
export function _recoveryKeepContent(tab) {
  if (!tab || !tab.dirty || _recoveryLeft || !exportBridgeHas('keepTabContent') || _recoveryContentQueued[tab.id]) return _recoveryQueue;
  _recoveryContentQueued[tab.id] = true;
  return _recoveryEnqueue(function () {
    delete _recoveryContentQueued[tab.id];
    if (!tab.dirty || tabs.indexOf(tab) < 0) return null;
    return _recoveryWriteContent(tab);
  });
}

/** The content of a tab as it is kept: its fields, the active tab's blocks from the live program. */
export function _recoveryContentNow(tab) {
  var live = tab.id === activeTabId;
  // the active tab's blocks are written from the live program, not copied into its record first
  if (live) _tabSaveCurrent(true);
  var content = {};
  RECOVERY_CONTENT_FIELDS.forEach(function (field) { content[field] = tab[field]; });
  if (live) {
    content.program = program;
    content.userMacros = userMacros;
  }
  return content;
}

/**
 * Sends a tab's content: the pieces of its blocks written before are named, the others sent whole.
 * When the host no longer holds a named piece (its files were taken away), every piece is sent.
 */
export async function _recoveryWriteContent(tab) {
  var id = _docText(tab.snapshotId);
  var written = _recoveryPiecesOf(_recoveryContentNow(tab));
  var answer = null;
  for (var whole = !_recoveryParts[id]; ; whole = true) {
    var before = whole ? null : _recoveryParts[id];
    var now = new Map();
    var pieces = written.pieces.map(function (text) {
      var name = before && before.get(text);
      if (name) {
        now.set(text, name);
        return { name: name };
      }
      name = now.get(text) || _recoveryPartStamp + '-' + (_recoveryPartCount++).toString(36);
      now.set(text, name);
      return { name: name, text: text };
    });
    answer = await exportCall('keepTabContent', id, written.content, pieces);
    if (answer && answer.ok) {
      _recoveryParts[id] = now;
      delete _recoveryKeepFailed[id];
      return true;
    }
    if (whole) break;
  }
  // every piece is sent again next time; the user hears of it once
  delete _recoveryParts[id];
  if (!_recoveryKeepFailed[id]) {
    _recoveryKeepFailed[id] = true;
    reportFailure(tf('recoveryNotKept', { name: _docText(tab.name), error: (answer && answer.error) || t('recoveryNoHost') }));
  }
  return false;
}

/**
 * A tab's content as it is kept: {content: its fields but the blocks, pieces: texts of the blocks,
 * each block as the history last wrote it when it has not changed since (a keystroke changes one
 * block of thousands), joined by ","}. A keystroke then writes again the piece of its block only.
 */
export function _recoveryPiecesOf(content) {
  var rest = Object.assign({}, content);
  delete rest.program;
  var list = Array.isArray(content.program) ? content.program : [];
  var blocks = list.map(function (block) {
    var text = _historyBlockJson(block);
    return text === undefined ? 'null' : text;
  });
  var pieces = _recoveryPartsOf(list).map(function (part) { return blocks.slice(part[0], part[1]).join(','); });
  return { content: JSON.parse(JSON.stringify(rest)), pieces: pieces };
}

// A piece of the blocks ends after a block whose id ends one (about one in this many), so that a
// block put in or taken out changes one piece, or at this many blocks.
export var RECOVERY_PART_SPACING = 32;
export var RECOVERY_PART_MOST = 128;
// The pieces kept of each snapshot id in this run: their texts -> names; the marks of new pieces.
export var _recoveryParts = {};
export var _recoveryPartStamp = Date.now().toString(36);
export var _recoveryPartCount = 0;

/** The pieces of a list of blocks as [from, to) index pairs; an empty list is one empty piece. */
export function _recoveryPartsOf(blocks) {
  var parts = [];
  var from = 0;
  for (var i = 0; i < blocks.length; i++) {
    if (i + 1 - from >= RECOVERY_PART_MOST || _recoveryPartEnds(blocks[i])) {
      parts.push([from, i + 1]);
      from = i + 1;
    }
  }
  if (from < blocks.length || !parts.length) parts.push([from, blocks.length]);
  return parts;
}

// Block -> {id, ends}: whether a piece ends after it, worked out once for its id (every kept copy
// asks it of every block).
var _recoveryPartEndsSeen = new WeakMap();

/** True when a piece ends after this block: one id in about RECOVERY_PART_SPACING. */
export function _recoveryPartEnds(block) {
  var id = block && typeof block.id === 'string' ? block.id : '';
  var seen = id ? _recoveryPartEndsSeen.get(block) : undefined;
  if (seen && seen.id === id) return seen.ends;
  var hash = 0;
  for (var i = 0; i < id.length; i++) hash = (hash * 31 + id.charCodeAt(i)) | 0;
  var ends = id !== '' && (hash >>> 0) % RECOVERY_PART_SPACING === 0;
  if (id) _recoveryPartEndsSeen.set(block, { id: id, ends: ends });
  return ends;
}

/**
 * What the host kept of the open tabs: {record, tabs: snapshot id -> {content, pieces} or
 * {problem}, problem}. At a start (`start`) only the first page of the program's run is answered.
 */
export async function _recoveryReadKept(start) {
  var answer = await exportCall('readKeptTabs', !!start);
  if (!answer || !answer.ok) return { record: null, tabs: {}, problem: (answer && answer.error) || '' };
  var record = answer.record && typeof answer.record === 'object' && Array.isArray(answer.record.tabs) ? answer.record : null;
  return { record: record, tabs: answer.tabs && typeof answer.tabs === 'object' ? answer.tabs : {}, problem: answer.problem || '' };
}

/**
 * The content a kept tab holds, its blocks read from its pieces ({content, names: piece text ->
 * name}), or {problem} when it cannot be had whole.
 */
export function _recoveryContentOf(kept) {
  if (!kept || typeof kept !== 'object') return { problem: t('recoveryNoCopy') };
  if (kept.problem || !Array.isArray(kept.pieces)) return { problem: _docText(kept.problem) || t('recoveryNoCopy') };
  try {
    var texts = kept.pieces.map(function (piece) { return _docText(piece && piece.text); });
    var content = Object.assign({}, kept.content);
    content.program = JSON.parse('[' + texts.filter(Boolean).join(',') + ']');
    var names = new Map();
    kept.pieces.forEach(function (piece) { names.set(_docText(piece.text), _docText(piece.name)); });
    return { content: content, names: names };
  } catch (e) {
    return { problem: String(e && e.message !== undefined ? e.message : e) };
  }
}

/** A tab record holding kept content, put at the end of the tab list (not activated). */
export function _recoveryTabOfContent(content, entry) {
  var tab = _tabCreate(entry.name);
  RECOVERY_CONTENT_FIELDS.forEach(function (field) {
    if (content[field] !== undefined && content[field] !== null) tab[field] = content[field];
  });
  tab.snapshotId = entry.snapshotId;
  tab.filePath = entry.filePath || null;
  if (/^Untitled \d+$/.test(_docText(entry.name))) tab._untitledName = entry.name;
  tab.dirty = true;
  tabs.push(tab);
  return tab;
}

/** Takes away what earlier versions of the page kept in local storage (the host keeps it now). */
export function _recoveryForgetStorage() {
  var storage = exportStorage();
  if (!storage) return;
  try {
    var keys = [];
    for (var i = 0; i < storage.length; i++) {
      var key = storage.key(i);
      if (key && RECOVERY_STORAGE_OLD_KEYS.test(key)) keys.push(key);
    }
    keys.forEach(function (key) { storage.removeItem(key); });
  } catch (e) {
    // nothing to take away
  }
}

/** The newest snapshot document of a remembered tab taken after it was last clean, or null. */
export async function _recoverySnapshotOf(entry) {
  var probe = { id: 0, snapshotId: entry.snapshotId, filePath: entry.filePath || null };
  var list = await _readProjectSnapshotEntries(probe);
  var newest = list[0];
  if (!newest || !newest.payload || _docText(newest.createdAt) <= _docText(entry.cleanAt)) return null;
  return newest.payload;
}

export async function _recoveryReadFile(path) {
  if (!exportBridgeHas('readTextFile')) return null;
  var answer = await exportCall('readTextFile', path);
  return answer && answer.ok && typeof answer.content === 'string' ? answer.content : null;
}

/** Opens a program document in a new tab; `unsaved` keeps the remembered name and marks it dirty. */
export async function _recoveryOpenDocument(doc, entry, unsaved) {
  var tab = _tabAddForDocument();
  tab.snapshotId = entry.snapshotId || tab.snapshotId;
  if (!(await _applyProjectPayload(doc, { sourceFilePath: entry.filePath }))) {
    tabs.splice(tabs.indexOf(tab), 1);
    return null;
  }
  if (unsaved) {
    if (!entry.filePath && entry.name) tab.name = entry.name;
    tab.dirty = true;
  }
  return tab;
}

/**
 * Brings one remembered tab back; the new tab, or null when nothing of it could be read. `kept` is
 * what the host kept of its unsaved content; a tab that comes back older than its last change, or
 * not at all, adds a line saying so to `notes`, and its tab (when one comes back) to `renew`.
 */
export async function _recoveryRestoreTab(entry, kept, notes, renew) {
  var name = _docText(entry.name);
  var content = entry.dirty ? _recoveryContentOf(kept) : null;
  if (content && content.content) {
    var back = _recoveryTabOfContent(content.content, entry);
    _recoveryParts[_docText(entry.snapshotId)] = content.names;
    var tooLong = await views._asmfRestoreLongText(back);
    if (tooLong) showToast(tooLong, false);
    return back;
  }
  var tab = await _recoveryRestoreOlder(entry);
  if (content) {
    notes.push(tf(tab ? 'recoveryOlder' : 'recoveryLost', { name: name, error: content.problem }));
    if (tab) renew.push(tab);
  }
  return tab;
}

/** A remembered tab from its newest snapshot taken after it was last clean, else from its file. */
export async function _recoveryRestoreOlder(entry) {
  var snapshot = entry.dirty || !entry.filePath ? await _recoverySnapshotOf(entry) : null;
  if (snapshot) return _recoveryOpenDocument(snapshot, entry, true);
  if (!entry.filePath) return null;
  var text = await _recoveryReadFile(entry.filePath);
  if (text === null) return null;
  if (RECOVERY_QUENDEL_RE.test(entry.filePath)) return views._qdCreateFileTab(entry.filePath, text) || null;
  if (RECOVERY_ASM_RE.test(entry.filePath)) {
    try {
      var opened = await views._expertLoadAsmFromPath(entry.filePath, text, '');
      if (opened && opened.note) showToast(opened.note, !!opened.unread);
      return _getActiveTab();
    } catch (e) {
      // another file still being read: this one stays in its file
      return null;
    }
  }
  try {
    return await _recoveryOpenDocument(JSON.parse(text), entry, false);
  } catch (e) {
    return null;
  }
}

/**
 * At the start of the page: after its web process ended, the remembered tabs replace the blank
 * start tab; at the program's start, the same when its last run left unsaved tabs (it ended, was
 * ended or closed without an answer from its page). Whatever comes back older than it was last
 * changed, or not at all, is told.
 */
export async function restoreTabsAfterPageEnded() {
  if (!_recoveryRunning) return false;
  if (PAGE_LOADED_AGAIN && typeof history !== 'undefined' && history.replaceState) history.replaceState(null, '', location.pathname);
  _recoveryForgetStorage();
  var kept = await _recoveryReadKept(!PAGE_LOADED_AGAIN);
  var record = kept.record;
  var notes = kept.problem ? [tf('recoveryRecordUnread', { error: kept.problem })] : [];
  var unsaved = !!record && record.tabs.some(function (entry) { return entry && entry.dirty; });
  var start = _getActiveTab();
  var restored = [];
  var renew = [];
  try {
    var entries = record && (PAGE_LOADED_AGAIN || unsaved) ? record.tabs : [];
    for (var i = 0; i < entries.length; i++) {
      var entry = entries[i] || {};
      var tab = await _recoveryRestoreTab(entry, kept.tabs[_docText(entry.snapshotId)], notes, renew);
      if (tab) restored.push({ tab: tab, index: i });
    }
    // the projects open beside the tabs come back with them
    if (entries.length) _recoveryBringBackProjects(record.projects);
  } finally {
    _recoveryRunning = false;
  }
  if (notes.length) reportFailure(notes.join('\n'));
  if (!restored.length) { renderTabBar(); return false; }
  if (start && !_tabHasContent(start) && !start.dirty) tabs.splice(tabs.indexOf(start), 1);
  var active = restored.find(function (r) { return r.index === record.active; }) || restored[restored.length - 1];
  if (active.tab.id !== activeTabId) _tabActivate(active.tab.id);
  _historyResetCurrent();
  renderTabBar();
  // what came back older is kept as it now is
  renew.forEach(function (tab) { _recoveryKeepContent(tab); });
  return true;
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const documentsRecoveryState = {
  get _recoveryRunning() { return _recoveryRunning; }, set _recoveryRunning(value) { _recoveryRunning = value; },
  get _recoveryLeft() { return _recoveryLeft; }, set _recoveryLeft(value) { _recoveryLeft = value; },
  get _recoveryQueue() { return _recoveryQueue; },
};

// The tabs write the record on every redraw of the tab bar and note every change (this file imports them).
provideViews({ _recoveryNoteChange, _recoveryRemember });
