// Files a program names, page side, with the host standing in through the bridge transport: the
// re-read after a load, the asset cards (typed paths, SID entry points), project members and their
// paths, project files as read and written, and the symbols of an expert text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installDom } from '../support/dom.mjs';
import { toHost } from '../support/host-values.mjs';
import '../../page/modules.js';
import { _bridgeCreate, bridgeState } from '../../page/bridge.js';
import { assembleProgramToPrg, createBlockForPaletteItem, findPaletteItem, makeDefaultOrgBlock } from '../../page/core/index.js';
import { modelState, program, userMacros } from '../../page/model/blocks.js';
import { _tabCreate, tabState, tabs } from '../../page/documents/tab-list.js';
import { reloadIncBinBlocks, reloadIncludeBlocks, reloadSidBlocks } from '../../page/documents/assets.js';
import {
  _expertAddProjMember, _expertOpenProject, _expertProjectData, _projFileText, _projReadMembers, documentsProjectState,
} from '../../page/documents/project.js';
import { symbolsOfText } from '../../page/documents/symbols.js';
import { assetBrowse, assetTypedPath, sidShownAddresses } from '../../page/editor/asset-cards.js';
import { renderProgram } from '../../page/editor/cards.js';
import { _expertAsmFilePath, _getExpertIncludeReloadPath, expertModeState } from '../../page/expert/mode.js';
import { _expertSaveAsm } from '../../page/expert/asm-files.js';

const { document } = installDom({ markup: true });

/**
 * Starts a test over with a host that answers `answer(cmd, args)` (a value, or {throw: text} for
 * a failed call): no tab open and no macros, as before the start-up.
 */
function hostPage(answer) {
  const calls = [];
  const invoke = async (cmd, args) => {
    // The window title follows the tab's unsaved mark; these tests watch the file calls.
    if (cmd !== 'set_title') calls.push([cmd, JSON.parse(JSON.stringify(args))]);
    const value = await answer(cmd, args);
    if (value && value.throw) return JSON.stringify({ ok: false, error: value.throw });
    return JSON.stringify({ ok: true, value: value === undefined ? null : value });
  };
  bridgeState.electronAPI = _bridgeCreate({ invoke });
  tabState.tabs = [];
  tabState.activeTabId = null;
  modelState.userMacros = {};
  return { calls };
}

const block = (mnemonic, fields) => Object.assign(createBlockForPaletteItem(findPaletteItem(mnemonic), {}), fields);
const NOT_FOUND = (p) => ({ error: 'No such file or directory (os error 2): ' + p });

test('re-read after load: per kind in program order against the document\'s folder; errors stay on their blocks', async () => {
  const files = { '/w/lib.json': { fileName: 'lib.json', filePath: '/w/lib.json', blocks: [{ mnemonic: 'NOP' }] },
    '/w/a.bin': { fileName: 'a.bin', filePath: '/w/a.bin', bytes: [1, 2] } };
  const { calls } = hostPage((cmd, args) => {
    const full = args.filePath.startsWith('/') ? args.filePath : args.baseDir + '/' + args.filePath;
    return files[full] || NOT_FOUND(args.filePath);
  });
  const nested = block('INCBIN', { incBinFile: 'a.bin' });
  modelState.program = [
    makeDefaultOrgBlock(),
    block('INCLUDE', { includeFile: '', includeFileName: ' lib ', includedBlocks: [] }),
    block('INCLUDE', { includeFile: 'gone.json', includedBlocks: [{ mnemonic: 'RTS' }] }),
    block('INCBIN', { incBinFile: 'a.bin', incBinBytes: [9, 9, 9] }),
    block('INCBIN', { incBinFile: 'a.bin' }),
    block('INCBIN', { incBinFile: 'gone.bin', incBinBytes: [7, 7] }),
    block('SID', { sidFile: '', sidFileName: 'gone.sid', sidBytes: [5] }),
    block('INCLUDE', { includeFile: 'x.json', includedBlocks: [nested] }),
  ];
  program[1].includeFileName = 'lib.json';
  await reloadIncludeBlocks('/w/demo.json');
  await reloadIncBinBlocks('/w/demo.json');
  await reloadSidBlocks('/w/demo.json');
  const p = toHost(program);
  assert.deepEqual(calls.map((c) => [c[0], c[1].filePath, c[1].baseDir]), [
    ['reload_include_file', 'lib.json', '/w'], ['reload_include_file', 'gone.json', '/w'], ['reload_include_file', 'x.json', '/w'],
    ['reload_incbin_file', 'a.bin', '/w'], ['reload_incbin_file', 'a.bin', '/w'], ['reload_incbin_file', 'gone.bin', '/w'],
    ['reload_sid_file', 'gone.sid', '/w']]);
  assert.deepEqual([p[1].includedBlocks.map((b) => b.mnemonic), p[1].includeFile, p[1].validationError], [['NOP'], '/w/lib.json', '']);
  assert.deepEqual(p[2].includedBlocks.map((b) => b.mnemonic), ['RTS'], 'a failed INCLUDE keeps its blocks');
  assert.match(p[2].validationError, /os error 2\): gone\.json$/);
  assert.deepEqual([p[3].incBinBytes, p[4].incBinBytes, p[3].incBinFile], [[1, 2], [1, 2], '/w/a.bin'], 'the file, not the saved bytes');
  assert.deepEqual([p[5].incBinBytes, p[6].sidBytes], [[], []], 'a failed INCBIN or SID loses its bytes');
  assert.match(p[6].validationError, /gone\.sid$/);
  assert.deepEqual(p[7].includedBlocks[0].incBinBytes, [], 'a block inside an INCLUDE is not re-read');
  // Such a program is never assembled: the first failure names its file.
  const r = assembleProgramToPrg();
  assert.equal(r.ok, false);
  assert.match(r.error, /gone\.json/);
});

