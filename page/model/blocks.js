// The page's program state: the open program's blocks, its macro table, the selection and the
// clipboard; the block records themselves are the core's (core/model/blocks.js).

var program = [];
var userMacros = {};
var selectedBlockIds = new Set();
var selectedBlockId = null;
var selectionAnchorIndex = -1;
var _copiedBlock = null;
var _clipboardRegion = null;
var asmBlockRanges = {};

// Page-wide state declared beside the model; each variable belongs to the feature that uses it
// (listing view, UI settings, outside-tool settings, progress dialog, tool dialogs).
var asmPlainText = '';
var asmDisplayText = '';
var showMacroSource = false;
var showRegionComments = true;
var showMemoryOverlays = true;
var blockPaletteSync = true;
var asmOutputBase = 'hex';
var originBase = 'hex';
var blockScale = 0.9;
var workingFolder = '';
var qdWorkingFolder = '';
var vicePath = '';
var exomizerPath = '';
var debuggerPath = '';
var exomizerEnabled = false;
var debuggerJmp = true;
var debuggerWait = false;
var debuggerWaitMs = 3000;
var debuggerUnpause = false;
var workProgressTimer = null;
var workProgressValue = 10;
var _sidPlayMode = 'all';
var _editorDialogDrag = null;
var _editorDialogPositions = {};
