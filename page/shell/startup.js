// Page start-up: `initPalette` wires every control of the page once, restores the saved choices,
// translates the page, asks the host for the tool configuration and runs the splash; the start-up
// tail then creates the first tab.

import { t } from '../core/i18n/lookup.js';
import { makeDefaultOrgBlock } from '../core/model/blocks.js';
import {
  _closeProject, _expertProjectData, _expertSaveProject, _openProjectFromMenu, documentsProjectState,
} from '../documents/project.js';
import { loadProjectFromFile, saveProjectToFile } from '../documents/save-load.js';
import {
  _closeProjectSnapshotDialog, _openProjectSnapshotDialog, _restoreLatestProjectSnapshot, _saveManualProjectSnapshot,
} from '../documents/snapshots.js';
import { _getActiveTab, _tabCreate, tabState, tabs } from '../documents/tab-list.js';
import {
  _blockApplyMinimap, _blockMinimapEnabled, _blockScheduleMinimapRedraw, expertMinimapState,
} from '../expert/minimap.js';
import { modelState, program, showMemoryOverlays } from '../model/blocks.js';
import {
  _isQuendelEditorActive, _qdCloseFind, _qdFind, _qdOpenFind, _qdOpenManual, _qdShowBreakpoints, _qdToggleAutocomplete,
  _qdToggleCommands, _qdToggleExplicit, _qdToggleHighlight, _qdToggleLines, _qdToggleMinimap,
  _qdToggleProject, _qdWirePanel, _qdZoom, setQuendelMode,
} from '../quendel/panel.js';
import { requestAppExit, setupExitQuestion } from './app-exit.js';
import { setupExpertPanel } from './expert-panel.js';
import { disableNotBuiltControls } from './not-built.js';
import { _shellOpenExternal, openWithSystemHandler, runSplashSequence, setupProductDialogs, showAboutDialog } from './splash.js';
import { getAppVersionText } from '../documents/app-version.js';
import { _shellCloseDialog, _shellShowModal } from '../editor/dialogs.js';
import { _noteTarget } from '../editor/control-targets.js';
import { provideShellActions } from '../editor/shell-actions.js';
import { _shellAll, _shellEl, applySavedCrtMode, applySavedTheme, setTheme, toggleCrtMode } from './theme.js';
import { _callsWith, _on, _wireCall } from './wiring.js';
import { ZOOM_STEP, adjustZoom, applyZoom } from './zoom.js';
import {
  chooseDebuggerExecutable, chooseExomizerExecutable, chooseQdWorkingFolder, chooseViceExecutable, chooseWorkingFolder,
  loadDebuggerConfig, loadExomizerConfig, loadViceConfig, loadWorkingFolderConfig,
} from './tool-settings.js';
import { _shellLastQuendelBuild, applyTranslations } from './translate.js';
import { _initTutorialEvents, _tourAllowOverlayClose, _tourMenuOpened } from '../tutorials/tour.js';
import { setupCompileErrorDialog, updateEmulatorStatus } from '../export/dialogs.js';
import { savePrgToFile } from '../export/run-prg.js';
import { applySavedUiSettings } from './ui-settings.js';
import { saveUiSettings } from '../documents/settings.js';
import { _expertSyncFromProgram, _expertValidate, clearProgram, doClearProgram, setExpertMode } from '../expert/mode.js';
import { expertMode, quendelMode } from '../documents/editor-modes.js';
import { _qdNewProject, _qdOpenProject, _qdSaveProject } from '../quendel/project.js';
import { loadSelectedSample } from '../samples/samples.js';
import { _asmfProgramTooLongText, importAsmFile } from '../expert/asm-files.js';
import { showToast } from '../documents/notices.js';
import { copyAsmToClipboard, copyDisasmSourceToClipboard } from '../expert/export.js';
import {
  addSelectedBlock, fitAddressingToOperand, handleAddressingChange, handleBaseChange, renderMnemonicDescription, renderSearchResults,
  syncAddressingModes, syncMnemonicMenu,
} from '../editor/palette.js';
import {
  _fillCategorySelect, renderOutputMode, setOutputMode, setupOperandDropdown,
} from '../editor/palette-extras.js';
import { renderEmulatorRunHint, renderOriginPreview } from '../asm/autostart.js';
import { renderExpertOriginInfo } from '../expert/formatter.js';
import { _expertRenderMonitor, renderMonitorOutput } from '../editor/monitor.js';
import { _expertRenderDisasm, renderDisasmOutput } from '../editor/output-views.js';
import {
  _qdRenderDisassembly, _qdRenderMonitor, _qdToggleDisasm, _qdToggleMonitor, _qdToggleVerbose,
} from '../quendel/views.js';
import { _expertSetStatus } from '../expert/editor.js';
import { _qdNew, _qdOpen, _qdSave } from '../quendel/files.js';
import { _tabNew, markTabClean, renderTabBar } from '../documents/tabs.js';
import {
  _copySelectedBlocks, _pasteCopiedBlocks, collapseAllBlocks, expandAllBlocks, setupMouseDnd, setupProgramDropZone,
} from '../model/editing.js';
import {
  _hideBlockCtxMenu, _showBlockCtxMenu, _updateEditorModeIndicator, setupDraggableEditorDialogs,
} from '../editor/context-menu.js';
import { _sidHideCtxMenu, setupSidEditor } from '../sound/tracker.js';
import { _buildToolkitPalette } from '../graphics/palette.js';
import { applySavedLanguage, handleLanguageChange } from './i18n.js';
import { renderMemoryStrip } from '../asm/memory-map.js';
import { _tutLoadProgress } from '../tutorials/dialog.js';
import { _historyRedo, _historySyncCurrent, _historyUndo } from '../documents/history.js';
import { runCurrentMode, setupHardwareSettingsDialog, setupRunModeDropdown } from '../export/run.js';
import { runInDebugger } from '../export/sidecars.js';
import { saveD64ToFile, setupD64ExportDialog } from '../export/d64-dialog.js';
import { saveCrtToFile } from '../export/crt.js';
import { showBuildInfoDialog } from '../expert/build-info.js';
import { renderAsmOutput } from '../editor/listing.js';
import { setupC64CharRom } from '../graphics/glyphs.js';
import { setupCharEditor } from '../graphics/character-editor.js';
import { setupCharsetCanvasEditor } from '../graphics/charset-editor.js';
import { setupMapEditor } from '../graphics/map-editor.js';
import { setupHiresEditor } from '../graphics/bitmap-editor.js';
import { setupSpriteEditor } from '../graphics/sprite-editor.js';
import { setupCurveEditor } from '../sound/curves.js';
import { _setupFileMenus } from '../graphics/tool-dialog.js';
import { setupUltimateSettings } from '../export/ultimate.js';
import { renderProgram } from '../editor/cards.js';
import { restoreTabsAfterPageEnded } from '../documents/recovery.js';
import { _qdFormatSource } from '../quendel/language.js';
import { _qdCompile } from '../quendel/run.js';
import { _qdToggleOutput } from '../quendel/panel-state.js';

