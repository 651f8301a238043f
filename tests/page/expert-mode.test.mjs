// Expert mode in the page: the mode switch, new program, line insertion, live validation and the
// re-read of named files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toHost } from '../support/host-values.mjs';
import { freshPage } from './page-markup.mjs';
import { waitUntil } from '../browser/window-driver.mjs';
import { _bridgeCreate, bridgeState } from '../../page/bridge.js';
import { _importMakeByte, _importMakeInstruction, _importMakeLabel, makeDefaultOrgBlock } from '../../page/core/index.js';
import { copyAsmToClipboard } from '../../page/expert/export.js';
import { _expertRegionHighlight } from '../../page/expert/folding.js';
import { expertHighlightState } from '../../page/expert/highlight.js';
import {
  _expertErrorLineNos, _expertGetTransientTypingSourceLine, _expertInsertLine, _expertPaletteTargetOf, _expertRunIncludeReload,
  _expertShiftErrorLinesForEdit, _expertUpdateCursor, _expertValidationEntries, _expertValidationStatus, doClearProgram,
  expertModeState, setExpertMode,
} from '../../page/expert/mode.js';
import { _expertBuildProgram, _expertBuildProgramFromText, exportAsmToBlocks } from '../../page/expert/sync.js';
import { modelState, program } from '../../page/model/blocks.js';

/** A fresh page in the block editor; `shell` stands in for the host behind the bridge. */
function expertPage(shell) {
  const doc = freshPage();
  bridgeState.electronAPI = _bridgeCreate(shell);
  return { editor: doc.getElementById('expert-editor') };
}

const org = (addr = '0801') => Object.assign(makeDefaultOrgBlock(), { orgAddress: addr });
const nop = () => _importMakeInstruction('NOP', '', []);

test('switching on writes the program as text; switching off reads it back', async () => {
  const { editor } = expertPage();
  modelState.program = [org(), _importMakeLabel('start'), nop()];
  setExpertMode(true);
  assert.equal(editor.value, '* = $0801\nstart:\n    NOP');
  assert.ok(document.body.classList.contains('expert-mode'));
  assert.equal(document.getElementById('expert-panel').hidden, false);
  editor.value += '\n    INX';
  setExpertMode(false);
  assert.deepEqual(toHost(program).map((b) => b.mnemonic), ['ORG', 'LABEL', 'NOP', 'INX']);
  assert.ok(program.every((b) => b.collapsed === false));
  assert.ok(!document.body.classList.contains('expert-mode'));
});

test('a trip to expert mode and back without an edit keeps the blocks the user made, in their number bases', async () => {
  const { editor } = expertPage();
  modelState.program = [org(), _importMakeByte('1,2,3,4'), _importMakeByte('%1010,%1'), _importMakeByte('$A9,$00')];
  const before = toHost(program).map((b) => [b.mnemonic, b.base, b.rawOperand]);
  setExpertMode(true);
  assert.equal(editor.value, '* = $0801\n.byte 1, 2, 3, 4\n.byte %1010, %1\n.byte $A9, $00');
  setExpertMode(false);
  assert.deepEqual(toHost(program).map((b) => [b.mnemonic, b.base, b.rawOperand]), before);
});

test('new program in expert mode leaves the single origin line', async () => {
  const { editor } = expertPage();
  modelState.program = [org('C000'), nop()];
  setExpertMode(true);
  doClearProgram();
  assert.equal(editor.value, '* = $0801');
  assert.equal(program.length, 1);
});

test('a palette line inserted into an empty editor follows a line feed', async () => {
  const { editor } = expertPage();
  setExpertMode(true);
  editor.value = '';
  _expertInsertLine('    LDA #$00');
  assert.equal(editor.value, '\n    LDA #$00');
});

test('validation entries and the status line', async () => {
  expertPage();
  const status = (text) => {
    const blocks = _expertBuildProgramFromText(text, []);
    return toHost(_expertValidationStatus(_expertValidationEntries(blocks), blocks.length));
  };
  assert.deepEqual(status('* = $0801\n    LDA #$300\n    JMP nowhere\n    BNE far'),
    { text: status('* = $0801\n    LDA #$300').text + ' (+2 more)', type: 'error' });
  assert.deepEqual(status(Array.from({ length: 12 }, () => '    NOP').join('\n')), { text: '12 blocks : OK', type: 'ok' });
  assert.deepEqual(status('    NOP'), { text: '1 block : OK', type: 'ok' });
});

test('the first word being typed is not marked', async () => {
  const { editor } = expertPage();
  for (const [text, line] of [['    NOP\nLD', 1], ['    NOP\n.wai', 1], ['    NOP\nLDA', -1], ['    NOP\n.byte', -1]]) {
    editor.value = text;
    editor.setSelectionRange(text.length, text.length);
    assert.equal(_expertGetTransientTypingSourceLine(text), line, text);
  }
});

