// From the expert text to blocks: the block list of a text with what the text cannot hold carried
// over from an older list of the same document (loaded file contents, tool-insert tags; file
// blocks are matched by asset-identity.js).

import { validateIncBinMacro } from '../model/operands.js';
import { _xedText } from './line-text.js';
import { SYNC_ASSET_KINDS, _syncFirstMatch, _syncCopySidData, _syncFirstSameName } from './asset-identity.js';
import { parseExpertText } from './reader.js';
import { _blockToExpertLine, _expertIncBinOrigins } from './writer.js';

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

/**
 * The blocks of an expert text. `stateSource` is the block list the text was last read into (or
 * written from): its loaded file contents and tool-insert tags carry over to the matching blocks.
 */
function _expertBlocksOfText(text, stateSource) {
  var state = Array.isArray(stateSource) ? stateSource : [];
  // The reader stamps every block with its source line already.
  var blocks = parseExpertText(text);
  _syncIncBinAtTextAddress(blocks, text);
  _syncCarryTags(blocks, state, text);
  _syncCarryAssets(blocks, state);
  return blocks;
}

export { _syncCarryTags, _syncCarryAssets, _syncIncBinAtTextAddress, _expertBlocksOfText };
