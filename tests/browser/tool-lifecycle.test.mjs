// Opening and closing the tools again and again keeps nothing behind (whole page in Chromium):
// the tool dialogs have no markup until they are first opened; after each round of every tool
// dialog opened and closed with its own buttons (a tune played in the SID editor, a tutorial
// lesson opened), the page's nodes and event listeners, counted by the browser after a garbage
// collection, are no more than after the first round, no audio context stays open once the sound
// tools are closed, and the canvases of the closed dialogs hold no pixels. Each open shows the
// canvases drawn and sized as on the dialog's first open.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DEADLINE_MS, openPageAlone } from './harness.mjs';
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

// The canvases of dialog `id` as [index, width, height, whether anything is drawn].
const canvasesOf = (id) => page.evaluate((dialogId) => Array.from(document.getElementById(dialogId).querySelectorAll('canvas'), (canvas, i) => {
  const pixels = canvas.width && canvas.height ? canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data : [];
  let drawn = false;
  for (let p = 3; p < pixels.length && !drawn; p += 4) drawn = pixels[p] !== 0;
  return [i, canvas.width, canvas.height, drawn];
}), id);

// Each dialog's canvases at its first open, once drawn: [index, width, height, drawn].
const firstOpen = new Map();

// Waits until the canvases of the open `dialog` show what they showed on its first open: the same
// sizes, and a drawing on each canvas that had one (taken once two frames agree).
async function waitForDrawnCanvases(dialog) {
  const deadline = Date.now() + DEADLINE_MS;
  let before = null;
  for (;;) {
    const now = await canvasesOf(dialog);
    if (!now.length) return;
    if (!firstOpen.has(dialog) && now.some((c) => c[3]) && JSON.stringify(now) === JSON.stringify(before)) firstOpen.set(dialog, now);
    const first = firstOpen.get(dialog);
    const differ = first ? now.filter((c, i) => JSON.stringify(c) !== JSON.stringify(first[i])) : now;
    if (first && !differ.length && now.length === first.length) return;
    if (Date.now() > deadline) assert.fail(`${dialog}: canvases [index, width, height, drawn] unlike the first open: ${JSON.stringify(differ)}`);
    before = now;
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
  }
}