test('marked error lines move with inserted and deleted lines', async () => {
  const { editor } = expertPage();
  const shift = (marks, now, meta) => {
    editor.value = Array.from({ length: now }, () => '').join('\n');
    expertModeState._expertErrorLineNos = new Set(marks);
    _expertShiftErrorLinesForEdit(meta);
    return [..._expertErrorLineNos].sort((a, b) => a - b);
  };
  assert.deepEqual(shift([10, 20], 32, { preSourceLineCount: 30, preSourceCursorLine: 5, preSourceCursorLineEnd: 5 }), [12, 22]);
  assert.deepEqual(shift([10, 20], 28, { preSourceLineCount: 30, preSourceCursorLine: 8, preSourceCursorLineEnd: 10 }), [18]);
  assert.deepEqual(shift([4], 30, { preSourceLineCount: 30, preSourceCursorLine: 1 }), [4]);
});

test('the re-read fills the bytes of an INCBIN line into the program', async () => {
  const reads = [];
  // The host stands in: reload_incbin_file answers the file's bytes.
  const invoke = async (cmd, args) => {
    reads.push([cmd, args]);
    const value = cmd === 'reload_incbin_file' ? { fileName: 'a.bin', filePath: '/d/a.bin', bytes: [7, 8, 9] } : {};
    return JSON.stringify({ ok: true, value });
  };
  const { editor } = expertPage({ invoke });
  setExpertMode(true);
  editor.value = '* = $0801\n.incbin "a.bin", $2000';
  await _expertRunIncludeReload();
  assert.deepEqual(reads.filter((r) => r[0] === 'reload_incbin_file').map((r) => r[1].filePath), ['a.bin']);
  const bin = program.find((b) => b.isIncBinMacro);
  assert.deepEqual(toHost(bin.incBinBytes), [7, 8, 9]);
  // Typing in a text that names no file never replaces the program.
  const before = program;
  editor.value = '* = $0801\n    NOP';
  await _expertRunIncludeReload();
  assert.equal(program, before);
});

test('the caret position shows line, column and the region while region selection is on', async () => {
  const { editor } = expertPage();
  editor.value = '.region Main\n    NOP\n    LDA #1\n.endregion';
  editor.setSelectionRange(editor.value.indexOf('LDA'), editor.value.indexOf('LDA'));
  expertHighlightState._expertRegionSelectionEnabled = true;
  _expertUpdateCursor();
  // shown at once when the caret moved, after a pause when the text changed
  const shown = () => document.getElementById('expert-cursor-pos').textContent;
  await waitUntil('the line and column', () => shown() === 'Ln 3, Col 5  \u00B7  Main').catch(() => assert.equal(shown(), 'Ln 3, Col 5  \u00B7  Main'));
  assert.deepEqual(toHost(_expertRegionHighlight), { start: 0, end: 3 });
});

test('palette targets of text lines', async () => {
  expertPage();
  const cases = [['* = $0801', 'ORG'], ['loop: lda #1', 'LABEL'], ['.byte 1', 'BYTE'], ['  lda #1', 'LDA'], ['    nop', 'NOP'], ['; x', '']];
  for (const [line, target] of cases) assert.equal(_expertPaletteTargetOf(line), target, line);
});

test('a refused clipboard shows the failure on the export button', async () => {
  expertPage();
  Object.defineProperty(navigator, 'clipboard', { value: { writeText: async () => { throw new Error('denied'); } }, configurable: true });
  await copyAsmToClipboard();
  assert.equal(document.getElementById('copy-asm').textContent, 'Copy failed');
  Object.defineProperty(navigator, 'clipboard', { value: { writeText: async () => {} }, configurable: true });
  await copyAsmToClipboard();
  assert.equal(document.getElementById('copy-asm').textContent, 'ASM copied');
});

test('a tool insert keeps its tag through the rewrite of the text and a later rebuild', async () => {
  const { editor } = expertPage();
  modelState.program = [org(), nop()];
  setExpertMode(true);
  assert.equal(exportAsmToBlocks('curve:\n.byte $01, $02', 'curve-editor'), 2);
  const tags = () => toHost(program).map((b) => b._cgSource ?? '');
  assert.deepEqual(tags(), ['', '', 'curve-editor', 'curve-editor']);
  modelState.program = _expertBuildProgram();
  assert.deepEqual(tags(), ['', '', 'curve-editor', 'curve-editor']);
  // Text changed above the insert: the spans no longer match.
  editor.value = '    INX\n' + editor.value;
  assert.deepEqual(toHost(_expertBuildProgram()).map((b) => b._cgSource ?? ''), ['', '', '', '', '']);
  assert.equal(exportAsmToBlocks('', 'x'), 0);
});
