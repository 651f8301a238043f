// The views around the expert text in the whole page, driven with the keyboard and the mouse:
// the highlight layer, find and find-next, zoom, the line-number column whose numbers set
// breakpoints that reach the debugger's files, and folded regions whose hidden lines survive
// every edit of the folded view.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startTestServer, launchBrowser, openPage, recordTexts, writtenFile } from './harness.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-expert-views-'));
const debuggerExe = path.join(work, 'retrodebugger');
const debuggerLog = path.join(work, 'debugger-args.txt');
let server, browser, page;
const errors = [];

before(async () => {
  fs.writeFileSync(debuggerExe, `#!/bin/sh\nprintf '%s\\n' "$@" > '${debuggerLog}.part' && mv '${debuggerLog}.part' '${debuggerLog}'\n`,
    { mode: 0o755 });
  server = await startTestServer({ configFiles: { 'config.json': JSON.stringify({ debuggerPath: debuggerExe }) } });
  browser = await launchBrowser();
  page = await openPage(browser, server);
  page.on('pageerror', (e) => errors.push(e.message));
  await page.setViewportSize({ width: 1600, height: 980 });
  await page.evaluate(() => localStorage.setItem('customerMessageSeen', 'welcome-introduction-1'));
  await page.reload({ waitUntil: 'load' });
  await page.evaluate(() => document.getElementById('splash-screen')?.remove());
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await page.click('#expert-mode-tb-btn');
});

after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

async function typeProgram(text) {
  await page.click('#expert-editor');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  await page.keyboard.insertText(text);
}

const editorText = () => page.inputValue('#expert-editor');

// A long program of `count` lines, a label every tenth, pasted: one input event (typing it would
// redraw once per line).
async function pasteLongProgram(count, line) {
  const long = Array.from({ length: count }, (v, i) => (i % 10 === 0 ? `l${i}:` : line)).join('\n');
  await page.evaluate((t) => navigator.clipboard.writeText(t), long);
  await page.click('#expert-editor');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Control+V');
}

test('the highlight layer colours tokens, keeps comments whole and shows markup as text', async () => {
  await typeProgram('loop: LDA #$10 ; load "x"\n    .byte "a;b", %1010\n    .org $1000\n    jmp loop // <b>not bold</b>');
  const spans = await page.$$eval('#expert-hl-code .expert-hl-line', (lines) =>
    lines.map((l) => [...l.querySelectorAll('span')].map((s) => [s.className, s.textContent])));
  assert.deepEqual(spans[0], [['hl-label', 'loop:'], ['hl-mnem', 'LDA'], ['hl-number', '#$10'], ['hl-comment', '; load "x"']]);
  assert.deepEqual(spans[1], [['hl-directive', '.byte'], ['hl-string', '"a;b"'], ['hl-number', '1010']]);
  assert.deepEqual(spans[2], [['hl-number', '$1000']], '.org stays plain');
  assert.deepEqual(spans[3], [['hl-mnem', 'jmp'], ['hl-comment', '// <b>not bold</b>']]);
  assert.equal(await page.$$eval('#expert-hl-code b', (els) => els.length), 0);
  // the layer lies exactly under the text: same font size and line height
  const metrics = await page.evaluate(() => ['expert-editor', 'expert-hl'].map((id) => {
    const s = getComputedStyle(document.getElementById(id));
    return [s.fontSize, s.lineHeight, s.paddingTop, s.paddingLeft];
  }));
  assert.deepEqual(metrics[0], metrics[1]);
});