export var MENU_ITEM_CLOSE_DELAY_MS = 80;
export var SAVED_CHECK_RESTORE_MS = 1800;
export var THEME_PANEL_WIDTH = 160;
export var THEME_PANEL_HEIGHT = 140;
export var REPORT_BUG_ADDRESS = 'brightloom@mellowhart.hu';
export var DOWNLOAD_PAGE_URL = 'https://brightloom.example.org/download';

export var _controlMenuClosing = false;
// Counts the openings of the control menu: a close that an item's action asks for when it
// finishes closes only the opening the item was clicked in, never one the user opened since.
export var _controlMenuOpenings = 0;

// ---- small helpers ---------------------------------------------------------------------------

export function _shellSave() { saveUiSettings(); }

// ---- control menu ----------------------------------------------------------------------------

export function _controlMenu() { return typeof document !== 'undefined' ? document.querySelector('.control-menu') : null; }
export function _controlMenuPanel(menu) { return menu ? menu.querySelector('.control-menu-panel') : null; }

// The guided tour holds the menu open while it opened it and does not allow outside closing.
export function _tourHoldsMenu() {
  return (_tourMenuOpened === true) && typeof _tourAllowOverlayClose !== 'undefined' && !_tourAllowOverlayClose;
}

// "Close the menu": at once, without the animation. With `opening` (a count of
// _controlMenuOpenings taken earlier) only while the menu is still in that opening.
export function _closeMenuNow(opening) {
  var menu = _controlMenu();
  if (!menu || (typeof opening === 'number' && opening !== _controlMenuOpenings)) return;
  var panel = _controlMenuPanel(menu);
  if (panel) panel.classList.remove('menu-closing', 'menu-opening');
  menu.removeAttribute('open');
  _controlMenuClosing = false;
}

// The editors and tools close the menu through the shell's actions.
provideShellActions({ closeMenu: function () { _closeMenuNow(); } });

/** Closes the menu once `result` (a promise or a value) answers what `closes` accepts, if it is still in the opening of now. */
export function _closeMenuWhenDone(result, closes) {
  var opening = _controlMenuOpenings;
  Promise.resolve(result).then(function (answer) { if (closes(answer)) _closeMenuNow(opening); }, function () {});
}

// An item clicked in the menu closes it a moment later, so its pressed look shows first. The
// menu is closing from the click on (the trigger waits), and closes with that opening only.
export function _controlMenuCloseAfterItem(menu) {
  var panel = _controlMenuPanel(menu);
  var opening = _controlMenuOpenings;
  _controlMenuClosing = true;
  if (panel) {
    panel.classList.remove('menu-opening');
    panel.classList.add('menu-closing');
  }
  setTimeout(function () { _closeMenuNow(opening); }, MENU_ITEM_CLOSE_DELAY_MS);
}

