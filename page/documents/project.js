// Projects of the block and expert editors: member files (program documents and assembly
// sources) under one name in a ".proj" file, one of them the startup file that Run and the
// exports build. The expert editor's side panel lists the members (open, startup star, remove);
// the File menu's project entries act by editor mode. The symbol list below the members is in
// documents/symbols.js.

import { electronAPI } from '../bridge.js';
import { t, tf } from '../core/i18n/lookup.js';
import { _deepCopy, _newUuid, makeDefaultOrgBlock } from '../core/model/blocks.js';
import { JSON_MAX_DEPTH, jsonNestsDeeperThan } from '../core/model/json-text.js';
import { reloadIncBinBlocks, reloadIncludeBlocks, reloadSidBlocks } from './assets.js';
import { _docLegacyOrgAddress, isProgramDocument } from './document.js';
import { updateWindowTitle } from './window-title.js';
import { _getActiveTab, _tabCreate, _tabOfFile, tabState, tabs } from './tab-list.js';
import {
  _closeAllTabsWithConfirm, _tabActivate, _tabClose, _tabHasContent, _tabSaveCurrent, markTabClean,
  renderTabBar,
} from './tabs.js';
import { expertMode, quendelMode } from './editor-modes.js';
import { modelState, selectedBlockIds } from '../model/blocks.js';
import { parseUserMacros } from '../model/macros.js';
import { _makeProjDelBtn, _normFilePath } from '../model/project-paths.js';
import { uiSettings } from './settings.js';
import { drawnIcon } from './icons.js';
import { _historyResetCurrent } from './history.js';
import { _expertRenderSymbols } from './symbols.js';
import { setEmulatorStatus, showToast } from './notices.js';
import { documentFailureText } from './host-calls.js';
import { provideViews, views } from './views.js';

export var _expertProjectData = null;

export var PROJECT_UNNAMED = 'Névtelen projekt';
export var PROJECT_NEW_NAME = 'Új projekt';
export var PROJECT_ASM_MEMBER_RE = /\.(asm|s|a65|inc)$/i;
export var PROJECT_DOCUMENT_MEMBER_RE = /\.(json|c64bl)$/i;
export var _PROJECT_INCLUDE_NAME_RE = /\.(json|c64bl|inc|asm|s)$/i;

export function _projText(value) { return value === undefined || value === null ? '' : String(value); }

export function _projEl(tag, cls, text) {
  var el = document.createElement(tag);
  if (cls) el.className = cls;
  if (text !== undefined) el.textContent = text;
  return el;
}

/** A host call's answer; a call that fails counts as {ok: false, error}. */
export async function _projAsk(call) {
  try {
    var answer = await call();
    return answer && typeof answer === 'object' ? answer : { ok: false, error: _projText(answer) };
  } catch (e) {
    return { ok: false, error: _projText(e && e.message !== undefined ? e.message : e) };
  }
}