test('find marks every match, steps with Enter and Shift+Enter round the ends, and Escape clears the marks', async () => {
  await typeProgram('* = $C000\n    lda #$01\n    LDA $d020\n    Lda ($fb),y\n    rts');
  await page.keyboard.press('Control+f');
  assert.equal(await page.isVisible('#expert-find-bar'), true);
  await page.keyboard.type('lda');
  assert.equal(await page.textContent('#expert-find-counter'), '1 / 3');
  assert.equal(await page.$$eval('#expert-hl-code mark.hl-find-match, #expert-hl-code mark.hl-find-current', (m) => m.length), 3);
  await page.keyboard.press('Shift+Enter');
  assert.equal(await page.textContent('#expert-find-counter'), '3 / 3', 'previous from the first goes to the last');
  await page.click('#expert-find-input');
  await page.keyboard.press('Enter');
  assert.equal(await page.textContent('#expert-find-counter'), '1 / 3', 'next from the last goes to the first');
  const selected = await page.$eval('#expert-editor', (e) => e.value.slice(e.selectionStart, e.selectionEnd));
  assert.equal(selected, 'lda');
  // a term with expression characters matches literally; a mark spans the token boundary
  await page.fill('#expert-find-input', '($fb)');
  await page.dispatchEvent('#expert-find-input', 'input');
  assert.equal(await page.textContent('#expert-find-counter'), '1 / 1');
  await page.fill('#expert-find-input', 'a $d0');
  await page.dispatchEvent('#expert-find-input', 'input');
  assert.equal(await page.$eval('#expert-hl-code', (c) => [...c.querySelectorAll('mark')].map((m) => m.textContent).join('')), 'A $d0');
  await page.fill('#expert-find-input', 'nothing here');
  await page.dispatchEvent('#expert-find-input', 'input');
  assert.equal(await page.textContent('#expert-find-counter'), 'No results.');
  await page.screenshot({ path: path.join(work, 'find.png') });
  await page.click('#expert-find-input');
  await page.keyboard.press('Escape');
  assert.equal(await page.isVisible('#expert-find-bar'), false);
  assert.equal(await page.$$eval('#expert-hl-code mark', (m) => m.length), 0);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'expert-editor');
});

test('zoom changes the text and the line height together within 8 to 28 px', async () => {
  const size = () => page.evaluate(() => [_expertFontSize, getComputedStyle(document.getElementById('expert-editor')).lineHeight,
    getComputedStyle(document.getElementById('expert-hl')).lineHeight]);
  assert.deepEqual(await size(), [13.44, '22px', '22px']);
  await page.click('#expert-zoom-in-btn');
  assert.deepEqual(await size(), [14.44, '23px', '23px']);
  for (let i = 0; i < 20; i++) await page.click('#expert-zoom-out-btn');
  assert.deepEqual(await size(), [8, '13px', '13px']);
  for (let i = 0; i < 6; i++) await page.click('#expert-zoom-in-btn');
  assert.deepEqual(await size(), [14, '22px', '22px']);
  await page.evaluate(() => { _expertFontSize = 13.44; _applyExpertFontSize(); saveUiSettings(); });
});

// Lines 3 to 7 of the region programs below are hidden while their first region is folded.
const HIDDEN = [3, 4, 5, 6, 7];

test('a breakpoint set on a number after a folded region reaches the debugger as that line\'s address', async () => {
  await typeProgram('* = $C000\nstart:\n.region Init\n    lda #$00\n    .region Inner\n    sta $d020\n    .endregion\n.endregion\n    inx\n    rts');
  await page.click('#expert-breakpoints-btn');
  assert.equal(await page.isVisible('#expert-line-numbers'), true);
  await page.click('.expert-region-fold-btn >> nth=0');
  const numbers = await page.$$eval('#expert-line-numbers .source-line-number', (b) => b.map((x) => x.textContent));
  assert.deepEqual(numbers, ['1', '2', '3', '9', '10'], 'the folded lines leave a gap');
  assert.deepEqual(await page.evaluate(() => [..._expertSourceToDisplayLines.keys()].filter((i) => _expertSourceToDisplayLines[i] < 0)), HIDDEN);
  await page.click('#expert-line-numbers .source-line-number >> text=9');
  assert.deepEqual(await page.evaluate(() => _getActiveTab().expertBreakpointLines), [8]);
  assert.equal(await page.evaluate(() => _getActiveTab().dirty), true);
  assert.equal(await page.$$eval('#expert-line-numbers .bp-active', (b) => b.map((x) => x.textContent).join()), '9');
  await page.screenshot({ path: path.join(work, 'breakpoint.png') });

  await page.click('#run-debugger');
  const args = (await writtenFile(debuggerLog)).toString('utf8').split('\n');
  const file = args[args.indexOf('-breakpoints') + 1];
  // lda #$00 (2 bytes) and sta $d020 (3 bytes) come first: inx is at $C005
  assert.equal(fs.readFileSync(file, 'utf8').trim(), 'break C005');

  // a second click removes it again and marks the tab changed again
  await page.evaluate(() => { _getActiveTab().dirty = false; });
  await page.click('#expert-line-numbers .source-line-number >> text=9');
  assert.deepEqual(await page.evaluate(() => _getActiveTab().expertBreakpointLines), []);
  assert.equal(await page.evaluate(() => _getActiveTab().dirty), true);
  await page.click('#expert-line-numbers-btn');
  assert.equal(await page.isVisible('#expert-line-numbers'), false);
});

