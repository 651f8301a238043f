// A clock for the page's timers in node tests, put on the global object in place of node's
// setTimeout, clearTimeout, setInterval and clearInterval: the test moves it by hand.
//
//   const clock = fakeClock();
//   await clock.advance(2500);   // runs every timer that falls due, letting promises settle between

// Timer ids count on across clocks: a page still holding the id of an earlier test's timer
// cannot clear a timer of the current one with it.
let nextTimerId = 1;

/**
 * A clock for the page's timers, put on the global object in place of node's: advance(ms) runs
 * every timer that falls due, in time order. A new clock drops the timers of the one before.
 * Intervals never fire.
 */
export function fakeClock() {
  let now = 0;
  const timers = new Map();
  const clock = {
    setTimeout(fn, ms = 0) { const id = nextTimerId++; timers.set(id, { at: now + Math.max(0, ms), fn }); return id; },
    clearTimeout(id) { timers.delete(id); },
    setInterval() { return nextTimerId++; },
    clearInterval() {},
    async advance(ms) {
      const end = now + ms;
      for (;;) {
        await settle();
        const due = [...timers.entries()].filter(([, t]) => t.at <= end).sort((a, b) => a[1].at - b[1].at || a[0] - b[0]);
        if (!due.length) break;
        const [id, timer] = due[0];
        timers.delete(id);
        now = timer.at;
        timer.fn();
      }
      now = end;
      await settle();
    },
  };
  for (const name of ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval']) globalThis[name] = clock[name];
  return clock;
}

/** Lets pending promise chains of the page run to their end. */
export async function settle() {
  for (let i = 0; i < 20; i++) await new Promise((resolve) => setImmediate(resolve));
}
