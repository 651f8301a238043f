// The page translation pass: writes the current language's texts into the static elements of the
// page. The writes are data: one table per kind of write, each row [selector, key]; a selector
// that matches nothing is skipped.

import { t, tf } from '../core/i18n/lookup.js';
import { getRunModeLabel, runMode } from '../export/run.js';
import { _ceData, _ceUpdateInfo } from '../graphics/character-editor.js';
import { _qdLastResult } from '../quendel/build.js';
import { _shellAll, _shellEl, updateThemeToggleLabel } from './theme.js';
import {
  updateDebuggerPathPreview, updateExomizerPathPreview, updateQdWorkingFolderPreview, updateVicePathPreview,
  updateWorkingFolderPreview,
} from './tool-settings.js';
import { modelState } from '../model/blocks.js';
import { _shellTitlesToLabels, syncEditorDialogTooltips, syncMainToolbarTooltips } from '../editor/tooltips.js';
import { _sidPlayMode } from '../sound/song.js';
import { _getActiveTab, tabDisplayName } from '../documents/tab-list.js';
import { _updateWorkingFolderButtonTooltip } from '../quendel/panel.js';
import { updateEmulatorStatus } from '../export/dialogs.js';
import { refreshCategoryOptions } from '../editor/palette-extras.js';
import { updateOperandField } from '../editor/palette.js';
import { _applyToolDialogTranslations } from '../graphics/tool-dialog.js';
import { _sidUpdatePauseButton } from '../sound/playback.js';
import { _sidWriteVoiceHeads } from '../sound/tracker.js';
import { _updateEditorModeIndicator } from '../editor/context-menu.js';

