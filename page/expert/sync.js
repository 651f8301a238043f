// From the expert text to blocks: the block list of a text with what the text cannot hold carried
// over from an older list (loaded file contents, region fold state, tool-insert tags; file blocks
// are matched by page/core/expert/asset-identity.js), and the tool insert that appends assembly
// text.

/** The editor's source text (the folded view's own source when the editor offers one). */
function _expertSourceTextOrEmpty() {
  if (typeof _expertGetSourceText === 'function') return _xedText(_expertGetSourceText());
  var el = typeof document !== 'undefined' && document ? document.getElementById('expert-editor') : null;
  return el ? _xedText(el.value) : '';
}

// ---- blocks of a text --------------------------------------------------------------------------

/** Tool-insert tags: spans of the state source's text whose lines are unchanged keep their tag. */
function _syncCarryTags(blocks, stateSource, text) {
  if (!stateSource.some(function (b) { return b && b._cgSource; })) return;
  var lines = _xedText(text).split('\n');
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

function _syncCarryAssets(blocks, stateSource) {
  var include = SYNC_ASSET_KINDS.include;
  var incbin = SYNC_ASSET_KINDS.incbin;
  var sid = SYNC_ASSET_KINDS.sid;
  blocks.forEach(function (b) {
    if (b.isIncBinMacro && _xedText(b.incBinFileName)) {
      // The re-read names the block by the file's own name, the text may give a path: matched as
      // assets are. A file that could not be read keeps its error, so the line shows it and the
      // build refuses.
      var ib = _syncFirstMatch(incbin, stateSource, b, function (s) { return incbin.loaded(s) || !!_xedText(s.validationError); });
      if (ib) {
        b.incBinBytes = incbin.loaded(ib) ? ib.incBinBytes : [];
        b.incBinFile = _xedText(ib.incBinFile) || _xedText(b.incBinFile);
        b.validationError = incbin.loaded(ib) ? validateIncBinMacro(b.incBinBytes, b.incBinAddress) : _xedText(ib.validationError);
      }
    } else if (b.isSidMacro && _xedText(b.sidFileName)) {
      var sb = _syncFirstSameName(sid, stateSource, b);
      if (sb) {
        b.sidFile = _xedText(sb.sidFile);
        _syncCopySidData(sb, b);
        b.sidTitle = _xedText(sb.sidTitle);
        b.sidAuthor = _xedText(sb.sidAuthor);
        b.validationError = _xedText(sb.validationError);
        if (!_xedText(b.sidCustomAddress)) b.sidCustomAddress = _xedText(sb.sidCustomAddress);
      }
    } else if (b.isIncludeMacro && (_xedText(b.includeFileName) || _xedText(b.includeFile))) {
      var inc = _syncFirstMatch(include, stateSource, b, include.loaded);
      if (inc) {
        b.includedBlocks = inc.includedBlocks;
        b.includeFile = _xedText(inc.includeFile) || _xedText(b.includeFile);
        b.includeFileName = _xedText(inc.includeFileName) || _xedText(b.includeFileName);
        b.validationError = _xedText(inc.validationError);
        if (!_xedText(b.includeAddress)) b.includeAddress = _xedText(inc.includeAddress);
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
  var lines = _xedText(text).split('\n');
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
  if (tab && _xedText(tab.filePath)) return tab.filePath;
  if (typeof _expertAsmFilePath !== 'undefined' && _xedText(_expertAsmFilePath)) return _expertAsmFilePath;
  // The re-read resolves against the folder of the path it is given: the working folder itself.
  var folder = typeof workingFolder !== 'undefined' ? _xedText(workingFolder).replace(/[\\/]+$/, '') : '';
  return folder ? folder + '/' : '';
}

/** Appends the blocks of an assembly text to the program; the count of new blocks. */
function exportAsmToBlocks(asmText, insertTag) {
  var text = _xedText(asmText);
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