export function _controlMenuAnimatedClose(menu, onDone) {
  var panel = _controlMenuPanel(menu);
  _controlMenuClosing = true;
  var finished = false;
  var finish = function () {
    if (finished) return;
    finished = true;
    if (panel) panel.classList.remove('menu-closing', 'menu-opening');
    menu.removeAttribute('open');
    _controlMenuClosing = false;
    if (typeof onDone === 'function') onDone();
  };
  if (!panel) { finish(); return; }
  panel.classList.remove('menu-opening');
  panel.classList.add('menu-closing');
  panel.addEventListener('animationend', finish, { once: true });
  setTimeout(finish, 200); // the animation may not run (hidden page, reduced motion)
}

export function _closeControlMenu(onDone) {
  var menu = _controlMenu();
  if (!menu || _tourHoldsMenu() || !menu.open || _controlMenuClosing) {
    if (typeof onDone === 'function') onDone();
    return;
  }
  _controlMenuAnimatedClose(menu, onDone);
}

export function _setupControlMenu() {
  var menu = _controlMenu();
  if (!menu) return;
  var trigger = menu.querySelector('.control-menu-trigger');
  var panel = _controlMenuPanel(menu);
  _on(trigger, 'click', function (event) {
    if (_tourHoldsMenu() || _controlMenuClosing) { event.preventDefault(); return; }
    if (menu.open) {
      event.preventDefault();
      _controlMenuAnimatedClose(menu);
      return;
    }
    _controlMenuOpenings++;
    if (panel) {
      panel.classList.remove('menu-closing');
      panel.classList.add('menu-opening');
    }
  });
  _on(panel, 'animationend', function (event) {
    if (event.animationName === 'menuOpen') panel.classList.remove('menu-opening');
  });
  _on(panel, 'click', function (event) {
    var target = event.target;
    if (!target || !target.closest) return;
    var item = target.closest('button, a, .run-mode-item');
    if (!item || !menu.open || _tourHoldsMenu()) return;
    if (target.closest('#theme-picker, #zoom-in, #zoom-out, #crt-toggle')) return;
    _controlMenuCloseAfterItem(menu);
  });
  document.addEventListener('click', function (event) {
    if (!menu.open || _tourHoldsMenu()) return;
    var target = event.target;
    if (target && target.closest && (menu.contains(target) || target.closest('[data-closes-menu]'))) return;
    _closeControlMenu();
  });
  // Escape closes the open menu and gives the focus back to its button. A menu already closing
  // after an item's click leaves the key to what that item opened (a dialog cancels on it).
  document.addEventListener('keydown', function (event) {
    if (event.key !== 'Escape' || !menu.open || _controlMenuClosing || _tourHoldsMenu()) return;
    var target = event.target;
    if (target && target.closest && target.closest('dialog[open]')) return;
    event.preventDefault();
    _closeControlMenu();
    if (trigger && typeof trigger.focus === 'function') trigger.focus();
  });
}

// ---- theme picker ----------------------------------------------------------------------------

export function _placeThemePanel(picker) {
  var toggle = _shellEl('theme-toggle');
  var panel = picker.querySelector('.theme-picker-panel');
  if (!toggle || !panel) return;
  var rect = toggle.getBoundingClientRect();
  var width = window.innerWidth;
  var height = window.innerHeight;
  var left = Math.max(8, Math.min(rect.left, width - 8 - THEME_PANEL_WIDTH));
  var top = rect.bottom + 6;
  if (top + THEME_PANEL_HEIGHT > height - 8) top = rect.top - THEME_PANEL_HEIGHT - 6;
  panel.style.left = left + 'px';
  panel.style.top = top + 'px';
}

export function _setupThemePicker() {
  var picker = _shellEl('theme-picker');
  if (!picker) return;
  _shellAll('.theme-option', picker).forEach(function (option) {
    option.addEventListener('click', function () { setTheme(option.getAttribute('data-theme-opt')); });
  });
  picker.addEventListener('toggle', function () {
    if (picker.open) _placeThemePanel(picker);
  });
  document.addEventListener('click', function (event) {
    if (picker.open && !picker.contains(event.target)) picker.removeAttribute('open');
  });
}

// ---- Info items ------------------------------------------------------------------------------

export function _systemName() {
  var nav = typeof navigator !== 'undefined' ? navigator : {};
  var agent = nav.userAgent || '';
  if (agent.indexOf('Win') >= 0) return 'Windows';
  if (agent.indexOf('Mac') >= 0) return 'macOS';
  return nav.platform || 'Unknown';
}

/** The mail link of the bug report, for the version text given. */
export function bugReportMailLink(versionText) {
  var subject = 'Brightloom ' + versionText + ' - Bug Report';
  var body = 'Brightloom version: ' + versionText + '\n' + 'OS: ' + _systemName() + '\n\n' +
    '--- Describe the bug ---\n\n\n' + '--- Steps to reproduce ---\n\n';
  return 'mailto:' + REPORT_BUG_ADDRESS + '?subject=' + encodeURIComponent(subject) + '&body=' + encodeURIComponent(body);
}

