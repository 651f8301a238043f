// The program document: writer, identity test, load-time upgrade, and the main road (written,
// stored as the host stores it, read back and assembled to the same PRG, also by tools/blasm.mjs).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { toHost } from '../support/host-values.mjs';
import { repoRoot } from '../support/paths.mjs';
import { documentPage } from './document-page.mjs';
import {
  BRANCH_MNEMONICS, _importMakeInstruction, createBlockForPaletteItem, findPaletteItem, makeDefaultOrgBlock,
} from '../../page/core/index.js';
import { modelState, program } from '../../page/model/blocks.js';
import { editorModesState } from '../../page/documents/editor-modes.js';
import { _tabCreate } from '../../page/documents/tab-list.js';
import {
  _buildSnapshotPayloadFromTab, getProjectPayload, isProgramDocument, upgradeDocumentBlocks,
} from '../../page/documents/document.js';
import { _applyProjectPayload } from '../../page/documents/save-load.js';
import { buildAutostartPrgForEmulator } from '../../page/asm/autostart.js';
import { d64ExportState } from '../../page/export/d64-dialog.js';

// The file form of a saved document: members sorted by key at every depth, two-space indentation.
function hostFileText(value) {
  const sort = (v) => (Array.isArray(v) ? v.map(sort) : v && typeof v === 'object'
    ? Object.fromEntries(Object.keys(v).sort().map((k) => [k, sort(v[k])])) : v);
  return JSON.stringify(sort(value), null, 2);
}

function block(mnemonic, input = '') {
  const item = findPaletteItem(mnemonic);
  return createBlockForPaletteItem(item, { input });
}

// A program with instructions, a label, a branch, a data block and an INCBIN with its bytes.
function sampleProgram() {
  const org = makeDefaultOrgBlock();
  org.orgAddress = 'C000';
  const loop = block('LABEL', 'loop');
  const bytes = block('BYTE', '1,2,3');
  const incbin = block('INCBIN');
  Object.assign(incbin, { incBinFile: 'data.bin', incBinFileName: 'data.bin', incBinBytes: [9, 8, 7], incBinAddress: '$C100', validationError: '' });
  const ins = (m, o) => _importMakeInstruction(m, o, BRANCH_MNEMONICS);
  return [org, loop, ins('LDA', '#$05'), ins('STA', '$D020'), ins('INX', ''), ins('BNE', 'loop'), ins('RTS', ''), bytes, incbin];
}