test('re-read: an assembly text and a document\'s expert text become blocks; a failed host call is the block\'s error', async () => {
  hostPage((cmd, args) => (args.filePath === 'boom.asm' ? { throw: 'bad arguments' }
    : { fileName: args.filePath, filePath: '/w/' + args.filePath, text: '    INX\n    INY', blocks: [{ mnemonic: 'NOP' }] }));
  modelState.program = [makeDefaultOrgBlock(), block('INCLUDE', { includeFile: 'lib.asm' }), block('INCLUDE', { includeFile: 'boom.asm' })];
  await reloadIncludeBlocks('');
  assert.deepEqual(toHost(program[1].includedBlocks).map((b) => b.mnemonic), ['INX', 'INY']);
  assert.equal(program[2].validationError, 'bad arguments');
});

test('the expert re-read of a tab without a file resolves against the working folder itself', async () => {
  const { calls } = hostPage(() => ({ fileName: 'a.bin', bytes: [1] }));
  modelState.workingFolder = '/home/me/c64/';
  expertModeState._expertAsmFilePath = '';
  modelState.program = [block('INCBIN', { incBinFile: 'a.bin' })];
  await reloadIncBinBlocks(_getExpertIncludeReloadPath());
  assert.equal(calls.at(-1)[1].baseDir, '/home/me/c64');
});

test('a path typed on a card: stored as typed when relative, the host\'s path when absolute; cleared; an error', async () => {
  const { calls } = hostPage((cmd, args) => (/gone/.test(args.filePath) ? NOT_FOUND(args.filePath)
    : { fileName: 'tune.sid', filePath: '/w/data/tune.sid', title: 'T', author: 'A', loadAddress: 0x1000, initAddress: 0x1000,
      playAddress: 0x1003, bytes: [1, 2, 3] }));
  const tab = _tabCreate('demo');
  tab.filePath = '/w/demo.c64bl';
  tabs.push(tab);
  tabState.activeTabId = tab.id;
  modelState.program = [makeDefaultOrgBlock(), block('SID', {}), block('INCBIN', { incBinBytes: [4] })];
  const sid = program[1];
  await assetTypedPath('sid', sid.id, ' data/tune.sid ');
  assert.deepEqual(calls.at(-1)[1], { filePath: 'data/tune.sid', baseDir: '/w' });
  assert.deepEqual([sid.sidFile, sid.sidFileName, sid.sidLoadAddress, toHost(sid.sidBytes), sid.validationError],
    ['data/tune.sid', 'tune.sid', 0x1000, [1, 2, 3], '']);
  await assetTypedPath('sid', sid.id, '/w/data/tune.sid');
  assert.equal(sid.sidFile, '/w/data/tune.sid');
  await assetTypedPath('incbin', program[2].id, 'gone.bin');
  assert.deepEqual([program[2].incBinFile, program[2].incBinFileName, toHost(program[2].incBinBytes)], ['gone.bin', 'gone.bin', []]);
  assert.match(program[2].validationError, /gone\.bin$/);
  await assetTypedPath('sid', sid.id, '   ');
  assert.deepEqual([sid.sidFile, sid.sidTitle, sid.sidLoadAddress, toHost(sid.sidBytes), sid.validationError], ['', '', 0, [], '']);
  // an answer for a block deleted in the meantime is dropped
  const id = program[2].id;
  const pending = assetTypedPath('incbin', id, 'x.bin');
  program.splice(2, 1);
  await pending;
  assert.equal(program.length, 2);
});

