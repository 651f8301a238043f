// Files a program names, in the whole page with real files in a temporary folder: INCBIN, SID and
// INCLUDE cards chosen through the scripted file dialog or typed, their content in the PRG and the
// listing, re-read when the document is loaded again (changed file: new bytes; deleted file: the
// block's error, and Run refuses). The SID header is compared with what sidplayfp reads from it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { DEADLINE_MS, startTestServer, launchBrowser, openStartedPage, waitUntil } from './harness.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-assets-'));
const docPath = path.join(work, 'demo.json');
const binPath = path.join(work, 'data.bin');
const sidPath = path.join(work, 'tune.sid');
const vice = path.join(work, 'x64sc');
const viceLog = path.join(work, 'vice-args.txt');
let server, browser, page;

/** A PSID v2 file: header load address 0 (the data starts with it), the given entry points. */
function psid({ load, init, play, title, author, code }) {
  const header = Buffer.alloc(0x7c);
  header.write('PSID', 0, 'latin1');
  header.writeUInt16BE(2, 4);
  header.writeUInt16BE(0x7c, 6);
  header.writeUInt16BE(0, 8);
  header.writeUInt16BE(init, 10);
  header.writeUInt16BE(play, 12);
  header.writeUInt16BE(1, 14);
  header.writeUInt16BE(1, 16);
  header.write(title, 0x16, 'latin1');
  header.write(author, 0x36, 'latin1');
  return Buffer.concat([header, Buffer.from([load & 0xff, load >> 8]), Buffer.from(code)]);
}

before(async () => {
  fs.writeFileSync(vice, `#!/bin/sh\nprintf '%s\\n' "$@" > '${viceLog}'\n`, { mode: 0o755 });
  server = await startTestServer({ configFiles: { 'config.json': JSON.stringify({ vicePath: vice }) } });
  browser = await launchBrowser();
  page = await openStartedPage(browser, server);
});

after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

/** A fresh tab holding the default ORG block, one block of `mnemonic` and RTS. */
async function programWith(mnemonic) {
  await page.evaluate(async (m) => {
    _tabNew();
    program = [makeDefaultOrgBlock(), Object.assign(createBlockForPaletteItem(findPaletteItem(m), {}), { collapsed: false }),
      createBlockForPaletteItem(findPaletteItem('RTS'), {})];
    renderProgram();
  }, mnemonic);
}

const prg = () => page.evaluate(() => {
  const r = assembleProgramToPrg();
  return r && r.ok ? { ok: true, bytes: Array.from(r.bytes) } : { ok: false, error: String(r && r.error) };
});

/** Saves the active tab's document as `file` through the save dialog. */
async function saveDocumentAs(file) {
  await server.addDialogAnswers([file]);
  await page.evaluate(() => saveProjectToFile({ forceSaveAs: true }));
  assert.ok(fs.existsSync(file));
}

/** Loads `file` into the active tab through the open dialog (its files are read again). */
async function loadDocument(file) {
  await server.addDialogAnswers([file]);
  assert.equal(await page.evaluate(() => loadProjectFromFile()), true);
}

/** Clicks Run: true when the stand-in VICE was started, false when the compile errors were shown. */
async function runStartsVice() {
  fs.rmSync(viceLog, { force: true });
  await page.click('#run-emulator');
  const outcome = await waitUntil('VICE to start or the compile errors to show', async () =>
    (fs.existsSync(viceLog) && 'started') || ((await page.evaluate(() => document.getElementById('compile-error-dialog').open)) && 'refused'));
  if (outcome === 'refused') await page.click('#compile-error-close');
  return outcome === 'started';
}

