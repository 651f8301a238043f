// The snapshot history's store: whole program documents kept per tab in a JSON file (beside a
// saved document, else under the tab's snapshot id in the application data folder), newest first,
// at most ten, and the automatic snapshots taken a while after the last change of a dirty tab.
// The dialog that lists, restores and deletes them is in documents/snapshots.js.

import { t, tf } from '../core/i18n/lookup.js';
import { _deepCopy, _newUuid } from '../core/model/blocks.js';
import { JSON_MAX_DEPTH, jsonNestsDeeperThan } from '../core/model/json-text.js';
import { _buildSnapshotPayloadFromTab, _docEl, _docText, getProjectPayload } from './document.js';
import { uiSettings } from './settings.js';
import { _tabById, activeTabId } from './tab-list.js';
import { _exportIsOpen, reportFailure, setEmulatorStatus } from './notices.js';
import { exportBridgeHas, exportCall, exportStorage } from './host-calls.js';
import { views } from './views.js';

export var SNAPSHOT_LIMIT = 10;
export var SNAPSHOT_DELAY_MS = 2500;
export var SNAPSHOT_LEGACY_PREFIX = 'c64-project-snapshots-v1::';
// The host reads a history of at most this many bytes: a list is written only as long as it can
// be read back.
export var SNAPSHOT_MAX_TEXT_BYTES = 32 * 1024 * 1024;

// Path -> the last list read from or written to it, for this page run.
export var _snapshotCache = new Map();
// Path -> why its history could not be read at the last try: such a file is never written over.
export var _snapshotUnreadable = new Map();
// Tab id -> its pending automatic-snapshot timer.
export var _snapshotTimers = {};

// ---- the list and its file -----------------------------------------------------------------

/** The tab's history path, or "" when there is no tab, no bridge method or no answer. */
export async function _getProjectSnapshotStoragePath(tab) {
  if (!tab || !exportBridgeHas('getProjectSnapshotPath')) return '';
  var snapshotId = tab.snapshotId ? String(tab.snapshotId) : String(tab.id);
  var answer = await exportCall('getProjectSnapshotPath', _docText(tab.filePath), snapshotId);
  if (typeof answer === 'string') return answer;
  return answer && answer.ok !== false && typeof answer.path === 'string' ? answer.path : '';
}

export function _snapshotIdentity(entry) {
  if (entry.id) return 'id:' + entry.id;
  if (entry.payload) {
    try {
      var json = JSON.stringify(entry.payload);
      if (json !== undefined) return 'payload:' + json;
    } catch (e) {
      // Falls back to the creation time below.
    }
  }
  return 'createdAt:' + _docText(entry.createdAt);
}

/** The list without empty entries and repeated identities, cut to the first ten. */
export function _normalizeProjectSnapshotEntries(list) {
  var seen = new Set();
  var out = [];
  (Array.isArray(list) ? list : []).forEach(function (entry) {
    if (!entry || typeof entry !== 'object' || out.length >= SNAPSHOT_LIMIT) return;
    var identity = _snapshotIdentity(entry);
    if (seen.has(identity)) return;
    seen.add(identity);
    out.push(entry);
  });
  return out;
}

/** The list a history text holds, de-duplicated ({list, error}): blank is an empty list; a text that
 * is not JSON or not a list answers why. */
export function _snapshotParseList(text) {
  if (typeof text !== 'string' || !text.trim()) return { list: [], error: '' };
  if (jsonNestsDeeperThan(text)) return { list: [], error: tf('jsonNestedTooDeep', { max: JSON_MAX_DEPTH }) };
  try {
    var value = JSON.parse(text);
    if (!Array.isArray(value)) return { list: [], error: t('snapshotNotList') };
    return { list: _normalizeProjectSnapshotEntries(value), error: '' };
  } catch (e) {
    return { list: [], error: String(e && e.message !== undefined ? e.message : e) };
  }
}

/**
 * Reads a history file directly (not the cache): {list, error}. A missing or blank file is an empty
 * list. One that exists but cannot be read as a list (too large, not text, not JSON, not a list,
 * nested too deep) is never written over: it is set aside under a new name, told, and the list
 * starts empty; when it cannot be set aside, it answers its error and is remembered so that no
 * write replaces it.
 */