test('editing around a folded region keeps every hidden line of the source text', async () => {
  const H = '    lda #$00\n    .region Inner\n    sta $d020\n    .endregion\n.endregion';
  const original = `* = $C000\nstart:\n.region Setup\n${H}\n    inx\n    rts`;
  await typeProgram(original);
  await page.click('.expert-region-fold-btn >> nth=0');
  // after every step the source text is exactly the expected one and the text area shows it
  // without the folded lines
  const check = async (step, expected, folded = true) => {
    const { shown, source, active } = await page.evaluate(() => ({
      shown: document.getElementById('expert-editor').value, source: _expertSourceText, active: _expertProjectionActive }));
    assert.equal(source, expected, step);
    assert.equal(active, folded, step);
    assert.equal(shown, folded ? expected.replace(`\n${H}`, '') : expected, step);
  };
  const caretAfter = async (marker) => {
    await page.$eval('#expert-editor', (e, m) => { const p = e.value.indexOf(m) + m.length; e.focus(); e.setSelectionRange(p, p); }, marker);
  };
  await check('folded', original);

  await caretAfter('start:');
  await page.keyboard.type(' ; entry', { delay: 10 });
  let expected = `* = $C000\nstart: ; entry\n.region Setup\n${H}\n    inx\n    rts`;
  await check('typed on the line above the fold', expected);
  await caretAfter('.region Setup');
  await page.keyboard.press('Enter');
  await page.keyboard.type('    nop');
  expected = `* = $C000\nstart: ; entry\n.region Setup\n${H}\n    nop\n    inx\n    rts`;
  await check('a line typed at the end of the folded line goes after the region', expected);
  await caretAfter('.region Setup\n');
  await page.keyboard.press('Backspace');
  await check('backspace across the fold boundary', expected);
  await caretAfter('.region Setup');
  await page.keyboard.press('Delete');
  await check('delete across the fold boundary', expected);

  await page.evaluate(() => navigator.clipboard.writeText('\n    dex\n    dey'));
  await page.keyboard.press('Control+End');
  await page.keyboard.press('Control+V');
  const pasted = `${expected}\n    dex\n    dey`;
  await check('paste', pasted);
  await page.click('#undo-action');
  await check('undo', expected);
  await page.click('#redo-action');
  await check('redo', pasted);

  // a selection from inside the folded line's text to the next line: the hidden lines stay
  await page.$eval('#expert-editor', (e) => { e.focus(); e.setSelectionRange(e.value.indexOf('Setup') + 2, e.value.indexOf('nop') + 1); });
  await page.keyboard.press('Delete');
  await check('delete from inside the folded line', `* = $C000\nstart: ; entry\n.region Se\n${H}\nop\n    inx\n    rts\n    dex\n    dey`, false);

  // a selection holding the whole folded line takes the region with it
  await typeProgram(original);
  // the live program still holds the region folded, so the typed text folds by itself
  await check('folded again', original);
  await page.$eval('#expert-editor', (e) => { e.focus(); e.setSelectionRange(e.value.indexOf('start:'), e.value.indexOf('inx')); });
  await page.keyboard.press('Backspace');
  await check('delete over the whole fold', '* = $C000\ninx\n    rts', false);
  assert.deepEqual(errors, []);
});