test('SID entry points shown after a custom address', async () => {
  hostPage(() => ({}));
  const cases = [
    [{ sidLoadAddress: 0x1000, sidInitAddress: 0x1000, sidPlayAddress: 0x1003, sidCustomAddress: 'C000' }, [0xc000, 0xc000, 0xc003, true]],
    [{ sidLoadAddress: 0x1000, sidInitAddress: 0x1000, sidPlayAddress: 0x1003, sidCustomAddress: '' }, [0x1000, 0x1000, 0x1003, false]],
    [{ sidLoadAddress: 0x1000, sidInitAddress: 0, sidPlayAddress: 0x1003, sidCustomAddress: '$2000' }, [0x2000, 0, 0x2003, true]],
    [{ sidLoadAddress: 0, sidInitAddress: 0x1000, sidPlayAddress: 0, sidCustomAddress: 'C000' }, [0xc000, 0x1000, 0, false]],
  ];
  for (const [fields, want] of cases) {
    const a = toHost(sidShownAddresses(fields));
    assert.deepEqual([a.load, a.init, a.play, a.moved], want, JSON.stringify(fields));
  }
  modelState.program = [makeDefaultOrgBlock(), block('SID', { sidTitle: 'T', sidLoadAddress: 0x1000, sidInitAddress: 0, sidPlayAddress: 0x1003 })];
  renderProgram();
  const line = document.querySelector('.sid-meta-addresses').textContent;
  assert.equal(line, 'Load: $1000 \u00A0 Init: \u2014 \u00A0 Play: $1003');
});

test('project members: stored relative below the project\'s folder (case counts), once; older files read and written', async () => {
  let chosen = '';
  hostPage((cmd) => (cmd === 'choose_proj_member' ? { canceled: false, filePath: chosen, fileName: chosen.split('/').pop() } : {}));
  documentsProjectState._expertProjectData = { name: 'p', files: [], _projPath: '/p/demo.proj', startupFile: null };
  for (chosen of ['/p/src/main.json', '/lib/x.asm', '/P/src/main.json', '/p/src/main.json']) await _expertAddProjMember();
  assert.deepEqual(toHost(_expertProjectData.files).map((m) => m.path), ['src/main.json', '/lib/x.asm', '/P/src/main.json']);
  documentsProjectState._expertProjectData = null;
  chosen = '/q/a.asm';
  await _expertAddProjMember();
  const made = toHost(_expertProjectData);
  assert.ok(made.files.every((m) => typeof m._id === 'string'), 'members drawn get a runtime id');
  made.files.forEach((m) => delete m._id);
  assert.deepEqual(made, { name: 'Névtelen projekt', files: [{ type: 'file', name: 'a.asm', path: '/q/a.asm' }],
    _projPath: null, startupFile: null });
  const read = toHost(_projReadMembers([{ path: 'sub/old.json' }, { path: '' }, { type: 'folder', name: 'f', children: [] }, 3]));
  assert.deepEqual(read, [{ type: 'file', name: 'old.json', path: 'sub/old.json' }, { type: 'file', name: '', path: '' },
    { type: 'folder', name: 'f', children: [] }]);
  documentsProjectState._expertProjectData = { name: 'demo', files: read, _projPath: '/p/demo.proj', startupFile: 'sub/old.json' };
  assert.equal(_projFileText(), JSON.stringify({ name: 'demo', files: [{ type: 'file', name: 'old.json', path: 'sub/old.json' },
    { type: 'file', name: '', path: '' }], startupFile: 'sub/old.json' }, null, 2), 'folders are dropped at the save');
});

