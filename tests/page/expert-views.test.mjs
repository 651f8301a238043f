// The expert editor's views, function by function: fold signatures and hidden lines, the position
// maps, line comments, the current region, the highlight of a line and its find marks, the find
// limit, the line-number width and the build-info dialog.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toHost } from '../support/host-values.mjs';
import { freshPage } from './page-markup.mjs';
import { _expertCopyRegionFoldState, _expertStampRegionFoldSignatures, makeDefaultOrgBlock, parseExpertText } from '../../page/core/index.js';
import { editorModesState } from '../../page/documents/editor-modes.js';
import { _expertAcCandidates, _expertAcInsert, _expertGetLabels } from '../../page/expert/autocomplete.js';
import { showBuildInfoDialog } from '../../page/expert/build-info.js';
import { _expertFindAll, _expertLineNumberWidth } from '../../page/expert/find.js';
import {
  _expertApplyPendingEditToSource, _expertDisplayPosToSourcePos, _expertDisplayToSourceLines, _expertEditLineComments,
  _expertFindCurrentRegionBounds, _expertGetHiddenRegionLines, _expertGotoSourceLine, _expertHasCollapsedRegions,
  _expertLineStartIndex, _expertProjectionActive, _expertRefreshProjection, _expertSetSourceText,
  _expertSourceLineToVisibleLine, _expertSourcePosToDisplayPos, _expertSourceText,
} from '../../page/expert/folding.js';
import { _expertHighlightLine, _injectMarksInHtml, expertHighlightState } from '../../page/expert/highlight.js';
import { _blockMinimapRole, _expertMinimapBar, _expertMinimapRole, _mmAlphaColor, _mmView } from '../../page/expert/minimap.js';
import { modelState, program } from '../../page/model/blocks.js';
import { quendelBuildState } from '../../page/quendel/build.js';

function expertPage() {
  const doc = freshPage();
  return { editor: doc.getElementById('expert-editor'), $: (id) => doc.getElementById(id) };
}

const region = (name, collapsed = false) => ({ isRegionMacro: true, regionName: name, regionCollapsed: collapsed, collapsed });
const endRegion = () => ({ isEndRegionMacro: true });

test('fold signatures count same-named regions per parent; the state follows the signature across a rename', async () => {
  expertPage();
  const blocks = [region('Main'), region('Init'), endRegion(), endRegion(), region('MAIN'), endRegion(),
    region(''), endRegion(), region('Loop'), endRegion(), region(' loop '), endRegion(), endRegion()];
  _expertStampRegionFoldSignatures(blocks);
  assert.deepEqual(blocks.filter((b) => b.isRegionMacro).map((b) => b._regionFoldSig),
    ['/main#1', '/main#1/init#1', '/main#2', '/region#1', '/loop#1', '/loop#2']);
  // the first Loop folded; renamed to Init, the second loop becomes /loop#1 and takes its state
  const before = [region('Loop', true), endRegion(), region('loop'), endRegion()];
  const after = [region('Init'), endRegion(), region('loop'), endRegion()];
  _expertCopyRegionFoldState(before, after);
  assert.deepEqual(after.filter((b) => b.isRegionMacro).map((b) => [b.regionCollapsed, b.collapsed]), [[false, false], [true, true]]);
});

test('a folded region hides everything after its .region line up to its .endregion, nested regions included', async () => {
  expertPage();
  const at = (b, line) => Object.assign(b, { _srcLine: line });
  const blocks = [at({}, 0), at(region('A', true), 1), at({}, 2), at(region('B', false), 3), at({}, 4), at(endRegion(), 5),
    at(endRegion(), 6), at({}, 7), {}, at(region('C', false), 8), at(endRegion(), 9)];
  assert.deepEqual([..._expertGetHiddenRegionLines(blocks)], [2, 3, 4, 5, 6]);
  assert.equal(_expertHasCollapsedRegions(blocks), true);
  assert.equal(_expertHasCollapsedRegions(blocks.slice(3)), false);
});