test('typing in the folded view keeps the fold, the highlight, the fold buttons and the status bar equal to a fresh draw', async () => {
  const body = Array.from({ length: 40 }, (_, i) => `    lda #${i}`).join('\n');
  await typeProgram(`* = $C000\nstart:\n.region Setup\n${body}\n.endregion\n    inx\n    rts`);
  // a region of this name folded before folds the typed text by itself
  if (!(await page.evaluate(() => _expertProjectionActive))) await page.click('.expert-region-fold-btn >> nth=0');
  await page.waitForFunction(() => _expertProjectionActive);
  const caretAfter = (marker) => page.$eval('#expert-editor', (e, m) => { const p = e.value.indexOf(m) + m.length; e.focus(); e.setSelectionRange(p, p); }, marker);
  // what the page shows beside the text, and the same drawn afresh from the text alone
  const views = () => page.evaluate(() => {
    const editor = document.getElementById('expert-editor');
    const shown = () => ({
      layer: [...document.querySelectorAll('#expert-hl-code .expert-hl-line')].map((l) => l.outerHTML),
      folds: [...document.querySelectorAll('.expert-region-fold-btn')].map((b) => [b.style.top, b.textContent]),
      origin: document.getElementById('expert-origin-info').textContent,
      cursor: document.getElementById('expert-cursor-pos').textContent,
    });
    const now = shown();
    const text = _expertGetSourceText();
    const stub = document.getElementById('basic-sys-toggle');
    const value = editor.value;
    const pos = editor.selectionStart;
    const line = value.slice(0, pos).split('\n').length;
    return {
      now,
      fresh: {
        layer: value.split('\n').map((raw, i, all) => _xhLinePart(raw, i, {
          errors: new Set([..._expertErrorLineNos].map(_expertSourceLineToVisibleLine)),
          regionStart: _expertRegionHighlight ? _xhDisplayLineOfSource(_expertRegionHighlight.start) : -1,
          regionEnd: _expertRegionHighlight ? _xhDisplayLineOfSource(_expertRegionHighlight.end) : -1,
          count: all.length,
        }, null)),
        folds: _expertScanRegionLines(text, program).map((entry) => [
          `${parseFloat(getComputedStyle(editor).paddingTop) + _expertSourceToDisplayLines[entry.srcLine] * parseFloat(getComputedStyle(editor).lineHeight)}px`,
          entry.collapsed ? '\u25B8' : '\u25BE']),
        origin: _expertOriginInfo(_expertOriginOf(text), !stub || stub.checked).text,
        cursor: now.cursor.replace(/^Ln \d+, Col \d+/, `Ln ${line}, Col ${pos - value.lastIndexOf('\n', pos - 1)}`),
      },
    };
  });
  const settled = async (step, typed) => {
    await page.waitForFunction((t) => document.getElementById('expert-editor').value.includes(t)
      && document.getElementById('expert-hl-code').textContent.includes(t), typed);
    await page.waitForFunction(() => { const v = document.getElementById('expert-editor'); const p = v.selectionStart;
      return document.getElementById('expert-cursor-pos').textContent.startsWith(`Ln ${v.value.slice(0, p).split('\n').length}, Col ${p - v.value.lastIndexOf('\n', p - 1)}`); });
    const { now, fresh } = await views();
    assert.deepEqual(now, fresh, step);
  };
  await caretAfter('    inx');
  await page.keyboard.type(' ; next');
  await settled('typed after the fold', 'inx ; next');
  await caretAfter('start:');
  await page.keyboard.type(' ; entry');
  await settled('typed before the fold', 'start: ; entry');
  await caretAfter('* = $C');
  await page.keyboard.press('Delete');
  await page.keyboard.type('1');
  await settled('typed in the origin line', '* = $C100');
  await caretAfter('    rts');
  await page.keyboard.press('Enter');
  await page.keyboard.type('.region Late');
  await settled('a region opened after the fold', '.region Late');
  const source = await page.evaluate(() => _expertSourceText);
  assert.equal(source, `* = $C100\nstart: ; entry\n.region Setup\n${body}\n.endregion\n    inx ; next\n    rts\n.region Late`);
  // unfolded, the text area shows every line, the typed characters included
  await page.click('.expert-region-fold-btn >> nth=0');
  await page.waitForFunction(() => !_expertProjectionActive);
  assert.equal(await editorText(), source);
  assert.deepEqual(errors, []);
});

