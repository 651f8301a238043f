// Start-up time of the program window on a fresh home (no settings, no local storage: the start
// a new user sees, splash and first-start dialogs included): from starting the process to the
// window on the screen, to the page's first paint in it (the first time the window's middle shows
// the page's background, which comes before the splash screen and the first-start dialogs), and
// to the page loaded.
//
//   xvfb-run -a -s "-screen 0 1920x1200x24" node bench/window-startup.mjs [RUNS]
//
// Needs a build (BL_BUILD_DIR, default build/). Target: the page shows within 1 s.
import { execFileSync } from 'node:child_process';
import { makeHome, startProgram, xwinPath, WINDOW_TITLE } from '../tests/browser/window-driver.mjs';

const runs = Number(process.argv[2] || 5);
if (!process.env.DISPLAY) {
  console.error('no X display: run under xvfb-run');
  process.exit(2);
}

const mapped = [];
const painted = [];
const loaded = [];

// The window's colour in its middle, or null while it is not on the screen.
function pixel() {
  try {
    return execFileSync(xwinPath, ['pixel', WINDOW_TITLE, '800', '500'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
  } catch {
    return null;
  }
}

// Two colours that differ by at most 3 in each channel (the screen may round the page's colour).
function near(a, b) {
  return [0, 2, 4].every((i) => Math.abs(parseInt(a.slice(i, i + 2), 16) - parseInt(b.slice(i, i + 2), 16)) <= 3);
}

for (let i = 0; i < runs; i++) {
  const home = makeHome();
  const start = performance.now();
  const program = startProgram(home);
  let loadedAt = NaN;
  program.child.stderr.on('data', (chunk) => {
    if (Number.isNaN(loadedAt) && String(chunk).includes('"event":"load-finished"')) loadedAt = performance.now() - start;
  });
  try {
    // The colours of the window's middle as they change, with their times, until the page has
    // loaded and some time has passed; then the page names its background colour, and the first
    // paint is the first time the window showed it.
    const samples = [];
    while (Number.isNaN(loadedAt) || performance.now() - start < loadedAt + 1500) {
      const colour = pixel();
      if (colour !== null && (!samples.length || samples.at(-1).colour !== colour)) samples.push({ at: performance.now() - start, colour });
      if (performance.now() - start > 30000) throw new Error('the page did not load within 30 s');
      await new Promise((r) => setTimeout(r, 5));
    }
    const background = await program.evaluate(
      'const m = getComputedStyle(document.documentElement).backgroundColor.match(/\\d+/g); ' +
      'return m.slice(0, 3).map((v) => Number(v).toString(16).padStart(2, "0")).join("")'
    );
    const first = samples.find((s) => near(s.colour, background));
    if (!first) throw new Error(`the page's background ${background} never showed: ${JSON.stringify(samples)}`);
    mapped.push(samples[0].at);
    painted.push(first.at);
    loaded.push(loadedAt);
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
console.log(`window mapped: median ${ms(median(mapped))}, max ${ms(Math.max(...mapped))}`);
console.log(`page painted:  median ${ms(median(painted))}, max ${ms(Math.max(...painted))}`);
console.log(`page loaded:   median ${ms(median(loaded))}, max ${ms(Math.max(...loaded))}`);
console.log(`target 1000 ms to the first paint: ${median(painted) <= 1000 ? 'met' : 'missed'} (median)`);