test('positions map both ways through a fold; a hidden line lands on the folded line above it', async () => {
  const { editor } = expertPage();
  const source = 'a\n.region R\nhidden 1\nhidden 2\n.endregion\nlast line';
  editorModesState.expertMode = true;
  modelState.program = parseExpertText(source);
  program.find((b) => b.isRegionMacro).regionCollapsed = true;
  _expertSetSourceText(source, 0, 0);
  assert.equal(editor.value, 'a\n.region R\nlast line');
  assert.equal(_expertProjectionActive, true);
  assert.deepEqual(toHost(_expertDisplayToSourceLines), [0, 1, 5]);
  const lastDisplay = editor.value.indexOf('last') + 3;
  assert.equal(_expertDisplayPosToSourcePos(lastDisplay), source.indexOf('last') + 3);
  assert.equal(_expertSourcePosToDisplayPos(source.indexOf('hidden 2') + 4), editor.value.indexOf('.region'), 'column 0 of the .region line');
  assert.equal(_expertSourceLineToVisibleLine(3), 1);
  assert.equal(_expertLineStartIndex(source, 0), 0);
  assert.equal(_expertLineStartIndex(source, 99), source.length);
  // going to a hidden line puts the caret at the start of the folded line
  _expertGotoSourceLine(3, { focus: false });
  assert.deepEqual([editor.selectionStart, editor.selectionEnd], [2, 2]);
  _expertGotoSourceLine(5);
  assert.equal(editor.value.slice(editor.selectionStart, editor.selectionEnd), 'last line');
  // typing at the start of the text and Backspace there / Delete at the end
  const replay = (meta) => _expertApplyPendingEditToSource(meta);
  assert.deepEqual(toHost(replay({ inputType: 'deleteContentBackward', sourceSelStart: 0, sourceSelEnd: 0 })), { start: 0, end: 0 });
  assert.equal(_expertSourceText, source);
  replay({ inputType: 'deleteContentForward', sourceSelStart: source.length, sourceSelEnd: source.length });
  assert.equal(_expertSourceText, source);
  assert.deepEqual(toHost(replay({ inputType: 'insertText', data: 'x', sourceSelStart: 1, sourceSelEnd: 1 })), { start: 2, end: 2 });
  assert.equal(_expertSourceText, 'ax' + source.slice(1));
  // a fold needs the highlight on
  expertHighlightState._expertHlEnabled = false;
  _expertRefreshProjection();
  assert.equal(_expertProjectionActive, false);
  assert.equal(editor.value, _expertSourceText);
});

test('line comments: "// " after the indentation; uncommenting takes "//", "; " or nothing', async () => {
  expertPage();
  const text = '  lda #1\n\tsta $d020\nrts\nnext';
  const r = _expertEditLineComments(text, 3, text.indexOf('rts') + 1);
  assert.equal(r.text, '  // lda #1\n\t// sta $d020\n// rts\nnext');
  assert.deepEqual([r.selectionStart, r.selectionEnd], [0, r.text.indexOf('\nnext')]);
  // a selection ending just after a line break leaves the next line alone
  assert.equal(_expertEditLineComments('a\nb', 0, 2).text, '// a\nb');
  assert.equal(_expertEditLineComments('\nx', 0, 0).text, '// \nx');
  const un = (line) => _expertEditLineComments(line, 0, 0, true).text;
  assert.deepEqual(['; note', '//text', '  // lda', 'lda ; x'].map(un), ['note', 'text', '  lda', 'lda ; x']);
});

test('the region around a line: its own .region or .endregion line, the innermost open one, null when unclosed', async () => {
  expertPage();
  const lines = ['.region Outer ; main', '  nop', '  .REGION Inner', '  inx', '  .endregion', '  dex', '.endregion', 'rts', '.region Open'];
  const at = (n) => toHost(_expertFindCurrentRegionBounds(lines, n));
  assert.deepEqual(at(0), { start: 0, name: 'Outer ; main', end: 6 });
  assert.deepEqual(at(3), { start: 2, name: 'Inner', end: 4 });
  assert.deepEqual(at(4), { start: 2, name: 'Inner', end: 4 });
  assert.deepEqual(at(5), { start: 0, name: 'Outer ; main', end: 6 });
  assert.equal(at(7), null);
  assert.equal(at(8), null);
  assert.equal(_expertFindCurrentRegionBounds([], 0), null);
});

test('one highlighted line: tokens in order, strings keep their semicolons, markup stays text', async () => {
  expertPage();
  const cases = [
    ['    LDA #$10 ; load', '    <span class="hl-mnem">LDA</span> <span class="hl-number">#$10</span> <span class="hl-comment">; load</span>'],
    ['  .text "a;b" // c', '  <span class="hl-directive">.text</span> <span class="hl-string">"a;b"</span> <span class="hl-comment">// c</span>'],
    ['lda "ora ; x', '<span class="hl-mnem">lda</span> "<span class="hl-mnem">ora</span> ; x'],
    ['loop: jmp loop', '<span class="hl-label">loop:</span> <span class="hl-mnem">jmp</span> loop'],
    ['.ORG $1000', '.ORG <span class="hl-number">$1000</span>'],
    ['.IF x', '<span class="hl-directive">.IF</span> x'],
    ['.print_char 65', '<span class="hl-directive">.print_char</span> <span class="hl-number">65</span>'],
    ['* = $0801', '<span class="hl-directive">* =</span> <span class="hl-number">$0801</span>'],
    ['and %1010', '<span class="hl-mnem">and</span> %<span class="hl-number">1010</span>'],
    ['x <img src=x onerror=alert(1)>', 'x &lt;img src=x onerror=alert(<span class="hl-number">1</span>)&gt;'],
    ['   ; only', '   <span class="hl-comment">; only</span>'],
    ['', ''],
  ];
  for (const [line, html] of cases) assert.equal(_expertHighlightLine(line), html, line);
});