export async function _snapshotReadFile(path) {
  if (!path || !exportBridgeHas('readTextFile')) return { list: [], error: '' };
  var answer = await exportCall('readTextFile', path);
  var read = { list: [], error: '' };
  if (answer && answer.ok && typeof answer.content === 'string') {
    read = _snapshotParseList(answer.content);
  } else {
    var text = answer && answer.error ? String(answer.error) : '';
    // a history not written yet is no failure
    if (!/\(os error 2\)$/.test(text)) read.error = text || t('snapshotNoHistoryFile');
  }
  if (read.error) return _snapshotSetAside(path, read.error);
  _snapshotUnreadable.delete(path);
  return read;
}

/** Sets an unreadable history aside and tells where; {list: [], error: ''} once it is aside. */
export async function _snapshotSetAside(path, error) {
  var moved = await exportCall('setSnapshotHistoryAside', path);
  var gone = !!moved && !moved.ok && /\(os error 2\)$/.test(_docText(moved.error));
  if (moved && (moved.ok || gone)) {
    _snapshotUnreadable.delete(path);
    // set aside by another read just now: told by that one
    if (moved.ok) reportFailure(tf('snapshotHistorySetAside', { path: path, aside: _docText(moved.path), error: error }));
    return { list: [], error: '' };
  }
  _snapshotUnreadable.set(path, error);
  return { list: [], error: error };
}

export function _snapshotReportUnreadable(path) {
  setEmulatorStatus(tf('snapshotHistoryUnreadable', { path: path, error: _snapshotUnreadable.get(path) }));
}

/** The UTF-8 length of a text. */
export function _snapshotUtf8Length(text) {
  var n = text.length;
  for (var i = 0; i < text.length; i++) {
    var c = text.charCodeAt(i);
    if (c >= 0x80) n += c >= 0x800 && (c < 0xD800 || c > 0xDFFF) ? 2 : 1;
  }
  return n;
}

/**
 * The history text of a list, its oldest entries left out while it is longer than the host reads:
 * {text, kept}; null when the newest entry alone is.
 */
export function _snapshotHistoryText(clean) {
  for (var kept = clean.length; kept > 0; kept--) {
    var text = JSON.stringify(clean.slice(0, kept), null, 2);
    if (_snapshotUtf8Length(text) <= SNAPSHOT_MAX_TEXT_BYTES) return { text: text, kept: kept };
  }
  return clean.length ? null : { text: '[]', kept: 0 };
}

/** Writes a list to a path; {ok} or {ok: false, error}. The cache takes only a written list. */
export async function _snapshotWritePath(path, list) {
  if (!path || !exportBridgeHas('saveTextFile')) return { ok: false, error: '' };
  if (_snapshotUnreadable.has(path)) return { ok: false, error: '' };
  var clean = _normalizeProjectSnapshotEntries(list);
  var history = _snapshotHistoryText(clean);
  if (!history) return { ok: false, error: t('snapshotTooLarge') };
  clean = clean.slice(0, history.kept);
  var answer = await exportCall('saveTextFile', path, history.text);
  if (answer && answer.ok) {
    _snapshotCache.set(path, _deepCopy(clean));
    return { ok: true };
  }
  return { ok: false, error: answer && answer.error ? String(answer.error) : '' };
}

export function _snapshotReportWriteFailure(error, path) {
  if (_snapshotUnreadable.has(path)) return _snapshotReportUnreadable(path);
  setEmulatorStatus(tf('snapshotWriteFailed', { text: error || path || t('snapshotNoHistoryFile') }));
}

export function _snapshotLegacyKey(tab) {
  if (tab.filePath) return SNAPSHOT_LEGACY_PREFIX + 'file:' + String(tab.filePath).replace(/\\/g, '/').toLowerCase();
  return SNAPSHOT_LEGACY_PREFIX + 'tab:' + (tab.snapshotId || tab.id);
}

/** The tab's legacy local-storage list when it holds a non-empty array: {key, list}; else null. */
export function _snapshotLegacyList(tab) {
  var storage = exportStorage();
  if (!storage) return null;
  var key = _snapshotLegacyKey(tab);
  try {
    var value = JSON.parse(storage.getItem(key));
    return Array.isArray(value) && value.length ? { key: key, list: value } : null;
  } catch (e) {
    return null;
  }
}

/**
 * The tab's list (a copy): from the cache, else from a legacy local-storage list (moved into the
 * file; the key is removed once the file holds it), else from the file.
 */