// The blocks of a text without what only says where they came from.
const blocksOf = (text) => page.evaluate((t) => parseExpertText(t).map((b) => {
  const { id, _srcLine, _regionFoldSig, ...rest } = b;
  return rest;
}), text);

test('the formatter re-indents the text into a program that reads the same; the origin field and build info follow the text', async () => {
  const messy = '*=$C000\n   start:   lda #$01 ; first\n  sta $d020\n     .byte 1, 2\nloop: inx\n   bne loop\n  ; note\n\n  rts';
  await typeProgram(messy);
  await page.waitForFunction(() => /SYS 49152/.test(document.getElementById('expert-origin-info').textContent));
  // the status line says what the formatter did until the validation that follows replaces it
  const statusLog = await recordTexts(page, '#expert-status');
  await page.click('#expert-format-btn');
  await statusLog.shown('Formatted');
  const formatted = await editorText();
  assert.equal(formatted, '*=$C000\nstart: LDA #$01  ; first\n    STA $d020\n.byte 1, 2\nloop: INX\n    BNE loop\n  ; note\n\n    RTS');
  assert.deepEqual(await blocksOf(formatted), await blocksOf(messy));
  assert.equal(await page.evaluate(() => _getActiveTab().dirty), true);
  await page.click('#expert-format-btn');
  await statusLog.shown('Already formatted');

  await page.evaluate(() => { document.getElementById('basic-sys-toggle').click(); });
  await page.waitForFunction(() => /No BASIC SYS/.test(document.getElementById('expert-origin-info').textContent));
  assert.equal(await page.getAttribute('#expert-origin-info', 'class'), 'expert-origin-info expert-origin-info--warn');
  await page.evaluate(() => { document.getElementById('basic-sys-toggle').click(); });

  await page.click('#expert-build-info-btn');
  await page.waitForSelector('#build-info-dialog[open]');
  const rows = await page.$$eval('#build-info-content .build-info-row', (r) => r.map((x) => [...x.cells].map((c) => c.textContent).slice(0, 2)));
  assert.deepEqual(rows.slice(0, 3), [['Origin', '$C000'], ['End address', '$C00A'], ['Size', '11 bytes']]);
  assert.deepEqual(rows.slice(3), [['start', '$C000'], ['loop', '$C007']]);
  await page.screenshot({ path: path.join(work, 'build-info.png') });
  await page.click('#build-info-close');
  assert.equal(await page.isVisible('#build-info-dialog'), false);
  assert.deepEqual(errors, []);
});

const acItems = () => page.$$eval('#expert-ac:not([hidden]) .expert-ac-item', (rows) =>
  rows.map((r) => [r.querySelector('.expert-ac-item-kw').textContent, r.querySelector('.expert-ac-item-desc')?.textContent ?? '',
    r.classList.contains('active')]));