test('find marks are laid over token spans without straddling them; entities count as one character', async () => {
  expertPage();
  const html = _expertHighlightLine('lda #$01 ; a<b');
  const marked = _injectMarksInHtml(html, [{ start: 2, end: 6, cls: 'hl-find-current' }, { start: 12, end: 13, cls: 'hl-find-match' }]);
  assert.equal(marked, '<span class="hl-mnem">ld<mark class="hl-find-current">a</mark></span><mark class="hl-find-current"> </mark>' +
    '<span class="hl-number"><mark class="hl-find-current">#$</mark>01</span> <span class="hl-comment">; a<mark class="hl-find-match">&lt;</mark>b</span>');
  assert.equal(_injectMarksInHtml(html, []), html);
  assert.equal(_injectMarksInHtml('ab<span', [{ start: 0, end: 1, cls: 'm' }]), '<mark class="m">a</mark>b<span');
});

test('find collects up to 5,001 literal matches; the line-number column widens with the digits', async () => {
  expertPage();
  assert.equal(_expertFindAll('lda\n'.repeat(6000), 'LDA').length, 5001);
  assert.deepEqual(toHost(_expertFindAll('a $d0 ($fb),y $D0', '$d0')), [{ start: 2, end: 5 }, { start: 14, end: 17 }]);
  assert.equal(_expertFindAll('(x)(x)', '(x)').length, 2);
  assert.equal(_expertLineNumberWidth(9, 22), 36);
  assert.equal(_expertLineNumberWidth(1000, 13.44), 4 * 13.44 * 0.62 + 22);
});

test('the build-info dialog: summary, errors, labels, constants and macro counts, all escaped', async () => {
  const { $ } = expertPage();
  modelState.program = parseExpertText('* = $C000\nstart:\n    lda #$01\n    .reu_stash $0400, $0000, 0, $0010\n    .reu_fetch $0400, $0000, 0, $0010\n    .reu_stash $0400, $0000, 0, $0010\n' +
    '    .reu_check\n.const LIMIT = ZZ\n    lda #300');
  const before = program;
  showBuildInfoDialog();
  assert.equal($('build-info-dialog').open, true);
  assert.equal($('build-info-title').textContent, 'Build info');
  const rows = [...$('build-info-content').querySelectorAll('.build-info-row')].map((r) => [...r.cells].map((c) => c.textContent));
  assert.deepEqual(rows.slice(0, 3).map((r) => r.slice(0, 2)), [['Origin', '$C000'], ['End address', rows[1][1]], ['Size', rows[2][1]]]);
  assert.ok(rows.some((r) => r[0] === 'start' && r[1] === '$C000'));
  assert.ok(rows.some((r) => r[0] === 'LIMIT' && r[1] === 'ZZ'), 'a constant that does not read shows as written');
  assert.ok(rows.some((r) => r[0] === 'ReuStash' && r[1] === '2\u00D7'));
  assert.ok(rows.some((r) => r[0] === 'ReuCheck' && r[1] === '1\u00D7'));
  assert.ok(rows.some((r) => r[0] === 'ReuFetch' && r[1] === '1\u00D7'));
  assert.ok($('build-info-content').querySelector('.build-info-err'), 'the LDA #300 error');
  assert.equal(program, before, 'the live program is put back');
  $('build-info-dialog').removeAttribute('open');

  // an empty program, and a label holding markup
  modelState.program = [Object.assign(makeDefaultOrgBlock(), { orgAddress: '2000' })];
  showBuildInfoDialog();
  const empty = [...$('build-info-content').querySelectorAll('.build-info-row')].map((r) => r.textContent);
  assert.deepEqual(empty, ['Origin$2000', 'End address$2000', 'Size0 bytes', 'No errors']);
  $('build-info-dialog').removeAttribute('open');
  modelState.program = parseExpertText('* = $2000\n.const X<img src=x> = 1');
  showBuildInfoDialog();
  assert.equal($('build-info-content').querySelector('img'), null);
  $('build-info-dialog').removeAttribute('open');

  editorModesState.quendelMode = true;
  quendelBuildState._qdLastResult = null;
  showBuildInfoDialog();
  assert.equal($('build-info-content').textContent, 'Build the Quendel program first.');
});