// Text content.
export var SHELL_TEXT_WRITES = [
  ['.control-menu-trigger .control-menu-text', 'menu'],
  ['.hero-copy', 'heroCopy'],
  ['.palette-panel .panel-heading h2', 'paletteTitle'],
  ['.palette-panel .panel-heading p', 'paletteHelp'],
  ['.program-panel .panel-heading h2', 'programTitle'],
  ['.program-panel .panel-heading p', 'programHelp'],
  ['.output-panel .panel-heading h2', 'asmTitle'],
  ['.output-panel .panel-heading > p', 'asmHelp'],
  ['.global-memory-panel .panel-heading h2', 'memoryTitle'],
  ['.global-memory-title', 'memoryTitle'],
  ['.global-memory-panel .panel-heading p', 'memoryHelp'],
  ['#menu-file-label', 'menuFile'],
  ['#menu-examples-label', 'menuExamples'],
  ['#menu-settings-label', 'menuSettings'],
  ['#menu-view-label', 'menuView'],
  ['#menu-program-label', 'menuProgram'],
  ['#menu-info-label', 'menuInfo'],
  ['#about-sid-credit-label', 'aboutSidCreditLabel'],
  ['#about-sid-credit-license', 'aboutSidCreditLicense'],
  ['#about-repo-label', 'aboutRepoLabel'],
  ['#about-qd-version-label', 'aboutQdVersionLabel'],
  ['#help-manual-btn', 'helpManual'],
  ['#check-update-btn', 'checkForUpdate'],
  ['#report-bug-btn', 'reportBug'],
  ['#whats-new-btn', 'whatsNew'],
  ['#tutorial-toolbar-label', 'tutorials'],
  ['#palette-search-label', 'paletteSearchLabel'],
  ['#mnemonic-description-label', 'mnemonicCardLabel'],
  ['#basic-sys-label', 'basicSysLabel'],
  ['#show-basic-stub-label', 'showBasicStubLabel'],
  ['#write-debug-sidecars-label', 'writeDebugSidecarsLabel'],
  ['#qd-asm-sidecar-label', 'qdAsmSidecarLabel'],
  ['#exomizer-border-flash-label', 'exomizerBorderFlashLabel'],
  ['#block-desc-sync-label', 'blockDescSyncLabel'],
  ['#auto-snapshot-toggle-label', 'autoSnapshotLabel'],
  ['#qd-commands-title', 'qdCommands'],
  ['#qd-commands-help', 'qdCommandsHelp'],
  ['#qd-search-label', 'qdSearch'],
  ['#qd-command-select-placeholder', 'qdSelectCommand'],
  ['#qd-command-hint', 'qdCommandHint'],
  ['#qd-build-output-title', 'qdBuildOutput'],
  ['#qd-disassembly-title', 'qdDisassembly'],
  ['#qd-monitor-title', 'monitorOutputLabel'],
  ['#monitor-output-label', 'monitorOutputLabel'], ['#expert-monitor-output-label', 'monitorOutputLabel'],
  ['.palette-panel .field:nth-of-type(1) span', 'fieldCategory'],
  ['.palette-panel .field:nth-of-type(2) span', 'fieldMnemonic'],
  ['.palette-panel .field:nth-of-type(3) span', 'fieldOperand'],
  ['.base-switch legend', 'numberBase'],
  ['.palette-panel .field:nth-of-type(4) span', 'addressingMode'],
  ['#add-selected', 'addSelected'],
  ['.view-mode-tab[data-mode="asm"]', 'outputAsm'],
  ['.view-mode-tab[data-mode="monitor"]', 'outputMonitor'],
  ['.view-mode-tab[data-mode="both"]', 'outputBoth'],
  ['.view-mode-tab[data-mode="disasm"]', 'outputDisasm'],
  ['#disasm-output-label', 'outputDisasm'],
  ['#expert-disasm-output-label', 'outputDisasm'],
  ['#hardware-settings-btn', 'hardwareSettings'],
  ['#hardware-settings-title', 'hardwareSettingsTitle'],
  ['#hardware-settings-close', 'hardwareSettingsClose'],
  ['#hw-vice-section-label', 'hwViceSectionLabel'],
  ['#hw-exomizer-section-label', 'hwExomizerSectionLabel'],
  ['#hw-debugger-section-label', 'hwDebuggerSectionLabel'],
  ['#vice-exe-label', 'viceExecutable'],
  ['#choose-vice', 'openEmulator'],
  ['#choose-exomizer', 'chooseExomizer'],
  ['#exomizer-exe-label', 'exomizerExecutable'],
  ['#choose-debugger', 'chooseDebugger'],
  ['#debugger-exe-label', 'debuggerExecutable'],
  ['#debugger-params-label', 'debuggerParamsLabel'],
  ['#dbg-jmp-label', 'debuggerJmpLabel'],
  ['#dbg-wait-label', 'debuggerWaitLabel'],
  ['#dbg-unpause-label', 'debuggerUnpauseLabel'],
  ['#run-prg-label', 'runAsPrg'],
  ['#run-exomizer-toggle-label', 'runWithExomizer'],
  ['#run-d64-label', 'runViaD64'],
  ['#run-ultimate-label', 'runOnUltimate'],
  ['#run-ultimate-d64-label', 'runD64OnHardware'],
  ['#ultimate-section-label', 'ultimateSectionLabel'],
  ['#ultimate-host-label', 'ultimateHostLabel'],
  ['#ultimate-password-label', 'ultimatePasswordLabel'],
  ['#ultimate-connect-test', 'ultimateConnectTest'],
  ['#run-debugger .run-label', 'runInDebugger'],
  ['#import-asm', 'importAsm'],
  ['#copy-asm', 'copyAsm'],
  ['#save-project', 'saveProject'],
  ['#save-project-as', 'saveProgramAs'],
  ['#menu-open-project', 'menuOpenProject'],
  ['#menu-save-project', 'menuSaveProject'],
  ['#save-snapshot', 'saveSnapshot'],
  ['#project-snapshot-save', 'saveSnapshot'],
  ['#restore-snapshot', 'restorePreviousVersion'],
  ['#snapshot-history', 'snapshotHistory'],
  ['#menu-close-project', 'menuCloseProject'],
  ['#save-prg', 'savePrg'],
  ['#set-working-folder', 'setWorkingFolder'],
  ['#build-section-label', 'buildSection'],
  ['#versioning-section-label', 'versioningSection'],
  ['#save-d64', 'saveD64'],
  ['#save-crt', 'saveCrt'],
  ['#d64-export-title', 'd64ExportTitle'],
  ['#d64-export-diskname-label', 'd64ExportDiskName'],
  ['#d64-export-progname-label', 'd64ExportProgName'],
  ['#d64-export-extras-title', 'd64ExportExtrasTitle'],
  ['#d64-export-extras-help', 'd64ExportExtrasHelp'],
  ['#d64-export-confirm', 'd64ExportConfirm'],
  ['#d64-export-cancel', 'd64ExportCancel'],
  ['#program-settings-label', 'programSettings'],
  ['#asm-output-settings-label', 'asmOutputSettings'],
  ['#snapshot-settings-label', 'snapshotSettings'],
  ['#macro-source-toggle-text', 'macroSourceToggle'],
  ['#region-comments-label', 'regionCommentsLabel'],
  ['#memory-overlays-label', 'memoryOverlaysLabel'],
  ['#origin-preview-label', 'originPreviewLabel'],
  ['#asm-output-label', 'asmOutputLabel'],
  ['#load-project', 'loadProject'],
  ['#exit-app', 'exitApp'],
  ['#load-sample', 'loadSample'],
  ['#clear-program', 'clearProgram'],
  ['#project-snapshot-title', 'snapshotDialogTitle'],
  ['#project-snapshot-note-label', 'snapshotNoteLabel'],
  ['#project-snapshot-restore-latest', 'restoreLatestSnapshot'],
  ['#language-label', 'languageLabel'],
  ['#app-confirm-yes', 'tabCloseConfirmOk'],
  ['#app-confirm-no', 'tabCloseConfirmCancel'],
  // dialog headings and buttons whose texts their own features fill when they open
  ['#about-btn', 'about'],
  ['#about-close', 'close'],
  ['#customer-message-close', 'close'],
  ['#knowledge-base-btn', 'knowledgeBase'],
  ['#whats-new-dialog h3', 'whatsNew'],
  ['#knowledge-base-title', 'knowledgeBase'],
  ['#knowledge-base-subtitle', 'knowledgeBaseSubtitle'],
  ['#tutorial-dialog-title', 'tutorialDialogTitle'],
  ['#tutorial-select-hint', 'tutorialSelectHint'],
  ['#tour-skip', 'tourSkip'],
  ['#tour-prev', 'tourPrev'],
  ['#tour-next', 'tourNext'],
  ['#new-program-title', 'newProgramConfirmBtn'],
  ['#new-program-cancel', 'cancel'],
  ['#compile-error-title', 'compileErrorTitle'],
  ['#build-info-title', 'buildInfoBtn'],
  ['#build-info-btn', 'buildInfoBtn'],
  ['.theme-option[data-theme-opt="light"] .theme-name', 'themeLight'],
  ['.theme-option[data-theme-opt="dark"] .theme-name', 'themeDark'],
  ['#work-progress-title', 'workProgressTitle'],
  ['#customer-message-manual', 'qdManual'],
  ['#exit-confirm-title', 'exitUnsavedTitle'],
  ['#exit-confirm-save', 'exitSave'],
  ['#exit-confirm-discard', 'exitDiscard'],
  ['#exit-confirm-cancel', 'exitCancel'],
];