// ---- wiring tables ---------------------------------------------------------------------------

// Table rows: [id, page function, arguments]; a click calls the function.
export var SHELL_CLICK_CALLS = [
  ['expert-mode-tb-btn', _shellToggleExpertMode],
  ['qd-mode-tb-btn', _shellToggleQuendelMode],
  ['undo-action', _historyUndo],
  ['redo-action', _historyRedo],
  ['run-emulator', runCurrentMode],
  ['run-debugger', runInDebugger],
  ['save-prg', savePrgToFile],
  ['save-d64', saveD64ToFile],
  ['save-crt', saveCrtToFile],
  ['build-info-btn', showBuildInfoDialog],
  ['expert-build-info-btn', showBuildInfoDialog],
  ['crt-toggle', toggleCrtMode],
  ['zoom-out', adjustZoom, [-ZOOM_STEP]],
  ['zoom-in', adjustZoom, [ZOOM_STEP]],
  ['clear-program', clearProgram],
  ['about-btn', _shellOpenAbout],
  ['add-selected', addSelectedBlock],
  ['collapse-all', collapseAllBlocks],
  ['expand-all', expandAllBlocks],
  ['disasm-copy-source-btn', copyDisasmSourceToClipboard, [false]],
  ['expert-disasm-copy-source-btn', copyDisasmSourceToClipboard, [true]],
  ['choose-vice', chooseViceExecutable],
  ['choose-exomizer', chooseExomizerExecutable],
  ['choose-debugger', chooseDebuggerExecutable],
  ['project-snapshot-save', _saveManualProjectSnapshot],
  ['project-snapshot-restore-latest', _restoreLatestProjectSnapshot],
  ['project-snapshot-close', _closeProjectSnapshotDialog],
];

// The Quendel panel's buttons: [id, operation, arguments].
export var QD_PANEL_CLICKS = [
  ['qd-new-btn', _qdNew], ['qd-open-btn', _qdOpen, [false]], ['qd-save-btn', _qdSave, [false]],
  ['qd-save-as-btn', _qdSave, [true]], ['qd-format-btn', _qdFormatSource], ['qd-build-btn', _qdCompile, [true]],
  ['qd-output-btn', _qdToggleOutput], ['qd-autocomplete-btn', _qdToggleAutocomplete],
  ['qd-project-btn', _qdToggleProject], ['qd-help-btn', _qdToggleCommands],
  ['qd-explicit-btn', _qdToggleExplicit], ['qd-verbose-btn', _qdToggleVerbose],
  ['qd-disasm-btn', _qdToggleDisasm], ['qd-monitor-btn', _qdToggleMonitor],
  ['qd-hl-btn', _qdToggleHighlight], ['qd-lines-btn', _qdToggleLines], ['qd-minimap-btn', _qdToggleMinimap],
  ['qd-breakpoints-btn', _qdShowBreakpoints], ['qd-manual-btn', _qdOpenManual],
  ['qd-project-open-btn', _qdOpenProject], ['qd-project-new-btn', _qdNewProject],
  ['qd-project-save-btn', _qdSaveProject], ['qd-project-add-btn', _qdOpen, [true]],
  ['qd-find-btn', _qdOpenFind], ['qd-find-close', _qdCloseFind], ['qd-find-next', _qdFind, [1]],
  ['qd-find-prev', _qdFind, [-1]], ['qd-zoom-in-btn', _qdZoom, [1]], ['qd-zoom-out-btn', _qdZoom, [-1]],
];

// Menu items that run their operation and then close the menu at once.
export var SHELL_CLOSING_CALLS = [
  ['save-project', saveProjectToFile],
  ['save-project-as', saveProjectToFile, [{ forceSaveAs: true }]],
  ['menu-close-project', _closeProject],
  ['save-snapshot', _openProjectSnapshotDialog],
  ['snapshot-history', _openProjectSnapshotDialog],
  ['restore-snapshot', _restoreLatestProjectSnapshot],
];

// Settings-dialog check boxes bound to a program setting: [id, its key in modelState, redraw function or none].
export var SHELL_BOUND_TOGGLES = [
  ['block-desc-sync-toggle', 'blockPaletteSync'],
  ['run-exomizer-toggle', 'exomizerEnabled'],
  ['macro-source-toggle', 'showMacroSource', renderAsmOutput],
  ['region-comments-toggle', 'showRegionComments', renderAsmOutput],
  ['dbg-jmp', 'debuggerJmp'],
  ['dbg-wait', 'debuggerWait'],
  ['dbg-unpause', 'debuggerUnpause'],
];