test('INCBIN: browse puts the bytes in the PRG and the listing; a changed file is re-read; a deleted one is an error', async () => {
  fs.writeFileSync(binPath, Buffer.from([0x11, 0x22, 0x33, 0x44]));
  await programWith('INCBIN');
  const card = page.locator('#program-list .asm-block[data-index="1"]');
  assert.equal(await card.locator('.incbin-file-input').getAttribute('placeholder'), 'No file selected');
  await server.addDialogAnswers([binPath]);
  await card.locator('.include-browse-icon').click();
  await page.waitForFunction(() => program[1].incBinBytes.length === 4);
  assert.equal(await page.inputValue('#program-list .asm-block[data-index="1"] .incbin-file-input'), 'data.bin');
  assert.match(await page.textContent('#program-list .asm-block[data-index="1"]'), /4 bytes/);
  let out = await prg();
  assert.equal(out.ok, true);
  // load address $0801, RTS, zeros up to $C000, the four bytes
  assert.deepEqual(out.bytes.slice(0, 3), [0x01, 0x08, 0x60]);
  assert.equal(out.bytes.length - 2, 0xc004 - 0x0801);
  assert.deepEqual(out.bytes.slice(-4), [0x11, 0x22, 0x33, 0x44]);
  const listing = await page.textContent('#asm-output');
  assert.match(listing, /incbin "data\.bin" -> \$C000/);
  assert.match(listing, /\$11, ?\$22, ?\$33, ?\$44/);
  await saveDocumentAs(docPath);

  fs.writeFileSync(binPath, Buffer.from([0xaa, 0xbb]));
  await loadDocument(docPath);
  out = await prg();
  assert.deepEqual(out.bytes.slice(-2), [0xaa, 0xbb], 'the file on disk, not the saved copy');

  fs.rmSync(binPath);
  await loadDocument(docPath);
  const block = await page.evaluate(() => ({ bytes: program[1].incBinBytes.length, error: program[1].validationError }));
  assert.equal(block.bytes, 0);
  assert.match(block.error, /No such file or directory \(os error 2\).*data\.bin/);
  assert.match(await page.textContent('#program-list .asm-block[data-index="1"] .block-description'), /data\.bin/);
  out = await prg();
  assert.equal(out.ok, false);
  assert.match(out.error, /data\.bin/);
  assert.equal(await runStartsVice(), false, 'Run refuses a program whose INCBIN file is gone');
});

test('SID: the header as sidplayfp reads it, the tune at its load address or a custom one; a deleted tune is an error', async () => {
  fs.writeFileSync(sidPath, psid({ load: 0x1000, init: 0x1000, play: 0x1003, title: 'Test Tune', author: 'Tester',
    code: [0x60, 0xea, 0xea, 0x60] }));
  const run = spawnSync('sidplayfp', ['-v', '-t1', '--none', sidPath], { encoding: 'utf8', timeout: DEADLINE_MS });
  const info = run.stdout + run.stderr;
  const hex = (re) => parseInt(re.exec(info)[1], 16);
  const expected = { load: hex(/LOAD\s*=\s*\$([0-9A-F]{4})/), init: hex(/INIT\s*=\s*\$([0-9A-F]{4})/), play: hex(/PLAY\s*=\s*\$([0-9A-F]{4})/) };

  await programWith('SID');
  await server.addDialogAnswers([sidPath]);
  await page.locator('#program-list .asm-block[data-index="1"] .include-browse-icon').click();
  await page.waitForFunction(() => program[1].sidBytes.length > 0);
  const sid = await page.evaluate(() => ({ load: program[1].sidLoadAddress, init: program[1].sidInitAddress,
    play: program[1].sidPlayAddress, title: program[1].sidTitle, bytes: Array.from(program[1].sidBytes) }));
  assert.deepEqual({ load: sid.load, init: sid.init, play: sid.play }, expected);
  assert.equal(sid.title, 'Test Tune');
  assert.deepEqual(sid.bytes, [0x60, 0xea, 0xea, 0x60]);
  const meta = '#program-list .asm-block[data-index="1"] .sid-meta';
  assert.equal(await page.textContent(`${meta} .sid-meta-title`), 'Test Tune');
  assert.match(await page.textContent(`${meta} .sid-meta-addresses`), /Load: \$1000 .*Init: \$1000 .*Play: \$1003$/);
  let out = await prg();
  assert.equal(out.ok, true);
  assert.equal(out.bytes.length - 2, 0x1004 - 0x0801, 'the tune at its load address ends the image at $1003');
  assert.deepEqual(out.bytes.slice(-4), [0x60, 0xea, 0xea, 0x60]);

  await page.fill('#program-list .asm-block[data-index="1"] .sid-custom-address', 'C000');
  assert.match(await page.textContent(`${meta} .sid-meta-addresses`), /Load: \$C000 .*Init: \$C000 .*Play: \$C003 \(relocated\)/);
  out = await prg();
  assert.equal(out.bytes[0] | (out.bytes[1] << 8), 0x0801);
  assert.equal(out.bytes.length - 2, 0xc004 - 0x0801, 'the tune ends the image at $C003');
  await saveDocumentAs(docPath);

  fs.writeFileSync(sidPath, psid({ load: 0x1000, init: 0x1000, play: 0x1006, title: 'Second', author: 'Tester',
    code: [0x60, 0xea, 0xea, 0xea, 0xea, 0xea, 0x60] }));
  await loadDocument(docPath);
  const again = await page.evaluate(() => ({ play: program[1].sidPlayAddress, title: program[1].sidTitle, n: program[1].sidBytes.length }));
  assert.deepEqual(again, { play: 0x1006, title: 'Second', n: 7 });
  assert.match(await page.textContent(`${meta} .sid-meta-addresses`), /Play: \$C006 \(relocated\)/);

  fs.rmSync(sidPath);
  await loadDocument(docPath);
  const err = await page.evaluate(() => ({ bytes: program[1].sidBytes.length, error: program[1].validationError }));
  assert.equal(err.bytes, 0);
  assert.match(err.error, /os error 2.*tune\.sid/);
  assert.equal((await prg()).ok, false);
  assert.equal(await runStartsVice(), false);
});

