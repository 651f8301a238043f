// The sample programs of the Examples menu: a sample is a program document in the resource
// folder's "samples" (host command load_sample), loaded into the active tab in place of its
// program; a few samples then fetch a data file from the same folder (an INCBIN binary or the
// sample tune) into their first INCBIN or SID block. The tutorials load samples by id as well.

import { parseExpertText } from '../core/expert/reader.js';
import { _deepCopy, _newUuid, makeDefaultOrgBlock } from '../core/model/blocks.js';
import { validateIncBinMacro } from '../core/model/operands.js';
import { _historyResetCurrent } from '../documents/history.js';
import { _setCurrentFile } from '../documents/save-load.js';
import { _getActiveTab, _tabActiveOrNew } from '../documents/tab-list.js';
import { _tabNew, markTabClean } from '../documents/tabs.js';
import { saveUiSettings } from '../documents/settings.js';
import { collapseLoadedProgram } from '../editor/palette.js';
import { _expertSyncFromProgram } from '../expert/mode.js';
import { expertMode } from '../documents/editor-modes.js';
import { d64ExportState } from '../export/d64-dialog.js';
import { exportBridgeHas, exportCall } from '../documents/host-calls.js';
import { setRunMode } from '../export/run.js';
import { modelState, program, userMacros } from '../model/blocks.js';
import { parseUserMacros } from '../model/macros.js';
import { reloadIncludeBlocks } from '../documents/assets.js';
import { renderEmulatorRunHint, renderOriginPreview } from '../asm/autostart.js';
import { renderProgram } from '../editor/cards.js';
import { renderAsmOutput } from '../editor/listing.js';

// The samples whose data file the Examples list fetches after the document: id -> [bridge
// method, file name, kind of the block that receives it].
export var SAMPLE_DATA_FILES = {
  'incbin-demo': ['loadIncBinSampleFile', 'demo-colors.bin', 'incbin'],
  'map-copy-demo': ['loadIncBinSampleFile', 'map-color.bin', 'incbin'],
  'exo-multicolor-demo': ['loadIncBinSampleFile', 'exo-decrunch.bin', 'incbin'],
  'sid-demo': ['loadIncBinSampleFile', 'sample-tune.bin', 'incbin'],
  'sid-direct-demo': ['loadSidSampleFile', 'sample-tune.sid', 'sid'],
};

export var SAMPLE_RUN_MODES = ['prg', 'd64', 'ultimate', 'ultimate-d64'];
export var SAMPLE_DEFAULT_ORIGIN = '0801';

export function _sampleText(value) { return typeof value === 'string' ? value : ''; }

/** The ORG address of a sample's "origin" text: no "$", capitals, padded to four digits. */
export function _sampleOrgAddress(origin) {
  var s = (_sampleText(origin) || SAMPLE_DEFAULT_ORIGIN).replace(/^\$/, '').toUpperCase();
  while (s.length < 4) s = '0' + s;
  return s;
}

/** The path up to the last "/" or "\" of a file path (empty without one). */
export function _sampleFolderOf(path) {
  var s = _sampleText(path);
  return s.slice(0, Math.max(0, Math.max(s.lastIndexOf('/'), s.lastIndexOf('\\'))));
}

/** The blocks of a sample document, before folding: from its expert text when it asks for that. */
export function _sampleBlocks(doc) {
  if (doc.useExpertTextProgram === true && typeof doc.expertText === 'string') return parseExpertText(doc.expertText);
  if (!Array.isArray(doc.program)) return [];
  return doc.program.filter(function (b) { return b && typeof b === 'object' && !Array.isArray(b); }).map(function (b) {
    var copy = _deepCopy(b);
    if (copy.id === undefined || copy.id === null || copy.id === '') copy.id = _newUuid();
    return copy;
  });
}

export function _sampleExtraCopy(entry) {
  return {
    name: _sampleText(entry.name),
    sourcePath: _sampleText(entry.sourcePath),
    loadAddress: _sampleText(entry.loadAddress),
    decompressAddress: _sampleText(entry.decompressAddress),
    crunch: entry.crunch === true,
    bytes: Array.isArray(entry.bytes) ? entry.bytes.slice() : [],
  };
}

/** The D64 export state of a loaded sample: names, and its extras read or left pending. */
export function _sampleApplyD64(doc, answer) {
  var state = d64ExportState;
  state.extras = [];
  state._pendingExtras = null;
  state._pendingExtrasBaseDir = '';
  var d64 = doc.d64 && typeof doc.d64 === 'object' && !Array.isArray(doc.d64) ? doc.d64 : null;
  if (!d64) {
    state.diskName = '';
    state.progName = '';
    return;
  }
  state.diskName = _sampleText(d64.diskName);
  state.progName = _sampleText(d64.progName);
  var loaded = Array.isArray(answer.extrasLoaded) ? answer.extrasLoaded : [];
  if (loaded.length) {
    state.extras = loaded.filter(function (e) { return e && typeof e === 'object'; }).map(_sampleExtraCopy);
  } else if (Array.isArray(d64.extras) && d64.extras.length) {
    state._pendingExtras = _deepCopy(d64.extras);
    state._pendingExtrasBaseDir = _sampleFolderOf(answer.filePath);
  }
}

