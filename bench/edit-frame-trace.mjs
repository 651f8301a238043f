#!/usr/bin/env node
// Where the frame of a field edit goes: a browser performance trace of keystrokes typed into a
// card's operand in a generated program (bench/block-program.mjs) of 2,000 blocks and of 24, and
// the same keystrokes in a plain field of the same text and box in a page of its own (the peer),
// each summed over the keystrokes on the page's main thread by kind of work: script, style
// recalculation, layout, pre-paint and paint, compositing, and the tasks the browser posted.
// The keys are typed at a person's pace (bench/keystroke-timing.mjs, typeAtPace): a "0" before the
// operand's digits by default (the value stays valid), or the key given (a "1" puts the value out
// of range until it is deleted again, so that the card shows its error and hides it).
//   node bench/edit-frame-trace.mjs [blocks...] [--keys N] [--key K]
import { openBenchPage } from './page-bench.mjs';
import { setUpBlockProgram } from './block-program.mjs';
import { installKeystrokeTimer, median, openPlainField, typeAtPace } from './keystroke-timing.mjs';

const args = process.argv.slice(2);
const keysAt = args.indexOf('--keys');
const keys = keysAt >= 0 ? Number(args.splice(keysAt, 2)[1]) : 10;
const keyAt = args.indexOf('--key');
const key = keyAt >= 0 ? args.splice(keyAt, 2)[1] : '0';
const counts = args.length ? args.map(Number) : [2000, 24];

// The trace events of each kind of work (top-level on the main thread: nested ones are inside).
const KINDS = {
  script: ['EventDispatch', 'FunctionCall', 'TimerFire', 'FireAnimationFrame', 'EvaluateScript', 'v8.callFunction', 'RunMicrotasks'],
  style: ['UpdateLayoutTree', 'RecalculateStyles', 'ParseAuthorStyleSheet'],
  layout: ['Layout', 'UpdateLayerTree', 'IntersectionObserverController::computeIntersections', 'ResizeObserverController::Deliver'],
  paint: ['PrePaint', 'Paint', 'PaintImage', 'Layerize', 'UpdateLayer'],
  composite: ['Commit', 'CompositeLayers', 'ActivateLayerTree'],
};
const kindOf = new Map(Object.entries(KINDS).flatMap(([kind, names]) => names.map((n) => [n, kind])));

async function trace(context, page, run) {
  const cdp = await context.newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', (d) => events.push(...d.value));
  const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', {
    transferMode: 'ReportEvents',
    traceConfig: { includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink', 'v8', 'toplevel'] },
  });
  const times = await run();
  await cdp.send('Tracing.end');
  await done;
  await cdp.detach();
  return { events, times };
}

// Sums the complete events of the renderer's main thread (the thread that dispatched the
// keystrokes) by kind, each event without the time of the known events nested in it: a style
// recalculation or layout forced by a script counts as style or layout, not as script. The
// script is also split by the function the browser called (a listener, a timer, a frame
// callback), with its source position.
function breakdown(events, keystrokes) {
  const keydowns = new Map();
  for (const e of events) {
    if (e.name !== 'EventDispatch' || e.args?.data?.type !== 'keydown') continue;
    const at = `${e.pid}:${e.tid}`;
    keydowns.set(at, { pid: e.pid, tid: e.tid, n: (keydowns.get(at)?.n || 0) + 1 });
  }
  const main = [...keydowns.values()].sort((a, b) => b.n - a.n)[0];
  const own = events.filter((e) => main && e.pid === main.pid && e.tid === main.tid && e.ph === 'X' && kindOf.has(e.name))
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const sums = Object.fromEntries(Object.keys(KINDS).map((k) => [k, 0]));
  const names = new Map();
  const calls = new Map();
  const add = (map, key, ms) => map.set(key, (map.get(key) || 0) + ms);
  const stack = [];
  const exclusive = new Map();
  for (const e of own) {
    while (stack.length && stack[stack.length - 1].ts + stack[stack.length - 1].dur <= e.ts) stack.pop();
    const parent = stack[stack.length - 1];
    if (parent) exclusive.set(parent, exclusive.get(parent) - e.dur);
    exclusive.set(e, e.dur);
    stack.push(e);
    const data = e.args?.data;
    if (!parent && (e.name === 'FunctionCall' || e.name === 'TimerFire' || e.name === 'EventDispatch' || e.name === 'FireAnimationFrame')) {
      const where = e.name === 'EventDispatch' ? `event ${data?.type}` : data?.functionName || data?.url
        ? `${data.functionName || '(anonymous)'} ${String(data.url || '').split('/').pop()}:${data.lineNumber ?? ''}` : e.name;
      add(calls, where, e.dur / 1000);
    }
  }
  for (const [e, us] of exclusive) {
    sums[kindOf.get(e.name)] += us / 1000;
    add(names, e.name, us / 1000);
  }
  // Tasks the browser posts of its own, by where they were posted (the form-field tracking of
  // Chromium's autofill, for one, runs after every change of a text field and walks every field).
  const posted = new Map();
  for (const e of events) {
    if (e.pid === main?.pid && e.tid === main?.tid && e.name === 'ThreadControllerImpl::RunTask' && e.dur !== undefined) {
      add(posted, `${e.args?.src_func} (${String(e.args?.src_file || '').split('/').pop()})`, e.dur / 1000);
    }
  }
  const per = (ms) => (ms / keystrokes).toFixed(2);
  const top = (map, n) => [...map].sort((a, b) => b[1] - a[1]).slice(0, n).map(([k, ms]) => `${k} ${per(ms)}`).join(', ');
  return Object.entries(sums).map(([k, ms]) => `${k} ${per(ms)}`).join(', ') +
    '\n    by event: ' + top(names, 12) + '\n    by call (with what it forced): ' + top(calls, 8) +
    '\n    tasks by where they were posted: ' + top(posted, 6);
}

const { page, browser, close } = await openBenchPage();
try {
  for (const count of counts) {
    await setUpBlockProgram(page, count);
    await installKeystrokeTimer(page, 'bench-operand');
    const plainPage = await openPlainField(browser, page, 'bench-operand');
    await page.bringToFront();
    await typeAtPace(page, 3, key, 'bench-operand');
    const ours = await trace(browser, page, () => typeAtPace(page, keys, key, 'bench-operand'));
    await plainPage.bringToFront();
    const plain = await trace(browser, plainPage, () => typeAtPace(plainPage, keys, key));
    await plainPage.close();
    await page.bringToFront();
    console.log(`${count} blocks, ${2 * keys} keystrokes, ms per keystroke on the main thread:`);
    console.log(`  the card's operand (frame median ${median(ours.times.frame).toFixed(1)} ms): ${breakdown(ours.events, 2 * keys)}`);
    console.log(`  the plain field (frame median ${median(plain.times.frame).toFixed(1)} ms): ${breakdown(plain.events, 2 * keys)}`);
    console.log(`  ratio of the frame medians ${(median(ours.times.frame) / median(plain.times.frame)).toFixed(2)}x (traced: slower than untraced)`);
  }
} finally {
  await close();
}
