#!/usr/bin/env node
// Benchmark: typing one character into a 5,000-line expert text in the whole page in headless
// Chromium (the test server of tests/browser/harness.mjs serves it). Each keystroke is typed with
// the keyboard and timed from its keydown to the painted frame after it (bench/keystroke-timing.mjs),
// beside a plain textarea of the same text, caret, size and font in a page of its own, typed in
// turn in the same run; the ratio of the medians is printed. The page's own work is its handling of the input event, which
// mirrors the edit into the source text, redraws the changed lines of the highlight layer and
// marks the tab changed. The status line is updated by the validation run that follows a pause in
// typing; its own work (reading the text, assembling every line, the status message) is timed
// apart (it runs once per pause, not per keystroke). Typing is measured with the text unfolded and
// with a region folded. Target: a keystroke <= 1.1x the plain textarea.
//   node bench/expert-typing.mjs [lines] [runs]
import { startTestServer, launchBrowser, openStartedPage } from '../tests/browser/harness.mjs';
import { installKeystrokeTimer, openPlainField, typeAndTimeInTurn, ratioLine, median, spread } from './keystroke-timing.mjs';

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

const server = await startTestServer();
const browser = await launchBrowser();
try {
  const page = await openStartedPage(browser, server);
  await page.click('#expert-mode-tb-btn');
  await page.evaluate((text) => {
    _tabLoadExpertText(text);
    const editor = document.getElementById('expert-editor');
    editor.focus();
    const at = text.indexOf('\nl300:');
    editor.setSelectionRange(at, at);
  }, programText(lineCount));
  await installKeystrokeTimer(page, 'expert-editor');

  const validation = () => page.evaluate((n) => {
    const times = [];
    for (let i = 0; i < n; i++) {
      const t0 = performance.now();
      _expertRunValidation();
      times.push(performance.now() - t0);
    }
    return times;
  }, Math.min(runs, 10));
  const report = (label, typed, plain, checks) => {
    const ratio = median(typed.frame) / median(plain.frame);
    console.log(`${label}: the page's own work per keystroke ${spread(typed.page)}`);
    console.log(`${ratioLine(label, typed, plain)} (target <= 1.1x: ${ratio <= 1.1 ? 'met' : 'NOT met'}); ` +
      `the validation run after a pause, to the status line: ${spread(checks)}`);
  };

  const lines = await page.evaluate(() => _expertGetSourceText().split('\n').length);
  console.log(`expert text of ${lines} lines, ${runs} characters typed and deleted, in turn with a plain textarea`);
  const plainPage = await openPlainField(browser, page, 'expert-editor');
  const unfolded = await typeAndTimeInTurn(page, plainPage, runs);
  await page.bringToFront();
  report('unfolded', unfolded.ours, unfolded.plain, await validation());
  await plainPage.close();

  await page.evaluate(() => { document.getElementById('expert-editor').scrollTop = 0; });
  await page.click('.expert-region-fold-btn >> nth=0');
  const hidden = await page.evaluate(() => _expertSourceToDisplayLines.filter((n) => n < 0).length);
  await page.evaluate(() => {
    const editor = document.getElementById('expert-editor');
    const at = editor.value.length - 10;
    editor.focus();
    editor.setSelectionRange(at, at);
  });
  const foldedPlain = await openPlainField(browser, page, 'expert-editor');
  const folded = await typeAndTimeInTurn(page, foldedPlain, runs);
  await page.bringToFront();
  report(`one region folded (${hidden} lines hidden)`, folded.ours, folded.plain, await validation());
} finally {
  await browser.close();
  await server.close();
}
