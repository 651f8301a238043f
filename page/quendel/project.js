// Quendel projects: a main program and its include files under one name, one of them marked as the
// startup file that Run, Debug and the exports compile whichever tab is being edited. The project
// lives in a ".proj" file written through the project-file commands; the project view in the left
// column of the Quendel panel lists the members with their open, startup and unsaved marks.

import { electronAPI } from '../bridge.js';
import { t } from '../core/i18n/lookup.js';
import { documentFailureText } from '../documents/host-calls.js';
import { _getActiveTab, tabs } from '../documents/tab-list.js';
import { _closeAllTabsWithConfirm, _tabActivate, _tabHasContent, renderTabBar } from '../documents/tabs.js';
import { renderProgram } from '../editor/cards.js';
import { drawnIcon } from '../documents/icons.js';
import { renderAsmOutput } from '../editor/listing.js';
import { qdWorkingFolder } from '../model/blocks.js';
import { _makeProjDelBtn, _normFilePath } from '../model/project-paths.js';
import { _qdEditorEl, _qdMessageOf, _qdPathTail, quendelBuildState } from './build.js';
import { _qdApplyLeftViews, _qdSetStatus, quendelSharedState } from './panel-state.js';
import { provideViews, views } from '../documents/views.js';

export var _qdProjectData = null;
export var _qdStartupTabId = null;

export var QD_PROJECT_FALLBACK_NAME = 'Quendel';
export var QD_NEW_PROJECT_NAME = 'New Quendel project';

export function _qdProjectFolder() {
  var proj = _qdProjectData && _qdProjectData._projPath ? String(_qdProjectData._projPath).replace(/\\/g, '/') : '';
  var cut = proj.lastIndexOf('/');
  return cut < 0 ? '' : proj.slice(0, cut);
}

/** A member path made absolute against the project's folder (absolute paths stay as they are). */
export function _qdResolveProjectPath(path) {
  var p = path === undefined || path === null ? '' : String(path);
  if (!p || /^[A-Za-z]:[\\/]/.test(p) || p.charAt(0) === '/') return p;
  if (!_qdProjectData || !_qdProjectData._projPath) return p;
  return _qdProjectFolder() + '/' + p;
}

/** A path made relative to the project's folder when it lies inside it, with "/" separators. */
export function _qdProjectRelativePath(path) {
  var p = String(path === undefined || path === null ? '' : path).replace(/\\/g, '/');
  var folder = _qdProjectFolder();
  if (folder && p.indexOf(folder + '/') === 0) return p.slice(folder.length + 1);
  return p;
}

export function _qdSameFile(a, b) {
  return !!a && !!b && _normFilePath(a) === _normFilePath(b);
}

/** A host call's answer; a call that fails counts as {ok: false} with its message. */
export function _qdProjectCall(call, failText) {
  var promise;
  try {
    promise = Promise.resolve(call());
  } catch (e) {
    promise = Promise.reject(e);
  }
  return promise.catch(function (e) { return { ok: false, error: _qdMessageOf(e) || failText }; });
}

export function _qdWorkingFolderText() {
  return typeof qdWorkingFolder === 'string' ? qdWorkingFolder : '';
}

/** Opens a ".proj" file: its ".qd" members only; the startup member is opened in a tab. */
export async function _qdOpenProject() {
  var answer = await _qdProjectCall(function () { return electronAPI.openProjFile(_qdWorkingFolderText()); },
    'Project open failed');
  if (!answer || answer.canceled) return;
  if (!answer.ok) { _qdSetStatus(documentFailureText(answer, 'documentNotAProject', 'projError'), true); return; }
  var data = answer.project && typeof answer.project === 'object' ? answer.project : {};
  var files = (Array.isArray(data.files) ? data.files : []).filter(function (f) {
    if (!f || typeof f !== 'object') return false;
    if (f.type !== undefined && f.type !== 'file') return false;
    return /\.qd$/i.test(String(f.path || f.name || ''));
  }).map(function (f) {
    var path = String(f.path || f.name);
    return { type: 'file', name: f.name ? String(f.name) : _qdPathTail(path), path: path };
  });
  _qdProjectData = {
    name: data.name ? String(data.name) : QD_PROJECT_FALLBACK_NAME,
    files: files,
    startupFile: typeof data.startupFile === 'string' && data.startupFile ? data.startupFile : null,
    _projPath: answer.filePath ? String(answer.filePath) : null,
  };
  _qdStartupTabId = null;
  _qdRenderProjectFiles();
  for (var i = 0; i < files.length; i++) {
    if (files[i].path === _qdProjectData.startupFile) {
      var tab = await _qdOpenProjectFile(files[i]);
      if (tab) _qdStartupTabId = tab.id;
      break;
    }
  }
  _qdRenderProjectFiles();
  _qdSetStatus(t('qdProjectOpened') + ': ' + _qdProjectData.name, false);
}