test('INCLUDE: a program document (.json and .c64bl) and an assembly file, typed or chosen; a missing one is an error', async () => {
  // The included documents are written by the page itself.
  const libDoc = await page.evaluate(() => {
    const saved = program;
    program = [makeDefaultOrgBlock()].concat(parseExpertText('    LDA #$05\n    STA $D020'));
    const doc = getProjectPayload();
    program = saved;
    return doc;
  });
  fs.writeFileSync(path.join(work, 'lib.json'), JSON.stringify(libDoc));
  fs.writeFileSync(path.join(work, 'lib2.c64bl'), JSON.stringify(libDoc));
  fs.writeFileSync(path.join(work, 'lib.asm'), '    LDX #$07\n    STX $D021\n');

  const cases = [['lib.json', 'typed', [0xa9, 0x05, 0x8d, 0x20, 0xd0]], ['lib2.c64bl', 'chosen', [0xa9, 0x05, 0x8d, 0x20, 0xd0]],
    ['lib.asm', 'chosen', [0xa2, 0x07, 0x8e, 0x21, 0xd0]]];
  for (const [file, how, code] of cases) {
    await programWith('INCLUDE');
    await saveDocumentAs(docPath);
    const input = '#program-list .asm-block[data-index="1"] .include-file-input';
    if (how === 'typed') {
      await page.fill(input, file);
      await page.press(input, 'Enter');
      await page.locator(input).blur();
    } else {
      await server.addDialogAnswers([path.join(work, file)]);
      await page.locator('#program-list .asm-block[data-index="1"] .include-browse-icon').click();
    }
    await page.waitForFunction(() => (program[1].includedBlocks || []).length > 0);
    const out = await prg();
    assert.equal(out.ok, true, file);
    assert.deepEqual(out.bytes, [0x01, 0x08].concat(code, [0x60]), file);
    if (how === 'typed') assert.equal(await page.evaluate(() => program[1].includeFile), 'lib.json', 'a typed relative path stays relative');
  }
  // The assembly file changed on disk: loading the document again takes the new text; deleted: an error.
  await saveDocumentAs(docPath);
  fs.writeFileSync(path.join(work, 'lib.asm'), '    LDY #$09\n');
  await loadDocument(docPath);
  assert.deepEqual((await prg()).bytes, [0x01, 0x08, 0xa0, 0x09, 0x60]);
  fs.rmSync(path.join(work, 'lib.asm'));
  await loadDocument(docPath);
  assert.match(await page.evaluate(() => program[1].validationError), /os error 2.*lib\.asm/);
  assert.equal((await prg()).ok, false, 'the blocks kept from before are not assembled');
  assert.equal(await runStartsVice(), false);
  // ORG, INCLUDE of a file that is gone, RTS: never a silent "01 08 60"
  await programWith('INCLUDE');
  await page.evaluate(() => {
    program[1].includeFile = 'gone.json';
    program[1].includeFileName = 'gone.json';
    renderProgram();
  });
  await saveDocumentAs(docPath);
  await loadDocument(docPath);
  assert.match(await page.evaluate(() => program[1].validationError), /os error 2.*gone\.json/);
  const out = await prg();
  assert.equal(out.ok, false);
  assert.match(out.error, /gone\.json/);
});

test('expert text: an .incbin line typed in the editor is read from the document\'s folder a moment later', async () => {
  fs.writeFileSync(binPath, Buffer.from([0x5a, 0xa5]));
  await programWith('RTS');
  await saveDocumentAs(docPath);
  await page.click('#expert-mode-tb-btn');
  await page.waitForFunction(() => expertMode === true);
  await page.fill('#expert-editor', '* = $0801\n    RTS\n.incbin "data.bin", $C000\n');
  await page.waitForFunction(() => program.some((b) => b.isIncBinMacro && b.incBinBytes.length === 2));
  assert.equal(await page.evaluate(() => program.find((b) => b.isIncBinMacro).incBinFile), binPath);
  const out = await prg();
  assert.deepEqual(out.bytes.slice(-2), [0x5a, 0xa5]);
  await page.click('#expert-mode-tb-btn');
  await page.waitForFunction(() => expertMode === false);
  assert.deepEqual(await page.evaluate(() => Array.from(program.find((b) => b.isIncBinMacro).incBinBytes)), [0x5a, 0xa5],
    'back in block mode the bytes stay');
});