/** Loads a sample into the active tab; resolves true, or false when nothing was loaded. */
export async function loadSampleFromFile(sampleName) {
  if (!exportBridgeHas('loadSample')) {
    console.log('Sample loading not available');
    return false;
  }
  var answer = await exportCall('loadSample', sampleName);
  if (!answer || !answer.ok || !answer.sample || typeof answer.sample !== 'object') {
    console.log('Failed to load sample:', sampleName);
    return false;
  }
  var doc = answer.sample;
  var filePath = _sampleText(answer.filePath);
  var tab = _tabActiveOrNew();
  if (!tab) return false;
  // Unsaved work stays in its tab: the sample gets a tab of its own.
  if (tab.dirty) {
    _tabNew();
    tab = _getActiveTab();
  }

  modelState.program = collapseLoadedProgram(_sampleBlocks(doc));
  tab.filePath = null;
  tab.selectedBlockId = null;
  tab.userMacros = {};
  tab.expertText = _sampleText(doc.expertText);
  modelState.selectedBlockId = null;
  modelState.userMacros = {};
  if (!program.some(function (b) { return b.isOrgMacro === true; })) {
    var org = makeDefaultOrgBlock();
    org.orgAddress = _sampleOrgAddress(doc.origin);
    program.unshift(org);
  }

  try {
    await reloadIncludeBlocks(filePath);
  } catch (e) {
    // A failed re-read leaves its error on the block; the sample stays loaded.
  }
  _sampleApplyD64(doc, answer);
  var ui = doc.ui && typeof doc.ui === 'object' ? doc.ui : {};
  if (SAMPLE_RUN_MODES.indexOf(ui.runMode) >= 0) setRunMode(ui.runMode);

  renderOriginPreview();
  renderEmulatorRunHint();
  parseUserMacros();
  tab.program = _deepCopy(program);
  tab.userMacros = _deepCopy(userMacros);
  tab.selectedBlockId = null;
  renderProgram();
  if (expertMode === true) _expertSyncFromProgram();
  saveUiSettings();

  var shown = sampleName + '.c64bl';
  _setCurrentFile(shown, shown);
  markTabClean();
  _historyResetCurrent();
  return true;
}

export function _sampleFirstBlock(flag) {
  for (var i = 0; i < program.length; i++) if (program[i] && program[i][flag] === true) return program[i];
  return null;
}

export function _sampleAfterDataFile(sampleName) {
  renderProgram();
  if (expertMode === true) _expertSyncFromProgram();
  if (sampleName === 'sid-demo' || sampleName === 'sid-direct-demo') renderAsmOutput();
}

/** Fetches a sample's data file into its first INCBIN or SID block; silent when it cannot. */
export async function _sampleLoadDataFile(sampleName) {
  var row = SAMPLE_DATA_FILES[sampleName];
  if (!row) return;
  var answer = await exportCall(row[0], row[1]);
  if (!answer || answer.error || answer.ok === false) return;
  if (row[2] === 'incbin') {
    var block = _sampleFirstBlock('isIncBinMacro');
    if (!block) return;
    block.incBinFileName = _sampleText(answer.fileName);
    block.incBinFile = _sampleText(answer.filePath);
    block.incBinBytes = Array.isArray(answer.bytes) ? answer.bytes : [];
    block.validationError = sampleName === 'sid-demo' ? '' : validateIncBinMacro(block.incBinBytes, block.incBinAddress);
  } else {
    var sid = _sampleFirstBlock('isSidMacro');
    if (!sid) return;
    sid.sidFile = _sampleText(answer.filePath);
    sid.sidFileName = _sampleText(answer.fileName);
    sid.sidTitle = _sampleText(answer.title);
    sid.sidAuthor = _sampleText(answer.author);
    sid.sidLoadAddress = answer.loadAddress;
    sid.sidInitAddress = answer.initAddress;
    sid.sidPlayAddress = answer.playAddress;
    sid.sidBytes = Array.isArray(answer.bytes) ? answer.bytes : [];
    sid.validationError = '';
  }
  _sampleAfterDataFile(sampleName);
}

/** Loads a sample and then, for the samples that have one, its data file. */
export async function _sampleLoadWithData(sampleName) {
  var loaded = await loadSampleFromFile(sampleName);
  if (loaded && SAMPLE_DATA_FILES[sampleName]) await _sampleLoadDataFile(sampleName);
  return loaded;
}

/** The Load button: loads the entry chosen in the sample list without waiting for it, so the menu closes at once. */
export function loadSelectedSample() {
  var select = typeof document !== 'undefined' && document ? document.getElementById('sample-select') : null;
  var id = select && select.value ? String(select.value) : 'basic-colors';
  _sampleLoadWithData(id).catch(function (e) { console.log('Failed to load sample:', id, e); });
}
