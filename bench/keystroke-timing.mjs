// Keystroke timing shared by the editor benches: a text field of the page is typed into with the
// keyboard, and each keystroke is timed in the page from its keydown to the end of the next frame
// (a message posted from that frame's animation callback runs once it is painted; the next key
// waits for that frame, as a person's typing does). The page's own work is its handling of the
// input event: from the event's first listener (on the window, capturing) to its last (on the
// document, bubbling), after the browser has changed the text.
//
// The peer is the same text field with the page's handling held back: in bare mode the input,
// key, click and selection events of the field stop before they reach the page, so what is left
// is the browser's own edit, layout and paint of the same page.

export const quantile = (xs, q) => xs.slice().sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * q))];
export const median = (xs) => quantile(xs, 0.5);
export const spread = (xs) => `median ${median(xs).toFixed(1)} ms, p90 ${quantile(xs, 0.9).toFixed(1)} ms`;

/** Installs the timers on the field with id `editorId`. */
export async function installKeystrokeTimer(page, editorId) {
  await page.evaluate((id) => {
    const editor = document.getElementById(id);
    window.benchTimes = { page: [], input: [], frame: [] };
    window.benchBare = false;
    let start = 0;
    let inputStart = 0;
    const painted = (from) => requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => window.benchTimes.frame.push(performance.now() - from);
      channel.port2.postMessage(0);
    });
    const ours = (event) => event.target === editor || (event.type === 'selectionchange' && document.activeElement === editor);
    window.addEventListener('keydown', (event) => { if (event.target === editor) start = performance.now(); }, true);
    window.addEventListener('input', (event) => {
      if (event.target !== editor) return;
      inputStart = performance.now();
      if (!window.benchBare) return;
      event.stopImmediatePropagation();
      window.benchTimes.input.push(inputStart - start);
      painted(start);
    }, true);
    document.addEventListener('input', (event) => {
      if (event.target !== editor || window.benchBare) return;
      const now = performance.now();
      window.benchTimes.page.push(now - inputStart);
      window.benchTimes.input.push(now - start);
      painted(start);
    });
    for (const type of ['keydown', 'keyup', 'click', 'select', 'selectionchange']) {
      window.addEventListener(type, (event) => { if (window.benchBare && ours(event)) event.stopImmediatePropagation(); }, true);
    }
  }, editorId);
}

/**
 * Types `runs` characters and deletes each again; answers the times of every keystroke:
 * {page, input, frame} in ms (page: the page's input handling; input: keydown to the end of it;
 * frame: keydown to the painted frame).
 */
export async function typeAndTime(page, runs, { bare = false } = {}) {
  await page.evaluate((b) => { window.benchTimes = { page: [], input: [], frame: [] }; window.benchBare = b; }, bare);
  const painted = (n) => page.waitForFunction((count) => window.benchTimes.frame.length >= count, n);
  for (let i = 0; i < runs; i++) {
    await page.keyboard.type('x');
    await painted(2 * i + 1);
    await page.keyboard.press('Backspace');
    await painted(2 * i + 2);
  }
  const times = await page.evaluate(() => window.benchTimes);
  await page.evaluate(() => { window.benchBare = false; });
  return times;
}

/**
 * Types `runs` characters and deletes each again with the page's handling on, and as many with it
 * held back, a character and its deletion at a time in turn, so that a change in the machine's
 * load meets both alike; answers {ours, bare}, each as typeAndTime answers.
 */
export async function typeAndTimeInTurn(page, runs) {
  const ours = { page: [], input: [], frame: [] };
  const bare = { page: [], input: [], frame: [] };
  for (let i = 0; i < runs; i++) {
    for (const [into, held] of i % 2 ? [[bare, true], [ours, false]] : [[ours, false], [bare, true]]) {
      const times = await typeAndTime(page, 1, { bare: held });
      for (const key of Object.keys(into)) into[key].push(...times[key]);
    }
  }
  return { ours, bare };
}

/** The line comparing a keystroke with the bare field's, and the ratio. */
export function ratioLine(label, typed, bare) {
  const ratio = median(typed.frame) / median(bare.frame);
  return `${label}: whole keystroke ${spread(typed.frame)}; the bare text field ${spread(bare.frame)}; ratio ${ratio.toFixed(2)}x`;
}