test('autocomplete offers mnemonics, directives and the text\'s labels and inserts the choice', async () => {
  await typeProgram('* = $C000\nloop:\nlocal: nop\nend:\n');
  await page.keyboard.press('Control+End');
  await page.keyboard.type('    ld');
  assert.deepEqual((await acItems()).map((i) => i[0]), ['LDA', 'LDX', 'LDY']);
  assert.match((await acItems())[0][1], /^\S.*[^.]$/, 'a description without its final full stop');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  assert.deepEqual((await acItems()).map((i) => i[2]), [false, true, false]);
  await page.keyboard.press('Enter');
  assert.match(await editorText(), /\n {4}LDX $/);
  assert.equal(await page.isVisible('#expert-ac'), false);

  await page.keyboard.press('Enter');
  await page.keyboard.type('    jmp lo');
  assert.deepEqual((await acItems()).map((i) => i[0]), ['loop', 'local']);
  await page.keyboard.press('ArrowUp');
  assert.deepEqual((await acItems()).map((i) => i[2]), [false, true], 'up with nothing highlighted takes the last');
  await page.keyboard.press('ArrowDown');
  assert.deepEqual((await acItems()).map((i) => i[2]), [true, false], 'down on the last wraps to the first');
  await page.keyboard.press('Tab');
  assert.match(await editorText(), /\n {4}jmp loop$/);

  await page.keyboard.press('Enter');
  await page.keyboard.type('.');
  const all = await acItems();
  assert.equal(all.length, 73);
  assert.deepEqual(all[0].slice(0, 2), ['.text', 'screen text macro']);
  await page.keyboard.type('RE');
  assert.deepEqual((await acItems()).map((i) => i[0]), ['.reu_check', '.reu_stash', '.reu_fetch', '.reu_swap', '.region', '.repeat']);
  await page.click('#expert-ac .expert-ac-item >> text=.region');
  assert.match(await editorText(), /\n\.region $/);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'expert-editor');
  await page.keyboard.type('Main');
  assert.equal(await page.isVisible('#expert-ac'), false);

  // nothing at column 0 or after five letters; Escape hides; the setting off shows nothing
  await page.keyboard.press('Enter');
  await page.keyboard.type('ld');
  assert.equal(await page.isVisible('#expert-ac'), false);
  await page.keyboard.type('  ldaxy');
  assert.equal(await page.isVisible('#expert-ac'), false);
  await page.keyboard.press('Enter');
  await page.keyboard.type('  ld');
  assert.equal(await page.isVisible('#expert-ac'), true);
  await page.keyboard.press('Escape');
  assert.equal(await page.isVisible('#expert-ac'), false);
  await page.click('#expert-autocomplete-btn');
  await page.click('#expert-editor');
  await page.keyboard.press('Control+End');
  await page.keyboard.type('x');
  await page.keyboard.press('Backspace');
  assert.equal(await page.isVisible('#expert-ac'), false);
  await page.click('#expert-autocomplete-btn');
  assert.deepEqual((await acItems()).map((i) => i[0]), ['LDA', 'LDX', 'LDY'], 'turning it on shows the list at once');
  await page.screenshot({ path: path.join(work, 'autocomplete.png') });
  await page.keyboard.press('Escape');
  assert.deepEqual(errors, []);
});

// Lines typed one after another with Return, and the one completion each shows before its Return
// (none for a line the list has nothing for): a word that already is the only completion is not
// completed again, so Return makes the new line.
const WHOLE_WORDS = [['.endregion', '.endregion'], ['loop:', null], ['    jmp loop', 'loop'], ['    rts', 'RTS'], ['    nop', 'NOP']];

test('Return after a word that already is the only completion makes the new line', async () => {
  await typeProgram('* = $C000\n.region Main\n    inx\n');
  await page.keyboard.press('Control+End');
  for (const [line, only] of WHOLE_WORDS) {
    await page.keyboard.type(line);
    assert.deepEqual((await acItems()).map((i) => i[0]), only ? [only] : [], line);
    await page.keyboard.press('Enter');
  }
  assert.equal(await editorText(), '* = $C000\n.region Main\n    inx\n' + WHOLE_WORDS.map(([line]) => line + '\n').join(''));
  assert.equal(await page.isVisible('#expert-ac'), false);
  // the label is known and the jump to it is no error
  await page.waitForFunction(() => document.getElementById('expert-status').textContent === '9 blocks : OK');
  assert.equal(await page.$$eval('#expert-hl-code .expert-err-line', (lines) => lines.length), 0);
  assert.deepEqual(errors, []);
});