test('minimap colours, bars and the strip offset that keeps the viewport band centred', async () => {
  expertPage();
  assert.equal(_mmAlphaColor('#2563eb', 0.12), 'rgba(37,99,235,0.12)');
  assert.equal(_mmAlphaColor('#abc', 0.5), 'rgba(170,187,204,0.5)');
  const roles = [['; c', 'comment'], ['loop: inx', 'label'], ['.sprite_init 0', 'directive'], ['.blank', 'directive'],
    ['  .REU_STASH 1', 'directive'], ['  LDA #$01', 'number'], ['  LDA label', 'mnemonic'], ['// note', 'mnemonic'],
    ['$10', 'number'], ['.org $1000', 'directive'], ['.spritely', 'mnemonic']];
  for (const [line, role] of roles) assert.equal(_expertMinimapRole(line), role, line);
  const capped = _expertMinimapBar(' '.repeat(40) + 'lda', 88);
  assert.equal(capped.x, 3 + 82 * 0.35, 'the indentation is capped at 35 % of the usable width');
  assert.ok(Math.abs(capped.width - 3.9) < 1e-9);
  assert.equal(_expertMinimapBar('x', 88).width, 3);
  const view = (lines, top, client) => ({ scrollHeight: lines * 22, scrollTop: top, clientHeight: client });
  assert.equal(_mmView(view(100, 0, 440), 100, 2, 400).offset, 0);
  assert.equal(_mmView(view(1000, 0, 440), 1000, 2, 400).offset, 0);
  assert.equal(_mmView(view(1000, 11000, 440), 1000, 2, 400).offset, (500 + 10) * 2 - 200);
  assert.equal(_mmView(view(1000, 21560, 440), 1000, 2, 400).offset, 2000 - 400);
  const blockRole = (b) => _blockMinimapRole(b);
  assert.deepEqual([{ isReuTransferMacro: true }, { isReuCheckMacro: true }, { isOrgMacro: true }, { isLabel: true, validationError: 'x' },
    { isBlankLine: true }, { isVarMacro: true }].map(blockRole), ['macro', 'macro', 'instruction', 'error', 'comment', 'instruction']);
});

test('completion lists for the text left of the caret, and what a chosen item replaces', async () => {
  const { editor } = expertPage();
  const words = (typed, text = '') => toHost(_expertAcCandidates(typed, text)).map((i) => i.value);
  const all = words('.');
  assert.equal(all.length, 73);
  assert.deepEqual([all[0], all[72]], ['.text', '.exodecrunch']);
  assert.deepEqual(words('  .RE'), ['.reu_check', '.reu_stash', '.reu_fetch', '.reu_swap', '.region', '.repeat']);
  assert.deepEqual(words('    ld'), ['LDA', 'LDX', 'LDY']);
  assert.deepEqual([words('ld'), words('  ldaxy'), words('  lda #'), words('  .nothing')], [[], [], [], []]);
  const text = 'loop:\n  lo2: nop\nLoop:\nlocal: .byte 1\nloop:';
  assert.deepEqual(words('  jmp lo', text), ['loop', 'local', 'loop'], 'labels at column 0, case counts, repeats kept');
  assert.deepEqual(toHost(_expertGetLabels(text)), ['loop', 'Loop', 'local', 'loop']);
  editorModesState.expertMode = true;
  const insert = (value, kind, before, after = '') => {
    editor.value = before + after;
    editor.setSelectionRange(before.length, before.length);
    _expertAcInsert(value, kind);
    return [editor.value, editor.selectionStart];
  };
  assert.deepEqual(insert('LDA', 'mnemonic', '  ld', '\nrts'), ['  LDA \nrts', 6]);
  assert.deepEqual(insert('.region', 'directive', '  .re'), ['  .region ', 10]);
  assert.deepEqual(insert('loop', 'label', '  jmp lo'), ['  jmp loop', 10]);
  assert.deepEqual(insert('LDA', 'mnemonic', 'ld'), ['ld', 2], 'nothing without whitespace before the word');
  assert.deepEqual(insert('loop', 'label', '  jmp #lo'), ['  jmp #lo', 9], 'nothing when the word is not a name');
});