/** Opens a member in a tab (or activates its tab); answers the tab, or nothing after an error. */
export async function _qdOpenProjectFile(file) {
  var path = _qdResolveProjectPath(file && file.path);
  var answer = await _qdProjectCall(function () { return electronAPI.readTextFile(path); }, 'Unable to open project file');
  if (!answer || !answer.ok) {
    _qdSetStatus((answer && answer.error) || 'Unable to open project file', true);
    return undefined;
  }
  return views._qdCreateFileTab(path, answer.content);
}

/** A new, unsaved project; saving it asks for the file. */
export function _qdNewProject() {
  _qdProjectData = { name: QD_NEW_PROJECT_NAME, files: [], startupFile: null, _projPath: null };
  _qdStartupTabId = null;
  _qdRenderProjectFiles();
  return _qdSaveProject();
}

/** The project file's text: two-space indentation, keys in their fixed order. */
export function _qdProjectText() {
  return JSON.stringify({
    app: 'quendel',
    name: _qdProjectData.name,
    files: _qdProjectData.files.map(function (f) { return { type: 'file', name: f.name, path: f.path }; }),
    startupFile: _qdProjectData.startupFile ? _qdProjectData.startupFile : null,
  }, null, 2);
}

export function _qdWriteProject(path) {
  return _qdProjectCall(function () {
    return electronAPI.saveProjFile(path || '', _qdProjectText(), _qdWorkingFolderText());
  }, 'Project save failed');
}

/** Saves the project; a project never saved asks for its file and is written twice. */
export async function _qdSaveProject() {
  if (!_qdProjectData) return _qdNewProject();
  var neverSaved = !_qdProjectData._projPath;
  var answer = await _qdWriteProject(_qdProjectData._projPath);
  if (!answer || answer.canceled) return;
  if (!answer.ok) { _qdSetStatus(answer.error || 'Project save failed', true); return; }
  var resolved = _qdProjectData.files.map(function (f) { return _qdResolveProjectPath(f.path); });
  var startup = _qdProjectData.startupFile ? _qdResolveProjectPath(_qdProjectData.startupFile) : null;
  _qdProjectData._projPath = String(answer.filePath);
  _qdProjectData.files.forEach(function (f, i) { f.path = _qdProjectRelativePath(resolved[i]); });
  if (startup) _qdProjectData.startupFile = _qdProjectRelativePath(startup);
  if (_qdProjectData.name === QD_NEW_PROJECT_NAME) {
    _qdProjectData.name = _qdPathTail(_qdProjectData._projPath).replace(/\.proj$/i, '');
  }
  if (neverSaved) {
    var again = await _qdWriteProject(_qdProjectData._projPath);
    if (!again || !again.ok) { _qdSetStatus((again && again.error) || 'Project save failed', true); return; }
  }
  _qdRenderProjectFiles();
  _qdSetStatus(t('qdProjectSaved'), false);
}

/** Adds a file to the project unless a member already names the same file. */
export function _qdAddProjectFile(path) {
  if (!_qdProjectData || !path) return;
  var full = _qdResolveProjectPath(path);
  var known = _qdProjectData.files.some(function (f) { return _qdSameFile(_qdResolveProjectPath(f.path), full); });
  if (!known) {
    _qdProjectData.files.push({ type: 'file', name: _qdPathTail(path), path: _qdProjectRelativePath(path) });
  }
  _qdRenderProjectFiles();
}

export function _qdTabOfMember(file) {
  var full = _qdResolveProjectPath(file.path);
  var list = typeof tabs !== 'undefined' && Array.isArray(tabs) ? tabs : [];
  for (var i = 0; i < list.length; i++) {
    if (list[i] && _qdSameFile(list[i].qdFilePath || list[i].filePath, full)) return list[i];
  }
  return null;
}

export function _qdProjectEl(tag, cls, text) {
  var el = document.createElement(tag);
  if (cls) el.className = cls;
  if (text !== undefined) el.textContent = text;
  return el;
}

/** A tree row's icon, drawn from the page's symbol sheet (the bundled fonts have no emoji). */
export function _qdProjectIcon(name) {
  var icon = _qdProjectEl('span', 'expert-project-icon');
  icon.appendChild(drawnIcon(name));
  return icon;
}

export function _qdSetStartupMember(file, on) {
  if (!on) {
    _qdProjectData.startupFile = null;
    _qdStartupTabId = null;
  } else {
    _qdProjectData.startupFile = file.path;
    var tab = _qdTabOfMember(file);
    _qdStartupTabId = tab ? tab.id : null;
  }
  _qdRenderProjectFiles();
}

export function _qdRemoveMember(index) {
  var file = _qdProjectData.files[index];
  _qdProjectData.files.splice(index, 1);
  if (file && file.path === _qdProjectData.startupFile) {
    _qdProjectData.startupFile = null;
    _qdStartupTabId = null;
  }
  _qdRenderProjectFiles();
}

