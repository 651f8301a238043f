// Linking of run-time structures made in block mode. The palette's closing blocks come without
// labels (ENDW, UNTIL_A/X/Y) and the palette has no run-time ELSE or ENDIF, so, the way NEXT and
// ENDF take the label of their loop, a closing block inserted into the program takes the labels
// of the nearest open structure above it:
//   - ENDW: `whileStartLabel` and `whileEndLabel` of the nearest open WHILE;
//   - UNTIL: `repeatStartLabel` of the nearest open REPEAT;
//   - the palette's ELSE or ENDIF, when the nearest open IF above is a run-time IF (IF_A/X/Y),
//     becomes that IF's run-time ELSE or ENDIF (`isRuntimeElseMacro` / `isRuntimeEndIfMacro`
//     with its two labels; ENDIF's `hasElse` tells whether its ELSE lies between them).
// Blocks that already carry labels (from the assembly-text reader) are left as they are.
//
// The block-list editor calls linkRuntimeStructureOnInsert(program, index, record) before it
// splices `record` in at `index`, and freshStructureLabels(copies) on the copies it pastes or
// duplicates (after giving them new ids).

// The index of the nearest opener above `index` that no closer between them has closed, or -1.
export function _findOpenStructure(blocks, index, isOpener, isCloser) {
  var depth = 0;
  for (var i = Math.min(index, blocks.length) - 1; i >= 0; i--) {
    var b = blocks[i];
    if (!b) continue;
    if (isCloser(b)) depth++;
    else if (isOpener(b)) {
      if (depth === 0) return i;
      depth--;
    }
  }
  return -1;
}

export function _isIfOpener(b) { return !!(b.isIfMacro || b.isRuntimeIfMacro); }
export function _isIfCloser(b) { return !!(b.isEndIfMacro || b.isRuntimeEndIfMacro); }
export function _isWhileOpener(b) { return !!b.isRuntimeWhileMacro; }
export function _isWhileCloser(b) { return !!b.isRuntimeEndwMacro; }
export function _isRepeatOpener(b) { return !!b.isRuntimeRepeatMacro; }
export function _isRepeatCloser(b) { return !!b.isRuntimeUntilMacro; }

export function _hasText(value) {
  return typeof value === 'string' && value.trim() !== '';
}

export function _linkRuntimeIfBranch(blocks, index, record) {
  var opener = _findOpenStructure(blocks, index, _isIfOpener, _isIfCloser);
  if (opener < 0 || !blocks[opener].isRuntimeIfMacro) return;
  var ifBlock = blocks[opener];
  var elseLabel = ifBlock.runtimeIfElseLabel;
  var endLabel = ifBlock.runtimeIfEndLabel;
  var isElse = !!record.isElseMacro;
  delete record.isElseMacro;
  delete record.isEndIfMacro;
  record.runtimeIfElseLabel = elseLabel;
  record.runtimeIfEndLabel = endLabel;
  var sameIf = function (b) { return b && b.runtimeIfEndLabel === endLabel; };
  if (isElse) {
    record.isRuntimeElseMacro = true;
    for (var i = index; i < blocks.length; i++) {
      if (blocks[i] && blocks[i].isRuntimeEndIfMacro && sameIf(blocks[i])) { blocks[i].hasElse = true; break; }
    }
  } else {
    record.isRuntimeEndIfMacro = true;
    record.hasElse = blocks.slice(opener + 1, index).some(function (b) { return b && b.isRuntimeElseMacro && sameIf(b); });
  }
}

// Gives a closing run-time structure block the labels of its opening block; answers the record.
export function linkRuntimeStructureOnInsert(blocks, index, record) {
  if (!record || !Array.isArray(blocks)) return record;
  var opener;
  if (record.isRuntimeEndwMacro && !_hasText(record.whileStartLabel)) {
    opener = _findOpenStructure(blocks, index, _isWhileOpener, _isWhileCloser);
    if (opener >= 0) {
      record.whileStartLabel = blocks[opener].whileStartLabel;
      record.whileEndLabel = blocks[opener].whileEndLabel;
    }
  } else if (record.isRuntimeUntilMacro && !_hasText(record.repeatStartLabel)) {
    opener = _findOpenStructure(blocks, index, _isRepeatOpener, _isRepeatCloser);
    if (opener >= 0) record.repeatStartLabel = blocks[opener].repeatStartLabel;
  } else if (record.isElseMacro || record.isEndIfMacro) {
    _linkRuntimeIfBranch(blocks, index, record);
  }
  return record;
}

// Pasted and duplicated copies: every LOOP, FOR, run-time IF, WHILE and REPEAT among `records`
// (already given their new ids) gets fresh labels derived from its own id, and the closing
// blocks in the same set that named the old labels are renamed with them, so two structures
// never share a label. Answers the records.
export var STRUCTURE_LABEL_FIELDS = [
  { opener: 'isLoopMacro', fields: [['loopLabel', 'loop_']], closers: [['isNextMacro', 'nextLabel', 'loopLabel']] },
  { opener: 'isForMacro', fields: [['loopLabel', 'for_']], closers: [['isEndfMacro', 'nextLabel', 'loopLabel']] },
  { opener: 'isRuntimeIfMacro', fields: [['runtimeIfElseLabel', '_if_else_'], ['runtimeIfEndLabel', '_if_end_']],
    closers: [['isRuntimeElseMacro', 'runtimeIfElseLabel', 'runtimeIfElseLabel'], ['isRuntimeElseMacro', 'runtimeIfEndLabel', 'runtimeIfEndLabel'],
      ['isRuntimeEndIfMacro', 'runtimeIfElseLabel', 'runtimeIfElseLabel'], ['isRuntimeEndIfMacro', 'runtimeIfEndLabel', 'runtimeIfEndLabel']] },
  { opener: 'isRuntimeWhileMacro', fields: [['whileStartLabel', '_while_start_'], ['whileEndLabel', '_while_end_']],
    closers: [['isRuntimeEndwMacro', 'whileStartLabel', 'whileStartLabel'], ['isRuntimeEndwMacro', 'whileEndLabel', 'whileEndLabel']] },
  { opener: 'isRuntimeRepeatMacro', fields: [['repeatStartLabel', '_repeat_start_']],
    closers: [['isRuntimeUntilMacro', 'repeatStartLabel', 'repeatStartLabel']] },
];

export function freshStructureLabels(records) {
  if (!Array.isArray(records)) return records;
  var old = records.map(function (b) { return b ? Object.assign({}, b) : b; });
  STRUCTURE_LABEL_FIELDS.forEach(function (kind) {
    records.forEach(function (opener) {
      if (!opener || opener[kind.opener] !== true) return;
      var stem = String(opener.id || '').replace(/-/g, '').slice(0, 8);
      kind.fields.forEach(function (f) { opener[f[0]] = f[1] + stem; });
    });
    // Each closing block follows the nearest opening block above it that held its old label.
    records.forEach(function (closer, j) {
      kind.closers.forEach(function (c) {
        if (!closer || closer[c[0]] !== true || !_hasText(old[j][c[1]])) return;
        for (var i = j - 1; i >= 0; i--) {
          if (old[i] && old[i][kind.opener] === true && old[i][c[2]] === old[j][c[1]]) {
            closer[c[1]] = records[i][c[2]];
            return;
          }
        }
      });
    });
  });
  return records;
}
