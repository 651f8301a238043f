// "Save program", "Save Program As" and "Load program": the active tab's document goes to the
// host's save_project and comes back from load_project; putting a document into the active tab;
// the active tab's name and file after a load or a save.

import { t } from '../core/i18n/lookup.js';
import { _deepCopy } from '../core/model/blocks.js';
import {
  DOCUMENT_ZOOM_MAX, DOCUMENT_ZOOM_MIN, _DOC_FILE_EXT_RE, _docExpertOn, _docQuendelOn, _docText,
  getProjectPayload, isProgramDocument, upgradeDocumentBlocks,
} from './document.js';
import { _historyResetCurrent } from './history.js';
import { saveUiSettings } from './settings.js';
import {
  _clearProjectSnapshotTimer, _getProjectSnapshotStoragePath, _migrateProjectSnapshotHistory,
} from './snapshot-store.js';
import { _getActiveTab, _tabActiveOrNew, _tabOfFile } from './tab-list.js';
import { _tabActivate, _tabAddForDocument, _tabLoadExpertText, markTabClean, renderTabBar } from './tabs.js';
import { documentFailureText, exportBridgeHas, exportCall, exportFileNameOf } from './host-calls.js';
import { reportFailure, setEmulatorStatus } from './notices.js';
import { modelState } from '../model/blocks.js';
import { parseUserMacros } from '../model/macros.js';
import { reloadIncBinBlocks, reloadIncludeBlocks, reloadSidBlocks } from './assets.js';
import { views } from './views.js';
import { updateWindowTitle } from './window-title.js';

/**
 * Title from `titleName`, the active tab renamed (to `displayText`, else its untitled name) and,
 * when a third argument is given, its file path set (null or empty clears it).
 */
export function _setCurrentFile(displayText, titleName, filePath) {
  updateWindowTitle(titleName);
  var tab = _getActiveTab();
  if (tab) {
    tab.name = _docText(displayText) || _docText(titleName) || tab._untitledName || 'Untitled';
    if (arguments.length > 2) tab.filePath = filePath ? String(filePath) : null;
  }
  renderTabBar();
}

// ---- save ----------------------------------------------------------------------------------

/**
 * The path "Save program" writes to without asking: the tab's file only when it is a program
 * document (.json or .c64bl); after assembly text was opened or saved the user picks a path.
 */
export function _docSaveTarget(tab) {
  var path = tab && tab.filePath ? String(tab.filePath) : '';
  return _DOC_FILE_EXT_RE.test(path) ? path : '';
}

/** The file name the save dialog suggests: the tab's name as a ".json" name. */
export function _docSuggestedName(tab) {
  var name = (tab && tab.name) || 'program';
  return String(name).replace(_DOC_FILE_EXT_RE, '') + '.json';
}

/**
 * Saves the active tab's document; options.forceSaveAs always asks for the path. In the Quendel
 * mode the Quendel save does it (the answer is its promise).
 */
export async function saveProjectToFile(options) {
  var forceSaveAs = !!(options && options.forceSaveAs);
  if (_docQuendelOn()) return views._qdSave();
  if (!exportBridgeHas('saveProject')) { setEmulatorStatus(t('projectSaveFailed')); return; }
  var tab = _getActiveTab();
  var target = forceSaveAs ? '' : _docSaveTarget(tab);
  var oldHistoryPath = await _getProjectSnapshotStoragePath(tab);
  var payload = getProjectPayload();
  payload._filePath = target;
  payload._defaultName = _docSuggestedName(tab);
  var answer = await exportCall('saveProject', payload);
  if (answer && answer.canceled) return;
  if (!answer || !answer.ok) { reportFailure((answer && answer.error) || t('projectSaveFailed')); return; }
  setEmulatorStatus(t('projectSaved') + ': ' + _docText(answer.filePath));
  if (answer.filePath) {
    var fileName = exportFileNameOf(answer.filePath);
    _setCurrentFile(fileName, fileName, String(answer.filePath));
    var newHistoryPath = await _getProjectSnapshotStoragePath(tab);
    if (oldHistoryPath && newHistoryPath && oldHistoryPath !== newHistoryPath) {
      await _migrateProjectSnapshotHistory(tab, oldHistoryPath);
    }
  }
  markTabClean();
}

// ---- load ----------------------------------------------------------------------------------

/** "Load program": true when a document was applied, false when refused, undefined otherwise. */
export async function loadProjectFromFile() {
  if (!exportBridgeHas('loadProject')) { reportFailure(t('projectLoadFailed')); return undefined; }
  var answer = await exportCall('loadProject');
  if (answer && answer.canceled) return undefined;
  if (!answer || !answer.ok) { reportFailure(documentFailureText(answer, 'documentNotAProgram', 'projectLoadFailed')); return undefined; }
  if (!isProgramDocument(answer.project)) { reportFailure(t('projectInvalid')); return undefined; }
  var path = _docText(answer.filePath);
  // A file open in a tab already is shown there (two tabs of one file would save over each other's
  // work): its unsaved work, or its Quendel source, stays; a clean tab takes the file again.
  var open = _tabOfFile(path);
  if (open) {
    if (open !== _getActiveTab()) _tabActivate(open.id);
    if (open.dirty || _docQuendelOn()) return true;
  }
  // Unsaved work, and a Quendel source, stay in their tab: the document opens in a tab of its own.
  var tab = _getActiveTab();
  if (tab && (tab.dirty || _docQuendelOn())) _tabAddForDocument();
  setEmulatorStatus(t('projectLoaded') + ': ' + path);
  return _applyProjectPayload(answer.project, { sourceFilePath: path });
}

