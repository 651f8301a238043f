// The Quendel and expert editors with a 2,000-line text, edited with the keyboard at random places
// (a seeded sequence; typing, line breaks, deletions and many lines at once): once the page has settled, the highlight layer, the gutters, the fold
// buttons, the minimap and the symbols equal what the page's whole-text functions give for the
// final text, and the highlighted line under the caret lies exactly under the text field's line;
// then keys that only move the caret move the line and column the status bar shows.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPageAlone } from './harness.mjs';

let session;
let page;

before(async () => {
  session = await openPageAlone();
  page = session.page;
});

after(async () => {
  await session?.close();
});

// A small seeded generator, so that a failure comes back with the same edits.
function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6D2B79F5) >>> 0;
    let t = Math.imul(a ^ (a >>> 15), 1 | a);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const LINES = 2000;
const EDITS = 40;

const EDITORS = [
  {
    name: 'Quendel',
    button: '#qd-mode-tb-btn',
    field: '#qd-editor',
    position: '#qd-cursor-pos',
    caret: { caret: '#qd-caret', line: '#qd-highlight-code .qd-line' },
    lines: ['var score = 0', 'sub draw_row(y)', '  for x = 0 to 39', '    screen x, y, 160, 5 # a cell', '  next', 'end', 'asm {',
      '  lda #$01 ; border', '}', 'rem done', 'label top', '', 'print "A#B"; score'],
    typed: ['asm {', '}', 'fn f(x)', 'label here', '# note', 'print#1, "x"', 'lda #$02 ; y', 'rem', 'x'],
    load: (text) => {
      const editor = document.getElementById('qd-editor');
      editor.value = text;
      editor.dispatchEvent(new Event('input', { bubbles: true }));
    },
    settled: () => !_qdRedrawPending(),
    views: async () => {
      const canvas = document.getElementById('qd-minimap');
      const drawn = canvas.toDataURL();
      _qdDrawMinimap();
      const text = document.getElementById('qd-editor').value;
      const lines = text.split('\n');
      const groups = _qdSymbolEntries(text);
      const icons = { label: '\u2691', sub: '\u0192', fn: '\u03BB' };
      return {
        layer: [...document.querySelectorAll('#qd-highlight-code .qd-line')].map((l) => l.innerHTML),
        wholeLayer: _qdHighlightSource(text).split('\n'),
        gutter: [...document.querySelectorAll('#qd-line-numbers-content .bp-toggle')].map((b) => `${b.textContent}|${b.dataset.line}`),
        wholeGutter: lines.map((_, i) => `${i + 1}|${i}`),
        minimap: drawn,
        wholeMinimap: canvas.toDataURL(),
        symbols: [...document.querySelectorAll('#qd-project-symbols .expert-symbol-item')].map((b) => b.textContent),
        wholeSymbols: ['label', 'sub', 'fn'].flatMap((g) => groups[g].map((e) => `${icons[g]} ${e.name}`)),
      };
    },
  },
  {
    name: 'expert',
    button: '#expert-mode-tb-btn',
    field: '#expert-editor',
    position: '#expert-cursor-pos',
    lines: ['* = $C000', '.region Setup', 'start:', '    lda #$10 ; load', '    sta $d020,x', '    .byte 1, 2, 3', '; a note', '',
      '.endregion', '    bne start', '.region Main ; the loop', '    jmp start', '.endregion'],
    typed: ['.region R', '.endregion', 'lda #$0', 'loop:', '; c', 'sta $d0', 'zz', '.byte "a;b"', 'x'],
    load: (text) => {
      _tabLoadExpertText(text);
      // the views that are off at first: the line numbers and the minimap; the region bracket follows the caret, not the text
      document.getElementById('expert-line-numbers-btn').click();
      document.getElementById('expert-minimap-btn').click();
      document.getElementById('expert-region-selection-btn').click();
    },
    settled: () => _expertParseTimer === null && !_expertMinimapPending(),
    views: async () => {
      const canvas = document.getElementById('expert-minimap');
      const drawn = canvas.toDataURL();
      _expertDrawMinimap();
      const editor = document.getElementById('expert-editor');
      const lines = editor.value.split('\n');
      const lh = parseFloat(getComputedStyle(editor).lineHeight);
      const top = parseFloat(getComputedStyle(editor).paddingTop);
      return {
        layer: [...document.querySelectorAll('#expert-hl-code .expert-hl-line')].map((l) => l.className + '|' + l.innerHTML),
        wholeLayer: lines.map((line, i) => `expert-hl-line${_expertErrorLineNos.has(i) ? ' expert-err-line' : ''}|` +
          (line === '' ? '\u200B' : _expertHighlightLine(line)) + (i < lines.length - 1 ? '\n' : '')),
        gutter: [...document.querySelectorAll('.expert-line-numbers-inner .bp-toggle')].map((b) => `${b.textContent}|${b.dataset.line}`),
        wholeGutter: lines.map((_, i) => `${i + 1}|${i}`),
        folds: [...document.querySelectorAll('.expert-region-fold-btn')].map((b) => `${b.style.top}|${b.getAttribute('aria-label')}`),
        wholeFolds: _expertScanRegionLines(editor.value).map((e) => `${top + e.srcLine * lh}px|${t('collapse')} ${e.regionName}`),
        minimap: drawn,
        wholeMinimap: canvas.toDataURL(),
      };
    },
  },
];

