// Expert mode in the page: the mode switch, new program, line insertion, live validation and the
// re-read of named files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, toHost } from './load-page.mjs';

async function expertPage(globals = {}) {
  const page = await loadPage({ dom: true, markup: true, globals });
  const editor = page.document.getElementById('expert-editor');
  return { page, editor };
}

const org = (page, addr = '0801') => Object.assign(page.makeDefaultOrgBlock(), { orgAddress: addr });
const nop = (page) => page._importMakeInstruction('NOP', '', []);

test('switching on writes the program as text; switching off reads it back', async () => {
  const { page, editor } = await expertPage();
  page.program = [org(page), page._importMakeLabel('start'), nop(page)];
  page.setExpertMode(true);
  assert.equal(editor.value, '* = $0801\nstart:\n    NOP');
  assert.ok(page.document.body.classList.contains('expert-mode'));
  assert.equal(page.document.getElementById('expert-panel').hidden, false);
  editor.value += '\n    INX';
  page.setExpertMode(false);
  assert.deepEqual(toHost(page.program).map((b) => b.mnemonic), ['ORG', 'LABEL', 'NOP', 'INX']);
  assert.ok(page.program.every((b) => b.collapsed === false));
  assert.ok(!page.document.body.classList.contains('expert-mode'));
});

test('new program in expert mode leaves the single origin line', async () => {
  const { page, editor } = await expertPage();
  page.program = [org(page, 'C000'), nop(page)];
  page.setExpertMode(true);
  page.doClearProgram();
  assert.equal(editor.value, '* = $0801');
  assert.equal(page.program.length, 1);
});

test('a palette line inserted into an empty editor follows a line feed', async () => {
  const { page, editor } = await expertPage();
  page.setExpertMode(true);
  editor.value = '';
  page._expertInsertLine('    LDA #$00');
  assert.equal(editor.value, '\n    LDA #$00');
});

test('validation entries and the status line', async () => {
  const { page } = await expertPage();
  const status = (text) => {
    const blocks = page._expertBuildProgramFromText(text, []);
    return toHost(page._expertValidationStatus(page._expertValidationEntries(blocks), blocks.length));
  };
  assert.deepEqual(status('* = $0801\n    LDA #$300\n    JMP nowhere\n    BNE far'),
    { text: status('* = $0801\n    LDA #$300').text + ' (+2 more)', type: 'error' });
  assert.deepEqual(status(Array.from({ length: 12 }, () => '    NOP').join('\n')), { text: '12 blocks : OK', type: 'ok' });
  assert.deepEqual(status('    NOP'), { text: '1 block : OK', type: 'ok' });
});

test('the first word being typed is not marked', async () => {
  const { page, editor } = await expertPage();
  for (const [text, line] of [['    NOP\nLD', 1], ['    NOP\n.wai', 1], ['    NOP\nLDA', -1], ['    NOP\n.byte', -1]]) {
    editor.value = text;
    editor.setSelectionRange(text.length, text.length);
    assert.equal(page._expertGetTransientTypingSourceLine(text), line, text);
  }
});

test('marked error lines move with inserted and deleted lines', async () => {
  const { page, editor } = await expertPage();
  const shift = (marks, now, meta) => {
    editor.value = Array.from({ length: now }, () => '').join('\n');
    page._expertErrorLineNos = new Set(marks);
    page._expertShiftErrorLinesForEdit(meta);
    return [...page._expertErrorLineNos].sort((a, b) => a - b);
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
  const { page, editor } = await expertPage({ __brightloomShell: { invoke } });
  page.setExpertMode(true);
  editor.value = '* = $0801\n.incbin "a.bin", $2000';
  await page._expertRunIncludeReload();
  assert.deepEqual(reads.filter((r) => r[0] === 'reload_incbin_file').map((r) => r[1].filePath), ['a.bin']);
  const bin = page.program.find((b) => b.isIncBinMacro);
  assert.deepEqual(toHost(bin.incBinBytes), [7, 8, 9]);
  // Typing in a text that names no file never replaces the program.
  const before = page.program;
  editor.value = '* = $0801\n    NOP';
  await page._expertRunIncludeReload();
  assert.equal(page.program, before);
});

test('the caret position shows line, column and the region while region selection is on', async () => {
  const { page, editor } = await expertPage();
  editor.value = '.region Main\n    NOP\n    LDA #1\n.endregion';
  editor.setSelectionRange(editor.value.indexOf('LDA'), editor.value.indexOf('LDA'));
  page._expertRegionSelectionEnabled = true;
  page._expertUpdateCursor();
  assert.equal(page.document.getElementById('expert-cursor-pos').textContent, 'Ln 3, Col 5  \u00B7  Main');
  assert.deepEqual(toHost(page._expertRegionHighlight), { start: 0, end: 3 });
});

test('palette targets of text lines', async () => {
  const { page } = await expertPage();
  const cases = [['* = $0801', 'ORG'], ['loop: lda #1', 'LABEL'], ['.byte 1', 'BYTE'], ['  lda #1', 'LDA'], ['    nop', 'NOP'], ['; x', '']];
  for (const [line, target] of cases) assert.equal(page._expertPaletteTargetOf(line), target, line);
});

test('a refused clipboard shows the failure on the export button', async () => {
  const { page } = await expertPage();
  Object.defineProperty(page.navigator, 'clipboard', { value: { writeText: async () => { throw new Error('denied'); } }, configurable: true });
  await page.copyAsmToClipboard();
  assert.equal(page.document.getElementById('copy-asm').textContent, 'Copy failed');
  Object.defineProperty(page.navigator, 'clipboard', { value: { writeText: async () => {} }, configurable: true });
  await page.copyAsmToClipboard();
  assert.equal(page.document.getElementById('copy-asm').textContent, 'ASM copied');
});

test('a tool insert keeps its tag through the rewrite of the text and a later rebuild', async () => {
  const { page, editor } = await expertPage();
  page.program = [org(page), nop(page)];
  page.setExpertMode(true);
  assert.equal(page.exportAsmToBlocks('curve:\n.byte $01, $02', 'curve-editor'), 2);
  const tags = () => toHost(page.program).map((b) => b._cgSource ?? '');
  assert.deepEqual(tags(), ['', '', 'curve-editor', 'curve-editor']);
  page.program = page._expertBuildProgram();
  assert.deepEqual(tags(), ['', '', 'curve-editor', 'curve-editor']);
  // Text changed above the insert: the spans no longer match.
  editor.value = '    INX\n' + editor.value;
  assert.deepEqual(toHost(page._expertBuildProgram()).map((b) => b._cgSource ?? ''), ['', '', '', '', '']);
  assert.equal(page.exportAsmToBlocks('', 'x'), 0);
});