// Tooltip: title and aria-label.
export var SHELL_TOOLTIP_WRITES = [
  ['#help-manual-btn', 'helpManual'], ['#check-update-btn', 'checkForUpdate'], ['#report-bug-btn', 'reportBug'],
  ['#whats-new-btn', 'whatsNew'], ['#about-btn', 'about'], ['#knowledge-base-btn', 'knowledgeBase'],
  ['#hardware-settings-btn', 'hardwareSettings'], ['#crt-toggle', 'crtToggle'], ['#zoom-in', 'zoomIn'],
  ['#zoom-out', 'zoomOut'], ['#save-project', 'saveProject'], ['#save-project-as', 'saveProgramAs'],
  ['#load-project', 'loadProject'], ['#save-snapshot', 'saveSnapshot'], ['#restore-snapshot', 'restorePreviousVersion'],
  ['#snapshot-history', 'snapshotHistory'], ['#save-prg', 'savePrg'], ['#save-d64', 'saveD64'], ['#save-crt', 'saveCrt'],
  ['#build-info-btn', 'buildInfoBtn'], ['#expert-build-info-btn', 'buildInfoBtn'], ['#copy-asm', 'copyAsm'],
  ['#exit-app', 'exitApp'], ['#load-sample', 'loadSample'], ['#clear-program', 'clearProgram'],
  ['#add-selected', 'addSelected'], ['#choose-vice', 'openEmulator'], ['#choose-exomizer', 'chooseExomizer'],
  ['#choose-debugger', 'chooseDebugger'], ['#project-snapshot-close', 'close'],
  ['#expert-palette-btn', 'expertPaletteToggle'], ['#expert-project-btn', 'expertProjectPanel'],
  ['#expert-palette-sync-btn', 'expertPaletteSync'], ['#expert-region-selection-btn', 'expertRegionSelection'],
  ['#expert-region-fold-all-btn', 'expertRegionFoldAll'], ['#expert-autocomplete-btn', 'expertAutocomplete'],
  ['#expert-disasm-btn', 'expertDisasm'], ['#expert-monitor-btn', 'expertMonitor'], ['#expert-format-btn', 'expertFormat'],
  ['#expert-load-asm-btn', 'blasmLoadBtn'], ['#expert-save-asm-btn', 'blasmSaveBtn'],
  ['#expert-save-asm-as-btn', 'blasmSaveAsBtn'], ['#expert-project-open-btn', 'projOpenProjectBtn'],
  ['#expert-project-new-btn', 'projNewProjectBtn'], ['#expert-project-save-btn', 'projSaveProjectBtn'],
  ['#expert-project-add-btn', 'projAddFileBtn'],
  ['#expert-find-btn', 'qdFind'], ['#expert-zoom-out-btn', 'zoomOut'], ['#expert-zoom-in-btn', 'zoomIn'],
  ['#expert-line-numbers-btn', 'qdLineNumbers'], ['#expert-breakpoints-btn', 'expertBreakpoints'], ['#expert-minimap-btn', 'qdMinimap'],
];

