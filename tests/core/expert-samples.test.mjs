// The sample programs through the expert text: each sample's blocks written as text and read back
// (against those blocks, so the data of the files they name carries over) are the same blocks and
// build the same program; the text a sample keeps builds it too.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { core, comparable, kindOf, kindsAfterText, rewritten } from './expert-support.mjs';

const SAMPLES = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'resources', 'samples');

const fileBytes = (name) => Array.from(fs.readFileSync(path.join(SAMPLES, path.basename(name))));

/** The tune of a PSID file as the host hands it over: addresses and the bytes without the header. */
function psidTune(bytes) {
  const word = (i) => (bytes[i] << 8) | bytes[i + 1];
  let data = bytes.slice(word(6));
  let load = word(8);
  if (!load) { load = data[0] | (data[1] << 8); data = data.slice(2); }
  return { sidLoadAddress: load, sidInitAddress: word(10), sidPlayAddress: word(12), sidBytes: data, validationError: '' };
}

/** A sample document with the files its blocks name read in, as opening the sample does. */
function openSample(file) {
  const doc = JSON.parse(fs.readFileSync(path.join(SAMPLES, file), 'utf8'));
  for (const b of doc.program) {
    if (b.isIncBinMacro) Object.assign(b, { incBinBytes: fileBytes(b.incBinFile || b.incBinFileName), validationError: '' });
    if (b.isSidMacro) Object.assign(b, psidTune(fileBytes(b.sidFile || b.sidFileName)));
    if (b.isIncludeMacro && !(b.includedBlocks || []).length) b.includedBlocks = openSample(b.includeFile).program;
  }
  return doc;
}

/** The PRG the Run button builds of a block list. */
function runnable(list, why) {
  const r = core.assemble(list, { run: true });
  assert.ok(r.ok, `${why}: ${r.error}`);
  return r.bytes;
}

const files = fs.readdirSync(SAMPLES).filter((f) => f.endsWith('.json')).sort();

test('every sample: blocks -> text -> blocks keeps the blocks and the PRG bytes', () => {
  assert.ok(files.length >= 30, `only ${files.length} samples found`);
  for (const file of files) {
    const { program, expertText } = openSample(file);
    const text = core._expertTextOfBlocks(program);
    const read = core._expertBlocksOfText(text, program);
    assert.deepEqual(read.map(kindOf), kindsAfterText(program), `${file}: the text does not read back as its blocks`);
    const again = core._expertTextOfBlocks(read);
    assert.equal(again, rewritten(text), `${file}: the text written from the read blocks differs`);
    assert.deepEqual(comparable(core._expertBlocksOfText(again, read)), comparable(read), `${file}: a second reading differs`);
    const bytes = runnable(program, file);
    assert.deepEqual(runnable(read, `${file} read from its text`), bytes, `${file}: the bytes differ`);
    if (expertText) {
      assert.deepEqual(runnable(core._expertBlocksOfText(expertText, program), `${file}'s own text`), bytes, `${file}: its own text builds other bytes`);
    }
  }
});
