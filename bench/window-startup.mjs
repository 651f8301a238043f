// Start-up time of the program window: from starting the process to the page loaded, and to
// the page's first paint on the screen (the theme's background in the window).
//
//   xvfb-run -a -s "-screen 0 1920x1200x24" node bench/window-startup.mjs [RUNS]
//
// Needs a build (BL_BUILD_DIR, default build/). Target: the page shows within 1 s.
import { makeHome, startProgram, xwin, WINDOW_TITLE } from '../tests/browser/window-driver.mjs';

const runs = Number(process.argv[2] || 5);
if (!process.env.DISPLAY) {
  console.error('no X display: run under xvfb-run');
  process.exit(2);
}

const loaded = [];
const painted = [];
for (let i = 0; i < runs; i++) {
  const home = makeHome();
  const start = performance.now();
  const program = startProgram(home);
  try {
    await program.waitFor((e) => e.event === 'load-finished', 'the page to load');
    loaded.push(performance.now() - start);
    for (;;) {
      let colour = '';
      try { colour = xwin('pixel', WINDOW_TITLE, 800, 500); } catch { /* not mapped yet */ }
      if (colour === 'e8ecf1') break;
      if (performance.now() - start > 10000) throw new Error('the page was not painted within 10 s');
      await new Promise((r) => setTimeout(r, 10));
    }
    painted.push(performance.now() - start);
    program.send('electronAPI.quitApp()');
    await program.waitForExit();
  } finally {
    program.kill();
    home.cleanup();
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(0)} ms`;
console.log(`runs: ${runs}`);
console.log(`page loaded:  median ${ms(median(loaded))}, max ${ms(Math.max(...loaded))}`);
console.log(`page painted: median ${ms(median(painted))}, max ${ms(Math.max(...painted))}`);
console.log(`target 1000 ms: ${Math.max(...painted) <= 1000 ? 'met' : 'missed'}`);
