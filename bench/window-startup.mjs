// Start-up time and memory of the program window, each beside its peer measured in the same run:
// a minimal GTK 3 + WebKitGTK window that shows one line of HTML (bench/minimal_window.cpp,
// compiled by this bench into BL_BUILD_DIR/bench/).
//
//   xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" node bench/window-startup.mjs [RUNS]
//
// Each run starts the minimal window and then the program on a fresh home (no settings, no local
// storage: the start a new user sees) and measures:
// - spawn to load-finished: from starting the process to the web view's load-finished event;
// - memory at rest: PSS (proportional set size, /proc/PID/smaps_rollup) summed over the process
//   and every process below it (web process, network process, helpers), once the page has started
//   and the sum has settled.
// One more start of the program alone gives its first paint as a user sees it (the window's middle
// showing the page's background).
// The last run then tours the program's tools ten times (every tool dialog opened and closed, a
// tune played in the SID editor, a tutorial lesson opened) and measures the settled memory after
// the first, the second and the last tour, with the part of it that is anonymous memory above
// its rest. Figures are medians over the runs; targets: start-up <= 1.1x the minimal window,
// memory at rest <= 1.3x, after the tours within 1.3x of rest.
import { execFile, execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { TOOL_TOUR, closeButton } from '../tests/browser/tool-tour.mjs';
import { buildDir, makeHome, repoRoot, startProgram, waitUntil, xwinPath, WINDOW_TITLE } from '../tests/browser/window-driver.mjs';

const runs = Number(process.argv[2] || 5);
const TOURS = 10;
if (!process.env.DISPLAY) {
  console.error('no X display: run under xvfb-run');
  process.exit(2);
}

// The peer, compiled when its source is newer than the binary.
const peerSource = path.join(repoRoot, 'bench', 'minimal_window.cpp');
const peerPath = path.join(buildDir, 'bench', 'minimal-window');
if (!existsSync(peerPath) || statSync(peerPath).mtimeMs < statSync(peerSource).mtimeMs) {
  mkdirSync(path.dirname(peerPath), { recursive: true });
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'gtk+-3.0', 'webkit2gtk-4.1'], { encoding: 'utf8' }).trim().split(/\s+/);
  execFileSync('g++', ['-std=c++20', '-O2', peerSource, ...flags, '-o', peerPath], { stdio: 'inherit' });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// PSS in kB of `root` and all its descendants, by process name; `anonymous`: the PSS of their
// anonymous memory (the processes' own, which other programs sharing the libraries' pages do not
// move).
function pssTree(root) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* ended meanwhile */ }
  }
  const below = (pid) => {
    for (let p = pid, n = 0; p > 1 && n < 64; p = parents.get(p), n++) if (p === root) return true;
    return false;
  };
  const byName = {};
  let total = 0, anonymous = 0;
  for (const pid of parents.keys()) {
    if (!below(pid)) continue;
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const pss = Number(/^Pss:\s+(\d+)/m.exec(rollup)[1]);
      const name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      byName[name] = (byName[name] || 0) + pss;
      total += pss;
      anonymous += Number(/^Pss_Anon:\s+(\d+)/m.exec(rollup)[1]);
    } catch { /* ended meanwhile, or a kernel thread without a map */ }
  }
  return { total, anonymous, byName };
}

// The PSS of `root`'s tree once it has settled: two readings a second apart within 1 MB (or the
// last reading after 20 s, for a process that keeps breathing).
async function settledPss(root) {
  let last = pssTree(root);
  for (let i = 0; i < 20; i++) {
    await sleep(1000);
    const now = pssTree(root);
    if (Math.abs(now.total - last.total) < 1024) return now;
    last = now;
  }
  return last;
}

// The minimal window: resolves its spawn-to-load-finished time and its settled memory.
async function runPeer(home) {
  const start = performance.now();
  const child = spawn(peerPath, [], { env: { ...process.env, ...home.env }, stdio: ['ignore', 'ignore', 'pipe'] });
  const exited = new Promise((resolve) => child.on('close', resolve));
  try {
    const loaded = await new Promise((resolve, reject) => {
      let text = '';
      child.stderr.on('data', (chunk) => {
        text += chunk;
        if (text.includes('load-finished\n')) resolve(performance.now() - start);
      });
      child.on('close', (code) => reject(new Error(`the minimal window ended (${code}): ${text}`)));
    });
    const memory = await settledPss(child.pid);
    return { loaded, memory };
  } finally {
    child.kill('SIGTERM');
    await exited;
  }
}

// The window's colour in its middle, or null while it is not on the screen.
function pixel() {
  return new Promise((resolve) => {
    execFile(xwinPath, ['pixel', WINDOW_TITLE, '800', '500'], { encoding: 'utf8' }, (error, out) => resolve(error ? null : out.trim()));
  });
}

// Two colours that differ by at most 3 in each channel (the screen may round the page's colour).
function near(a, b) {
  return [0, 2, 4].every((i) => Math.abs(parseInt(a.slice(i, i + 2), 16) - parseInt(b.slice(i, i + 2), 16)) <= 3);
}

// The program: its spawn-to-load-finished time; its memory at rest once ready for a person; with
// `tours`, its memory after each tour of the tools.
async function runProgram(home, tours) {
  const start = performance.now();
  const program = startProgram(home);
  try {
    await program.waitFor((e) => e.event === 'load-finished', 'the page to load');
    const loaded = performance.now() - start;
    await readyForUser(program);
    const rest = await settledPss(program.child.pid);
    const afterTours = [];
    for (let i = 1; i <= tours; i++) {
      await tour(program);
      if (i <= 2 || i === tours) afterTours.push({ tours: i, memory: await settledPss(program.child.pid) });
    }
    program.send('electronAPI.quitApp()');
    await program.waitForExit();
    return { loaded, rest, afterTours };
  } finally {
    program.kill();
  }
}

