#!/usr/bin/env node
// Benchmark: typing one character into a 5,000-line expert text in the whole page in headless
// Chromium (the test server of tests/browser/harness.mjs serves it). Each keystroke is typed with
// the keyboard; the page times it from its keydown to the end of the editor's input handling,
// which mirrors the edit into the source text, redraws the highlight layer and the fold gutter,
// and marks the tab changed, and on to the end of the next frame, when the new highlight is laid
// out and painted (the next key waits for that frame, as a person's typing does). The status line
// is updated by the validation run that follows a pause in typing; its own work (reading the
// text, assembling every line, the status message) is timed apart (it runs once per pause, not
// per keystroke). All are measured with the text unfolded and with a region folded; the text area
// alone (the page's input handling held back) shows what the browser itself takes.
// Medians and 90th percentiles are printed. Target: < 30 ms per keystroke to the painted highlight.
//   node bench/expert-typing.mjs [lines] [runs]
import { startTestServer, launchBrowser, openStartedPage } from '../tests/browser/harness.mjs';

const lineCount = Number(process.argv[2]) || 5000;
const runs = Number(process.argv[3]) || 25;

// A program of labels, instructions, data, comments and one region around its first half.
function programText(count) {
  const lines = ['* = $C000', '.region Setup'];
  for (let n = 0; lines.length < count - 3; n++) {
    lines.push(`l${n}:`, '    lda #$10 ; load', '    sta $d020,x', `    bne l${n}`, '    .byte 1, 2, 3', '; a note', '');
    if (lines.length >= count / 2 && !lines.includes('.endregion')) lines.push('.endregion');
  }
  lines.push('    rts');
  return lines.slice(0, count).join('\n');
}

const quantile = (xs, q) => xs.slice().sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * q))];
const spread = (xs) => `median ${quantile(xs, 0.5).toFixed(1)} ms, p90 ${quantile(xs, 0.9).toFixed(1)} ms`;

const server = await startTestServer();
const browser = await launchBrowser();
try {
  const page = await openStartedPage(browser, server);
  await page.click('#expert-mode-tb-btn');
  await page.evaluate((text) => {
    const editor = document.getElementById('expert-editor');
    _tabLoadExpertText(text);
    window.benchTimes = { input: [], frame: [] };
    window.benchBare = false;
    let start = 0;
    const record = () => {
      const from = start;
      start = 0;
      if (!from) return;
      window.benchTimes.input.push(performance.now() - from);
      // the frame after the input: a message posted from its animation callback runs once it is painted
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => window.benchTimes.frame.push(performance.now() - from);
        channel.port2.postMessage(0);
      });
    };
    editor.addEventListener('keydown', () => { start = performance.now(); }, true);
    // registered after the page's own input handling, so it runs when that is done
    editor.addEventListener('input', record);
    // the text area alone: the input event stops before it reaches the page's handling
    document.addEventListener('input', (event) => {
      if (!window.benchBare || event.target !== editor) return;
      event.stopPropagation();
      record();
    }, true);
    editor.focus();
    const at = text.indexOf('\nl300:');
    editor.setSelectionRange(at, at);
  }, programText(lineCount));

  const measure = async (label, bare = false) => {
    await page.evaluate(() => { window.benchTimes = { input: [], frame: [] }; });
    const painted = (n) => page.waitForFunction((count) => window.benchTimes.frame.length >= count, n);
    for (let i = 0; i < runs; i++) {
      await page.keyboard.type('x');
      await painted(2 * i + 1);
      await page.keyboard.press('Backspace');
      await painted(2 * i + 2);
    }
    const typed = await page.evaluate(() => window.benchTimes);
    const key = quantile(typed.frame, 0.5);
    const line = `${label}: keystroke to painted ${bare ? 'text' : 'highlight'} ${spread(typed.frame)}; to the end of the input handling ` +
      `${spread(typed.input)}; over ${typed.frame.length} keystrokes (target < 30 ms per keystroke: ${key < 30 ? 'met' : 'NOT met'})`;
    if (bare) { console.log(line); return; }
    const validation = await page.evaluate((n) => {
      const times = [];
      for (let i = 0; i < n; i++) {
        const t0 = performance.now();
        _expertRunValidation();
        times.push(performance.now() - t0);
      }
      return times;
    }, Math.min(runs, 10));
    console.log(`${line}; the validation run after a pause, to the status line: ${spread(validation)}`);
  };

  const lines = await page.evaluate(() => _expertGetSourceText().split('\n').length);
  console.log(`expert text of ${lines} lines, ${runs} characters typed and deleted`);
  await measure('unfolded');
  await page.evaluate(() => { window.benchBare = true; });
  await measure('the text area alone, unfolded', true);
  await page.evaluate(() => { window.benchBare = false; });
  await page.evaluate(() => { document.getElementById('expert-editor').scrollTop = 0; });
  await page.click('.expert-region-fold-btn >> nth=0');
  const hidden = await page.evaluate(() => _expertSourceToDisplayLines.filter((n) => n < 0).length);
  await page.evaluate(() => {
    const editor = document.getElementById('expert-editor');
    const at = editor.value.length - 10;
    editor.focus();
    editor.setSelectionRange(at, at);
  });
  await measure(`one region folded (${hidden} lines hidden)`);
} finally {
  await browser.close();
  await server.close();
}
