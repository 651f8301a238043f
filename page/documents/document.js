// The program document: the saved form of one block program (its blocks, the expert text, the
// view choices and the D64 export settings) as one JSON object; its two writers, the identity
// test every reader applies and the upgrade that turns older documents into current ones.

import { _deepCopy, _newUuid, makeDefaultOrgBlock, normalizeProgramOperands } from '../core/model/blocks.js';
import { expertMode, quendelMode } from './editor-modes.js';
import { views } from './views.js';
import { blockScale, modelState, program } from '../model/blocks.js';
import { currentLanguage } from './language.js';

export const PROGRAM_DOCUMENT_APP = 'c64-brightloom';
export const PROGRAM_DOCUMENT_VERSION = 1;
export const DOCUMENT_ZOOM_MIN = 0.72;
export const DOCUMENT_ZOOM_MAX = 1.25;
export const DOCUMENT_DEFAULT_ORIGIN = '0801';

// ---- small page helpers shared by the document, tab, history and snapshot scripts ---------

export function _docEl(id) {
  return typeof document !== 'undefined' && document && document.getElementById ? document.getElementById(id) : null;
}

export function _docExpertOn() { return expertMode === true; }
export function _docQuendelOn() { return quendelMode === true; }

export function _docText(value) { return value === undefined || value === null ? '' : String(value); }

// ---- identity ------------------------------------------------------------------------------

/** The file names of program documents: ".json" and ".c64bl". */
export var _DOC_FILE_EXT_RE = /\.(json|c64bl)$/i;

/** True for a JSON value that is a program document: "app" exactly the identity, "program" a list. */
export function isProgramDocument(value) {
  return !!value && typeof value === 'object' && !Array.isArray(value) &&
    typeof value.app === 'string' && value.app === PROGRAM_DOCUMENT_APP && Array.isArray(value.program);
}

// ---- writers -------------------------------------------------------------------------------

/** A normalised deep copy of a block list as a document holds it: INCLUDE blocks lose their included blocks. */
export function _docWritableProgram(blocks) {
  return normalizeProgramOperands(Array.isArray(blocks) ? blocks : []).map(function (b) {
    if (b && b.isIncludeMacro === true) delete b.includedBlocks;
    return b;
  });
}

export function _docSelectedOutputMode() { return views.getSelectedOutputMode() || 'asm'; }

export function _docSelectedBase() { return views.getSelectedBase() || 'hex'; }

export function _docTheme() {
  var root = typeof document !== 'undefined' && document ? document.documentElement : null;
  return (root && root.getAttribute('data-theme')) || 'light';
}

/** The "ui" member: the view choices as the controls show them now. */
export function _docUiChoices() {
  var sample = _docEl('sample-select');
  var scale = blockScale;
  return {
    sample: (sample && sample.value) || 'basic-colors',
    outputMode: _docSelectedOutputMode(),
    numberBase: _docSelectedBase(),
    zoom: typeof scale === 'number' ? scale : 0.9,
    language: currentLanguage || 'en',
    theme: _docTheme(),
    runMode: views.runMode() || 'prg',
  };
}

/** The "d64" member: names and extra-file descriptions (never their bytes). */
export function _docD64Settings() {
  var state = views.d64ExportState() || {};
  var extras = views.d64ExtrasDescriptions() || [];
  return { diskName: _docText(state.diskName), progName: _docText(state.progName), extras: extras };
}

export function _docBuild(expertText, blocks) {
  var doc = { version: PROGRAM_DOCUMENT_VERSION, app: PROGRAM_DOCUMENT_APP };
  if (expertText !== undefined) doc.expertText = expertText;
  doc.program = _docWritableProgram(blocks);
  doc.ui = _docUiChoices();
  doc.d64 = _docD64Settings();
  return doc;
}

/**
 * The document of the active tab from the live state. In expert mode the live program is first
 * rebuilt from the editor text (an empty rebuild keeps the previous program).
 */
export function getProjectPayload() {
  var expertText;
  if (_docExpertOn()) {
    var rebuilt = views._expertBuildProgram();
    if (Array.isArray(rebuilt) && rebuilt.length) modelState.program = rebuilt;
    if (_docEl('expert-editor')) expertText = views._expertSourceTextOrEmpty();
  }
  return _docBuild(expertText, program);
}

/** The document of a tab record that is not the active one; null without a tab. */
export function _buildSnapshotPayloadFromTab(tab) {
  if (!tab) return null;
  return _docBuild(typeof tab.expertText === 'string' ? tab.expertText : '', tab.program);
}

// ---- load-time upgrade ---------------------------------------------------------------------

export const _DOC_INCLUDE_NAME_RE = /\.(json|inc|asm|s)$/i;

export function _docHasText(value) { return typeof value === 'string' && value.trim() !== ''; }

/** Fills an empty file field from the trimmed name field, passed through `toFile`. */
export function _docFileFromName(block, fileKey, nameKey, toFile) {
  if (_docHasText(block[fileKey])) return;
  var name = _docText(block[nameKey]).trim();
  if (name) block[fileKey] = toFile(name);
}

/** The ORG address of a legacy "origin": no "$", capitals, at least four digits. */
export function _docLegacyOrgAddress(origin) {
  var s = _docText(origin);
  if (!s) s = DOCUMENT_DEFAULT_ORIGIN;
  s = s.replace(/^\$/, '').toUpperCase();
  while (s.length < 4) s = '0' + s;
  return s;
}

/**
 * The blocks of a document, upgraded for loading: every block a copy with an id, legacy file
 * names turned into file fields, operands normalised, and a default ORG block in front when the
 * list has none. Entries of "program" that are not objects are left out.
 */
export function upgradeDocumentBlocks(doc) {
  var blocks = [];
  doc.program.forEach(function (entry) {
    if (!entry || typeof entry !== 'object' || Array.isArray(entry)) return;
    // the operands' normalising below copies every block: only a block changed here is copied first
    var named = entry.isIncludeMacro === true || entry.isIncBinMacro === true || entry.isSidMacro === true;
    var b = named || entry.id === undefined || entry.id === null || entry.id === '' ? _deepCopy(entry) : entry;
    if (b.id === undefined || b.id === null || b.id === '') b.id = _newUuid();
    if (b.isIncludeMacro === true) {
      _docFileFromName(b, 'includeFile', 'includeFileName', function (name) {
        return _DOC_INCLUDE_NAME_RE.test(name) ? name : name + '.json';
      });
    }
    if (b.isIncBinMacro === true) _docFileFromName(b, 'incBinFile', 'incBinFileName', function (name) { return name; });
    if (b.isSidMacro === true) _docFileFromName(b, 'sidFile', 'sidFileName', function (name) { return name; });
    blocks.push(b);
  });
  blocks = normalizeProgramOperands(blocks);
  if (!blocks.some(function (b) { return b.isOrgMacro === true; })) {
    var org = makeDefaultOrgBlock();
    org.orgAddress = _docLegacyOrgAddress(doc.origin);
    blocks.unshift(org);
  }
  return blocks;
}