// aria-label only: the main toolbar's labels, the Quendel toolbar and the tool buttons.
export var SHELL_LABEL_WRITES = [
  ['#undo-action', 'undoAction'], ['#redo-action', 'redoAction'], ['#tutorial-btn', 'tutorials'],
  ['#run-mode-arrow', 'runModeSelect'], ['#import-asm', 'importAsmHint'], ['#disasm-copy-source-btn', 'disasmCopySource'],
  ['#expert-disasm-copy-source-btn', 'disasmCopySource'], ['#qd-disasm-copy-source-btn', 'disasmCopySource'],
  ['#run-debugger', 'runInDebuggerTitle'], ['#collapse-all', 'collapseAll'], ['#expand-all', 'expandAll'],
  ['#memory-strip', 'memoryAxisLabel'], ['#knowledge-base-close', 'close'], ['#tutorial-dialog-close', 'close'], ['#block-minimap-btn', 'qdMinimap'],
  ['#expert-mode-tb-btn', 'editorModeExpert'], ['#qd-mode-tb-btn', 'editorModeQuendel'], ['#tab-new-btn', 'tabNewBtn'],
  ['#qd-new-btn', 'qdNewSource'], ['#qd-open-btn', 'qdOpenSource'], ['#qd-save-btn', 'qdSaveSource'],
  ['#qd-save-as-btn', 'qdSaveSourceAs'], ['#qd-format-btn', 'qdFormatSource'], ['#qd-build-btn', 'qdBuild'],
  ['#qd-output-btn', 'qdBuildOutput'], ['#qd-explicit-btn', 'qdExplicit'], ['#qd-verbose-btn', 'qdVerbose'],
  ['#qd-disasm-btn', 'expertDisasm'], ['#qd-monitor-btn', 'monitorOutputLabel'], ['#qd-autocomplete-btn', 'expertAutocomplete'],
  ['#qd-project-btn', 'expertProjectPanel'], ['#qd-help-btn', 'qdCommandHelpToggle'], ['#qd-manual-btn', 'qdManual'],
  ['#qd-project-open-btn', 'projOpenProjectBtn'], ['#qd-project-new-btn', 'projNewProjectBtn'],
  ['#qd-project-save-btn', 'projSaveProjectBtn'], ['#qd-project-add-btn', 'projAddFileBtn'],
  ['#qd-hl-btn', 'qdSyntaxHighlight'], ['#qd-lines-btn', 'qdLineNumbers'], ['#qd-minimap-btn', 'qdMinimap'],
  ['#qd-find-btn', 'qdFind'], ['#qd-zoom-out-btn', 'zoomOut'], ['#qd-zoom-in-btn', 'zoomIn'],
];

