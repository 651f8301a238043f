// Re-reading the files a program names: INCLUDE (the blocks of another document or of an assembly
// text), INCBIN (raw bytes) and SID (a tune). Whenever a document is put into a tab, and after the
// expert text names a file, the page asks the host for each file again, one block after the other,
// so the program always holds what is on disk. A file that cannot be read becomes its block's
// validation error; an INCBIN or SID block then loses its bytes, an INCLUDE keeps its old blocks.

import { electronAPI } from '../bridge.js';
import { parseExpertText } from '../core/expert/reader.js';
import { validateIncBinMacro } from '../core/model/operands.js';
import { program } from '../model/blocks.js';

export function _assetText(value) { return value === undefined || value === null ? '' : String(value); }

export function _assetHasText(value) { return typeof value === 'string' && value.trim() !== ''; }

/** The folder a path's file lies in: the text before its last "/" or "\" (empty without one). */
export function _assetBaseDirOf(path) {
  var s = _assetText(path);
  return s.slice(0, Math.max(0, Math.max(s.lastIndexOf('/'), s.lastIndexOf('\\'))));
}

/** The blocks an INCLUDE answer brings: the parsed text when it has content, else its blocks. */
export function _assetIncludedBlocksOf(answer) {
  if (_assetHasText(answer.text)) return parseExpertText(answer.text);
  return Array.isArray(answer.blocks) ? answer.blocks : [];
}

/** A host answer: a failed call becomes {error} with the failure's text. */
export async function _assetAsk(method, args) {
  try {
    var answer = await electronAPI[method].apply(null, args);
    return answer && typeof answer === 'object' ? answer : { error: _assetText(answer) || 'No answer' };
  } catch (e) {
    return { error: _assetText(e && e.message !== undefined ? e.message : e) };
  }
}

export function _assetBridgeHas(method) {
  var api = electronAPI;
  return !!api && typeof api[method] === 'function';
}

// Per kind: the kind flag, the bridge method, the source path of a block ('' to skip), and the
// writers of a successful answer and of an error answer.
export const ASSET_RELOAD_KINDS = {
  include: {
    flag: 'isIncludeMacro', method: 'reloadIncludeFile',
    source: function (b) {
      if (_assetHasText(b.includeFile)) return b.includeFile.trim();
      var name = _assetText(b.includeFileName).trim();
      if (name) b.includeFile = name;
      return name;
    },
    ok: function (b, a, src) {
      b.includedBlocks = _assetIncludedBlocksOf(a);
      b.includeFileName = _assetText(a.fileName) || _assetText(b.includeFileName);
      b.includeFile = _assetText(a.filePath) || src;
      b.validationError = '';
    },
    fail: function (b, error) {
      if (!Array.isArray(b.includedBlocks)) b.includedBlocks = [];
      b.validationError = error;
    },
  },
  incbin: {
    flag: 'isIncBinMacro', method: 'reloadIncBinFile',
    source: function (b) { return _assetHasText(b.incBinFile) ? b.incBinFile : _assetText(b.incBinFileName).trim(); },
    ok: function (b, a, src) {
      b.incBinBytes = Array.isArray(a.bytes) ? a.bytes : [];
      b.incBinFileName = _assetText(a.fileName) || _assetText(b.incBinFileName);
      b.incBinFile = _assetText(a.filePath) || src;
      b.validationError = validateIncBinMacro(b.incBinBytes, b.incBinAddress);
    },
    fail: function (b, error) { b.incBinBytes = []; b.validationError = error; },
  },
  sid: {
    flag: 'isSidMacro', method: 'reloadSidFile',
    source: function (b) { return _assetHasText(b.sidFile) ? b.sidFile : _assetText(b.sidFileName).trim(); },
    ok: function (b, a, src) { _assetWriteSid(b, a, _assetText(a.filePath) || src); },
    fail: function (b, error) { b.sidBytes = []; b.validationError = error; },
  },
};

/** Writes a SID answer (reload or browse) into a block: file, header texts and addresses, tune. */
export function _assetWriteSid(b, a, filePath) {
  b.sidFile = filePath;
  b.sidFileName = _assetText(a.fileName) || _assetText(b.sidFileName);
  b.sidTitle = a.title !== undefined && a.title !== null ? String(a.title) : _assetText(b.sidTitle);
  b.sidAuthor = a.author !== undefined && a.author !== null ? String(a.author) : _assetText(b.sidAuthor);
  b.sidLoadAddress = Number(a.loadAddress) || 0;
  b.sidInitAddress = Number(a.initAddress) || 0;
  b.sidPlayAddress = Number(a.playAddress) || 0;
  b.sidBytes = Array.isArray(a.bytes) ? a.bytes : [];
  b.validationError = '';
}

/** Re-reads every top-level block of one kind, one after the other, against the folder of `path`. */
export async function _assetReloadKind(kind, path) {
  if (!_assetBridgeHas(kind.method)) return;
  var baseDir = _assetBaseDirOf(path);
  var blocks = Array.isArray(program) ? program.slice() : [];
  for (var i = 0; i < blocks.length; i++) {
    var b = blocks[i];
    if (!b || b[kind.flag] !== true) continue;
    var src = kind.source(b);
    if (!src) continue;
    var answer = await _assetAsk(kind.method, [src, baseDir]);
    if (answer.error !== undefined && answer.error !== null && answer.error !== false) kind.fail(b, _assetText(answer.error));
    else kind.ok(b, answer, src);
  }
}

export function reloadIncludeBlocks(path) { return _assetReloadKind(ASSET_RELOAD_KINDS.include, path === undefined ? '' : path); }
export function reloadIncBinBlocks(path) { return _assetReloadKind(ASSET_RELOAD_KINDS.incbin, path === undefined ? '' : path); }
export function reloadSidBlocks(path) { return _assetReloadKind(ASSET_RELOAD_KINDS.sid, path === undefined ? '' : path); }

/** The three re-reads in their order (INCLUDE, INCBIN, SID) against the folder of `path`. */
export async function _assetReloadAll(path) {
  await reloadIncludeBlocks(path);
  await reloadIncBinBlocks(path);
  await reloadSidBlocks(path);
}