// Check boxes whose change only saves the UI settings.
export var SHELL_SAVING_TOGGLES = ['exomizer-border-flash', 'write-debug-sidecars-toggle', 'qd-asm-sidecar-toggle',
  'auto-snapshot-toggle'];

// Dialogs closed by one button: [dialog, button, also closed by a backdrop click].
export var SHELL_DIALOG_CLOSERS = [
  ['knowledge-base-dialog', 'knowledge-base-close', true],
  ['build-info-dialog', 'build-info-close', true],
  ['new-program-dialog', 'new-program-cancel', false],
];

/** Expert mode on or off by hand; a program too long for the text editor stays as blocks, with a message. */
export function _shellToggleExpertMode() {
  var turnOn = expertMode !== true;
  var tooLong = turnOn ? _asmfProgramTooLongText() : '';
  if (tooLong) { showToast(tooLong, true); return; }
  setExpertMode(turnOn);
}
export function _shellToggleQuendelMode() { setQuendelMode(!(quendelMode === true)); }

export function _shellOpenAbout() {
  _closeMenuNow();
  showAboutDialog();
}

export function _wireClickTables() {
  SHELL_CLICK_CALLS.forEach(function (row) { _wireCall(row[0], 'click', row[1], row[2]); });
  SHELL_CLOSING_CALLS.forEach(function (row) {
    var call = _callsWith(row[1], row[2]);
    var el = _on(row[0], 'click', function () {
      var result = call();
      _closeMenuNow();
      return result;
    });
    if (el) _noteTarget(row[0], [row[1]]);
  });
}

// Close the menu when the operation's promise answers something other than false.
export function _closeUnlessFalse(result) {
  _closeMenuWhenDone(result, function (answer) { return answer !== false; });
}

export function _wireFileMenu() {
  _on('load-project', 'click', function () {
    _closeMenuWhenDone(loadProjectFromFile(), function (ok) { return ok === true; });
  });
  _noteTarget('load-project', [loadProjectFromFile]);
  _on('set-working-folder', 'click', function () {
    _closeUnlessFalse(_isQuendelEditorActive() ? chooseQdWorkingFolder() : chooseWorkingFolder());
  });
  _noteTarget('set-working-folder', [chooseWorkingFolder, chooseQdWorkingFolder]);
  _on('menu-open-project', 'click', function () {
    if ((quendelMode === true)) _qdOpenProject();
    else if ((expertMode === true)) _openProjectFromMenu();
    else loadProjectFromFile();
    _closeMenuNow();
  });
  _noteTarget('menu-open-project', [loadProjectFromFile, _qdOpenProject, _openProjectFromMenu]);
  _on('menu-save-project', 'click', function () {
    if ((quendelMode === true)) {
      _qdSaveProject();
    } else if ((expertMode === true)) {
      if (typeof _expertProjectData === 'undefined' || !_expertProjectData) {
        documentsProjectState._expertProjectData = { name: 'Új projekt', files: [], startupFile: '', _projPath: '' };
      } else {
        _expertProjectData._projPath = '';
      }
      _expertSaveProject();
    } else {
      saveProjectToFile();
    }
    _closeMenuNow();
  });
  _noteTarget('menu-save-project', [saveProjectToFile, _qdSaveProject, _expertSaveProject]);
  _on('exit-app', 'click', requestAppExit);
  _noteTarget('exit-app', [requestAppExit]);
  _on('sample-select', 'change', _shellSave);
  _on('load-sample', 'click', function () { _closeUnlessFalse(loadSelectedSample()); });
  _noteTarget('load-sample', [loadSelectedSample]);
  _wireCall('language-select', 'change', handleLanguageChange);
  _on('import-asm', 'click', function () { _closeMenuNow(); importAsmFile(); });
  _noteTarget('import-asm', [importAsmFile]);
  _on('copy-asm', 'click', function () { _closeMenuNow(); copyAsmToClipboard(); });
  _noteTarget('copy-asm', [copyAsmToClipboard]);
}

export function _wireInfoMenu() {
  _on('help-manual-btn', 'click', function () { openWithSystemHandler('openManual'); });
  _on('whats-new-btn', 'click', function () {
    _closeMenuNow();
    _shellShowModal(_shellEl('whats-new-dialog'));
  });
  _on('knowledge-base-btn', 'click', function () {
    _closeMenuNow();
    _shellShowModal(_shellEl('knowledge-base-dialog'));
  });
  _on('check-update-btn', 'click', function () { _shellOpenExternal(DOWNLOAD_PAGE_URL); });
  _on('report-bug-btn', 'click', function () {
    getAppVersionText().then(function (version) { _shellOpenExternal(bugReportMailLink(version)); });
  });
  _shellAll('.knowledge-base-link').forEach(function (link) {
    link.addEventListener('click', function (event) {
      event.preventDefault();
      var url = link.getAttribute('data-url');
      if (url) _shellOpenExternal(url);
    });
  });
}