test('the minimaps: shown by their buttons, drawn, and a drag on the strip scrolls the view', async () => {
  await pasteLongProgram(1000, '    lda #$01');
  await page.click('#expert-minimap-btn');
  assert.equal(await page.getAttribute('#expert-minimap-btn', 'aria-pressed'), 'true');
  await page.waitForFunction(() => document.getElementById('expert-minimap').width > 0);
  assert.equal((await page.locator('#expert-minimap').boundingBox()).width, 88);
  const box = await page.locator('#expert-minimap').boundingBox();
  const scrollTop = () => page.$eval('#expert-editor', (e) => e.scrollTop);
  await page.mouse.move(box.x + 40, box.y + 5);
  await page.mouse.down();
  await page.mouse.move(box.x + 40, box.y + box.height - 5, { steps: 5 });
  const low = await scrollTop();
  assert.ok(low > 1000, `dragged down: ${low}`);
  // the drag goes on outside the strip until the release
  await page.mouse.move(box.x - 300, box.y + 5, { steps: 5 });
  assert.ok(await scrollTop() < low);
  await page.mouse.up();
  const released = await scrollTop();
  await page.mouse.move(box.x + 40, box.y + box.height - 5);
  assert.equal(await scrollTop(), released, 'moves after the release do not scroll');
  await page.screenshot({ path: path.join(work, 'expert-minimap.png') });
  await page.click('#expert-minimap-btn');
  assert.equal(await page.isVisible('#expert-minimap'), false);

  // the block minimap beside the block list
  await page.click('#expert-mode-tb-btn');
  await page.click('#block-minimap-btn');
  await page.waitForFunction(() => document.getElementById('block-minimap').width > 0);
  const blockBox = await page.locator('#block-minimap').boundingBox();
  assert.equal(blockBox.width, 56);
  await page.mouse.click(blockBox.x + 20, blockBox.y + blockBox.height - 3);
  assert.ok(await page.$eval('.program-panel', (p) => p.scrollTop) > 0, 'a press on the strip scrolls the block list');
  await page.screenshot({ path: path.join(work, 'block-minimap.png') });
  await page.click('#block-minimap-btn');
  assert.equal(await page.isVisible('#block-minimap'), false);
  await page.click('#expert-mode-tb-btn');
  assert.deepEqual(errors, []);
});

test('leaving expert mode empties the hidden panel\'s text layer and minimap; coming back draws them as before', async () => {
  await pasteLongProgram(2000, '    lda #$01 ; one');
  await page.click('#expert-minimap-btn');
  const drawn = async () => {
    await page.waitForFunction(() => document.getElementById('expert-minimap').width > 0);
    await page.waitForFunction(() => document.querySelectorAll('#expert-project-symbols [data-symbol]').length === 200);
  };
  // the text as the blocks write it (a visit to the blocks writes it so)
  await page.click('#expert-mode-tb-btn');
  await page.click('#expert-mode-tb-btn');
  await drawn();
  const shown = () => page.evaluate(() => ({
    layer: document.getElementById('expert-hl-code').innerHTML,
    symbols: [...document.querySelectorAll('#expert-project-symbols [data-symbol]')].map((row) => row.textContent),
  }));
  const before = await shown();
  assert.equal(before.layer.split('class="expert-hl-line').length - 1, 2000);
  await page.click('#expert-mode-tb-btn');
  await page.waitForFunction(() => document.getElementById('expert-panel').hidden);
  // the symbol list stays, drawn from the blocks (200 labels)
  const held = await page.evaluate(() => ({
    layer: document.getElementById('expert-hl-code').querySelectorAll('*').length,
    // besides the symbol list, which stays (its rows and their drawn icons)
    elements: document.getElementById('expert-panel').querySelectorAll('*').length -
      document.getElementById('expert-project-symbols').querySelectorAll('*').length,
    pixels: [...document.getElementById('expert-panel').querySelectorAll('canvas')].reduce((sum, c) => sum + c.width * c.height, 0),
  }));
  assert.equal(held.layer, 0, 'the hidden text layer holds no elements');
  assert.ok(held.elements < 1000, `the hidden panel holds ${held.elements} elements`);
  assert.equal(held.pixels, 0, 'the hidden panel\'s canvases hold no pixels');
  await page.click('#expert-mode-tb-btn');
  await drawn();
  assert.deepEqual(await shown(), before);
  await page.click('#expert-minimap-btn');
  assert.deepEqual(errors, []);
});

