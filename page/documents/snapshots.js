// The snapshot history's dialog: manual snapshots with a note, and the list of a tab's snapshots
// to restore or delete. The snapshots themselves are kept by documents/snapshot-store.js.

import { t } from '../core/i18n/lookup.js';
import { _docEl, _docText } from './document.js';
import { _applyProjectPayload } from './save-load.js';
import { currentLanguage } from './language.js';
import { _getActiveTab, tabDisplayName } from './tab-list.js';
import { _showConfirm } from './tabs.js';
import { exportCloseModal, exportOpenModal, setEmulatorStatus } from './notices.js';
import {
  _readProjectSnapshotEntries, _snapshotDialogIsOpen, _snapshotDocumentOf, _snapshotEntry, _snapshotIdentity,
  _snapshotSameAsNewest, _writeProjectSnapshotEntries,
} from './snapshot-store.js';
import { provideViews } from './views.js';

// Locale of the creation time per UI language; any other language uses "en-US".
export var SNAPSHOT_TIME_LOCALES = { hu: 'hu-HU', nl: 'nl-NL', de: 'de-DE', es: 'es-ES' };
// Kind words of the list: [title when the note is empty, badge], Hungarian and every other language.
export var SNAPSHOT_KIND_WORDS = {
  hu: { auto: ['Automatikus snapshot', 'Automatikus'], manual: ['Kézi snapshot', 'Kézi'] },
  other: { auto: ['Auto snapshot', 'Auto'], manual: ['Manual snapshot', 'Manual'] },
};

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

// ---- dialog --------------------------------------------------------------------------------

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

// An automatic snapshot redraws the open dialog's list (the store cannot import this file).
provideViews({ _renderProjectSnapshotHistory });
