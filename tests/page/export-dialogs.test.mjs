// The toast, the status line, the compile-error and work-progress dialogs, and "Build PRG".
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { exportPage, finish, quendelEditor } from './export-fixtures.mjs';
import { bridgeState } from '../../page/bridge.js';
import { editorModesState } from '../../page/documents/editor-modes.js';
import { renderAsmOutput } from '../../page/editor/listing.js';
import { expertEditorState } from '../../page/expert/editor.js';
import { completeWorkProgress, hideWorkProgress, setWorkProgress, setupCompileErrorDialog, showCompileErrorDialog, showViceToast, showWorkProgress, updateEmulatorStatus } from '../../page/export/dialogs.js';
import { savePrgToFile } from '../../page/export/run-prg.js';
import { modelState, workProgressValue } from '../../page/model/blocks.js';

test('the toast: texts, icons, and the newest one shown for its own full time', async () => {
  const { clock, $ } = await exportPage();
  showViceToast('game.prg');
  assert.equal($('vice-toast-text').textContent, 'VICE running — game.prg');
  assert.equal($('vice-toast').querySelector('.vice-toast-icon').textContent, '▶');
  assert.equal($('vice-toast').getAttribute('data-error'), '');
  assert.equal($('vice-toast').hidden, false);
  clock.advance(2000);
  showViceToast('<b>bad</b>', true);
  assert.equal($('vice-toast-text').textContent, '<b>bad</b>', 'as text');
  assert.equal($('vice-toast').querySelector('.vice-toast-icon').textContent, '✕');
  assert.equal($('vice-toast').getAttribute('data-error'), '1');
  clock.advance(3999);
  assert.equal($('vice-toast').hidden, false);
  clock.advance(1);
  assert.equal($('vice-toast').hidden, true);
  showViceToast('x');
  clock.advance(2999);
  assert.equal($('vice-toast').hidden, false);
  clock.advance(1);
  assert.equal($('vice-toast').hidden, true);
});

test('the VICE status line', async () => {
  const { $ } = await exportPage();
  modelState.vicePath = '/usr/bin/x64sc';
  updateEmulatorStatus();
  assert.equal($('emulator-status').textContent, 'VICE is ready. Executable: /usr/bin/x64sc');
  assert.equal($('emulator-status').title, 'VICE is ready. Executable: /usr/bin/x64sc');
  modelState.vicePath = '';
  updateEmulatorStatus();
  assert.equal($('emulator-status').textContent, 'Choose the VICE executable first, then use Run in emulator.');
  bridgeState.electronAPI = undefined;
  updateEmulatorStatus();
  assert.equal($('emulator-status').textContent, 'Launching VICE is available only inside the desktop application.');
});

function errorItems($, errors) {
  showCompileErrorDialog(errors);
  return Array.from($('compile-error-list').children);
}

test('compile errors: listing tag, separator, navigable items', async () => {
  const { $ } = await exportPage();
  const items = errorItems($, [
    '[L12] $C000 LDA #$100 — Value <too> large',
    { message: 'plain message' },
    { text: 'in source — x', sourceLine: 3 },
  ]);
  assert.equal($('compile-error-title').textContent, 'Compilation errors');
  assert.ok($('compile-error-dialog').hasAttribute('open'));
  assert.equal(items[0].dataset.asmLine, '12');
  assert.equal(items[0].firstChild.nodeValue, '[L12] $C000 LDA #$100 ');
  assert.equal(items[0].querySelector('.compile-error-message').textContent, '— Value <too> large');
  assert.equal(items[0].tabIndex, 0);
  assert.equal(items[1].querySelector('.compile-error-message').textContent, 'plain message');
  assert.equal(items[1].childNodes.length, 1);
  assert.equal(items[1].dataset.navigable, 'false');
  assert.equal(items[1].tabIndex, -1);
  assert.equal(items[2].dataset.sourceLine, '3');
  assert.equal(items[2].dataset.asmLine, '');
});

test('compile errors: a click selects and goes to the line by editor mode', async () => {
  const { $ } = await exportPage({ program: '* = $c000\n' + '  nop\n'.repeat(8) });
  const listing = document.createElement('pre');
  listing.id = 'asm-output';
  document.body.appendChild(listing);
  renderAsmOutput();
  const marked = () => Array.from(listing.querySelectorAll('.asm-line-highlight'), (m) => m.textContent);
  const errors = [{ text: 'a', asmLine: 7, sourceLine: 2 }, { text: 'b', sourceLine: 5 }, 'c'];
  let items = errorItems($, errors);
  items[0].click();
  assert.deepEqual(marked(), ['007 |     NOP'], 'block mode: the listing line');
  items[1].click();
  items[2].dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter' }));
  assert.deepEqual(marked(), ['007 |     NOP'], 'block mode: listing lines only');
  assert.ok(items[2].classList.contains('selected'));
  assert.ok(!items[0].classList.contains('selected'));
  // expert mode: the editor selects the error's source line and the focus stays on the list
  renderAsmOutput();
  const editor = document.createElement('textarea');
  editor.id = 'expert-editor';
  editor.value = '* = $C000\nstart:\n    lda #300   \n    rts';
  document.body.appendChild(editor);
  editorModesState.expertMode = true;
  expertEditorState.expertEditor = editor;
  items = errorItems($, errors);
  items[0].focus();
  items[0].click();
  assert.equal(editor.value.slice(editor.selectionStart, editor.selectionEnd), '    lda #300');
  assert.notEqual(document.activeElement, editor);
  assert.deepEqual(marked(), [], 'not the listing');
  editorModesState.expertMode = false;
  const qd = quendelEditor('a\nb\nc\nd\ne\nsixth\ng');
  errorItems($, errors)[1].click();
  assert.equal(qd.value.slice(qd.selectionStart, qd.selectionEnd), 'sixth');
  assert.deepEqual(marked(), []);
});

