// From the expert text to blocks: the block list of a text with what the text cannot hold carried
// over from an older list (loaded file contents, region fold state, tool-insert tags), the asset
// identity by which file blocks are matched, and the tool insert that appends assembly text.

function _syncText(value) { return value === undefined || value === null ? '' : String(value); }

/** The editor's source text (the folded view's own source when the editor offers one). */
function _expertSourceTextOrEmpty() {
  if (typeof _expertGetSourceText === 'function') return _syncText(_expertGetSourceText());
  var el = typeof document !== 'undefined' && document ? document.getElementById('expert-editor') : null;
  return el ? _syncText(el.value) : '';
}

// ---- asset identity --------------------------------------------------------------------------

function _syncLastComponent(path) { return _syncText(path).split(/[\\/]/).pop(); }
function _syncWithoutExtension(name) { var i = name.lastIndexOf('.'); return i >= 0 ? name.slice(0, i) : name; }

/** A function giving a block's identity {fileBase, fileStem, nameRaw, nameStem} from two fields. */
function _makeAssetIdentity(fileField, nameField) {
  return function (block) {
    var fileBase = _syncLastComponent(block && block[fileField]);
    var nameRaw = _syncText(block && block[nameField]);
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
  if (!_syncText(block[kind.file]).trim() && _syncText(block[kind.name]).trim()) block[kind.file] = block[kind.name];
  return _syncText(block[kind.file]).trim();
}

function _normalizeIncludeBlockSource(block) { return _syncNormalizeSource(SYNC_ASSET_KINDS.include, block); }
function _normalizeIncBinBlockSource(block) { return _syncNormalizeSource(SYNC_ASSET_KINDS.incbin, block); }
function _normalizeSidBlockSource(block) { return _syncNormalizeSource(SYNC_ASSET_KINDS.sid, block); }

// ---- merging re-read data --------------------------------------------------------------------

function _syncMerge(kind, sourceBlocks, targetBlocks, copy) {
  if (!Array.isArray(sourceBlocks) || !Array.isArray(targetBlocks)) return;
  targetBlocks.forEach(function (target) {
    if (!target || !target[kind.flag]) return;
    var source = _syncFirstMatch(kind, sourceBlocks, target);
    if (!source) return;
    target[kind.file] = _syncText(source[kind.file]) || _syncText(target[kind.file]);
    target[kind.name] = _syncText(source[kind.name]) || _syncText(target[kind.name]);
    copy(source, target);
    target.validationError = _syncText(source.validationError);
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
  t.sidTitle = _syncText(s.sidTitle) || _syncText(t.sidTitle);
  t.sidAuthor = _syncText(s.sidAuthor) || _syncText(t.sidAuthor);
  t.sidLoadAddress = s.sidLoadAddress || 0;
  t.sidInitAddress = s.sidInitAddress || 0;
  t.sidPlayAddress = s.sidPlayAddress || 0;
  t.sidBytes = Array.isArray(s.sidBytes) ? s.sidBytes : [];
}

function _mergeResolvedSidBlocks(sourceBlocks, targetBlocks) { _syncMerge(SYNC_ASSET_KINDS.sid, sourceBlocks, targetBlocks, _syncCopySidData); }

// ---- blocks of a text --------------------------------------------------------------------------

/** Tool-insert tags: spans of the state source's text whose lines are unchanged keep their tag. */
function _syncCarryTags(blocks, stateSource, text) {
  if (!stateSource.some(function (b) { return b && b._cgSource; })) return;
  var lines = _syncText(text).split('\n');
  var spans = [];
  var counter = 0;
  stateSource.forEach(function (b) {
    var own = _blockToExpertLine(b);
    var n = own.split('\n').length;
    if (b && b._cgSource && lines.slice(counter, counter + n).join('\n') === own) {
      spans.push({ from: counter, to: counter + n, tag: b._cgSource });
    }
    counter += n;
  });
  blocks.forEach(function (b) {
    if (typeof b._srcLine !== 'number' || b._cgSource) return;
    for (var i = 0; i < spans.length; i++) {
      if (b._srcLine >= spans[i].from && b._srcLine < spans[i].to) { b._cgSource = spans[i].tag; return; }
    }
  });
}

function _syncFirstSameName(kind, sources, target) {
  for (var i = 0; i < sources.length; i++) {
    var s = sources[i];
    if (s && s[kind.flag] && s[kind.name] === target[kind.name] && kind.loaded(s)) return s;
  }
  return null;
}

function _syncCarryAssets(blocks, stateSource) {
  var include = SYNC_ASSET_KINDS.include;
  var incbin = SYNC_ASSET_KINDS.incbin;
  var sid = SYNC_ASSET_KINDS.sid;
  blocks.forEach(function (b) {
    if (b.isIncBinMacro && _syncText(b.incBinFileName)) {
      // The re-read names the block by the file's own name, the text may give a path: matched as
      // assets are. A file that could not be read keeps its error, so the line shows it and the
      // build refuses.
      var ib = _syncFirstMatch(incbin, stateSource, b, function (s) { return incbin.loaded(s) || !!_syncText(s.validationError); });
      if (ib) {
        b.incBinBytes = incbin.loaded(ib) ? ib.incBinBytes : [];
        b.incBinFile = _syncText(ib.incBinFile) || _syncText(b.incBinFile);
        b.validationError = incbin.loaded(ib) ? validateIncBinMacro(b.incBinBytes, b.incBinAddress) : _syncText(ib.validationError);
      }
    } else if (b.isSidMacro && _syncText(b.sidFileName)) {
      var sb = _syncFirstSameName(sid, stateSource, b);
      if (sb) {
        b.sidFile = _syncText(sb.sidFile);
        _syncCopySidData(sb, b);
        b.sidTitle = _syncText(sb.sidTitle);
        b.sidAuthor = _syncText(sb.sidAuthor);
        b.validationError = _syncText(sb.validationError);
        if (!_syncText(b.sidCustomAddress)) b.sidCustomAddress = _syncText(sb.sidCustomAddress);
      }
    } else if (b.isIncludeMacro && (_syncText(b.includeFileName) || _syncText(b.includeFile))) {
      var inc = _syncFirstMatch(include, stateSource, b, include.loaded);
      if (inc) {
        b.includedBlocks = inc.includedBlocks;
        b.includeFile = _syncText(inc.includeFile) || _syncText(b.includeFile);
        b.includeFileName = _syncText(inc.includeFileName) || _syncText(b.includeFileName);
        b.validationError = _syncText(inc.validationError);
        if (!_syncText(b.includeAddress)) b.includeAddress = _syncText(inc.includeAddress);
      }
    }
  });
}

// An .incbin line that gives no address of its own: its bytes go where the text stands.
var SYNC_INCBIN_WITHOUT_ADDRESS_RE = /^\s*\.incbin\s+"[^"]*"\s*(;.*)?$/i;

/**
 * Places the data of every .incbin line without an address at the address the text sets for it:
 * the origin of the "* =" line it follows (comments, blank lines and labels between).
 */
function _syncIncBinAtTextAddress(blocks, text) {
  var lines = _syncText(text).split('\n');
  _expertIncBinOrigins(blocks).forEach(function (origin, b) {
    if (SYNC_INCBIN_WITHOUT_ADDRESS_RE.test(lines[b._srcLine] || '')) b.incBinAddress = '$' + origin.toString(16).toUpperCase().padStart(4, '0');
  });
}

function _expertBuildProgramFromText(text, stateSource) {
  var state = Array.isArray(stateSource) ? stateSource : (arguments.length < 2 && Array.isArray(program) ? program : []);
  // The reader stamps every block with its source line already.
  var blocks = parseExpertText(text);
  _syncIncBinAtTextAddress(blocks, text);
  if (typeof _expertCopyRegionFoldState === 'function') _expertCopyRegionFoldState(state, blocks);
  _syncCarryTags(blocks, state, text);
  _syncCarryAssets(blocks, state);
  return blocks;
}

function _expertBuildProgram() { return _expertBuildProgramFromText(_expertSourceTextOrEmpty(), program); }

/** The folder base for re-reading files: the tab's path, the last assembly file, the working folder. */
function _getExpertIncludeReloadPath() {
  var tab = typeof _getActiveTab === 'function' ? _getActiveTab() : null;
  if (tab && _syncText(tab.filePath)) return tab.filePath;
  if (typeof _expertAsmFilePath !== 'undefined' && _syncText(_expertAsmFilePath)) return _expertAsmFilePath;
  // The re-read resolves against the folder of the path it is given: the working folder itself.
  var folder = typeof workingFolder !== 'undefined' ? _syncText(workingFolder).replace(/[\\/]+$/, '') : '';
  return folder ? folder + '/' : '';
}

/** Appends the blocks of an assembly text to the program; the count of new blocks. */
function exportAsmToBlocks(asmText, insertTag) {
  var text = _syncText(asmText);
  if (!text) return 0;
  var blocks = parseExpertText(text);
  if (insertTag) blocks.forEach(function (b) { b._cgSource = insertTag; });
  blocks.forEach(function (b) { program.push(b); });
  if (typeof markTabDirty === 'function') markTabDirty();
  parseUserMacros();
  if (typeof renderProgram === 'function') renderProgram();
  if (typeof expertMode !== 'undefined' && expertMode && typeof _expertSyncFromProgram === 'function') _expertSyncFromProgram();
  return blocks.length;
}