/** A project member path made absolute against the open project's folder. */
export function _projResolveAbsPath(memberPath) {
  var p = memberPath === undefined || memberPath === null ? '' : String(memberPath);
  if (!p) return p;
  var slashed = p.replace(/\\/g, '/');
  if (/^[A-Za-z]:\//.test(slashed) || slashed.charAt(0) === '/') return slashed;
  var proj = _expertProjectData;
  if (!proj || !proj._projPath) return p;
  var folder = String(proj._projPath).replace(/\\/g, '/').replace(/\/[^\/]*$/, '');
  return folder + '/' + slashed;
}

export function _projStatus(text, type) { views._expertSetStatus(text, type); }

export function _projLastComponent(path) { return _projText(path).replace(/\\/g, '/').split('/').pop(); }

/** The project file's folder with "/" separators ("" without a project file). */
export function _projFolder() {
  var p = _expertProjectData && _expertProjectData._projPath ? String(_expertProjectData._projPath).replace(/\\/g, '/') : '';
  return p.replace(/\/[^\/]*$/, '');
}

/** True for a member that is a file ("type" missing or "file"); folder entries are kept but not used. */
export function _projIsFileMember(m) { return !!m && typeof m === 'object' && (m.type === undefined || m.type === 'file'); }

export function _projFileMembers() {
  return _expertProjectData && Array.isArray(_expertProjectData.files) ? _expertProjectData.files.filter(_projIsFileMember) : [];
}

/** The members of a project file as read: file entries completed, folder entries kept as they are. */
export function _projReadMembers(files) {
  return (Array.isArray(files) ? files : []).filter(function (m) { return m && typeof m === 'object' && !Array.isArray(m); })
    .map(function (m) {
      if (!_projIsFileMember(m)) return m;
      var path = _projText(m.path);
      var name = _projText(m.name) || (path.indexOf('/') >= 0 ? path.split('/').pop() : path);
      return { type: 'file', name: name, path: path };
    });
}

// ---- add, open a member ----------------------------------------------------------------------

/** The panel's add button: picks a file and adds it as a member (relative to the project's folder). */
export async function _expertAddProjMember() {
  var answer = await _projAsk(function () { return electronAPI.chooseProjMember(); });
  if (!answer || answer.canceled || !answer.filePath) return;
  if (!_expertProjectData) _expertProjectData = { name: PROJECT_UNNAMED, files: [], _projPath: null, startupFile: null };
  var chosen = String(answer.filePath);
  var stored = chosen;
  var folder = _projFolder();
  var slashed = chosen.replace(/\\/g, '/');
  if (_expertProjectData._projPath && slashed.indexOf(folder + '/') === 0) stored = slashed.slice(folder.length + 1);
  var known = _expertProjectData.files.some(function (m) { return _projIsFileMember(m) && m.path === stored; });
  if (!known) _expertProjectData.files.push({ type: 'file', name: _projText(answer.fileName), path: stored });
  _expertRenderProjectTree();
}

/** The tab whose file is `absPath` (compared as path keys), or null. */
export function _projTabOf(absPath) {
  return _tabOfFile(absPath);
}

/** The blocks of a member document, upgraded for opening (ids, file paths from names, an ORG). */
export function _projUpgradeMemberBlocks(doc) {
  var blocks = [];
  doc.program.forEach(function (entry) {
    if (!entry || typeof entry !== 'object' || Array.isArray(entry)) return;
    var b = _deepCopy(entry);
    if (b.id === undefined || b.id === null || b.id === '') b.id = _newUuid();
    var fill = function (fileKey, nameKey, toFile) {
      if (!_projText(b[fileKey]) && _projText(b[nameKey])) b[fileKey] = toFile(String(b[nameKey]));
    };
    if (b.isIncludeMacro === true) fill('includeFile', 'includeFileName', function (n) { return _PROJECT_INCLUDE_NAME_RE.test(n) ? n : n + '.json'; });
    if (b.isIncBinMacro === true) fill('incBinFile', 'incBinFileName', function (n) { return n; });
    if (b.isSidMacro === true) fill('sidFile', 'sidFileName', function (n) { return n; });
    blocks.push(b);
  });
  if (!blocks.some(function (b) { return b.isOrgMacro === true; })) {
    var org = makeDefaultOrgBlock();
    org.orgAddress = _docLegacyOrgAddress(doc.origin);
    blocks.unshift(org);
  }
  return blocks;
}

/**
 * Keeps the current tab's state, appends a tab named `name` holding `blocks` (its file `filePath`,
 * or none) and makes it the active one: the blocks become the program, no macros, no selection, no
 * expert breakpoints. The caller's blocks are new and its own: the tab's record holds the very same
 * list until the tab is left (when it keeps a copy, as for every tab), so a large file is not copied
 * on opening. Answers the tab; the caller redraws.
 */
export function openBlocksInNewTab(name, filePath, blocks, expertText) {
  _tabSaveCurrent();
  var tab = _tabCreate(name);
  tab.filePath = filePath || null;
  tab.program = blocks;
  tab.expertText = expertText;
  tab.userMacros = {};
  tab.editorMode = expertMode ? 'expert' : 'block';
  tabs.push(tab);
  tabState.activeTabId = tab.id;
  tabState._expertBreakpointLines = [];
  modelState.program = blocks;
  modelState.userMacros = {};
  modelState.selectedBlockId = null;
  if (typeof selectedBlockIds === 'object' && selectedBlockIds && typeof selectedBlockIds.clear === 'function') selectedBlockIds.clear();
  return tab;
}

/** Reads a member's file; null after a failure (shown in the status line). */
export async function _projReadMember(absPath) {
  var answer = await _projAsk(function () { return electronAPI.readTextFile(absPath); });
  if (answer.ok && typeof answer.content === 'string') return answer.content;
  _projStatus(tf('cannotOpen', { error: _projText(answer.error) || 'ismeretlen hiba' }), 'error');
  return null;
}

/** Opens a member in a tab of its own, or activates the tab that already holds its file. */
export async function _expertProjectOpenFile(member) {
  var abs = _projResolveAbsPath(member && member.path);
  var name = _projText(member && member.name) || _projLastComponent(abs);
  var own = _projTabOf(abs);
  if (own) {
    _tabActivate(own.id);
    renderTabBar();
    _expertRenderProjectTree();
    return;
  }
  var content = await _projReadMember(abs);
  if (content === null) return;
  if (PROJECT_ASM_MEMBER_RE.test(_normFilePath(abs))) {
    var opened;
    try {
      opened = await views._expertLoadAsmFromPath(abs, content, name);
    } catch (e) {
      _projStatus(t('blasmLoadError') + ': ' + _projText(e && e.message !== undefined ? e.message : e), 'error');
      return;
    }
    _expertRenderProjectTree();
    var note = opened && opened.note ? opened.note : '';
    _projStatus(t('projOpenFile') + ': ' + name + (note ? ' \u2014 ' + note : ''), opened && opened.unread ? 'error' : 'ok');
    // also where the user looks when the file opens as blocks
    if (note) showToast(note, !!opened.unread);
    return;
  }
  if (jsonNestsDeeperThan(content)) {
    _projStatus(tf('cannotOpen', { error: name + ': ' + tf('jsonNestedTooDeep', { max: JSON_MAX_DEPTH }) }), 'error');
    return;
  }
  var doc;
  try {
    doc = JSON.parse(content);
  } catch (e) {
    _projStatus(tf('invalidJson', { error: _projText(e && e.message) }), 'error');
    return;
  }
  if (!isProgramDocument(doc)) { _projStatus(tf('notProjectFile', { name: name }), 'error'); return; }
  var tab = openBlocksInNewTab(name, abs, _projUpgradeMemberBlocks(doc), '');
  updateWindowTitle(name);
  await reloadIncludeBlocks(abs);
  await reloadIncBinBlocks(abs);
  await reloadSidBlocks(abs);
  parseUserMacros();
  renderTabBar();
  views.renderProgram();
  views.renderAsmOutput();
  if (expertMode) views._expertSyncFromProgram();
  markTabClean();
  _historyResetCurrent();
  _expertRenderProjectTree();
  _projStatus(t('projOpenFile') + ': ' + tab.name, 'ok');
}

// ---- open, new, save, close ------------------------------------------------------------------

/** The panel's open button and the File menu's "Open project" in expert mode. */
export async function _expertOpenProject() {
  if (!(await _closeAllTabsWithConfirm())) return;
  var answer = await _projAsk(function () { return electronAPI.openProjFile(''); });
  if (answer.canceled) return;
  if (!answer.ok) { _projStatus(t('projError') + ': ' + documentFailureText(answer, 'documentNotAProject', 'projError'), 'error'); return; }
  var data = answer.project && typeof answer.project === 'object' && !Array.isArray(answer.project) ? answer.project : {};
  _expertProjectData = {
    name: _projText(data.name) || PROJECT_UNNAMED,
    files: _projReadMembers(data.files),
    _projPath: _projText(answer.filePath),
    startupFile: typeof data.startupFile === 'string' && data.startupFile ? data.startupFile : null,
  };
  _expertRenderProjectTree();
  var startup = _expertProjectData.startupFile;
  var member = startup ? _projFileMembers().filter(function (m) { return m.path === startup; })[0] : null;
  if (member) await _expertProjectOpenFile(member);
  _projStatus(t('projOpened') + ': ' + _expertProjectData.name, 'ok');
}

export function _openProjectFromMenu() { return _expertOpenProject(); }

/** A new project named "Új projekt", saved at once (the save dialog names it). */
export function _expertNewProject() {
  _expertProjectData = { name: PROJECT_NEW_NAME, files: [], _projPath: null, startupFile: null };
  _expertRenderProjectTree();
  return _expertSaveProject();
}

/** The project file's text: name, file members and startup file, two-space indentation. */
export function _projFileText() {
  return JSON.stringify({
    name: _expertProjectData.name,
    files: _projFileMembers().map(function (m) { return { type: 'file', name: _projText(m.name), path: _projText(m.path) }; }),
    startupFile: _expertProjectData.startupFile ? _expertProjectData.startupFile : null,
  }, null, 2);
}

export function _projWrite(path) {
  return _projAsk(function () { return electronAPI.saveProjFile(path, _projFileText()); });
}

/** The panel's save button: writes the project file (asking for a place when it has none). */
export async function _expertSaveProject() {
  if (!_expertProjectData) return;
  var answer = await _projWrite(_projText(_expertProjectData._projPath));
  if (answer.canceled) return;
  if (!answer.ok) { _projStatus(t('projSaveError') + ': ' + _projText(answer.error), 'error'); return; }
  _expertProjectData._projPath = String(answer.filePath);
  var name = _expertProjectData.name;
  if (!name || name === PROJECT_NEW_NAME) {
    _expertProjectData.name = _projLastComponent(answer.filePath).replace(/\.proj$/i, '');
    // The file must carry the name the project now has, not the placeholder.
    var again = await _projWrite(_expertProjectData._projPath);
    if (!again.ok) { _projStatus(t('projSaveError') + ': ' + _projText(again.error), 'error'); return; }
  }
  _expertRenderProjectTree();
  _projStatus(t('projSaved'), 'ok');
}

/** Hides the expert project panel and unmarks its toggle. */
export function _projHidePanel() {
  if (typeof uiSettings === 'object' && uiSettings) uiSettings.expertProjectVisible = false;
  views._expertShowPanel(['expert-project-panel'], false);
  views._expertMarkToggle('expert-project-btn', false);
}

/** The File menu's "Close project", by editor mode. */
export async function _closeProject() {
  if (quendelMode) return views._qdCloseProject();
  if (!expertMode) {
    var tab = _getActiveTab();
    if (!tab || !_tabHasContent(tab)) { setEmulatorStatus(t('projNoOpen')); return false; }
    if (!(await _tabClose(tab.id))) return false;
    setEmulatorStatus(t('projClosed'));
    views.renderProgram();
    views.renderAsmOutput();
    return true;
  }
  if (!_expertProjectData && !tabs.some(_tabHasContent)) { _projStatus(t('projNoOpen')); return false; }
  if (!(await _closeAllTabsWithConfirm())) return false;
  _expertProjectData = null;
  _projHidePanel();
  _expertRenderProjectTree();
  _projStatus(t('projClosed'));
  views.renderProgram();
  views.renderAsmOutput();
  return true;
}

// ---- the member list -------------------------------------------------------------------------

export function _projEmptyNote(text) {
  var note = _projEl('p', 'expert-project-empty');
  _projText(text).split('\n').forEach(function (part, i) {
    if (i) note.appendChild(document.createElement('br'));
    note.appendChild(document.createTextNode(part));
  });
  return note;
}

/** A row's icon, drawn from the page's symbol sheet (the web view's fonts lack the emoji). */
export function _projIcon(name) {
  var icon = _projEl('span', 'expert-project-icon');
  icon.appendChild(drawnIcon(name));
  return icon;
}

export function _projMemberRow(member, activeKey) {
  var startup = !!_expertProjectData.startupFile && member.path === _expertProjectData.startupFile;
  var row = _projEl('div', 'expert-project-item expert-project-item--file');
  if (activeKey && activeKey === _normFilePath(_projResolveAbsPath(member.path))) row.classList.add('expert-project-item--active');
  if (startup) row.classList.add('expert-project-item--startup');
  row.appendChild(_projIcon('file'));
  var name = _projEl('span', 'expert-project-name', member.name);
  name.setAttribute('aria-label', member.path);
  row.appendChild(name);
  var star = _projEl('button', 'expert-project-item-star' + (startup ? ' expert-project-item-star--on' : ''), startup ? '\u2605' : '\u2606');
  star.type = 'button';
  if (!startup) star.style.opacity = '0.5';
  star.setAttribute('aria-label', t(startup ? 'projUnsetStartup' : 'projSetStartup'));
  star.addEventListener('click', function (event) {
    event.stopPropagation();
    _expertProjectData.startupFile = startup ? null : member.path;
    _expertRenderProjectTree();
  });
  row.appendChild(star);
  var del = _makeProjDelBtn(function () {
    var at = _expertProjectData.files.indexOf(member);
    if (at >= 0) _expertProjectData.files.splice(at, 1);
    if (member.path === _expertProjectData.startupFile) _expertProjectData.startupFile = null;
    _expertRenderProjectTree();
  });
  del.classList.add('expert-project-item-del');
  row.appendChild(del);
  row.addEventListener('click', function () { _expertProjectOpenFile(member); });
  return row;
}

/** Redraws the project's name and its member list in the expert panel. */
export function _expertRenderProjectTree() {
  // the open project is kept with the open tabs
  views._recoveryRemember();
  if (typeof document === 'undefined' || !document) return;
  var header = document.getElementById('expert-project-name');
  var list = document.getElementById('expert-project-tree');
  if (header) {
    header.textContent = _expertProjectData ? _expertProjectData.name || PROJECT_UNNAMED : t('projNoProject');
    if (_expertProjectData && _expertProjectData._projPath) header.title = _expertProjectData._projPath;
    else header.removeAttribute('title');
  }
  if (!list) return;
  _expertRenderSymbols();
  list.textContent = '';
  if (!_expertProjectData) { list.appendChild(_projEmptyNote(t('projClickToOpen'))); return; }
  var root = _projEl('div', 'expert-project-item expert-project-item--root');
  root.appendChild(_projIcon('folder'));
  root.appendChild(_projEl('span', 'expert-project-name', _expertProjectData.name || PROJECT_UNNAMED));
  list.appendChild(root);
  var members = _projFileMembers();
  if (!members.length) { list.appendChild(_projEmptyNote(t('projAddFileHint'))); return; }
  var active = _getActiveTab();
  var activeKey = active && active.filePath ? _normFilePath(active.filePath) : '';
  members.forEach(function (m) {
    if (!m._id) m._id = _newUuid();
    list.appendChild(_projMemberRow(m, activeKey));
  });
}

/** After a tab switch: the open project's member list, while shown, marks the new active member. */
export function _projFollowActiveTab() {
  if (uiSettings && uiSettings.expertProjectVisible && _expertProjectData) _expertRenderProjectTree();
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const documentsProjectState = {
  get _expertProjectData() { return _expertProjectData; }, set _expertProjectData(value) { _expertProjectData = value; },
};

// The tabs redraw the member list after a switch (this file imports them).
provideViews({ _projFollowActiveTab });