test('compile errors: copy joins the texts, an empty list copies nothing, Escape is refused', async () => {
  const { $ } = await exportPage();
  const copied = [];
  Object.defineProperty(navigator, 'clipboard', { value: { writeText: async (t) => { copied.push(t); } } });
  setupCompileErrorDialog();
  errorItems($, ['one', { text: 'two' }]);
  $('compile-error-copy').click();
  errorItems($, []);
  $('compile-error-copy').click();
  assert.deepEqual(copied, ['one\ntwo']);
  const cancel = new Event('cancel', { cancelable: true });
  $('compile-error-dialog').dispatchEvent(cancel);
  assert.equal(cancel.defaultPrevented, true);
  $('compile-error-close').click();
  assert.ok(!$('compile-error-dialog').hasAttribute('open'));
});

test('progress: the creep stops at 92 after 28 steps; values are clamped', async () => {
  const { clock, $ } = await exportPage();
  await showWorkProgress('workProgressRun');
  assert.equal($('work-progress-subtitle').textContent, 'Building PRG and launching VICE...');
  assert.equal($('work-progress-title').textContent, 'Compiling...');
  clock.advance(120 * 27);
  assert.equal(workProgressValue, 91);
  clock.advance(120);
  assert.equal(workProgressValue, 92);
  clock.advance(1200);
  assert.equal($('work-progress-bar').style.width, '92%');
  setWorkProgress(150);
  assert.equal($('work-progress-bar').style.width, '100%');
  setWorkProgress(-5);
  assert.equal($('work-progress-bar').style.width, '0%');
  hideWorkProgress();
  assert.ok(!$('work-progress-dialog').hasAttribute('open'));
});

test('progress: indeterminate form, done state, and completing a closed dialog', async () => {
  const { clock, $ } = await exportPage();
  await showWorkProgress('workProgressRunUltimate', { indeterminate: true });
  assert.ok($('work-progress-bar').classList.contains('work-progress-bar--indeterminate'));
  clock.advance(1000);
  assert.equal(workProgressValue, 0);
  const done = completeWorkProgress('workProgressSuccessUltimate');
  assert.equal($('work-progress-title').textContent, 'Build successful');
  assert.equal($('work-progress-bar').style.width, '100%');
  clock.advance(1199);
  assert.ok($('work-progress-dialog').hasAttribute('open'));
  clock.advance(1);
  await done;
  assert.ok(!$('work-progress-dialog').hasAttribute('open'));
  await finish(completeWorkProgress('workProgressSuccessRun', 650), clock);
  assert.ok(!$('work-progress-dialog').hasAttribute('open'));
});

test('Build PRG: payload and outcomes', async () => {
  const bytes = [0x00, 0xC0, 0x60];
  const cases = [
    { name: 'saved', answer: { ok: true, filePath: 'C:\\games\\out.prg' }, status: 'PRG saved: out.prg', toast: 'PRG saved: C:\\games\\out.prg' },
    { name: 'host error', answer: { ok: false, error: 'Disk full (os error 28)' }, status: 'Disk full (os error 28)', toast: 'Disk full (os error 28)' },
    { name: 'no text', answer: { ok: false }, status: 'PRG save failed', toast: 'PRG save failed' },
    { name: 'dismissed', answer: { canceled: true }, status: 'before' },
    { name: 'build text', failed: true, exomizer: { ok: false, error: 'no exomizer' }, status: 'before', toast: 'no exomizer' },
    { name: 'build silent', failed: true, quendel: { ok: false, error: 'line 1: what?' }, status: '' },
  ];
  for (const c of cases) {
    const answers = { savePrg: () => c.answer, buildExomizerPrg: () => c.exomizer, compileQuendel: () => c.quendel };
    const { calls, $ } = await exportPage({ answers, program: '* = $c000\n  rts', basicSys: false });
    modelState.exomizerEnabled = !!c.exomizer;
    modelState.exomizerPath = '/usr/bin/exomizer';
    if (c.quendel) quendelEditor('print 1');
    $('emulator-status').textContent = 'before';
    await savePrgToFile();
    assert.equal($('emulator-status').textContent, c.status, c.name);
    assert.equal($('vice-toast-text').textContent, c.toast || '', c.name);
    const saves = calls.filter((call) => call[0] === 'savePrg');
    assert.deepEqual(saves, c.failed ? [] : [['savePrg', { bytes, sidecars: null }]], c.name);
  }
});