async function tourOnce() {
  for (const [button, dialog, action] of TOOL_TOUR) {
    await page.click(`#${button}`);
    await page.waitForFunction((id) => document.getElementById(id).open, dialog);
    await waitForDrawnCanvases(dialog);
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
  return { nodes, listeners: jsEventListeners, audio: await page.evaluate(() => window.__openAudio), canvasPixels: await canvasPixels() };
}

// The pixels of the page's canvases, summed over every canvas in the document.
const canvasPixels = () => page.evaluate(() => Array.from(document.querySelectorAll('canvas')).reduce((sum, c) => sum + c.width * c.height, 0));

test('every tool opened and closed again and again keeps no more nodes, listeners, audio or canvas pixels', async () => {
  const unbuilt = await page.evaluate(() => Array.from(document.querySelectorAll('dialog.tool-dialog'))
    .filter((dialog) => dialog.querySelector('.tool-hdr, canvas, button')).map((dialog) => dialog.id));
  assert.deepEqual(unbuilt, [], 'tool dialogs with markup before they were first opened');
  const atStart = await canvasPixels();
  await tourOnce();
  const first = await counters();
  assert.equal(first.audio, 0, 'the sound tools closed their audio contexts');
  assert.equal(first.canvasPixels, atStart, 'the closed tools\' canvases hold no pixels');
  for (let round = 2; round <= ROUNDS; round++) {
    await tourOnce();
    const now = await counters();
    assert.ok(now.nodes <= first.nodes, `round ${round}: ${now.nodes} nodes, ${first.nodes} after the first`);
    assert.ok(now.listeners <= first.listeners, `round ${round}: ${now.listeners} listeners, ${first.listeners} after the first`);
    assert.equal(now.audio, 0, `round ${round}: open audio contexts`);
    assert.equal(now.canvasPixels, atStart, `round ${round}: canvas pixels of the closed tools`);
  }
  assert.deepEqual(page.blErrors, []);
});

// The editors that draw their picture at one pixel per pixel off screen and scale it onto their
// canvas, with the call that redraws it.
const FRAME_TOOLS = [
  ['charset-canvas-btn', 'charset-canvas-dialog', '_ccRender()'],
  ['hires-editor-btn', 'hires-editor-dialog', '_hgRender()'],
];

test('an editor\'s redraws make no new canvas or image, and once it closes no canvas it made holds pixels', async () => {
  // every canvas the page makes from here on, and the images its contexts make
  await page.evaluate(() => {
    window.__madeCanvases = [];
    window.__madeImages = 0;
    const make = Document.prototype.createElement;
    Document.prototype.createElement = function (name, ...rest) {
      const element = make.call(this, name, ...rest);
      if (String(name).toLowerCase() === 'canvas') window.__madeCanvases.push(element);
      return element;
    };
    const makeImage = CanvasRenderingContext2D.prototype.createImageData;
    CanvasRenderingContext2D.prototype.createImageData = function (...args) {
      window.__madeImages++;
      return makeImage.apply(this, args);
    };
  });
  for (const [button, dialog, redraw] of FRAME_TOOLS) {
    await page.click(`#${button}`);
    await page.waitForFunction((id) => document.getElementById(id).open, dialog);
    const made = await page.evaluate((call) => {
      const before = [window.__madeCanvases.length, window.__madeImages];
      for (let i = 0; i < 3; i++) (0, eval)(call);
      return [window.__madeCanvases.length - before[0], window.__madeImages - before[1]];
    }, redraw);
    assert.deepEqual(made, [0, 0], `${dialog}: [canvases, images] made by three redraws`);
    await page.click(closeButton(dialog));
    await page.waitForFunction((id) => !document.getElementById(id).open, dialog);
    const holding = await page.evaluate(() => window.__madeCanvases.filter((c) => c.width * c.height).length);
    assert.equal(holding, 0, `${dialog}: canvases it made that hold pixels after it closed`);
  }
});

test('a tool dialog that fits the window does not scroll: its content and its buttons\' hidden tooltips stay within it', async () => {
  await page.setViewportSize({ width: 1600, height: 1000 });
  const scrolling = [];
  for (const [button, dialog] of TOOL_TOUR) {
    await page.click(`#${button}`);
    await page.waitForFunction((id) => document.getElementById(id).open, dialog);
    const overflow = await page.evaluate((id) => {
      const d = document.getElementById(id);
      return [d.scrollWidth - d.clientWidth, d.scrollHeight - d.clientHeight];
    }, dialog);
    if (overflow.some(Boolean)) scrolling.push([dialog, ...overflow]);
    await page.click(closeButton(dialog));
    await page.waitForFunction((id) => !document.getElementById(id).open, dialog);
  }
  assert.deepEqual(scrolling, [], 'tool dialogs [id, width, height] they scroll by');
  // a pointer on the close button still shows its tooltip, whole within the dialog
  const [button, dialog] = TOOL_TOUR[0];
  await page.click(`#${button}`);
  await page.hover(`#${dialog} .tool-close`);
  await page.waitForFunction((id) => {
    const tip = getComputedStyle(document.querySelector(`#${id} .tool-close`), '::after');
    return tip.opacity === '1' && tip.transform === 'none' && tip.visibility === 'visible';
  }, dialog);
  assert.deepEqual(await page.evaluate((id) => {
    const d = document.getElementById(id);
    return [d.scrollWidth - d.clientWidth, d.scrollHeight - d.clientHeight];
  }, dialog), [0, 0], 'the dialog scrolls while the close button\'s tooltip shows');
  await page.click(closeButton(dialog));
  await page.waitForFunction((id) => !document.getElementById(id).open, dialog);
});
