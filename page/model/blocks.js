// The page's program state: the open program's blocks, its macro table, the selection and the
// clipboard; the block records themselves are the core's (core/model/blocks.js).

export let program = [];
export let userMacros = {};
export let selectedBlockIds = new Set();
export let selectedBlockId = null;
export let selectionAnchorIndex = -1;
export let _copiedBlock = null;

// The look-ups a BlockRanges answers by reading its runs before it makes its index.
export const BLOCK_RANGES_SCANS = 4;

/**
 * The listing's lines of each block, looked up by block id as a Map's get: { firstLine, lastLine }.
 * The listing adds its lines in order (`addLines`), a few numbers for each run of lines of one
 * block; the first few look-ups read the runs, and the index by block id is made at the next one,
 * so that drawing the listing of a long program (and marking the selected block's lines in it)
 * hashes none of its ids.
 */
export class BlockRanges {
  /** `capacity`: at most how many runs of lines the listing adds (its layout's lines). */
  constructor(capacity) {
    this._keys = [];
    this._first = new Int32Array(capacity || 0);
    this._last = new Int32Array(capacity || 0);
    this._index = capacity ? null : new Map();
    this._scans = 0;
  }

  /** Lines first..last are the block `key`'s (extending its range when it has one). */
  addLines(key, first, last) {
    var keys = this._keys;
    var n = keys.length;
    if (this._index === null) {
      if (n && keys[n - 1] === key) { this._last[n - 1] = last; return; }
      if (n < this._first.length) { this._first[n] = first; this._last[n] = last; keys.push(key); return; }
    }
    this._indexOne(key, first, last);
  }

  _indexOne(key, first, last) {
    var ranges = this._ranges();
    var r = ranges.get(key);
    if (!r) ranges.set(key, { firstLine: first, lastLine: last });
    else r.lastLine = last;
  }

  _ranges() {
    if (this._index === null) {
      this._index = new Map();
      var keys = this._keys;
      for (var k = 0; k < keys.length; k++) this._indexOne(keys[k], this._first[k], this._last[k]);
      this._keys = []; this._first = this._last = null;
    }
    return this._index;
  }

  /** The range of the runs of `key` read one by one, or undefined. */
  _scan(key) {
    var keys = this._keys;
    var range;
    for (var k = 0; k < keys.length; k++) {
      if (keys[k] !== key) continue;
      if (range) range.lastLine = this._last[k];
      else range = { firstLine: this._first[k], lastLine: this._last[k] };
    }
    return range;
  }

  get(key) {
    if (this._index === null && ++this._scans <= BLOCK_RANGES_SCANS) return this._scan(key);
    return this._ranges().get(key);
  }

  has(key) { return this.get(key) !== undefined; }
  set(key, range) { this._ranges().set(key, range); return this; }
  delete(key) { return this._ranges().delete(key); }
  keys() { return this._ranges().keys(); }
  get size() { return this._ranges().size; }
  [Symbol.iterator]() { return this._ranges()[Symbol.iterator](); }
}

export let asmBlockRanges = new BlockRanges(0);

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