test('the Disassembler and Monitor panels show their label and monospaced rows, one a line, and the copy button copies them', async () => {
  await typeProgram('* = $C000\nstart: lda #$01\n    sta $d020\n.byte 1, 2, 3\nloop: inx\n    bne loop\n    rts');
  await page.waitForFunction(() => program.length > 1 && /SYS 49152/.test(document.getElementById('expert-origin-info').textContent));
  // the rows the block mode's views show for the same program
  const want = await page.evaluate(() => _withExpertProgram(() => {
    const origin = _getDisassemblyCodeOrigin();
    const holder = document.createElement('div');
    const disasm = _buildDisasmRows(origin === null ? undefined : origin, _getGeneratedBasicStubSection())
      .map((row) => { holder.innerHTML = row; return holder.textContent; });
    return { disasm, monitor: _buildMonitorRows(getProgramLayout(origin === null ? undefined : origin), _getGeneratedBasicStubSection()) };
  }));
  const shown = (panel, view) => page.evaluate(([panelId, viewId]) => {
    const pane = document.getElementById(panelId);
    const el = document.getElementById(viewId);
    const label = pane.querySelector('.output-label');
    return {
      label: label && label.checkVisibility() ? label.textContent : null,
      copy: !!pane.querySelector('.icon-btn[aria-label="Copy disassembly source"]')?.checkVisibility(),
      mono: el ? getComputedStyle(el).fontFamily.startsWith("'IBM Plex Mono'") || getComputedStyle(el).fontFamily.startsWith('"IBM Plex Mono"') : false,
      // as the user reads them: the rendered text, line by line
      lines: el ? el.innerText.replace(/\u00A0/g, ' ').split('\n') : [],
    };
  }, [panel, view]);
  const cases = [
    ['#expert-disasm-btn', 'expert-disasm-panel', 'expert-disasm-output', { label: 'Disassembler', copy: true, rows: want.disasm }],
    ['#expert-monitor-btn', 'expert-monitor-panel', 'expert-monitor-output', { label: 'Monitor output', copy: false, rows: want.monitor }],
  ];
  for (const [button, panel, view, expected] of cases) {
    assert.ok(expected.rows.length > 1, `${panel}: ${expected.rows.length} rows`);
    await page.click(button);
    await page.waitForFunction((id) => document.getElementById(id)?.checkVisibility(), panel);
    const got = await shown(panel, view);
    assert.deepEqual(got, { label: expected.label, copy: expected.copy, mono: true, lines: expected.rows.map((r) => r.replace(/\u00A0/g, ' ')) }, panel);
    await page.click(button);
  }
  // the copy button copies the rows as shown
  await page.click('#expert-disasm-btn');
  await page.evaluate(() => navigator.clipboard.writeText(''));
  await page.click('#expert-disasm-copy-source-btn');
  const copied = await (await page.waitForFunction(async () => (await navigator.clipboard.readText()) || null)).jsonValue();
  assert.equal(copied, want.disasm.join('\n').replace(/\u00A0/g, ' '));
  await page.click('#expert-disasm-btn');
  assert.deepEqual(errors, []);
});
