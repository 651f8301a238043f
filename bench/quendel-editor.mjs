#!/usr/bin/env node
// Benchmark: typing into the Quendel editor with a 5,000-line program, in the whole page in
// headless Chromium (the test server of tests/browser/harness.mjs serves it). Prints the page's
// own work per keystroke (its input handling), the whole keystroke from keydown to the painted
// frame, the same for a plain textarea of the same text, size and font in a page of its own,
// typed in turn in the same run, and the ratio; and, for scale, one full redraw of every view of
// the editor. Targets: the page's own work < 8 ms; the whole keystroke <= 1.1x the plain textarea.
//   node bench/quendel-editor.mjs [lines] [runs]
import { startTestServer, launchBrowser, openStartedPage } from '../tests/browser/harness.mjs';
import { installKeystrokeTimer, openPlainField, typeAndTimeInTurn, ratioLine, median, spread } from './keystroke-timing.mjs';

const lines = Number(process.argv[2]) || 5000;
const runs = Number(process.argv[3]) || 25;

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
  await page.evaluate((text) => {
    const editor = document.getElementById('qd-editor');
    editor.value = text;
    editor.dispatchEvent(new Event('input', { bubbles: true }));
    editor.focus();
    const at = text.indexOf('\n', text.length / 2);
    editor.setSelectionRange(at, at);
  }, source);
  await installKeystrokeTimer(page, 'qd-editor');
  const plainPage = await openPlainField(browser, page, 'qd-editor');
  const { ours: all, plain } = await typeAndTimeInTurn(page, plainPage, 2 * runs);
  await page.bringToFront();
  const redraw = await page.evaluate((n) => {
    const times = [];
    for (let i = 0; i < n; i++) {
      const t0 = performance.now();
      _qdToggleHighlight();
      _qdToggleHighlight();
      _qdDrawMinimap();
      _qdRenderProjectSymbols();
      document.body.offsetHeight;
      times.push((performance.now() - t0) / 2);
    }
    return times;
  }, 5);
  console.log(`quendel editor, ${lines} lines, ${2 * runs} characters typed and deleted, in turn with a plain textarea`);
  console.log(`the page's own work per keystroke: ${spread(all.page)} (target < 8 ms: ${median(all.page) < 8 ? 'met' : 'NOT met'})`);
  const line = ratioLine('quendel editor keystroke', all, plain);
  const ratio = median(all.frame) / median(plain.frame);
  console.log(`${line} (target <= 1.1x: ${ratio <= 1.1 ? 'met' : 'NOT met'})`);
  console.log(`one full redraw of the layer, gutter, minimap and symbols: median ${median(redraw).toFixed(1)} ms`);
} finally {
  await browser.close();
  await server.close();
}
