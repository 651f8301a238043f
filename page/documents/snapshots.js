// Snapshot history: whole program documents kept per tab in a JSON file (beside a saved
// document, else under the tab's snapshot id in the application data folder), newest first, at
// most ten. Automatic snapshots a while after the last change of a dirty tab, manual ones with a
// note, and the dialog that lists, restores and deletes them.

import { t, tf } from '../core/i18n/lookup.js';
import { _deepCopy, _newUuid } from '../core/model/blocks.js';
import { _buildSnapshotPayloadFromTab, _docEl, _docText, getProjectPayload } from './document.js';
import { _applyProjectPayload } from './save-load.js';
import { currentLanguage } from './language.js';
import { uiSettings } from './settings.js';
import { _getActiveTab, _tabById, activeTabId, tabDisplayName } from './tab-list.js';
import { _showConfirm } from './tabs.js';
import { _exportIsOpen, exportCloseModal, exportOpenModal, setEmulatorStatus } from './notices.js';
import { exportBridgeHas, exportCall, exportStorage } from './host-calls.js';

export var SNAPSHOT_LIMIT = 10;
export var SNAPSHOT_DELAY_MS = 2500;
export var SNAPSHOT_LEGACY_PREFIX = 'c64-project-snapshots-v1::';

// Locale of the creation time per UI language; any other language uses "en-US".
export var SNAPSHOT_TIME_LOCALES = { hu: 'hu-HU', nl: 'nl-NL', de: 'de-DE', es: 'es-ES' };
// Kind words of the list: [title when the note is empty, badge], Hungarian and every other language.
export var SNAPSHOT_KIND_WORDS = {
  hu: { auto: ['Automatikus snapshot', 'Automatikus'], manual: ['Kézi snapshot', 'Kézi'] },
  other: { auto: ['Auto snapshot', 'Auto'], manual: ['Manual snapshot', 'Manual'] },
};

// Path -> the last list read from or written to it, for this page run.
export var _snapshotCache = new Map();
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

/** The list a history text holds: a de-duplicated array, else empty. */
export function _snapshotParseList(text) {
  if (typeof text !== 'string' || !text.trim()) return [];
  try {
    var value = JSON.parse(text);
    return Array.isArray(value) ? _normalizeProjectSnapshotEntries(value) : [];
  } catch (e) {
    return [];
  }
}

/** Reads a history file directly (not the cache); unreadable, blank or malformed is empty. */
export async function _snapshotReadFile(path) {
  if (!path || !exportBridgeHas('readTextFile')) return [];
  var answer = await exportCall('readTextFile', path);
  return answer && answer.ok ? _snapshotParseList(answer.content) : [];
}

/** Writes a list to a path; {ok} or {ok: false, error}. The cache takes only a written list. */
export async function _snapshotWritePath(path, list) {
  if (!path || !exportBridgeHas('saveTextFile')) return { ok: false, error: '' };
  var clean = _normalizeProjectSnapshotEntries(list);
  var answer = await exportCall('saveTextFile', path, JSON.stringify(clean, null, 2));
  if (answer && answer.ok) {
    _snapshotCache.set(path, _deepCopy(clean));
    return { ok: true };
  }
  return { ok: false, error: answer && answer.error ? String(answer.error) : '' };
}

export function _snapshotReportWriteFailure(error, path) {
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
  var list = await _snapshotReadFile(path);
  _snapshotCache.set(path, list);
  return _deepCopy(list);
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
  if (_snapshotDialogIsOpen()) await _renderProjectSnapshotHistory();
  return written;
}

/** The dialog's "Save snapshot": a manual snapshot of the active tab with the note. */
export async function _saveManualProjectSnapshot() {
  var noteField = _docEl('project-snapshot-note');
  var note = noteField ? String(noteField.value).trim() : '';
  var tab = _getActiveTab();
  if (!tab) return false;
  var doc = _snapshotDocumentOf(tab);
  var list = await _readProjectSnapshotEntries(tab);
  if (_snapshotSameAsNewest(list, doc)) {
    setEmulatorStatus(t('snapshotAlreadyExists'));
    return false;
  }
  list.unshift(_snapshotEntry('manual', note, doc));
  if (!(await _writeProjectSnapshotEntries(tab, list))) return false;
  await _renderProjectSnapshotHistory();
  if (noteField) noteField.value = '';
  setEmulatorStatus(t('snapshotSaved'));
  return true;
}

// ---- restore, delete, move -----------------------------------------------------------------

/** Restores the entry at a list position into the active tab after asking; true when applied. */
export async function _restoreProjectSnapshotByIndex(index) {
  var tab = _getActiveTab();
  if (!tab) return false;
  var list = await _readProjectSnapshotEntries(tab);
  var entry = list[index];
  if (!entry || !entry.payload) return false;
  if (!(await _showConfirm(t('snapshotConfirmRestore')))) return false;
  var applied = await _applyProjectPayload(entry.payload, { keepFilePath: true });
  if (applied) {
    setEmulatorStatus(t('snapshotRestored'));
    if (_snapshotDialogIsOpen()) await _renderProjectSnapshotHistory();
  }
  return applied;
}

export async function _restoreLatestProjectSnapshot() {
  return _restoreProjectSnapshotByIndex(0);
}