/** The text before a path's last "/" or "\" (empty without one). */
export function _docFolderOf(path) {
  var s = _docText(path);
  return s.slice(0, Math.max(0, Math.max(s.lastIndexOf('/'), s.lastIndexOf('\\'))));
}

export function _docApplyD64(doc, loadedPath) {
  var state = views.d64ExportState();
  if (!state) return;
  state.extras = [];
  var d64 = doc.d64 && typeof doc.d64 === 'object' && !Array.isArray(doc.d64) ? doc.d64 : null;
  if (d64) {
    state.diskName = _docText(d64.diskName);
    state.progName = _docText(d64.progName);
    state._pendingExtras = Array.isArray(d64.extras) ? _deepCopy(d64.extras) : [];
    state._pendingExtrasBaseDir = _docFolderOf(loadedPath);
  } else {
    state.diskName = '';
    state.progName = '';
    state._pendingExtras = null;
    state._pendingExtrasBaseDir = '';
  }
}

export function _docMarkChoices(selector, attribute, value, mark) {
  if (typeof document === 'undefined' || !document) return;
  var nodes = document.querySelectorAll(selector);
  for (var i = 0; i < nodes.length; i++) mark(nodes[i], nodes[i].getAttribute(attribute) === value);
}

/** Applies "numberBase", "outputMode", "zoom" and "runMode" of a document's "ui". */
export function _docApplyUi(ui) {
  if (!ui || typeof ui !== 'object') return;
  if (typeof ui.numberBase === 'string' && ui.numberBase) {
    _docMarkChoices('input[name="number-base"]', 'value', ui.numberBase, function (el, on) { el.checked = on; });
  }
  if (typeof ui.outputMode === 'string' && ui.outputMode) {
    _docMarkChoices('.view-mode-tab', 'data-mode', ui.outputMode, function (el, on) {
      el.classList.toggle('active', on);
      el.setAttribute('aria-selected', on ? 'true' : 'false');
    });
  }
  if (typeof ui.zoom === 'number' && isFinite(ui.zoom)) {
    modelState.blockScale = Math.min(DOCUMENT_ZOOM_MAX, Math.max(DOCUMENT_ZOOM_MIN, ui.zoom));
    views.applyZoom();
  }
  views.chooseRunMode(ui.runMode);
}

export async function _docReloadAssets(loadedPath) {
  var steps = [reloadIncludeBlocks, reloadIncBinBlocks, reloadSidBlocks];
  for (var i = 0; i < steps.length; i++) {
    try {
      await steps[i](loadedPath);
    } catch (e) {
      // A failed re-read leaves its error on the block and does not stop the load.
    }
  }
}

/**
 * Puts a program document into the active tab. options: sourceFilePath (the loaded file) and
 * keepFilePath (keep the tab's own path). Resolves true when applied, false when refused.
 */
export async function _applyProjectPayload(doc, options) {
  var opts = options || {};
  if (!isProgramDocument(doc)) return false;
  var blocks = upgradeDocumentBlocks(doc);
  var tab = _tabActiveOrNew();
  if (!tab) return false;
  var loadedPath = _docText(opts.sourceFilePath) || (opts.keepFilePath ? _docText(tab.filePath) : '');
  var sourceName = loadedPath ? exportFileNameOf(loadedPath) : (tab.name || tab._untitledName || 'Untitled');
  var expertText = typeof doc.expertText === 'string' ? doc.expertText : '';

  tab.program = _deepCopy(blocks);
  tab.userMacros = {};
  tab.selectedBlockId = null;
  tab.expertText = expertText;
  tab.filePath = loadedPath || null;
  tab.name = sourceName;
  tab.dirty = false;
  // the upgraded blocks are copies of the document's own: the editor takes them as they are
  modelState.program = blocks;
  modelState.userMacros = {};
  modelState.selectedBlockId = null;

  await _docReloadAssets(loadedPath);
  _docApplyD64(doc, loadedPath);
  _docApplyUi(doc.ui);

  views.renderOriginPreview();
  views.renderEmulatorRunHint();
  views.renderOutputMode();
  parseUserMacros();
  views.renderProgram();
  if (_docExpertOn()) {
    views._expertAcHide();
    if (typeof doc.expertText === 'string') _tabLoadExpertText(doc.expertText);
    else views._expertSyncFromProgram();
  }

  saveUiSettings();
  _historyResetCurrent();
  _clearProjectSnapshotTimer(tab.id);
  renderTabBar();
  if (loadedPath) _setCurrentFile(sourceName, sourceName, loadedPath);
  else updateWindowTitle(tab.name);
  return true;
}
