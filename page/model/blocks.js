// The page's program state: the open program's blocks, its macro table, the selection and the
// clipboard; the block records themselves are the core's (core/model/blocks.js).

export let program = [];
export let userMacros = {};
export let selectedBlockIds = new Set();
export let selectedBlockId = null;
export let selectionAnchorIndex = -1;
export let _copiedBlock = null;
export let asmBlockRanges = {};

// Page-wide state declared beside the model; each variable belongs to the feature that uses it
// (listing view, UI settings, outside-tool settings, progress dialog, tool dialogs).
export let asmPlainText = '';
export let asmDisplayText = '';
export let showMacroSource = false;
export let showRegionComments = true;
export let showMemoryOverlays = true;
export let blockPaletteSync = true;
export let asmOutputBase = 'hex';
export let originBase = 'hex';
export let blockScale = 0.9;
export let workingFolder = '';
export let qdWorkingFolder = '';
export let vicePath = '';
export let exomizerPath = '';
export let debuggerPath = '';
export let exomizerEnabled = false;
export let debuggerJmp = true;
export let debuggerWait = false;
export let debuggerWaitMs = 3000;
export let debuggerUnpause = false;
export let workProgressTimer = null;
export let workProgressValue = 10;
export let _editorDialogDrag = null;
export let _editorDialogPositions = {};

/**
 * Every variable above by name, with a getter and a setter: the files that assign one go through
 * it (an imported binding cannot be assigned).
 */
export const modelState = {
  get program() { return program; }, set program(value) { program = value; },
  get userMacros() { return userMacros; }, set userMacros(value) { userMacros = value; },
  get selectedBlockIds() { return selectedBlockIds; }, set selectedBlockIds(value) { selectedBlockIds = value; },
  get selectedBlockId() { return selectedBlockId; }, set selectedBlockId(value) { selectedBlockId = value; },
  get selectionAnchorIndex() { return selectionAnchorIndex; }, set selectionAnchorIndex(value) { selectionAnchorIndex = value; },
  get _copiedBlock() { return _copiedBlock; }, set _copiedBlock(value) { _copiedBlock = value; },
  get asmBlockRanges() { return asmBlockRanges; }, set asmBlockRanges(value) { asmBlockRanges = value; },
  get asmPlainText() { return asmPlainText; }, set asmPlainText(value) { asmPlainText = value; },
  get asmDisplayText() { return asmDisplayText; }, set asmDisplayText(value) { asmDisplayText = value; },
  get showMacroSource() { return showMacroSource; }, set showMacroSource(value) { showMacroSource = value; },
  get showRegionComments() { return showRegionComments; }, set showRegionComments(value) { showRegionComments = value; },
  get showMemoryOverlays() { return showMemoryOverlays; }, set showMemoryOverlays(value) { showMemoryOverlays = value; },
  get blockPaletteSync() { return blockPaletteSync; }, set blockPaletteSync(value) { blockPaletteSync = value; },
  get asmOutputBase() { return asmOutputBase; }, set asmOutputBase(value) { asmOutputBase = value; },
  get originBase() { return originBase; }, set originBase(value) { originBase = value; },
  get blockScale() { return blockScale; }, set blockScale(value) { blockScale = value; },
  get workingFolder() { return workingFolder; }, set workingFolder(value) { workingFolder = value; },
  get qdWorkingFolder() { return qdWorkingFolder; }, set qdWorkingFolder(value) { qdWorkingFolder = value; },
  get vicePath() { return vicePath; }, set vicePath(value) { vicePath = value; },
  get exomizerPath() { return exomizerPath; }, set exomizerPath(value) { exomizerPath = value; },
  get debuggerPath() { return debuggerPath; }, set debuggerPath(value) { debuggerPath = value; },
  get exomizerEnabled() { return exomizerEnabled; }, set exomizerEnabled(value) { exomizerEnabled = value; },
  get debuggerJmp() { return debuggerJmp; }, set debuggerJmp(value) { debuggerJmp = value; },
  get debuggerWait() { return debuggerWait; }, set debuggerWait(value) { debuggerWait = value; },
  get debuggerWaitMs() { return debuggerWaitMs; }, set debuggerWaitMs(value) { debuggerWaitMs = value; },
  get debuggerUnpause() { return debuggerUnpause; }, set debuggerUnpause(value) { debuggerUnpause = value; },
  get workProgressTimer() { return workProgressTimer; }, set workProgressTimer(value) { workProgressTimer = value; },
  get workProgressValue() { return workProgressValue; }, set workProgressValue(value) { workProgressValue = value; },
  get _editorDialogDrag() { return _editorDialogDrag; }, set _editorDialogDrag(value) { _editorDialogDrag = value; },
  get _editorDialogPositions() { return _editorDialogPositions; }, set _editorDialogPositions(value) { _editorDialogPositions = value; },
};
