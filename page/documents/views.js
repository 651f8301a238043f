// The functions the documents and the program model call without importing them: the views and
// editors above this layer (they import the documents, so the documents cannot import them), the
// tab bar's dirty mark (its module imports the model), what the tabs and the snapshot store ask of
// the documents' modules that import them, and the calls between editors and tools that would
// otherwise import each other both ways. Each module that owns one of these
// hands it over with provideViews when it loads; until then the name does nothing and answers
// undefined, so the documents work without any view (as in node).

const VIEW_NAMES = [
  // block editor, listing and output views
  'renderProgram', 'renderAsmOutput', 'refreshAsmOutputSoon', 'flushAsmOutput', 'renderBlockPreview', 'renderMnemonicDescription',
  'renderMemoryMap', 'renderOriginPreview', 'renderEmulatorRunHint', 'renderOutputMode', 'selectBlockInAsm',
  'getSelectedOutputMode', 'getSelectedBase', 'applyZoom', '_blockDrawMinimap', '_blockScheduleMinimapRedraw',
  '_syncPaletteToBlock', 'markTabDirty', 'renderMonitorOutput', 'renderDisasmOutput', 'scrollBlockCardIntoView',
  // expert editor
  'setExpertMode', '_expertBuildProgram', '_expertBuildProgramFromText', '_expertSourceTextOrEmpty',
  '_expertGetSourceText', 'setExpertSourceText', '_expertSourcePosToDisplayPos', '_expertSyncSourceTextFromEditor', '_expertSyncFromProgram',
  '_expertRefreshProjection', '_expertApplyHighlight', '_expertResetRegionHighlight', '_expertValidate',
  '_expertUpdateCaret', '_expertUpdateCursor', '_expertCaretOf', '_expertRestoreCaret', '_expertAcHide',
  '_expertSetStatus', '_expertLoadAsmFromPath', '_asmfRestoreLongText', '_expertShowPanel', '_expertMarkToggle', '_expertInsertLine',
  '_expertUpdateLineNumbers', 'renderExpertOriginInfo', '_expertScheduleIncludeReload', '_expertScheduleValidation',
  '_expertHlEnabled', '_expertErrorLineNos',
  // Quendel editor
  'setQuendelMode', 'quendelStarterText', 'quendelFilePath', 'setQuendelDirty', 'quendelBreakpointLines',
  'setQuendelBreakpointLines', 'quendelProject', 'setQuendelProject', 'dropQuendelStartupTab', '_qdSetFile',
  '_qdRefreshEditor', '_qdUpdateCursor', '_qdSave', '_qdCreateFileTab', '_qdCloseProject', '_qdSetBuildOutput', '_qdRenderProjectFiles',
  '_qdCompile', '_qdCompileSource', '_qdRun', '_qdRunDebugger',
  // documents' modules that import the tabs: the project's member list, the record of open tabs,
  // the snapshot dialog
  '_projFollowActiveTab', '_recoveryRemember', '_recoveryNoteChange', '_renderProjectSnapshotHistory',
  // run and export settings kept in a document
  'runMode', 'chooseRunMode', 'd64ExportState', 'd64ExtrasDescriptions',
];

function _viewAbsent() { return undefined; }

/** Every name above, as the function its owner provided (or one that does nothing). */
export const views = Object.fromEntries(VIEW_NAMES.map((name) => [name, _viewAbsent]));

/** Hands over the functions of `provided` ({name: function}); a name not listed above is an error. */
export function provideViews(provided) {
  for (const [name, fn] of Object.entries(provided)) {
    if (!Object.prototype.hasOwnProperty.call(views, name)) throw new Error('provideViews: unknown view "' + name + '"');
    if (typeof fn !== 'function') throw new Error('provideViews: "' + name + '" is not a function');
    views[name] = fn;
  }
}