// The box of the caret's line in the layer against where the text field draws that line.
function caretLineAlignment([field, layerLine]) {
  const editor = document.querySelector(field);
  const line = editor.value.slice(0, editor.selectionStart).split('\n').length - 1;
  const style = getComputedStyle(editor);
  const want = editor.getBoundingClientRect().top + parseFloat(style.paddingTop) + line * parseFloat(style.lineHeight) - editor.scrollTop;
  const el = [...document.querySelectorAll(layerLine)][line];
  return { line, want: Math.round(want), got: Math.round(el.getBoundingClientRect().top) };
}

// Whether the caret the page draws stands where the text field's caret is: on the caret's line of
// the layer, before the character at the caret's column (measured in the layer's text).
function drawnCaretAtTextCaret([field, { caret, line: lineSelector }]) {
  const editor = document.querySelector(field);
  const pos = editor.selectionStart;
  const line = editor.value.slice(0, pos).split('\n').length - 1;
  const column = pos - (editor.value.lastIndexOf('\n', pos - 1) + 1);
  const lineEl = document.querySelectorAll(lineSelector)[line];
  const drawn = document.querySelector(caret);
  if (!lineEl || !drawn || drawn.hidden) return false;
  const box = drawn.getBoundingClientRect();
  const lineBox = lineEl.getBoundingClientRect();
  let x = lineBox.left;
  const walker = document.createTreeWalker(lineEl, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(), left = column; node; node = walker.nextNode()) {
    if (left <= node.nodeValue.length) {
      const range = document.createRange();
      range.setStart(node, left);
      range.collapse(true);
      x = range.getBoundingClientRect().left;
      break;
    }
    left -= node.nodeValue.length;
  }
  return Math.abs(box.top - lineBox.top) <= 1 && Math.abs(box.left - x) <= 1;
}

for (const [n, ed] of EDITORS.entries()) {
  test(`${ed.name} editor: after ${EDITS} random edits of a ${LINES}-line text every view equals a whole redraw`, async () => {
    const next = random(1000 + n);
    const pick = (list) => list[Math.floor(next() * list.length)];
    await page.click(ed.button);
    const text = Array.from({ length: LINES }, (_, i) => ed.lines[i % ed.lines.length]).join('\n');
    await page.evaluate(ed.load, text);
    await page.click(ed.field);
    for (let i = 0; i < EDITS; i++) {
      const at = await page.$eval(ed.field, (el, r) => {
        const pos = Math.floor(r * el.value.length);
        el.focus();
        el.setSelectionRange(pos, pos);
        return pos;
      }, next());
      const kind = Math.floor(next() * 5);
      if (kind === 0) await page.keyboard.type(pick(ed.typed));
      // many lines at once, as a paste brings them
      else if (kind === 4) await page.keyboard.insertText(Array.from({ length: 30 }, () => pick(ed.typed)).join('\n'));
      else if (kind === 1) await page.keyboard.press('Enter');
      else if (kind === 2) for (let k = 1 + Math.floor(next() * 12); k > 0; k--) await page.keyboard.press('Backspace');
      else {
        await page.$eval(ed.field, (el, [from, len]) => el.setSelectionRange(from, Math.min(el.value.length, from + len)), [at, Math.floor(next() * 200)]);
        await page.keyboard.press('Delete');
      }
    }
    await page.waitForFunction(ed.settled);
    const views = await page.evaluate(ed.views);
    for (const name of Object.keys(views).filter((k) => !k.startsWith('whole'))) {
      const whole = views['whole' + name[0].toUpperCase() + name.slice(1)];
      assert.deepEqual(views[name], whole, `${name} after the edits`);
    }
    const layerLine = ed.name === 'Quendel' ? '#qd-highlight-code .qd-line' : '#expert-hl-code .expert-hl-line';
    const aligned = await page.evaluate(caretLineAlignment, [ed.field, layerLine]);
    assert.ok(Math.abs(aligned.want - aligned.got) <= 1, `line ${aligned.line} of the layer at ${aligned.got}, the text's at ${aligned.want}`);
    assert.deepEqual(page.blErrors, []);
  });

  test(`${ed.name} editor: keys that move the caret and type nothing move the line and column shown`, async () => {
    await page.$eval(ed.field, (el) => { el.focus(); el.setSelectionRange(el.value.length >> 1, el.value.length >> 1); });
    for (const key of ['ArrowDown', 'End', 'ArrowUp', 'ArrowUp', 'Home', 'ArrowRight', 'PageDown', 'Control+Home']) {
      await page.keyboard.press(key);
      await page.waitForFunction(([field, position]) => {
        const el = document.querySelector(field);
        const pos = el.selectionStart;
        const want = `Ln ${el.value.slice(0, pos).split('\n').length}, Col ${pos - el.value.lastIndexOf('\n', pos - 1)}`;
        return document.querySelector(position).textContent.startsWith(want);
      }, [ed.field, ed.position]);
      if (ed.caret) await page.waitForFunction(drawnCaretAtTextCaret, [ed.field, ed.caret]);
    }
    assert.deepEqual(page.blErrors, []);
  });
}
