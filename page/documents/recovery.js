// Open tabs brought back after the page was loaded again because its web process ended: the page
// keeps a short record of its tabs (file, snapshot id, name, unsaved state) in local storage on
// every change of the tab bar, and the content of every unsaved tab (its blocks, expert text and
// Quendel text) under a key of its own, written a moment after each change. When the host loads
// the page again after such an end (the address carries RECOVERY_HASH), every tab comes back:
// unsaved work as it was last kept (else from its newest automatic snapshot taken after it was
// last clean), else its file opened again. A normal start does not read it.

import { _docText } from './document.js';
import { _historyBlockJson, _historyResetCurrent } from './history.js';
import { _applyProjectPayload } from './save-load.js';
import { _readProjectSnapshotEntries } from './snapshot-store.js';
import { _getActiveTab, _tabById, _tabCreate, activeTabId, tabs } from './tab-list.js';
import { _tabActivate, _tabAddForDocument, _tabHasContent, _tabSaveCurrent, renderTabBar } from './tabs.js';
import { exportBridgeHas, exportCall, exportStorage } from './host-calls.js';
import { showToast } from './notices.js';
import { program, userMacros } from '../model/blocks.js';
import { provideViews, views } from './views.js';

export var RECOVERY_STORAGE_KEY = 'c64-open-tabs';
export var RECOVERY_HASH = '#after-page-ended';
export var RECOVERY_ASM_RE = /\.(asm|s|a65|inc)$/i;
export var RECOVERY_QUENDEL_RE = /\.qd$/i;

// The key prefix of an unsaved tab's content, followed by its snapshot id.
export var RECOVERY_CONTENT_KEY = 'c64-tab-content:';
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
// Set from the start of a page loaded again until its tabs are back: the record is left as the
// ended page wrote it until then.
export var _recoveryRunning = typeof location !== 'undefined' && location.hash === RECOVERY_HASH;

/** Writes the record of the open tabs (called whenever the tab bar is redrawn). */
export function _recoveryRemember() {
  var storage = exportStorage();
  if (!storage || _recoveryRunning || !Array.isArray(tabs)) return;
  var now = new Date().toISOString();
  var record = {
    active: tabs.findIndex(function (tab) { return tab.id === activeTabId; }),
    tabs: tabs.map(function (tab) {
      if (!tab.dirty || !_recoveryCleanAt[tab.id]) _recoveryCleanAt[tab.id] = now;
      return {
        name: _docText(tab.name), filePath: _docText(tab.filePath), snapshotId: _docText(tab.snapshotId),
        dirty: !!tab.dirty, cleanAt: _recoveryCleanAt[tab.id],
      };
    }),
  };
  try { storage.setItem(RECOVERY_STORAGE_KEY, JSON.stringify(record)); } catch (e) { /* storage full: nothing kept */ }
  _recoveryDropContent(storage);
}

