// What the page tells about an expert text it could not read wholly: the note of Load .asm and
// Import ASM (how many lines, which), the block cards of the unread lines, and the source lines
// the expert editor marks. The reading itself is tested in tests/core.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
// Every module of the page, as it loads before its start-up: each hands the others what it provides
// (the page's program as the assembler's input).
import '../../page/modules.js';
import { _expertUndefinedConditionsNote, _expertUnreadLinesNote, parseExpertText } from '../../page/core/index.js';
import { currentLanguage, languageState } from '../../page/documents/language.js';
import { getBlockDescription } from '../../page/editor/captions.js';
import { _expertValidationEntries } from '../../page/expert/mode.js';
import { _expertBuildProgramFromText } from '../../page/expert/sync.js';
import { toHost } from '../support/host-values.mjs';

/** What acme or 64tass writes to its error output for a source it refuses ('' when it builds it). */
function refusal(tool, source) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-note-'));
  try {
    fs.writeFileSync(path.join(dir, 'src.asm'), source);
    const r = spawnSync(tool, tool === 'acme' ? ['-o', 'out.prg', 'src.asm'] : ['-q', '-o', 'out.prg', 'src.asm'], { cwd: dir, encoding: 'utf8' });
    return r.status === 0 ? '' : r.stderr + r.stdout;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

test('the import note counts the unread lines and names the first twenty, in every language', () => {
  const many = ['* = $1000'].concat(Array.from({ length: 22 }, () => '!source "a"')).join('\n');
  const lines = Array.from({ length: 20 }, (_, i) => i + 2).join(', ');
  assert.equal(_expertUnreadLinesNote(parseExpertText(many)), `Lines not read (22): ${lines}, \u2026`);
  assert.equal(_expertUnreadLinesNote(parseExpertText('* = $1000\nstart\n  rts')), '');
  const saved = currentLanguage;
  try {
    for (const lang of ['hu', 'en', 'es', 'de', 'nl']) {
      languageState.currentLanguage = lang;
      const note = _expertUnreadLinesNote(parseExpertText('* = $1000\n!source "a"\n  nop\n{'));
      assert.match(note, /\(2\): 2, 4$/, lang);
    }
  } finally {
    languageState.currentLanguage = saved;
  }
});

test('the note of a condition on a name nothing defines names its lines, in every language; acme and 64tass refuse such a line', () => {
  const text = '* = $1000\n.define ON\nSET = 0\nhere:\n.include "lib.asm"\n.if ON\n.endif\n.if SET\n.endif\n.if here\n.endif\n' +
    '.if inlib\n.endif\n.if NOPE\n.endif\n.if (nope2) {\n}';
  const blocks = parseExpertText(text);
  blocks.find((b) => b.isIncludeMacro).includedBlocks = parseExpertText('inlib = 2');
  assert.equal(_expertUndefinedConditionsNote(blocks), 'Condition on a name nothing defines (2): 14, 16');
  assert.equal(_expertUndefinedConditionsNote(parseExpertText('* = $1000\n.if here\n.endif\nhere: rts')), '');
  const saved = currentLanguage;
  try {
    for (const lang of ['hu', 'en', 'es', 'de', 'nl']) {
      languageState.currentLanguage = lang;
      assert.match(_expertUndefinedConditionsNote(blocks), /\(2\): 14, 16$/, lang);
      if (lang !== 'en') assert.doesNotMatch(_expertUndefinedConditionsNote(blocks), /nothing defines/, lang);
    }
  } finally {
    languageState.currentLanguage = saved;
  }
  assert.match(refusal('64tass', '* = $1000\n.if NOPE\n  nop\n.endif\n'), /not defined symbol 'NOPE'/);
  assert.match(refusal('acme', '* = $1000\n!if NOPE {\n  nop\n}\n'), /Value not defined \(NOPE\)/);
});

test('the block card of a line that was not read, or of a label defined twice, says why', () => {
  const blocks = parseExpertText('* = $1000\nstart:\n!source "a"\nstart:\n.nosuch 1\n  rts');
  const wrong = blocks.filter((b) => (b.isComment || b.isLabel) && b.validationError);
  assert.equal(wrong.length, 3);
  for (const b of wrong) assert.equal(getBlockDescription(b), b.validationError);
});

test('the expert editor marks the source line of a value that does not fit', () => {
  const text = '* = $c000\n    NOP\n.byte %101, $101\n.word label\nlabel: rts';
  const blocks = _expertBuildProgramFromText(text, []);
  const entries = toHost(_expertValidationEntries(blocks));
  assert.deepEqual(entries.map((e) => e.srcLine), [2, 3]);
  assert.match(entries[0].msg, /^BYTE 101: /);
});