/** Deletes the entry at a list position after asking; true when the shorter list was written. */
export async function _deleteProjectSnapshotByIndex(index) {
  var tab = _getActiveTab();
  if (!tab) return false;
  var entry = (await _readProjectSnapshotEntries(tab))[index];
  if (!entry) return false;
  if (!(await _showConfirm(t('snapshotConfirmDelete')))) return false;
  // The list is read again: a snapshot may have been added while the question was open.
  var identity = _snapshotIdentity(entry);
  var list = (await _readProjectSnapshotEntries(tab)).filter(function (e) { return _snapshotIdentity(e) !== identity; });
  var written = await _writeProjectSnapshotEntries(tab, list);
  if (_snapshotDialogIsOpen()) await _renderProjectSnapshotHistory();
  if (written) setEmulatorStatus(t('snapshotDeleted'));
  return written;
}

/** After a save to a new path: the old history followed by the new file's entries, at the new path. */
export async function _migrateProjectSnapshotHistory(tab, oldPath) {
  if (!tab || !oldPath) return false;
  var newPath = await _getProjectSnapshotStoragePath(tab);
  if (!newPath || newPath === oldPath) return false;
  var merged = (await _snapshotReadFile(oldPath)).concat(await _snapshotReadFile(newPath));
  var written = await _snapshotWritePath(newPath, merged);
  if (!written.ok) _snapshotReportWriteFailure(written.error, newPath);
  _snapshotCache.delete(oldPath);
  return written.ok;
}

// ---- dialog --------------------------------------------------------------------------------

export function _snapshotDialogIsOpen() {
  var dialog = _docEl('project-snapshot-dialog');
  return !!dialog && _exportIsOpen(dialog);
}

export async function _openProjectSnapshotDialog() {
  var dialog = _docEl('project-snapshot-dialog');
  if (!dialog) return;
  exportOpenModal(dialog);
  var note = _docEl('project-snapshot-note');
  if (note && typeof note.focus === 'function') note.focus();
  await _renderProjectSnapshotHistory();
}

export function _closeProjectSnapshotDialog() {
  exportCloseModal(_docEl('project-snapshot-dialog'));
}

/** The creation time in the UI language's locale, the raw text when it cannot be formatted. */
export function _snapshotTimeText(createdAt) {
  var date = new Date(createdAt);
  if (typeof createdAt !== 'string' || isNaN(date.getTime())) return _docText(createdAt);
  var locale = SNAPSHOT_TIME_LOCALES[currentLanguage] || 'en-US';
  try {
    return new Intl.DateTimeFormat(locale, { dateStyle: 'medium', timeStyle: 'short' }).format(date);
  } catch (e) {
    return createdAt;
  }
}

export function _snapshotKindWords(kind) {
  var words = currentLanguage === 'hu' ? SNAPSHOT_KIND_WORDS.hu : SNAPSHOT_KIND_WORDS.other;
  return kind === 'auto' ? words.auto : words.manual;
}

export function _snapshotSetText(id, text) {
  var el = _docEl(id);
  if (el) el.textContent = text;
  return el;
}

export function _snapshotListItem(doc, entry, index) {
  var words = _snapshotKindWords(entry.kind);
  var item = doc.createElement('div');
  item.className = 'project-snapshot-item';
  item.dataset.index = String(index);
  var parts = [
    ['project-snapshot-item-title', _docText(entry.note).trim() || words[0]],
    ['project-snapshot-item-kind', words[1]],
    ['project-snapshot-item-time', _snapshotTimeText(entry.createdAt)],
  ];
  parts.forEach(function (part) {
    var span = doc.createElement('span');
    span.className = part[0];
    span.textContent = part[1];
    item.appendChild(span);
  });
  [['snapshotRestore', _restoreProjectSnapshotByIndex], ['snapshotDelete', _deleteProjectSnapshotByIndex]].forEach(function (action) {
    var button = doc.createElement('button');
    button.type = 'button';
    button.textContent = t(action[0]);
    button.addEventListener('click', function () { action[1](index); });
    item.appendChild(button);
  });
  return item;
}

/** Redraws the snapshot dialog: headings, buttons and the active tab's list. */
export async function _renderProjectSnapshotHistory() {
  var tab = _getActiveTab();
  _snapshotSetText('project-snapshot-title', t('snapshotDialogTitle'));
  _snapshotSetText('project-snapshot-tab-name', (tab && tabDisplayName(tab)) || t('snapshotCurrentProgram'));
  _snapshotSetText('project-snapshot-note-label', t('snapshotNoteLabel'));
  var note = _docEl('project-snapshot-note');
  if (note) note.placeholder = t('snapshotNotePlaceholder');
  _snapshotSetText('project-snapshot-save', t('saveSnapshot'));
  var latest = _snapshotSetText('project-snapshot-restore-latest', t('restoreLatestSnapshot'));
  var list = await _readProjectSnapshotEntries(tab);
  if (latest) latest.disabled = list.length === 0;
  var empty = _snapshotSetText('project-snapshot-empty', t('snapshotEmpty'));
  if (empty) empty.hidden = list.length > 0;
  var listEl = _docEl('project-snapshot-list');
  if (!listEl) return;
  listEl.textContent = '';
  list.forEach(function (entry, index) { listEl.appendChild(_snapshotListItem(listEl.ownerDocument, entry, index)); });
}