export function _wirePalette() {
  var search = _shellEl('palette-search');
  var searchHandler = function () { renderSearchResults(search.value); };
  _on(search, 'input', searchHandler);
  _on(search, 'search', searchHandler);
  _on('category-select', 'change', function () { syncMnemonicMenu(); _shellSave(); });
  _on('mnemonic-select', 'change', function () { syncAddressingModes(); _shellSave(); });
  _on('operand-input', 'input', function () { fitAddressingToOperand(); renderMnemonicDescription(); });
  _on('addressing-select', 'change', function () { handleAddressingChange(); _shellSave(); });
  _shellAll('input[name="number-base"]').forEach(function (radio) {
    radio.addEventListener('change', function () { handleBaseChange(); });
  });
}

export function _wirePanels() {
  _on('block-minimap-btn', 'click', function () {
    expertMinimapState._blockMinimapEnabled = !(_blockMinimapEnabled === true);
    _blockApplyMinimap();
    _shellSave();
  });
  _noteTarget('block-minimap-btn', [_blockApplyMinimap]);
  var scroll = typeof document !== 'undefined' ? document.querySelector('.program-panel') : null;
  _on(scroll, 'scroll', function () { _blockScheduleMinimapRedraw(); });
  _shellAll('.view-mode-tab').forEach(function (tab) {
    tab.addEventListener('click', function () { setOutputMode(tab.getAttribute('data-mode')); });
  });
  _on('qd-disasm-copy-source-btn', 'click', function () {
    copyDisasmSourceToClipboard(false, _shellEl('qd-disasm-output'));
  });
  var memoryPanel = typeof document !== 'undefined' ? document.querySelector('.global-memory-panel') : null;
  _on(memoryPanel, 'toggle', _shellSave);
}

export function _redrawStubViews(withOrigin) {
  if (withOrigin) {
    renderEmulatorRunHint();
    renderOriginPreview();
    renderExpertOriginInfo();
  }
  renderMonitorOutput();
  renderDisasmOutput();
  var disasmPanel = _shellEl('expert-disasm-panel');
  if (disasmPanel && !disasmPanel.hidden) _expertRenderDisasm();
  var monitorPanel = _shellEl('expert-monitor-panel');
  if (monitorPanel && !monitorPanel.hidden) _expertRenderMonitor();
}

export function _wireSettingsDialog() {
  _on('basic-sys-toggle', 'change', function () { _shellSave(); _redrawStubViews(true); });
  _on('show-basic-stub-toggle', 'change', function () {
    _shellSave();
    _redrawStubViews(false);
    var last = _shellLastQuendelBuild();
    if (last) {
      _qdRenderDisassembly(last);
      _qdRenderMonitor(last);
    }
  });
  SHELL_SAVING_TOGGLES.forEach(function (id) { _on(id, 'change', _shellSave); });
  SHELL_BOUND_TOGGLES.forEach(function (row) {
    _on(row[0], 'change', function (event) {
      modelState[row[1]] = !!event.target.checked;
      _shellSave();
      if (row[2]) row[2]();
    });
  });
  _on('memory-overlays-toggle', 'change', function (event) {
    modelState.showMemoryOverlays = !!event.target.checked;
    document.body.setAttribute('data-memory-overlays', showMemoryOverlays ? '1' : '0');
    _shellSave();
  });
}

export function _wireDialogs() {
  setupProductDialogs();
  SHELL_DIALOG_CLOSERS.forEach(function (row) {
    var dialog = _shellEl(row[0]);
    _on(row[1], 'click', function () { _shellCloseDialog(dialog); });
    if (row[2]) {
      _on(dialog, 'click', function (event) { if (event.target === dialog) _shellCloseDialog(dialog); });
    }
  });
  var snapshot = _shellEl('project-snapshot-dialog');
  _on(snapshot, 'click', function (event) { if (event.target === snapshot) _closeProjectSnapshotDialog(); });
  _on(snapshot, 'cancel', function (event) {
    event.preventDefault();
    _closeProjectSnapshotDialog();
  });
  _on('new-program-confirm', 'click', function () {
    _shellCloseDialog(_shellEl('new-program-dialog'));
    doClearProgram();
  });
  setupCompileErrorDialog();
}

// ---- global keys, context menu and outside clicks --------------------------------------------

export function _isEditableTarget(target) {
  var tag = target && target.tagName ? target.tagName.toLowerCase() : '';
  return tag === 'input' || tag === 'textarea' || tag === 'select' || !!(target && target.isContentEditable);
}

export function _showSavedCheck() {
  if ((expertMode === true)) {
    _expertSetStatus(t('savedCheck'), 'ok');
    setTimeout(function () { _expertValidate(); }, SAVED_CHECK_RESTORE_MS);
    return;
  }
  var status = _shellEl('emulator-status');
  if (!status) return;
  var previous = status.textContent;
  status.textContent = t('savedCheck');
  setTimeout(function () {
    if (status.textContent.indexOf('✓') >= 0) status.textContent = previous;
  }, SAVED_CHECK_RESTORE_MS);
}

