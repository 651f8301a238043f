// Which region of one block list is which region of another: each region is signed by its
// name and its place among the regions of the same name inside the same parent region, so the
// fold state of the regions carries over when the text is read again.

/** A region name as its fold signature uses it: trimmed, lower case, "region" when empty. */
export function _expertNormalizeRegionName(name) {
  var s = name === undefined || name === null || String(name) === '' ? 'region' : String(name);
  return s.trim().toLowerCase();
}

/** Signs regions in text order: open(name) gives the region's signature, close() ends one. */
export function _xfSignatureWalker() {
  var top = { sig: '', counts: Object.create(null) };
  var stack = [];
  return {
    open: function (name) {
      var parent = stack.length ? stack[stack.length - 1] : top;
      var norm = _expertNormalizeRegionName(name);
      parent.counts[norm] = (parent.counts[norm] || 0) + 1;
      var sig = parent.sig + '/' + norm + '#' + parent.counts[norm];
      stack.push({ sig: sig, counts: Object.create(null) });
      return sig;
    },
    close: function () { if (stack.length) stack.pop(); },
  };
}

export function _expertStampRegionFoldSignatures(blocks) {
  if (!Array.isArray(blocks)) return;
  var walker = _xfSignatureWalker();
  blocks.forEach(function (b) {
    if (!b) return;
    if (b.isRegionMacro) b._regionFoldSig = walker.open(b.regionName);
    else if (b.isEndRegionMacro) walker.close();
  });
}

/** Copies each region's fold state from one block list to the regions of another with its signature. */
export function _expertCopyRegionFoldState(sourceBlocks, targetBlocks) {
  if (!Array.isArray(sourceBlocks) || !Array.isArray(targetBlocks) || !targetBlocks.length) return;
  _expertStampRegionFoldSignatures(sourceBlocks);
  _expertStampRegionFoldSignatures(targetBlocks);
  var state = Object.create(null);
  sourceBlocks.forEach(function (b) { if (b && b.isRegionMacro) state[b._regionFoldSig] = !!b.regionCollapsed; });
  targetBlocks.forEach(function (b) {
    if (!b || !b.isRegionMacro || !(b._regionFoldSig in state)) return;
    b.regionCollapsed = state[b._regionFoldSig];
    b.collapsed = b.regionCollapsed;
  });
}
