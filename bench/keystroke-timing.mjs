// Keystroke timing shared by the editor benches: a text field of the page is typed into with the
// keyboard, and each keystroke is timed in the page from its keydown to the end of the next frame
// (a message posted from that frame's animation callback runs once it is painted; the next key
// waits for that frame, as a person's typing does). The page's own work is its handling of the
// input event: from the event's first listener (on the window, capturing) to its last (on the
// document, bubbling), after the browser has changed the text.
//
// The peer is a plain field (a textarea, or an input for a one-line field) in a page of its own
// beside the page (openPlainField): the same text, caret and scroll position, size and font as
// the page's field, and nothing else, timed the same way; the page and the plain field take turns
// a keystroke at a time.

export const quantile = (xs, q) => xs.slice().sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * q))];
export const median = (xs) => quantile(xs, 0.5);
export const spread = (xs) => `median ${median(xs).toFixed(1)} ms, p90 ${quantile(xs, 0.9).toFixed(1)} ms`;

/** Installs the timers on the field with id `editorId`. */
export async function installKeystrokeTimer(page, editorId) {
  await page.evaluate((id) => {
    const editor = document.getElementById(id);
    window.benchTimes = window.benchTimes || { page: [], input: [], frame: [] };
    let start = 0;
    let inputStart = 0;
    const painted = (from) => requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => window.benchTimes.frame.push(performance.now() - from);
      channel.port2.postMessage(0);
    });
    window.addEventListener('keydown', (event) => { if (event.target === editor) start = performance.now(); }, true);
    window.addEventListener('input', (event) => { if (event.target === editor) inputStart = performance.now(); }, true);
    document.addEventListener('input', (event) => {
      if (event.target !== editor) return;
      const now = performance.now();
      window.benchTimes.page.push(now - inputStart);
      window.benchTimes.input.push(now - start);
      painted(start);
    });
  }, editorId);
}

/**
 * Types `runs` characters (`key`, "x" unless given) and deletes each again; answers the times of every keystroke:
 * {page, input, frame} in ms (page: the page's input handling; input: keydown to the end of it;
 * frame: keydown to the painted frame).
 */
export async function typeAndTime(page, runs, key = 'x') {
  await page.evaluate(() => { window.benchTimes = { page: [], input: [], frame: [] }; });
  const painted = (n) => page.waitForFunction((count) => window.benchTimes.frame.length >= count, n);
  for (let i = 0; i < runs; i++) {
    await page.keyboard.type(key);
    await painted(2 * i + 1);
    await page.keyboard.press('Backspace');
    await painted(2 * i + 2);
  }
  return page.evaluate(() => window.benchTimes);
}

/**
 * A page of its own in the browser `context` holding one plain field of the same tag (textarea or
 * input) as the field with id `editorId` of `page`: its text, caret, scroll position, box and
 * font; the keystroke timers are installed on it. Answers the new page.
 */
export async function openPlainField(context, page, editorId) {
  const field = await page.evaluate((id) => {
    const editor = document.getElementById(id);
    const style = getComputedStyle(editor);
    const rect = editor.getBoundingClientRect();
    const keep = ['font-family', 'font-size', 'font-weight', 'line-height', 'letter-spacing', 'tab-size', 'padding', 'border',
      'white-space', 'box-sizing', 'color', 'background-color'];
    return {
      value: editor.value, start: editor.selectionStart, end: editor.selectionEnd, scrollTop: editor.scrollTop,
      css: keep.map((k) => `${k}: ${style.getPropertyValue(k)}`).join('; ') +
        `; position: absolute; left: ${rect.left}px; top: ${rect.top}px; width: ${rect.width}px; height: ${rect.height}px; margin: 0`,
      viewport: { width: window.innerWidth, height: window.innerHeight },
      tag: editor.tagName === 'INPUT' ? 'input' : 'textarea',
    };
  }, editorId);
  const plain = await context.newPage();
  await plain.setViewportSize(field.viewport);
  const tag = field.tag === 'input' ? '<input id="plain-field" spellcheck="false">' : '<textarea id="plain-field" spellcheck="false"></textarea>';
  await plain.setContent(`<!DOCTYPE html><html><body style="margin:0">${tag}</body></html>`);
  await plain.evaluate((f) => {
    const area = document.getElementById('plain-field');
    area.style.cssText = f.css;
    area.value = f.value;
    area.focus();
    area.setSelectionRange(f.start, f.end);
    area.scrollTop = f.scrollTop;
  }, field);
  await installKeystrokeTimer(plain, 'plain-field');
  return plain;
}

/**
 * Types `runs` characters (`key`) and deletes each again into the page's field and as many into
 * the plain field (openPlainField), a character and its deletion at a time in turn, so that a change in
 * the machine's load meets both alike; answers {ours, plain}, each as typeAndTime answers.
 */
