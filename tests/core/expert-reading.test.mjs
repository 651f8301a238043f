// The expert text read a number of lines at a time, as a long file is opened with the page going on
// between the pieces: whatever the piece size, the same blocks with the same source lines as one
// reading of the whole text, also where a line depends on earlier ones (structures, macros, CONSTs).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { core, comparable, everyKindWithDefaults, kindVariants, pairedStructures } from './expert-support.mjs';

const SAMPLES = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'tools', 'samples');

const TEXT = [
  core._expertTextOfBlocks(pairedStructures()),
  core._expertTextOfBlocks(everyKindWithDefaults()),
  core._expertTextOfBlocks(kindVariants()),
  ...fs.readdirSync(SAMPLES).filter((f) => f.endsWith('.asm')).sort().map((f) => fs.readFileSync(path.join(SAMPLES, f), 'utf8')),
  '.if DEBUG', '  nop', '{', '!source "x"',
].join('\n');

function readInPieces(text, size) {
  const reading = core.expertTextReading(text);
  const seen = [];
  while (!reading.readLines(size)) seen.push(reading.linesRead);
  assert.equal(reading.linesRead, reading.lineCount);
  // each piece goes on where the last one stopped
  assert.deepEqual(seen, Array.from({ length: seen.length }, (_, i) => (i + 1) * size));
  return reading.blocks();
}

test('a text read in pieces of any size gives the blocks and source lines of one reading', () => {
  const whole = core.parseExpertText(TEXT);
  assert.ok(whole.length > 300);
  const lines = TEXT.split('\n').length;
  for (const size of [1, 2, 7, 64, lines - 1, lines, lines + 5]) {
    const pieces = readInPieces(TEXT, size);
    assert.deepEqual(comparable(pieces), comparable(whole), `pieces of ${size} lines`);
    assert.deepEqual(pieces.map((b) => b._srcLine), whole.map((b) => b._srcLine), `source lines, pieces of ${size}`);
  }
});

test('an empty text read in pieces is one blank line, as in one reading', () => {
  for (const text of ['', '\n']) {
    assert.deepEqual(comparable(readInPieces(text, 1)), comparable(core.parseExpertText(text)), JSON.stringify(text));
  }
});