/** Removes the kept content (and its pieces) of every tab that is gone or has nothing unsaved. */
export function _recoveryDropContent(storage) {
  var unsaved = new Set(tabs.filter(function (tab) { return tab.dirty; }).map(function (tab) { return _docText(tab.snapshotId); }));
  var stale = _recoveryKeysOf(storage, RECOVERY_CONTENT_KEY).filter(function (key) {
    return !unsaved.has(key.slice(RECOVERY_CONTENT_KEY.length));
  });
  _recoveryKeysOf(storage, RECOVERY_PART_KEY).forEach(function (key) {
    var id = key.slice(RECOVERY_PART_KEY.length, key.lastIndexOf(':'));
    if (!unsaved.has(id)) {
      stale.push(key);
      delete _recoveryParts[id];
    }
  });
  stale.forEach(function (key) { storage.removeItem(key); });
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

/** Writes an unsaved tab's content (the live state when it is the active tab). */
export function _recoveryKeepContent(tab) {
  var storage = exportStorage();
  if (!storage || !tab || !tab.dirty) return;
  var live = tab.id === activeTabId;
  // the active tab's blocks are written from the live program, not copied into its record first
  if (live) _tabSaveCurrent(true);
  var content = {};
  RECOVERY_CONTENT_FIELDS.forEach(function (field) { content[field] = tab[field]; });
  if (live) {
    content.program = program;
    content.userMacros = userMacros;
  }
  var id = tab.snapshotId;
  var before = _recoveryParts[id];
  var now = new Map();
  try {
    var text = _recoveryContentText(content, function (partText) {
      var key = before && before.get(partText);
      if (!key) {
        key = RECOVERY_PART_KEY + id + ':' + _recoveryPartStamp + '.' + (_recoveryPartCount++).toString(36);
        storage.setItem(key, partText);
      }
      now.set(partText, key);
      return key;
    });
    storage.setItem(RECOVERY_CONTENT_KEY + id, text);
  } catch (e) {
    // storage full: the tab comes back from its automatic snapshot
    storage.removeItem(RECOVERY_CONTENT_KEY + id);
    now = new Map();
  }
  // the pieces written before and not named now go (all of a content written by an earlier run)
  var named = new Set(now.values());
  var gone = before && named.size ? Array.from(before.values()) : _recoveryKeysOf(storage, RECOVERY_PART_KEY + id + ':');
  gone.forEach(function (key) { if (!named.has(key)) storage.removeItem(key); });
  if (named.size) _recoveryParts[id] = now;
  else delete _recoveryParts[id];
}

/** The keys of the storage that start with the prefix. */
export function _recoveryKeysOf(storage, prefix) {
  var keys = [];
  for (var i = 0; i < storage.length; i++) {
    var key = storage.key(i);
    if (key && key.lastIndexOf(prefix, 0) === 0) keys.push(key);
  }
  return keys;
}

/**
 * The written form of a tab's content: the blocks each as the history last wrote them when they
 * have not changed since (a keystroke changes one block of thousands), the rest written anew.
 * Given `keep` (a piece's text -> the storage key it is kept under), the blocks are written in
 * pieces, each kept on its own and named by its key in "programParts": a keystroke then writes
 * again the piece of its block only.
 */
export function _recoveryContentText(content, keep) {
  if (!Array.isArray(content.program)) return JSON.stringify(content);
  var rest = Object.assign({}, content);
  delete rest.program;
  var blocks = content.program.map(function (block) {
    var text = _historyBlockJson(block);
    return text === undefined ? 'null' : text;
  });
  var others = JSON.stringify(rest);
  others = others === '{}' ? '}' : ',' + others.slice(1);
  if (!keep) return '{"program":[' + blocks.join(',') + ']' + others;
  var keys = _recoveryPartsOf(content.program).map(function (part) {
    return keep(blocks.slice(part[0], part[1]).join(','));
  });
  return '{"programParts":' + JSON.stringify(keys) + others;
}

// The key prefix of a piece of an unsaved tab's blocks, followed by its snapshot id, ":" and a
// mark of the piece's own.
export var RECOVERY_PART_KEY = 'c64-tab-part:';
// A piece of the blocks ends after a block whose id ends one (about one in this many), so that a
// block put in or taken out changes one piece, or at this many blocks.
export var RECOVERY_PART_SPACING = 32;
export var RECOVERY_PART_MOST = 128;
// The pieces kept of each snapshot id in this run: their texts -> keys; the marks of new pieces.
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

/** The kept content of a remembered tab, or null (also when a piece of its blocks is missing). */
export function _recoveryContentOf(entry) {
  var storage = exportStorage();
  try {
    var content = storage && entry.snapshotId ? JSON.parse(storage.getItem(RECOVERY_CONTENT_KEY + entry.snapshotId)) : null;
    if (content && typeof content === 'object' && Array.isArray(content.programParts)) {
      var texts = content.programParts.map(function (key) { return storage.getItem(key); });
      if (texts.some(function (text) { return typeof text !== 'string'; })) return null;
      content.program = JSON.parse('[' + texts.filter(Boolean).join(',') + ']');
      delete content.programParts;
    }
    return content && typeof content === 'object' && Array.isArray(content.program) ? content : null;
  } catch (e) {
    return null;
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

export function _recoveryRecord() {
  var storage = exportStorage();
  try {
    var record = storage ? JSON.parse(storage.getItem(RECOVERY_STORAGE_KEY)) : null;
    return record && Array.isArray(record.tabs) ? record : null;
  } catch (e) {
    return null;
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

/** Brings one remembered tab back; the new tab, or null when nothing of it could be read. */
export async function _recoveryRestoreTab(entry) {
  var content = entry.dirty ? _recoveryContentOf(entry) : null;
  if (content) {
    var kept = _recoveryTabOfContent(content, entry);
    var tooLong = await views._asmfRestoreLongText(kept);
    if (tooLong) showToast(tooLong, false);
    return kept;
  }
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

/** After the page was loaded again: the remembered tabs replace the blank start tab. */
export async function restoreTabsAfterPageEnded() {
  if (!_recoveryRunning) return false;
  if (typeof history !== 'undefined' && history.replaceState) history.replaceState(null, '', location.pathname);
  var record = _recoveryRecord();
  var start = _getActiveTab();
  var restored = [];
  try {
    var entries = record ? record.tabs : [];
    for (var i = 0; i < entries.length; i++) {
      var tab = await _recoveryRestoreTab(entries[i] || {});
      if (tab) restored.push({ tab: tab, index: i });
    }
  } finally {
    _recoveryRunning = false;
  }
  if (!restored.length) { renderTabBar(); return false; }
  if (start && !_tabHasContent(start) && !start.dirty) tabs.splice(tabs.indexOf(start), 1);
  var active = restored.find(function (r) { return r.index === record.active; }) || restored[restored.length - 1];
  if (active.tab.id !== activeTabId) _tabActivate(active.tab.id);
  _historyResetCurrent();
  renderTabBar();
  return true;
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const documentsRecoveryState = {
  get _recoveryRunning() { return _recoveryRunning; }, set _recoveryRunning(value) { _recoveryRunning = value; },
};

// The tabs write the record on every redraw of the tab bar and note every change (this file imports them).
provideViews({ _recoveryNoteChange, _recoveryRemember });
