// Opening and closing the tools again and again keeps nothing behind (whole page in Chromium):
// after each round of every tool dialog opened and closed with its own buttons (a tune played in
// the SID editor, a tutorial lesson opened), the page's nodes and event listeners, counted by
// the browser after a garbage collection, are no more than after the first round, and no audio
// context stays open once the sound tools are closed.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPageAlone } from './harness.mjs';
import { TOOL_TOUR, closeButton } from './tool-tour.mjs';

const ROUNDS = 4;

let alone, page, cdp;

before(async () => {
  alone = await openPageAlone();
  page = alone.page;
  // The browser's audio contexts, counted as they are made and closed.
  await page.evaluate(() => {
    const Native = window.AudioContext;
    window.__openAudio = 0;
    window.AudioContext = class extends Native {
      constructor(...args) {
        super(...args);
        window.__openAudio++;
      }

      close() {
        window.__openAudio--;
        return super.close();
      }
    };
  });
  cdp = await page.context().newCDPSession(page);
});

after(async () => {
  await alone?.close();
});

async function tourOnce() {
  for (const [button, dialog, action] of TOOL_TOUR) {
    await page.click(`#${button}`);
    await page.waitForFunction((id) => document.getElementById(id).open, dialog);
    if (action === 'play') {
      await page.evaluate(() => { _sidCurPat()[0][0] = { note: 57, inst: 0 }; });
      await page.click('#sid-play');
      await page.waitForFunction(() => _sidWebSidPlaying && SidPlayer.scheduledUntil() > 0);
      await page.click('#sid-stop');
      await page.waitForFunction(() => !_sidWebSidPlaying);
    }
    if (action === 'lesson') {
      await page.click('#tutorial-lesson-list [data-lesson-id]');
      await page.waitForFunction(() => document.getElementById('tutorial-lesson-view').childElementCount > 0);
    }
    await page.click(closeButton(dialog));
    await page.waitForFunction((id) => !document.getElementById(id).open, dialog);
  }
}

async function counters() {
  // the close events of the dialogs have run, then everything unreachable is collected
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve)));
  await cdp.send('HeapProfiler.collectGarbage');
  const { nodes, jsEventListeners } = await cdp.send('Memory.getDOMCounters');
  return { nodes, listeners: jsEventListeners, audio: await page.evaluate(() => window.__openAudio) };
}

test('every tool opened and closed again and again keeps no more nodes, listeners or audio', async () => {
  await tourOnce();
  const first = await counters();
  assert.equal(first.audio, 0, 'the sound tools closed their audio contexts');
  for (let round = 2; round <= ROUNDS; round++) {
    await tourOnce();
    const now = await counters();
    assert.ok(now.nodes <= first.nodes, `round ${round}: ${now.nodes} nodes, ${first.nodes} after the first`);
    assert.ok(now.listeners <= first.listeners, `round ${round}: ${now.listeners} listeners, ${first.listeners} after the first`);
    assert.equal(now.audio, 0, `round ${round}: open audio contexts`);
  }
  assert.deepEqual(page.blErrors, []);
});