export async function typeAndTimeInTurn(page, plainPage, runs, key = 'x') {
  const ours = { page: [], input: [], frame: [] };
  const plain = { page: [], input: [], frame: [] };
  for (let i = 0; i < runs; i++) {
    for (const [into, target] of i % 2 ? [[plain, plainPage], [ours, page]] : [[ours, page], [plain, plainPage]]) {
      await target.bringToFront();
      const times = await typeAndTime(target, 1, key);
      for (const key of Object.keys(into)) into[key].push(...times[key]);
    }
  }
  return { ours, plain };
}

// The pace of a person typing: each key 120-180 ms after the one before, at random.
export const typingGap = () => 120 + Math.random() * 60;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Types `key` and deletes it again, `runs` times, with the keyboard at typing pace (typingGap
 * from one key to the next, whether or not the last one's frame is painted) into the field with
 * id `fieldId` of `page` (focused first, the caret at its start; the focused field when not
 * given), then waits for every key's frame and for the work the keys left behind (the page's
 * timers) to end. Answers the times of every keystroke as typeAndTime does, and `work`: the main
 * thread's busy time per key in ms, measured by the browser (its task durations) from the first
 * key to that end.
 */
export async function typeAtPace(page, runs, key = 'x', fieldId = null, settleMs = 400) {
  const cdp = await page.context().newCDPSession(page);
  try {
    await cdp.send('Performance.enable', { timeDomain: 'timeTicks' });
    const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value * 1000;
    await page.evaluate((id) => {
      const field = id && document.getElementById(id);
      if (field && document.activeElement !== field) {
        field.focus();
        field.setSelectionRange(0, 0);
      }
      window.benchTimes = { page: [], input: [], frame: [] };
    }, fieldId);
    await sleep(settleMs);
    const before = await busy();
    let next = performance.now();
    for (let i = 0; i < 2 * runs; i++) {
      await sleep(next - performance.now());
      next = performance.now() + typingGap();
      await page.keyboard.press(i % 2 ? 'Backspace' : key);
    }
    await page.waitForFunction((count) => window.benchTimes.frame.length >= count, 2 * runs);
    await sleep(settleMs);
    const work = ((await busy()) - before) / (2 * runs);
    return { ...(await page.evaluate(() => window.benchTimes)), work: [work] };
  } finally {
    await cdp.detach();
  }
}

/**
 * typeAtPace into each of `fields` in turn ({page, id}: a field of a page), `turns` times each
 * (`runs` keys and their deletions a turn), each field first in turn; answers the times of each
 * field, in the order given.
 */
export async function typeAtPaceInTurn(fields, turns, runs, key = 'x') {
  const typed = fields.map(() => ({ page: [], input: [], frame: [], work: [] }));
  for (let i = 0; i < turns; i++) {
    for (let j = 0; j < fields.length; j++) {
      const k = (i + j) % fields.length;
      await fields[k].page.bringToFront();
      const times = await typeAtPace(fields[k].page, runs, key, fields[k].id);
      for (const what of Object.keys(typed[k])) typed[k][what].push(...times[what]);
    }
  }
  return typed;
}

/**
 * A plain input of the same text, box and font as the field with id `editorId` on the same page,
 * with the id "plain-field", put just below it (over what lies there) and written to nothing:
 * what a keystroke costs in the page without the field's own work. The keystroke timers are
 * installed on it.
 */
export async function addPlainFieldBeside(page, editorId) {
  await page.evaluate((id) => {
    const editor = document.getElementById(id);
    const style = getComputedStyle(editor);
    const rect = editor.getBoundingClientRect();
    const plain = document.createElement('input');
    plain.id = 'plain-field';
    plain.spellcheck = false;
    for (const k of ['font-family', 'font-size', 'font-weight', 'line-height', 'letter-spacing', 'padding', 'border', 'box-sizing', 'color', 'background-color']) {
      plain.style.setProperty(k, style.getPropertyValue(k));
    }
    Object.assign(plain.style, { position: 'fixed', left: `${rect.left}px`, top: `${rect.bottom + 4}px`, width: `${rect.width}px`, height: `${rect.height}px`, margin: '0', zIndex: '10' });
    plain.value = editor.value;
    document.body.appendChild(plain);
  }, editorId);
  await installKeystrokeTimer(page, 'plain-field');
}

/** The line comparing a keystroke with the plain field's, and the ratio. */
export function ratioLine(label, typed, plain) {
  const ratio = median(typed.frame) / median(plain.frame);
  return `${label}: whole keystroke ${spread(typed.frame)}; the plain field ${spread(plain.frame)}; ratio ${ratio.toFixed(2)}x`;
}