// title only.
export var SHELL_TITLE_WRITES = [['#d64-export-add-file', 'd64ExportAddFile']];

// placeholder attribute.
export var SHELL_PLACEHOLDER_WRITES = [
  ['#palette-search', 'paletteSearchPlaceholder'], ['#qd-command-search', 'qdSearchPlaceholder'],
  ['#ultimate-password', 'ultimatePasswordPlaceholder'], ['#project-snapshot-note', 'snapshotNotePlaceholder'],
  ['#debugger-path', 'debuggerNotConfiguredPlaceholder'],
];

// The tool buttons of the main toolbar (labels; the tool dialogs' own writes belong to the tools).
export var SHELL_TOOL_BUTTON_LABELS = [
  ['#c64-chrrom-btn', 'chrromBtnTitle'], ['#char-editor-btn', 'charEditorBtnTitle'],
  ['#charset-canvas-btn', 'ccBtnTitle'], ['#map-editor-btn', 'mapEditorBtnTitle'], ['#sid-editor-btn', 'sidEditorBtnTitle'],
];

// The sample select's options, by position.
export var SHELL_SAMPLE_KEYS = ['sampleBasic', 'sampleClearScreen', 'sampleLabel', 'sampleText', 'sampleLowercaseText',
  'sampleMacro', 'sampleSprite', 'sampleSetpixel', 'sampleBitmap', 'sampleMacroTest', 'sampleLoop', 'sampleHelloLoop',
  'samplePushPull', 'sampleIfElse', 'sampleUserMacro', 'sampleIncBin', 'sampleMapCopyDemo', 'sampleLoadFile',
  'sampleExoMulticolorDemo', 'sampleInclude', 'sampleSidDemo', 'sampleSidDirectDemo', 'sampleSpriteMacroDemo',
  'sampleJoystickDemo', 'sampleMouseDemo', 'sampleCollisionDemo', 'sample10Print', 'sampleRasterIrqDemo',
  'sampleOverlappingRasterDemo', 'sampleMemoryOverlapDemo', 'sampleRandLinesDemo', 'sampleReuDemo',
  'sampleScrollTextDemo', 'sampleNameInputDemo', 'sampleBoxDemo', 'sampleMacroShowcase'];

export var SHELL_SID_CHORD_KEYS = ['sidChordMajor', 'sidChordMinor', 'sidChordDiminished', 'sidChordAugmented', 'sidChordSus2',
  'sidChordSus4', 'sidChordDominant7', 'sidChordMajor7', 'sidChordMinor7', 'sidChordSixth', 'sidChordMinor6',
  'sidChordNinth', 'sidChordFlat9', 'sidChordSharp9', 'sidChordDim7', 'sidChordSus47'];

// The tool-path and working-folder displays redrawn in the new language: [function, page variable].
export var SHELL_PATH_PREVIEWS = [
  [updateWorkingFolderPreview, 'workingFolder'], [updateQdWorkingFolderPreview, 'qdWorkingFolder'],
  [updateVicePathPreview, 'vicePath'], [updateExomizerPathPreview, 'exomizerPath'],
  [updateDebuggerPathPreview, 'debuggerPath'],
];

export function _translateRows(rows, write) {
  rows.forEach(function (row) {
    _shellAll(row[0]).forEach(function (el) { write(el, t(row[1])); });
  });
}

export function _translateSetLabel(el, text) {
  el.setAttribute('aria-label', text);
  el.removeAttribute('title');
}

// Moves titles into labels inside the given containers (the toolbars' tooltip convention).
export function _translateTitlesToLabels(selector) {
  _shellTitlesToLabels(_shellAll(selector));
}

// Sets the options of a select by position, from a list of keys; extra options keep their text.
export function _translateOptions(select, keys, textOf) {
  if (!select) return;
  var n = Math.min(select.options.length, keys.length);
  for (var i = 0; i < n; i++) select.options[i].textContent = textOf ? textOf(keys[i], select.options[i]) : t(keys[i]);
}

