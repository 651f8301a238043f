// The line index of an edited text: after any edit its lines equal a fresh split of the text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { _xedChangedSpan, _xedLineIndex } from '../../page/core/index.js';

const base = ['* = $C000', '.region Setup', 'l0:', '    lda #$10 ; load', '', '.endregion', '    rts'].join('\n');

test('the line index after an edit equals a fresh split', () => {
  const cases = [
    ['a character typed', (s) => s.replace('lda', 'ldax')],
    ['a character deleted', (s) => s.replace('lda', 'ld')],
    ['a line break typed', (s) => s.replace('l0:', 'l0:\n')],
    ['a line joined to the one above', (s) => s.replace('\n.endregion', '.endregion')],
    ['many lines pasted', (s) => s.replace('l0:\n', 'l0:\n' + 'x\n'.repeat(50))],
    // more lines than a call can take as arguments (a whole large file pasted or opened)
    ['a million empty lines pasted', (s) => s.replace('l0:\n', 'l0:\n' + '\n'.repeat(1 << 20))],
    ['a million lines replaced by one', () => 'x'],
    ['the first line edited', (s) => 'x' + s],
    ['the last line edited', (s) => s + '\n'],
    ['a run of equal lines shortened', () => 'a\na\na\na'],
    ['everything removed', () => ''],
    ['nothing changed', (s) => s],
  ];
  const large = base + '\n'.repeat(1 << 20);
  for (const [name, edit] of cases) {
    const source = name === 'a million lines replaced by one' ? large : base;
    const before = _xedLineIndex(source, null);
    const text = edit(source);
    const after = _xedLineIndex(text, before);
    assert.deepEqual(after.lines, text.split('\n'), name);
    let at = 0;
    assert.deepEqual(after.starts, after.lines.map((line) => { const start = at; at += line.length + 1; return start; }), name);
    if (text === source) assert.equal(after, before, name);
  }
  // random edits, one after another, each against the index of the last
  let index = _xedLineIndex(base, null);
  let seed = 7;
  const rand = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
  for (let i = 0; i < 300; i++) {
    const s = index.text;
    const a = rand(s.length + 1);
    const b = Math.min(s.length, a + rand(6));
    const text = s.slice(0, a) + ['', 'x', '\n', 'a\nb', '\n\n'][rand(5)] + s.slice(b);
    index = _xedLineIndex(text, index);
    assert.deepEqual(index.lines, text.split('\n'), `edit ${i}`);
    assert.deepEqual(index.starts, _xedLineIndex(text, null).starts, `edit ${i}`);
  }
});

test('the changed span of two texts', () => {
  const cases = [
    ['abc', 'abc', { start: 3, beforeEnd: 3, afterEnd: 3 }],
    ['abc', 'abxc', { start: 2, beforeEnd: 2, afterEnd: 3 }],
    ['aaaa', 'aa', { start: 2, beforeEnd: 4, afterEnd: 2 }],
    ['', 'x', { start: 0, beforeEnd: 0, afterEnd: 1 }],
    ['ab', 'cd', { start: 0, beforeEnd: 2, afterEnd: 2 }],
  ];
  for (const [before, after, span] of cases) assert.deepEqual(_xedChangedSpan(before, after), span, `${before} -> ${after}`);
});