// The program's first paint as a user sees it: the first time the window's middle shows the
// page's background (before the splash screen and the first-start dialogs). Watching the screen
// costs the machine work, so this runs apart from the measured runs.
async function firstPaint(home) {
  const start = performance.now();
  const program = startProgram(home);
  const samples = [];
  let watching = true;
  const watch = (async () => {
    while (watching) {
      const colour = await pixel();
      if (colour !== null && (!samples.length || samples.at(-1).colour !== colour)) samples.push({ at: performance.now() - start, colour });
    }
  })();
  try {
    await readyForUser(program);
    const background = await program.evaluate(
      'const m = getComputedStyle(document.documentElement).backgroundColor.match(/\\d+/g); ' +
      'return m.slice(0, 3).map((v) => Number(v).toString(16).padStart(2, "0")).join("")'
    );
    const first = await waitUntil(`the page's background ${background} on the screen`, () => samples.find((s) => near(s.colour, background)));
    return first.at;
  } finally {
    watching = false;
    await watch;
    program.kill();
  }
}

// The page has started, its splash has gone and a first-start message is closed.
async function readyForUser(program) {
  await waitUntil('the first tab', () => program.evaluate('return typeof tabs !== "undefined" && tabs.length > 0'));
  await waitUntil('the splash to end', () => program.evaluate('return !document.getElementById("splash-screen")'));
  await program.evaluate('const d = document.getElementById("customer-message-dialog"); if (d.open) document.getElementById("customer-message-close").click(); return 1');
  await waitUntil('the message to close', async () => !(await program.evaluate('return document.getElementById("customer-message-dialog").open')));
}

const isOpen = (program, id) => program.evaluate(`return document.getElementById(${JSON.stringify(id)}).open`);

// Opens and closes every tool dialog with its own buttons, plays a note in the SID editor and
// opens the first tutorial lesson.
async function tour(program) {
  for (const [button, dialog, action] of TOOL_TOUR) {
    await program.evaluate(`document.getElementById(${JSON.stringify(button)}).click(); return 1`);
    await waitUntil(`${dialog} to open`, () => isOpen(program, dialog));
    if (action === 'play') {
      await program.evaluate('_sidCurPat()[0][0] = { note: 57, inst: 0 }; document.getElementById("sid-play").click(); return 1');
      await waitUntil('the tune to play', () => program.evaluate('return _sidWebSidPlaying && SidPlayer.scheduledUntil() > 0'));
      await program.evaluate('document.getElementById("sid-stop").click(); return 1');
      await waitUntil('the tune to stop', () => program.evaluate('return !_sidWebSidPlaying'));
    }
    if (action === 'lesson') {
      await program.evaluate('document.querySelector("#tutorial-lesson-list [data-lesson-id]").click(); return 1');
      await waitUntil('a lesson to show', () => program.evaluate('return document.getElementById("tutorial-lesson-view").childElementCount > 0'));
    }
    await program.evaluate(`document.querySelector(${JSON.stringify(closeButton(dialog))}).click(); return 1`);
    await waitUntil(`${dialog} to close`, async () => !(await isOpen(program, dialog)));
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(0)} ms`;
const mb = (kb) => `${(kb / 1024).toFixed(0)} MB`;
const names = (m) => Object.entries(m.byName).sort((a, b) => b[1] - a[1]).map(([n, kb]) => `${n} ${mb(kb)}`).join(', ');

const peer = [];
const prog = [];
for (let i = 0; i < runs; i++) {
  for (const side of i % 2 ? ['program', 'peer'] : ['peer', 'program']) {
    const home = makeHome();
    try {
      if (side === 'peer') peer.push(await runPeer(home));
      else prog.push(await runProgram(home, i === runs - 1 ? TOURS : 0));
    } finally {
      home.cleanup();
    }
  }
}

const peerLoaded = median(peer.map((r) => r.loaded));
const progLoaded = median(prog.map((r) => r.loaded));
const peerRest = median(peer.map((r) => r.memory.total));
const progRest = median(prog.map((r) => r.rest.total));
const toured = prog.at(-1);
console.log(`runs: ${runs} (alternating, medians)`);
console.log(`spawn to load-finished: program ${ms(progLoaded)}, minimal window ${ms(peerLoaded)}, ratio ${(progLoaded / peerLoaded).toFixed(2)} (target <= 1.1)`);
console.log(`memory at rest (PSS, all processes): program ${mb(progRest)}, minimal window ${mb(peerRest)}, ratio ${(progRest / peerRest).toFixed(2)} (target <= 1.3)`);
console.log(`  program: ${names(prog.find((r) => r.rest.total === progRest).rest)}`);
console.log(`  minimal window: ${names(peer.find((r) => r.memory.total === peerRest).memory)}`);
toured.afterTours.forEach(({ tours, memory: m }) => {
  console.log(`memory after ${tours} tour${tours > 1 ? 's' : ''} of the tools: ${mb(m.total)}, ${(m.total / toured.rest.total).toFixed(2)}x its rest of ${mb(toured.rest.total)} (target <= 1.3); anonymous memory ${mb(m.anonymous - toured.rest.anonymous)} above its rest of ${mb(toured.rest.anonymous)}`);
  console.log(`  ${names(m)}`);
});
const paintHome = makeHome();
const painted = await firstPaint(paintHome).finally(() => paintHome.cleanup());
console.log(`program's first paint (one run apart): ${ms(painted)}`);