// The save key: saves the document and reports "Saved ✓" when the save went through. The save
// answers nothing, so a write of its success text into the status line tells that it saved.
export function _handleSaveKey() {
  if ((quendelMode === true)) { _qdSave(); return Promise.resolve(); }
  var status = _shellEl('emulator-status');
  var writes = 0;
  var observer = null;
  if (status && typeof MutationObserver === 'function') {
    observer = new MutationObserver(function (records) { writes += records.length; });
    observer.observe(status, { childList: true, characterData: true, subtree: true });
  }
  var finish = function () {
    if (!observer) return false;
    writes += observer.takeRecords().length;
    observer.disconnect();
    return writes > 0 && status.textContent.indexOf(t('projectSaved')) === 0;
  };
  return Promise.resolve(saveProjectToFile()).then(function () {
    if (!finish()) return;
    markTabClean();
    _showSavedCheck();
  }, finish);
}

export var HISTORY_EDITOR_IDS = ['expert-editor', 'qd-editor'];

export function _isHistoryEditor(target) {
  return !!(target && HISTORY_EDITOR_IDS.indexOf(target.id) >= 0);
}

/** Ctrl+Z undoes; Ctrl+Y and Ctrl+Shift+Z redo. */
export function _onUndoKey(event, key) {
  event.preventDefault();
  if (key === 'y' || event.shiftKey) _historyRedo();
  else _historyUndo();
}

// The views that show text to read, not to edit: the listing, the monitor, the disassemblies, the
// Toolkit, the compile information and the other code boxes.
export var READ_ONLY_VIEW_SELECTOR = '.code-output, .origin-preview';

/** The page's text selection when it is not empty and lies in a read-only view; else null. */
export function _readOnlyViewSelection() {
  var selection = typeof window !== 'undefined' && window.getSelection ? window.getSelection() : null;
  if (!selection || !selection.rangeCount || selection.isCollapsed) return null;
  var inView = function (node) {
    var el = node && node.nodeType === 1 ? node : node && node.parentElement;
    return !!(el && el.closest && el.closest(READ_ONLY_VIEW_SELECTOR));
  };
  return inView(selection.anchorNode) || inView(selection.focusNode) ? selection : null;
}

/**
 * Ctrl+C or Ctrl+X over a text selection in a read-only view copies that text (a view drawn as a
 * window of rows gives every selected row through its copy handler): the browser copies on Ctrl+C;
 * Ctrl+X, which has nothing to cut there, copies the same way.
 */
export function _copyViewSelectionKey(event, key) {
  if (key !== 'c' && key !== 'x') return false;
  if (_isEditableTarget(event.target) || !_readOnlyViewSelection()) return false;
  if (key === 'x') {
    event.preventDefault();
    document.execCommand('copy');
  }
  return true;
}

export function _onGlobalKeyDown(event) {
  var mod = event.ctrlKey || event.metaKey;
  if (!mod) return;
  if (event.key === 's' && !event.shiftKey && !event.altKey) {
    event.preventDefault();
    _handleSaveKey();
    return;
  }
  if (event.key === 'E' && event.shiftKey) {
    event.preventDefault();
    _shellToggleExpertMode();
    return;
  }
  var key = String(event.key || '').toLowerCase();
  var undoKey = (key === 'z' || key === 'y') && !event.altKey;
  // The text editors' fields have no undo of their own (the page rewrites their text): the keys
  // step through the tab's history there as the toolbar buttons do.
  if (undoKey && _isHistoryEditor(event.target)) {
    _onUndoKey(event, key);
    return;
  }
  if (!event.altKey && _copyViewSelectionKey(event, key)) return;
  if ((expertMode === true) || (quendelMode === true) || _isEditableTarget(event.target)) return;
  // A dialog over the page (a tool, a settings dialog) has the keys: the blocks behind it are not
  // copied or pasted.
  if (document.querySelector('dialog[open]')) return;
  if (undoKey) {
    _onUndoKey(event, key);
  } else if (key === 'c' || key === 'x') {
    event.preventDefault();
    _copySelectedBlocks(key === 'x');
  } else if (key === 'v') {
    event.preventDefault();
    _pasteCopiedBlocks();
  }
}

export function _onContextMenu(event) {
  var target = event.target;
  var tag = target && target.tagName ? target.tagName.toLowerCase() : '';
  if (tag === 'input' || tag === 'textarea') return;
  // over a text selection of a read-only view the web view's own menu offers its copy
  var view = target && target.closest ? target.closest(READ_ONLY_VIEW_SELECTOR) : null;
  if (view && _readOnlyViewSelection()) return;
  event.preventDefault();
  var card = !(expertMode === true) && target && target.closest ? target.closest('[data-index]') : null;
  if (card && card.closest('#program-list')) {
    _showBlockCtxMenu(event, Number(card.getAttribute('data-index')));
  } else {
    _hideBlockCtxMenu();
  }
}