test('a document written, stored as the host stores it and read back assembles to the same PRG', async () => {
  await documentPage();
  const written = sampleProgram();
  modelState.program = written;
  const before = Array.from(buildAutostartPrgForEmulator(true).bytes);
  const doc = getProjectPayload();
  const text = hostFileText(toHost(doc));
  assert.deepEqual(JSON.parse(text), toHost(doc), 'the stored file holds the same value as the writer produced');

  // Loading, in a page started over, reads the INCBIN file again: the host stands in with the same bytes.
  await documentPage({ answers: { reload_incbin_file: () => ({ fileName: 'data.bin', bytes: [9, 8, 7] }) } });
  assert.equal(await _applyProjectPayload(JSON.parse(text), { sourceFilePath: '/work/demo.json' }), true);
  assert.deepEqual(Array.from(buildAutostartPrgForEmulator(true).bytes), before);
  assert.deepEqual(toHost(program), toHost(written), 'the blocks come back as they were written');

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'doc-'));
  try {
    fs.writeFileSync(path.join(dir, 'demo.json'), text);
    execFileSync('node', [path.join(repoRoot, 'tools/blasm.mjs'), path.join(dir, 'demo.json'), '-o', path.join(dir, 'demo.prg')]);
    assert.deepEqual(Array.from(fs.readFileSync(path.join(dir, 'demo.prg'))), before);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('the writer: member order, normalised operands, INCLUDE without its blocks, view choices and D64 settings', async () => {
  const { doc } = await documentPage();
  const include = block('INCLUDE');
  Object.assign(include, { includeFile: 'lib.json', includeFileName: 'lib.json', includedBlocks: [makeDefaultOrgBlock()] });
  const lda = _importMakeInstruction('LDA', '#$05', []);
  lda.operand = 'stale';
  lda.rawOperand = '$1FF';
  modelState.program = [makeDefaultOrgBlock(), include, lda];
  doc.querySelector('input[value="bin"]').checked = true;
  modelState.blockScale = 1.1;
  d64ExportState.diskName = 'DISK';
  d64ExportState._pendingExtras = [{ name: 'X', sourcePath: 'x.bin', loadAddress: '2000' }];

  const out = toHost(getProjectPayload());
  assert.deepEqual(Object.keys(out), ['version', 'app', 'program', 'ui', 'd64']);
  assert.equal(out.version, 1);
  assert.equal(out.program[1].includedBlocks, undefined);
  assert.equal(out.program[1].includeFile, 'lib.json');
  assert.equal(out.program[2].operand, 'stale', 'a raw operand that fails its check leaves the stored operand');
  assert.notEqual(out.program[2].validationError, '', 'the error is the one the raw operand gives');
  assert.equal(program[1].includedBlocks.length, 1, 'the live program keeps its included blocks');
  assert.deepEqual(out.ui, { sample: 'basic-colors', outputMode: 'asm', numberBase: 'bin', zoom: 1.1, language: 'en', theme: 'light', runMode: 'prg' });
  assert.deepEqual(out.d64, { diskName: 'DISK', progName: '', extras: [{ name: 'X', sourcePath: 'x.bin', loadAddress: '2000', decompressAddress: '', crunch: false }] });
});

test('in expert mode the document holds the program the editor text reads as, and the text', async () => {
  const { doc } = await documentPage();
  const editor = doc.createElement('textarea');
  editor.id = 'expert-editor';
  doc.body.appendChild(editor);
  editorModesState.expertMode = true;
  editor.value = '; nothing yet';
  const out = toHost(getProjectPayload());
  assert.equal(out.expertText, '; nothing yet');
  assert.deepEqual(out.program.map((b) => [b.mnemonic, b.commentText]), [['COMMENT', 'nothing yet']]);

  editor.value = '    RTS';
  assert.equal(getProjectPayload().program[0].mnemonic, 'RTS');
  assert.equal(program[0].mnemonic, 'RTS', 'the program read from the text replaces the live program');
});

test('the snapshot writer takes the tab record\'s own program and text', async () => {
  await documentPage();
  const tab = _tabCreate();
  tab.program = [_importMakeInstruction('RTS', '', [])];
  assert.equal(_buildSnapshotPayloadFromTab(null), null);
  const out = toHost(_buildSnapshotPayloadFromTab(tab));
  assert.equal(out.expertText, '');
  assert.deepEqual(out.program.map((b) => b.mnemonic), ['RTS']);
  tab.expertText = 'rts';
  assert.equal(_buildSnapshotPayloadFromTab(tab).expertText, 'rts');
});

test('the identity test', async () => {
  await documentPage();
  const cases = [
    [{ app: 'c64-brightloom', program: [] }, true],
    [{ app: 'c64-brightloom', program: [], version: 7 }, true],
    [{ app: 'C64-Brightloom', program: [] }, false],
    [{ app: ' c64-brightloom', program: [] }, false],
    [{ app: ['c64-brightloom'], program: [] }, false],
    [{ program: [] }, false],
    [{ app: 'c64-brightloom', program: {} }, false],
    [{ app: 'c64-brightloom' }, false],
    [[], false], [null, false], ['c64-brightloom', false],
  ];
  for (const [value, expected] of cases) assert.equal(isProgramDocument(value), expected, JSON.stringify(value));
});

test('the load-time upgrade', async () => {
  await documentPage();
  const upgrade = (doc) => toHost(upgradeDocumentBlocks({ app: 'c64-brightloom', ...doc }));
  const orgOf = (doc) => upgrade(doc)[0].orgAddress;

  const minimal = upgrade({ program: [] });
  assert.equal(minimal.length, 1);
  assert.equal(minimal[0].isOrgMacro, true);
  assert.equal(minimal[0].orgAddress, '0801');
  for (const [origin, address] of [['$c000', 'C000'], ['800', '0800'], ['', '0801'], ['12345', '12345']]) {
    assert.equal(orgOf({ origin, program: [] }), address, origin);
  }
  const rts = { mnemonic: 'RTS', addressingMode: 'implied', base: 'hex', rawOperand: '' };
  const laterOrg = upgrade({ origin: '$c000', program: [rts, { ...makeDefaultOrgBlock(), orgAddress: '1000' }] });
  assert.deepEqual(laterOrg.map((b) => b.mnemonic), ['RTS', 'ORG'], 'an ORG anywhere keeps the origin out');

  const include = (fields) => upgrade({ program: [{ isIncludeMacro: true, mnemonic: 'INCLUDE', ...fields }] })[1].includeFile;
  assert.equal(include({ includeFileName: ' lib ' }), 'lib.json');
  assert.equal(include({ includeFileName: 'MAIN.ASM' }), 'MAIN.ASM');
  assert.equal(include({ includeFileName: 'x.s' }), 'x.s');
  assert.equal(include({ includeFile: 'keep.inc', includeFileName: 'lib' }), 'keep.inc');
  assert.equal(include({ includeFile: '  ', includeFileName: 'lib' }), 'lib.json');
  const incbin = upgrade({ program: [{ isIncBinMacro: true, mnemonic: 'INCBIN', incBinFileName: ' d.bin ' }] })[1];
  assert.equal(incbin.incBinFile, 'd.bin');
  const sid = upgrade({ program: [{ isSidMacro: true, mnemonic: 'SID', sidFileName: 'm.sid' }] })[1];
  assert.equal(sid.sidFile, 'm.sid');

  const legacy = { program: [rts, null, 7, ['x']] };
  const first = upgrade(legacy);
  const second = upgrade(legacy);
  assert.equal(first.length, 2, 'entries that are not objects are left out');
  assert.match(first[1].id, /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/);
  assert.notEqual(first[1].id, second[1].id, 'every load gives fresh ids');
  assert.equal(first[1].operand, '', 'operands are normalised');
});