export function _translateLastChild(id, key) {
  var el = _shellEl(id);
  if (el && el.lastElementChild) el.lastElementChild.textContent = t(key);
}

export function _translateSnapshotTabName() {
  var el = _shellEl('project-snapshot-tab-name');
  if (!el) return;
  var tab = _getActiveTab();
  el.textContent = (tab && tabDisplayName(tab)) || t('snapshotCurrentProgram');
}

export function applyTranslations() {
  document.title = 'C64 Brightloom';
  _translateRows(SHELL_TEXT_WRITES, function (el, text) { el.textContent = text; });
  _translateRows(SHELL_TOOLTIP_WRITES, function (el, text) {
    el.setAttribute('title', text);
    el.setAttribute('aria-label', text);
  });
  _translateRows(SHELL_LABEL_WRITES, _translateSetLabel);
  _translateRows(SHELL_TITLE_WRITES, function (el, text) { el.setAttribute('title', text); });
  _translateRows(SHELL_PLACEHOLDER_WRITES, function (el, text) { el.setAttribute('placeholder', text); });
  var qdMonitor = _shellEl('qd-monitor-output');
  if (qdMonitor && !_shellLastQuendelBuild()) qdMonitor.textContent = t('qdMonitorBuildHint');

  syncMainToolbarTooltips();
  _translateTitlesToLabels('.expert-toolbar .expert-hl-toggle[title], .expert-project-header .expert-project-icon-btn[title]');

  var runButton = _shellEl('run-emulator');
  if (runButton) {
    var mode = typeof runMode !== 'undefined' ? runMode : 'prg';
    var label = runButton.querySelector('.run-label');
    if (label) label.textContent = getRunModeLabel(mode);
    runButton.setAttribute('aria-label', getRunModeLabel(mode));
  }
  _updateWorkingFolderButtonTooltip();
  _translateSnapshotTabName();

  SHELL_PATH_PREVIEWS.forEach(function (row) { row[0](modelState[row[1]]); });
  updateEmulatorStatus();

  _translateOptions(_shellEl('sample-select'), SHELL_SAMPLE_KEYS);
  var srLabel = document.querySelector('label.sample-picker .sr-only');
  if (srLabel) srLabel.textContent = t('sampleSrOnly');
  _translateLastChild('theme-toggle', 'themeToggle');
  _translateLastChild('crt-toggle', 'crtToggle');

  updateThemeToggleLabel();
  refreshCategoryOptions();
  updateOperandField();
  _applyEditorTranslations();
}

// The last Quendel build result, when the Quendel editor keeps one.
export function _shellLastQuendelBuild() {
  return typeof _qdLastResult !== 'undefined' ? _qdLastResult : null;
}

export function _applyEditorTranslations() {
  _translateRows(SHELL_TOOL_BUTTON_LABELS, _translateSetLabel);
  _applyToolDialogTranslations();
  if (typeof _ceData !== 'undefined' && _ceData) _ceUpdateInfo();
  _shellAll('.ed-file-btn').forEach(function (el) { el.textContent = t('edFilesBtn'); });
  var spriteSelect = _shellEl('cg-sprite-num');
  if (spriteSelect) {
    for (var i = 0; i < Math.min(8, spriteSelect.options.length); i++) {
      spriteSelect.options[i].textContent = tf('cgSpriteN', { n: spriteSelect.options[i].value });
    }
  }
  var playMode = _shellEl('sid-play-mode');
  if (playMode) {
    _translateOptions(playMode, ['sidPlayModeCurrent', 'sidPlayModeAll']);
    if (typeof _sidPlayMode !== 'undefined') playMode.value = _sidPlayMode;
  }
  _translateOptions(_shellEl('sid-arp-direction'), ['sidArpUp', 'sidArpDown', 'sidArpUpDown']);
  _translateOptions(_shellEl('sid-chord-type'), SHELL_SID_CHORD_KEYS);
  _sidUpdatePauseButton();
  _sidWriteVoiceHeads();
  _updateEditorModeIndicator();
  syncEditorDialogTooltips();
}
