// The files an expert text names (.include, .incbin, .sid lines): the identity by which a block
// is matched with the blocks of an older list or of a re-read (file base, raw name, file stem,
// name stem), and merging re-read file data into the matching blocks.

import { _xedText } from './line-text.js';

function _syncLastComponent(path) { return _xedText(path).split(/[\\/]/).pop(); }
function _syncWithoutExtension(name) { var i = name.lastIndexOf('.'); return i >= 0 ? name.slice(0, i) : name; }

/** A function giving a block's identity {fileBase, fileStem, nameRaw, nameStem} from two fields. */
function _makeAssetIdentity(fileField, nameField) {
  return function (block) {
    var fileBase = _syncLastComponent(block && block[fileField]);
    var nameRaw = _xedText(block && block[nameField]);
    return { fileBase: fileBase, fileStem: _syncWithoutExtension(fileBase), nameRaw: nameRaw,
      nameStem: _syncWithoutExtension(_syncLastComponent(nameRaw)) };
  };
}

function _assetIdentityMatches(a, b) {
  var keys = ['fileBase', 'nameRaw', 'fileStem', 'nameStem'];
  for (var i = 0; i < keys.length; i++) {
    var k = keys[i];
    if (a[k] && b[k] && a[k] === b[k]) return true;
  }
  return false;
}

// The three file kinds: kind flag, file and name fields, the loaded-data test.
var SYNC_ASSET_KINDS = {
  include: { flag: 'isIncludeMacro', file: 'includeFile', name: 'includeFileName',
    loaded: function (b) { return Array.isArray(b.includedBlocks) && b.includedBlocks.length > 0; } },
  incbin: { flag: 'isIncBinMacro', file: 'incBinFile', name: 'incBinFileName',
    loaded: function (b) { return Array.isArray(b.incBinBytes) && b.incBinBytes.length > 0; } },
  sid: { flag: 'isSidMacro', file: 'sidFile', name: 'sidFileName',
    loaded: function (b) { return Array.isArray(b.sidBytes) && b.sidBytes.length > 0; } },
};

function _syncIdentityOf(kind) { return _makeAssetIdentity(kind.file, kind.name); }

function _syncFirstMatch(kind, sources, target, extraTest) {
  var identity = _syncIdentityOf(kind);
  var want = identity(target);
  for (var i = 0; i < sources.length; i++) {
    var s = sources[i];
    if (!s || !s[kind.flag]) continue;
    if (extraTest && !extraTest(s)) continue;
    if (_assetIdentityMatches(identity(s), want)) return s;
  }
  return null;
}

/** The path to re-read for a block; an empty file field first takes the name. */
function _syncNormalizeSource(kind, block) {
  if (!block) return '';
  if (!_xedText(block[kind.file]).trim() && _xedText(block[kind.name]).trim()) block[kind.file] = block[kind.name];
  return _xedText(block[kind.file]).trim();
}

function _normalizeIncludeBlockSource(block) { return _syncNormalizeSource(SYNC_ASSET_KINDS.include, block); }
function _normalizeIncBinBlockSource(block) { return _syncNormalizeSource(SYNC_ASSET_KINDS.incbin, block); }
function _normalizeSidBlockSource(block) { return _syncNormalizeSource(SYNC_ASSET_KINDS.sid, block); }

function _syncMerge(kind, sourceBlocks, targetBlocks, copy) {
  if (!Array.isArray(sourceBlocks) || !Array.isArray(targetBlocks)) return;
  targetBlocks.forEach(function (target) {
    if (!target || !target[kind.flag]) return;
    var source = _syncFirstMatch(kind, sourceBlocks, target);
    if (!source) return;
    target[kind.file] = _xedText(source[kind.file]) || _xedText(target[kind.file]);
    target[kind.name] = _xedText(source[kind.name]) || _xedText(target[kind.name]);
    copy(source, target);
    target.validationError = _xedText(source.validationError);
  });
}

function _mergeResolvedIncludeBlocks(sourceBlocks, targetBlocks) {
  _syncMerge(SYNC_ASSET_KINDS.include, sourceBlocks, targetBlocks, function (s, t) {
    t.includedBlocks = Array.isArray(s.includedBlocks) ? s.includedBlocks : [];
  });
}

function _mergeResolvedIncBinBlocks(sourceBlocks, targetBlocks) {
  _syncMerge(SYNC_ASSET_KINDS.incbin, sourceBlocks, targetBlocks, function (s, t) {
    t.incBinBytes = Array.isArray(s.incBinBytes) ? s.incBinBytes : [];
  });
}

function _syncCopySidData(s, t) {
  t.sidTitle = _xedText(s.sidTitle) || _xedText(t.sidTitle);
  t.sidAuthor = _xedText(s.sidAuthor) || _xedText(t.sidAuthor);
  t.sidLoadAddress = s.sidLoadAddress || 0;
  t.sidInitAddress = s.sidInitAddress || 0;
  t.sidPlayAddress = s.sidPlayAddress || 0;
  t.sidBytes = Array.isArray(s.sidBytes) ? s.sidBytes : [];
}

function _mergeResolvedSidBlocks(sourceBlocks, targetBlocks) { _syncMerge(SYNC_ASSET_KINDS.sid, sourceBlocks, targetBlocks, _syncCopySidData); }

function _syncFirstSameName(kind, sources, target) {
  for (var i = 0; i < sources.length; i++) {
    var s = sources[i];
    if (s && s[kind.flag] && s[kind.name] === target[kind.name] && kind.loaded(s)) return s;
  }
  return null;
}

export {
  _syncLastComponent, _syncWithoutExtension, _makeAssetIdentity, _assetIdentityMatches,
  SYNC_ASSET_KINDS, _syncIdentityOf, _syncFirstMatch, _syncNormalizeSource,
  _normalizeIncludeBlockSource, _normalizeIncBinBlockSource, _normalizeSidBlockSource, _syncMerge,
  _mergeResolvedIncludeBlocks, _mergeResolvedIncBinBlocks, _syncCopySidData,
  _mergeResolvedSidBlocks, _syncFirstSameName,
};
