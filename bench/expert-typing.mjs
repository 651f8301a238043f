#!/usr/bin/env node
// Benchmark: typing one character into a 5,000-line expert text in the whole page in headless
// Chromium (the test server of tests/browser/harness.mjs serves it). Each keystroke is typed with
// the keyboard; the page times it from its keydown to the end of the editor's input handling,
// which mirrors the edit into the source text, redraws the highlight layer and the fold gutter,
// and marks the tab changed. The status line is updated by the validation run that follows a
// pause in typing; its own work (reading the text, assembling every line, the status message)
// is timed apart (it runs once per pause, not per keystroke). Both are measured with the text
// unfolded and with a region folded. Target: < 30 ms per keystroke.
//   node bench/expert-typing.mjs [lines] [runs]
import { startTestServer, launchBrowser, openPage } from '../tests/browser/harness.mjs';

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

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const server = await startTestServer();
const browser = await launchBrowser();
try {
  const page = await openPage(browser, server);
  await page.setViewportSize({ width: 1600, height: 980 });
  await page.evaluate(() => localStorage.setItem('customerMessageSeen', 'welcome-introduction-1'));
  await page.reload({ waitUntil: 'load' });
  await page.evaluate(() => document.getElementById('splash-screen')?.remove());
  await page.click('#expert-mode-tb-btn');
  await page.evaluate((text) => {
    const editor = document.getElementById('expert-editor');
    _tabLoadExpertText(text);
    window.benchTimes = [];
    let start = 0;
    editor.addEventListener('keydown', () => { start = performance.now(); }, true);
    // registered after the page's own input handling, so it runs when that is done
    editor.addEventListener('input', () => { if (start) window.benchTimes.push(performance.now() - start); start = 0; });
    editor.focus();
    const at = text.indexOf('\nl300:');
    editor.setSelectionRange(at, at);
  }, programText(lineCount));

  const measure = async (label) => {
    await page.evaluate(() => { window.benchTimes = []; });
    for (let i = 0; i < runs; i++) {
      await page.keyboard.type('x');
      await page.keyboard.press('Backspace');
    }
    const typed = await page.evaluate(() => window.benchTimes);
    const validation = await page.evaluate((n) => {
      const times = [];
      for (let i = 0; i < n; i++) {
        const t0 = performance.now();
        _expertRunValidation();
        times.push(performance.now() - t0);
      }
      return times;
    }, Math.min(runs, 10));
    const key = median(typed);
    const status = median(validation);
    console.log(`${label}: keystroke to highlight median ${key.toFixed(1)} ms over ${typed.length} keystrokes ` +
      `(target < 30 ms per keystroke: ${key < 30 ? 'met' : 'NOT met'}); ` +
      `the validation run after a pause, to the status line: median ${status.toFixed(1)} ms`);
  };

  const lines = await page.evaluate(() => _expertGetSourceText().split('\n').length);
  console.log(`expert text of ${lines} lines, ${runs} characters typed and deleted`);
  await measure('unfolded');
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