/**
 * A press outside the read-only views ends a text selection in them, so the copy keys go to the
 * blocks again: the web view itself keeps the selection when the press lands on what cannot be
 * selected, a block card say.
 */
export function _onCapturePointerDown(event) {
  var target = event.target;
  if (target && target.closest && target.closest(READ_ONLY_VIEW_SELECTOR)) return;
  var selection = _readOnlyViewSelection();
  if (selection) selection.removeAllRanges();
}

export function _onCaptureClick(event) {
  var target = event.target;
  var inside = function (id) { var el = _shellEl(id); return !!(el && target && el.contains(target)); };
  if (!inside('block-ctx-menu')) _hideBlockCtxMenu();
  if (!inside('sid-ctx-menu')) _sidHideCtxMenu();
}

export function _wireGlobalHandlers() {
  document.addEventListener('keydown', _onGlobalKeyDown);
  document.addEventListener('contextmenu', _onContextMenu);
  document.addEventListener('click', _onCaptureClick, true);
  document.addEventListener('pointerdown', _onCapturePointerDown, true);
}

// ---- start-up --------------------------------------------------------------------------------

// A restored category that is no longer one falls back to the first.
export function _ensureCategoryChosen() {
  var select = _shellEl('category-select');
  if (select && !select.value && select.options.length) select.selectedIndex = 0;
}

export function _showVersionText() {
  getAppVersionText().then(function (text) {
    ['splash-version', 'about-version'].forEach(function (id) {
      var el = _shellEl(id);
      if (el) el.textContent = text;
    });
  });
}

export function initPalette() {
  _fillCategorySelect();
  _wirePalette();
  _setupThemePicker();
  _wireClickTables();
  _wireFileMenu();
  _wireInfoMenu();
  _wirePanels();
  _qdWirePanel(QD_PANEL_CLICKS);
  setupExpertPanel();
  _wireDialogs();
  setupExitQuestion();
  setTimeout(function () {
    try { _buildToolkitPalette(); } catch (e) { /* the Toolkit palette is optional */ }
  }, 0);
  [setupC64CharRom, setupCharEditor, setupCharsetCanvasEditor, setupMapEditor, setupHiresEditor,
    setupSpriteEditor, setupSidEditor, setupCurveEditor, setupDraggableEditorDialogs, _setupFileMenus, setupOperandDropdown,
    setupD64ExportDialog].forEach(function (setup) { setup(); });
  _setupControlMenu();
  _wireSettingsDialog();
  disableNotBuiltControls();
  [setupRunModeDropdown, setupHardwareSettingsDialog, setupUltimateSettings].forEach(function (setup) { setup(); });

  applySavedTheme();
  applySavedCrtMode();
  applySavedLanguage();
  applySavedUiSettings();
  _ensureCategoryChosen();
  applyTranslations();
  _updateEditorModeIndicator();
  applyZoom();
  updateEmulatorStatus();

  setupProgramDropZone();
  setupMouseDnd();
  syncMnemonicMenu();
  renderOutputMode();
  renderMemoryStrip();

  loadViceConfig();
  loadExomizerConfig();
  loadDebuggerConfig();
  loadWorkingFolderConfig();
  _showVersionText();
  runSplashSequence();
  _wireGlobalHandlers();
  _runStartupTail();
}

// After initPalette: tutorial progress, the first tab with its default ORG block, the first draw.
export function _runStartupTail() {
  _tutLoadProgress();
  _initTutorialEvents();
  if (typeof tabs !== 'undefined' && Array.isArray(tabs) && tabs.length === 0) {
    var tab = _tabCreate('Untitled 1');
    tab.name = 'Untitled 1';
    tab._untitledName = 'Untitled 1';
    tabs.push(tab);
    tabState.activeTabId = tab.id;
  }
  _on('tab-new-btn', 'click', _callsWith(_tabNew));
  // an empty program (the expert mode, turned on before, made one blank line of its empty text)
  var empty = Array.isArray(program) && program.every(function (block) { return !!block && block.isBlankLine === true; });
  if (empty && typeof makeDefaultOrgBlock === 'function') {
    modelState.program = [makeDefaultOrgBlock()];
    if (expertMode === true) _expertSyncFromProgram();
    var active = _getActiveTab();
    if (active) active.program = JSON.parse(JSON.stringify(program));
  }
  [renderOriginPreview, renderEmulatorRunHint, renderMemoryStrip, renderTabBar, renderProgram,
    _historySyncCurrent, restoreTabsAfterPageEnded].forEach(function (draw) { draw(); });
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const shellStartupState = {
  get _controlMenuClosing() { return _controlMenuClosing; }, set _controlMenuClosing(value) { _controlMenuClosing = value; },
  get _controlMenuOpenings() { return _controlMenuOpenings; }, set _controlMenuOpenings(value) { _controlMenuOpenings = value; },
};