export function _qdMemberRow(file, index, activeTab) {
  var tab = _qdTabOfMember(file);
  var startup = !!_qdProjectData.startupFile && file.path === _qdProjectData.startupFile;
  var row = _qdProjectEl('div', 'expert-project-item expert-project-item--file');
  if (tab && activeTab && tab.id === activeTab.id) row.classList.add('expert-project-item--active');
  if (startup) row.classList.add('expert-project-item--startup');
  if (tab && tab.dirty) row.classList.add('qd-project-file-dirty');
  row.appendChild(_qdProjectIcon('file'));
  var name = _qdProjectEl('span', 'expert-project-name', file.name + (tab && tab.dirty ? ' \u25CF' : ''));
  name.setAttribute('aria-label', file.path);
  row.appendChild(name);
  var star = _qdProjectEl('button', 'expert-project-star' + (startup ? ' expert-project-star--on' : ''),
    startup ? '\u2605' : '\u2606');
  star.type = 'button';
  star.setAttribute('aria-label', t(startup ? 'projUnsetStartup' : 'projSetStartup'));
  star.addEventListener('click', function (event) {
    event.stopPropagation();
    _qdSetStartupMember(file, !startup);
  });
  row.appendChild(star);
  row.appendChild(_makeProjDelBtn(function () { _qdRemoveMember(index); }));
  row.addEventListener('click', function () {
    var own = _qdTabOfMember(file);
    if (own) _tabActivate(own.id);
    else _qdOpenProjectFile(file);
  });
  return row;
}

/** Redraws the project view: header, root row and one row per member. */
export function _qdRenderProjectFiles() {
  // the open project is kept with the open tabs
  views._recoveryRemember();
  var header = document.getElementById('qd-project-name');
  if (header) {
    header.textContent = _qdProjectData ? (_qdProjectData.name || QD_PROJECT_FALLBACK_NAME) : t('projNoProject');
    header.setAttribute('aria-label', _qdProjectData && _qdProjectData._projPath ? _qdProjectData._projPath : t('qdNoProjectTooltip'));
  }
  var list = document.getElementById('qd-project-files');
  if (!list) return;
  list.textContent = '';
  if (!_qdProjectData) {
    var hint = _qdProjectEl('p', 'expert-project-empty');
    t('projClickToOpen').split('\n').forEach(function (part, i) {
      if (i) hint.appendChild(document.createElement('br'));
      hint.appendChild(document.createTextNode(part));
    });
    list.appendChild(hint);
    return;
  }
  var root = _qdProjectEl('div', 'expert-project-item expert-project-item--root');
  root.appendChild(_qdProjectIcon('folder'));
  root.appendChild(_qdProjectEl('span', 'expert-project-name', _qdProjectData.name || QD_PROJECT_FALLBACK_NAME));
  list.appendChild(root);
  if (!_qdProjectData.files.length) {
    list.appendChild(_qdProjectEl('p', 'expert-project-empty', t('qdNoFiles')));
    return;
  }
  var active = _getActiveTab();
  _qdProjectData.files.forEach(function (file, i) { list.appendChild(_qdMemberRow(file, i, active)); });
}

/** Puts a project back as it was open (the page loaded again after its web process ended). */
export function _qdSetProject(data) {
  _qdProjectData = data;
  var startup = data.startupFile ? _qdTabOfMember({ path: data.startupFile }) : null;
  _qdStartupTabId = startup ? startup.id : null;
  _qdRenderProjectFiles();
}

/** Closes the Quendel project and its tabs (each tab with content is asked for first). */
export async function _qdCloseProject() {
  var list = typeof tabs !== 'undefined' && Array.isArray(tabs) ? tabs : [];
  if (!_qdProjectData && !list.some(_tabHasContent)) { _qdSetStatus(t('projNoOpen'), false); return false; }
  if (!(await _closeAllTabsWithConfirm())) return false;
  _qdProjectData = null;
  _qdStartupTabId = null;
  quendelBuildState._qdLastResult = null;
  views._qdSetFile('');
  var editor = _qdEditorEl();
  if (editor) editor.value = '';
  var tab = _getActiveTab();
  if (tab) {
    tab.editorMode = 'qd';
    tab.qdText = '';
    tab.qdFilePath = '';
    tab.filePath = null;
    tab.dirty = false;
  }
  quendelSharedState._qdProjectVisible = false;
  _qdApplyLeftViews(false);
  _qdRenderProjectFiles();
  views._qdRefreshEditor();
  _qdSetStatus(t('projClosed'), false);
  renderTabBar();
  renderProgram();
  renderAsmOutput();
  return true;
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const quendelProjectState = {
  get _qdProjectData() { return _qdProjectData; }, set _qdProjectData(value) { _qdProjectData = value; },
  get _qdStartupTabId() { return _qdStartupTabId; }, set _qdStartupTabId(value) { _qdStartupTabId = value; },
};

// What the documents layer calls in this file without importing it.
provideViews({
  _qdCloseProject, _qdRenderProjectFiles,
  quendelProject: function () { return _qdProjectData; }, setQuendelProject: _qdSetProject,
  dropQuendelStartupTab: function (tabId) { if (_qdStartupTabId === tabId) _qdStartupTabId = null; },
});