test('a project file that is valid JSON but not an object opens as an empty unnamed project', async () => {
  hostPage((cmd) => (cmd === 'open_proj_file' ? { ok: true, filePath: '/p/x.proj', project: [1, 2] } : {}));
  await _expertOpenProject();
  assert.deepEqual(toHost(_expertProjectData), { name: 'Névtelen projekt', files: [], _projPath: '/p/x.proj', startupFile: null });
  assert.equal(document.getElementById('expert-project-name').textContent, 'Névtelen projekt');
});

test('symbols of an expert text: regions, macros, labels and inline data labels', async () => {
  hostPage(() => ({}));
  const text = ['.region Intro ; first part', '.MACRO blink(x)', 'loop:', '.byte 1,2,3 :sprites', 'loop2: lda #1',
    '  .Data $C000, 1 :tbl ; table', 'bad name:', '.region   ', 'x : ; c'].join('\n');
  assert.deepEqual(toHost(symbolsOfText(text)), {
    region: [{ name: 'Intro', line: 0 }],
    macro: [{ name: 'blink', line: 1 }],
    label: [{ name: 'loop', line: 2 }, { name: 'sprites', line: 3 }, { name: 'tbl', line: 5 }, { name: 'x', line: 8 }],
  });
});

test('INCLUDE browse: macros of the included text become usable; clearing the path takes them away; cancel changes nothing', async () => {
  let answer = { canceled: false, filePath: '/w/macros.asm', fileName: 'macros.asm', text: '.macro blink(c)\n    INC $D020\n.endm\n' };
  hostPage((cmd) => (cmd === 'choose_include_file' ? answer : {}));
  modelState.program = [makeDefaultOrgBlock(), block('INCLUDE', {})];
  const id = program[1].id;
  await assetBrowse('include', id);
  assert.deepEqual([program[1].includeFile, program[1].includeFileName, program[1].validationError], ['/w/macros.asm', 'macros.asm', '']);
  assert.deepEqual(Object.keys(userMacros), ['blink']);
  const before = JSON.stringify(program);
  answer = { canceled: true };
  await assetBrowse('include', id);
  answer = { canceled: false, error: 'Permission denied (os error 13)' };
  await assetBrowse('include', id);
  assert.equal(JSON.stringify(program), before, 'a dismissed dialog or a browse error leaves the block as it was');
  await assetTypedPath('include', id, '');
  assert.deepEqual([program[1].includeFile, toHost(program[1].includedBlocks)], ['', []]);
  assert.deepEqual(Object.keys(userMacros), []);
});

test('Save .asm writes straight to a tab\'s assembly file (any letter case), else asks; a failed save keeps the tab', async () => {
  let reply = { ok: true, filePath: '/w/new.asm' };
  const { calls } = hostPage((cmd, args) => (cmd === 'save_asm_file' ? reply : {}));
  const tab = _tabCreate('t');
  tabs.push(tab);
  tabState.activeTabId = tab.id;
  document.getElementById('expert-editor').value = '    NOP\n';
  const saves = () => calls.filter((c) => c[0] === 'save_asm_file').map((c) => c[1].path);
  for (const [own, force, asked] of [['/w/A.ASM', false, '/w/A.ASM'], ['/w/doc.json', false, ''], ['/w/b.s', true, ''], [null, false, '']]) {
    tab.filePath = own;
    await _expertSaveAsm(force);
    assert.equal(saves().at(-1), asked, `${own} ${force}`);
  }
  assert.deepEqual([tab.filePath, tab.name, _expertAsmFilePath], ['/w/new.asm', 'new.asm', '/w/new.asm']);
  reply = { ok: false, error: 'Permission denied (os error 13)' };
  tab.dirty = true;
  await _expertSaveAsm(false);
  assert.deepEqual([tab.filePath, tab.dirty], ['/w/new.asm', true]);
  assert.equal(document.getElementById('expert-status').textContent, 'Save error: Permission denied (os error 13)');
});