export async function _readProjectSnapshotEntries(tab) {
  var path = await _getProjectSnapshotStoragePath(tab);
  if (!path) return [];
  if (_snapshotCache.has(path)) return _deepCopy(_snapshotCache.get(path));
  var legacy = _snapshotLegacyList(tab);
  if (legacy) {
    var moved = _normalizeProjectSnapshotEntries(legacy.list);
    var written = await _snapshotWritePath(path, moved);
    if (written.ok) {
      try { exportStorage().removeItem(legacy.key); } catch (e) { /* the key stays for the next run */ }
    } else {
      // Kept in local storage until a write succeeds; the page run works on the moved list.
      _snapshotCache.set(path, _deepCopy(moved));
      _snapshotReportWriteFailure(written.error, path);
    }
    return _deepCopy(moved);
  }
  var read = await _snapshotReadFile(path);
  // an unreadable file is tried again at the next read
  if (read.error) {
    _snapshotReportUnreadable(path);
    return [];
  }
  _snapshotCache.set(path, read.list);
  return _deepCopy(read.list);
}

/** Replaces the tab's list; resolves true when written. A failed write is reported. */
export async function _writeProjectSnapshotEntries(tab, list) {
  var path = await _getProjectSnapshotStoragePath(tab);
  var written = await _snapshotWritePath(path, list);
  if (!written.ok) _snapshotReportWriteFailure(written.error, path);
  return written.ok;
}

// ---- taking snapshots ----------------------------------------------------------------------

export function _snapshotAutoEnabled() {
  var box = _docEl('auto-snapshot-toggle');
  if (box) return !!box.checked;
  return !(uiSettings && uiSettings.autoSnapshotEnabled === false);
}

export function _snapshotEntry(kind, note, payload) {
  return { id: _newUuid(), createdAt: new Date().toISOString(), kind: kind, note: note, payload: payload };
}

/** The document a snapshot of the tab holds: the live one for the active tab. */
export function _snapshotDocumentOf(tab) {
  return tab.id === activeTabId ? getProjectPayload() : _buildSnapshotPayloadFromTab(tab);
}

export function _snapshotSameAsNewest(list, doc) {
  return list.length > 0 && !!list[0] && JSON.stringify(list[0].payload) === JSON.stringify(doc);
}

export function _clearProjectSnapshotTimer(tabId) {
  if (Object.prototype.hasOwnProperty.call(_snapshotTimers, tabId)) {
    clearTimeout(_snapshotTimers[tabId]);
    delete _snapshotTimers[tabId];
  }
}

/** (Re)starts the tab's automatic-snapshot timer while automatic snapshots are on. */
export function _scheduleProjectSnapshot(tabId) {
  if (!_snapshotAutoEnabled()) return;
  _clearProjectSnapshotTimer(tabId);
  _snapshotTimers[tabId] = setTimeout(function () {
    delete _snapshotTimers[tabId];
    _takeAutomaticProjectSnapshot(tabId);
  }, SNAPSHOT_DELAY_MS);
}

/** The automatic snapshot of a tab that is still open and dirty; nothing when it equals the newest. */
export async function _takeAutomaticProjectSnapshot(tabId) {
  var tab = _tabById(tabId);
  if (!tab || !tab.dirty) return false;
  var doc = _snapshotDocumentOf(tab);
  var list = await _readProjectSnapshotEntries(tab);
  if (_snapshotSameAsNewest(list, doc)) return false;
  list.unshift(_snapshotEntry('auto', '', doc));
  var written = await _writeProjectSnapshotEntries(tab, list);
  if (_snapshotDialogIsOpen()) await views._renderProjectSnapshotHistory();
  return written;
}

/** After a save to a new path: the old history followed by the new file's entries, at the new path. */
export async function _migrateProjectSnapshotHistory(tab, oldPath) {
  if (!tab || !oldPath) return false;
  var newPath = await _getProjectSnapshotStoragePath(tab);
  if (!newPath || newPath === oldPath) return false;
  var merged = (await _snapshotReadFile(oldPath)).list.concat((await _snapshotReadFile(newPath)).list);
  var written = await _snapshotWritePath(newPath, merged);
  if (!written.ok) _snapshotReportWriteFailure(written.error, newPath);
  _snapshotCache.delete(oldPath);
  return written.ok;
}

// The snapshot dialog is open (an automatic snapshot then redraws its list).
export function _snapshotDialogIsOpen() {
  var dialog = _docEl('project-snapshot-dialog');
  return !!dialog && _exportIsOpen(dialog);
}
