#!/usr/bin/env node
// Benchmark: the Quendel editor in headless Chromium with a 5,000-line program: the whole redraw
// (highlight layer, gutter, minimap, symbols outline) and one typed character to that redraw done.
// Target: under 30 ms per keystroke. Prints the medians.
//   node bench/quendel-editor.mjs [lines] [runs]
import { startTestServer, launchBrowser, openStartedPage } from '../tests/browser/harness.mjs';

const lines = Number(process.argv[2]) || 5000;
const runs = Number(process.argv[3]) || 15;

const block = [
  'var score = 0', 'sub draw_row(y)', '  for x = 0 to 39', '    screen x, y, 160, 5 # a cell', '  next', 'end',
  'if score > 10 then', '  print "HIGH"; score', 'else', '  print hex(score)', 'end', 'asm {', '  lda #$01 ; border',
  '  sta $d020', '}', 'rem done',
];
const source = Array.from({ length: lines }, (_, i) => block[i % block.length]).join('\n');

const server = await startTestServer();
const browser = await launchBrowser();
try {
  const page = await openStartedPage(browser, server);
  await page.click('#qd-mode-tb-btn');
  const result = await page.evaluate(({ text, n }) => {
    const editor = document.getElementById('qd-editor');
    editor.value = text;
    editor.focus();
    editor.setSelectionRange(text.length / 2, text.length / 2);
    const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    const redraw = [];
    const keystroke = [];
    const fieldOnly = [];
    for (let i = 0; i < n + 3; i++) {
      let t0 = performance.now();
      _qdRefreshEditor();
      document.body.offsetHeight;
      if (i >= 3) redraw.push(performance.now() - t0);
      const at = editor.selectionStart;
      t0 = performance.now();
      editor.setRangeText('x', at, at, 'end');
      editor.dispatchEvent(new Event('input', { bubbles: true }));
      document.body.offsetHeight;
      if (i >= 3) keystroke.push(performance.now() - t0);
      t0 = performance.now();
      editor.setRangeText('y', editor.selectionStart, editor.selectionStart, 'end');
      document.body.offsetHeight;
      if (i >= 3) fieldOnly.push(performance.now() - t0);
    }
    return { redraw: median(redraw), keystroke: median(keystroke), field: median(fieldOnly) };
  }, { text: source, n: runs });
  console.log(`quendel editor, ${lines} lines: redraw median ${result.redraw.toFixed(1)} ms, ` +
    `keystroke to redraw median ${result.keystroke.toFixed(1)} ms (target < 30 ms), ` +
    `of which the browser's own text-field edit ${result.field.toFixed(1)} ms`);
} finally {
  await browser.close();
  await server.close();
}
