// Drives the real program window under X (Xvfb in the test run): starts c64-brightloom with its
// test hooks (BL_TEST_HOOKS=1: events as "bl-test: {JSON}" lines on standard error, scripts
// from standard input run in the page), and acts on the window through the xwin helper.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { INSTALL_PAGE_NAMES_LINE } from '../support/page-names.mjs';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const buildDir = process.env.BL_BUILD_DIR || path.join(repoRoot, 'build');
export const programPath = path.join(buildDir, 'src', 'c64-brightloom');
export const xwinPath = path.join(buildDir, 'tests', 'host', 'xwin');
export const WINDOW_TITLE = 'C64 Brightloom';

// The one deadline of every wait in the page and window tests: long enough that a heavily loaded
// machine still gets there, so a wait that fails means the awaited state never came.
export const DEADLINE_MS = 120000;

// A fresh home for one test: XDG config and data folders, removed by cleanup(). A killed
// program's web process may still be writing there as it goes, so a removal that meets a folder
// filling again tries again.
export function makeHome() {
  const root = mkdtempSync(path.join(tmpdir(), 'bl-window-'));
  return {
    root,
    env: { XDG_CONFIG_HOME: path.join(root, 'config'), XDG_DATA_HOME: path.join(root, 'data') },
    configFolder: path.join(root, 'config', 'hu.mellowhart.c64brightloom'),
    cleanup: () => rmSync(root, { recursive: true, force: true, maxRetries: 10 }),
  };
}

export function xwin(...args) {
  return execFileSync(xwinPath, args.map(String), { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }).trim();
}

// Starts the program; resolves helpers once it runs. Every wait fails after `timeoutMs`.
export function startProgram(home, { timeoutMs = DEADLINE_MS } = {}) {
  const child = spawn(programPath, [], {
    env: { ...process.env, ...home.env, BL_TEST_HOOKS: '1' },
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  const events = [];
  const waiters = [];
  let stderr = '';
  let buffered = '';
  child.stdout.resume();
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (chunk) => {
    stderr += chunk;
    buffered += chunk;
    let nl;
    while ((nl = buffered.indexOf('\n')) >= 0) {
      const line = buffered.slice(0, nl);
      buffered = buffered.slice(nl + 1);
      if (!line.startsWith('bl-test: ')) continue;
      const event = JSON.parse(line.slice('bl-test: '.length));
      events.push(event);
      for (const w of waiters.slice()) if (w.match(event)) w.resolve(event);
    }
  });
  // 'close': the program has ended and everything it wrote has been read
  const exited = new Promise((resolve) => child.on('close', (code, signal) => resolve({ code, signal })));

  function waitFor(match, what) {
    const seen = events.find(match);
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const w = { match, resolve: (e) => { clearTimeout(timer); waiters.splice(waiters.indexOf(w), 1); resolve(e); } };
      const timer = setTimeout(() => {
        waiters.splice(waiters.indexOf(w), 1);
        reject(new Error(`timed out waiting for ${what}; stderr:\n${stderr}`));
      }, timeoutMs);
      waiters.push(w);
    });
  }

  let nextEval = 0;
  // Each body first gives the page its exported names by name, once per loaded document.
  const line = (body) => (INSTALL_PAGE_NAMES_LINE + ' ' + body).replace(/\n/g, ' ') + '\n';
  // Runs `body` (the body of an async function, one line) in the page; resolves its result.
  async function evaluate(body) {
    const id = nextEval++;
    child.stdin.write(line(body));
    const e = await waitFor((ev) => ev.event === 'eval' && ev.id === id, `eval ${id}`);
    if (!e.ok) throw new Error(e.error);
    return e.value;
  }

  // Runs `body` in the page without waiting for its result (for calls that end the program).
  function send(body) {
    nextEval++;
    child.stdin.write(line(body));
  }

  async function waitForExit() {
    let timer;
    const timeout = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`program did not exit; stderr:\n${stderr}`)), timeoutMs);
    });
    try {
      return await Promise.race([exited, timeout]);
    } finally {
      clearTimeout(timer);
    }
  }

  return { child, events, waitFor, evaluate, send, waitForExit, stderr: () => stderr, kill: () => child.kill('SIGKILL') };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Resolves the first truthy answer of `check` (asked again every 100 ms); fails after `ms`.
export async function waitUntil(what, check, ms = DEADLINE_MS) {
  const until = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

// Clicks the middle of the element `selector` with the pointer, as a person does: once nothing
// covers it (a progress or message dialog still on top is waited out) and it stands still (a
// dialog that is still opening moves its buttons). The window takes its input in order, so a
// later click or key lands after this one; the caller waits for the click's effect.
export async function clickElement(program, selector) {
  const where = `const el = document.querySelector(${JSON.stringify(selector)}); if (!el) return null; el.scrollIntoView({ block: "nearest" }); const r = el.getBoundingClientRect(); const x = Math.round(r.x + r.width / 2), y = Math.round(r.y + r.height / 2); return el.contains(document.elementFromPoint(x, y)) ? [x, y] : null`;
  let last = null;
  const at = await waitUntil(`${selector} to be uncovered and still`, async () => {
    const now = await program.evaluate(where);
    const still = now && last && now[0] === last[0] && now[1] === last[1];
    last = now;
    return still ? now : null;
  });
  xwin('click', program.window ?? WINDOW_TITLE, at[0], at[1]);
}

const listedWindows = () => xwin('list').split('\n').filter(Boolean).map((line) => line.split(' '));

// Waits until the page in `program`'s window has loaded and run its start-up (the first tab
// stands): its controls are wired from then on.
export async function pageStarted(program) {
  await program.waitFor((e) => e.event === 'load-finished', 'the page to load');
  await waitUntil('the first tab', () => program.evaluate('return typeof tabs !== "undefined" && tabs.length > 0'));
}

// Starts the window on `home` and waits until the page is ready for a person: the splash has
// gone and the first-start message, when shown, is closed with its button. The answer's `window`
// is the X id of the program window (its title follows the open file).
export async function startForUser(home) {
  const program = startProgram(home);
  await program.waitFor((e) => e.event === 'load-finished', 'the page to load');
  program.window = await waitUntil('the program window', () => listedWindows().find(([, , ...title]) => title.join(' ') === WINDOW_TITLE)?.[0]);
  await waitUntil('the first tab', () => program.evaluate('return typeof tabs !== "undefined" && tabs.length > 0'));
  // the page shows its first-start message as it removes the splash, in the same turn
  await waitUntil('the splash to end', () => program.evaluate('return !document.getElementById("splash-screen")'));
  if (await program.evaluate('return document.getElementById("customer-message-dialog").open')) {
    await clickElement(program, '#customer-message-close');
    await waitUntil('the message to close', async () => !(await program.evaluate('return document.getElementById("customer-message-dialog").open')));
  }
  return program;
}

// The id of the first shown top-level window other than the program's own (a file chooser, a
// drop-down list), once there is one.
export function otherWindow(program, what) {
  return waitUntil(what, () => {
    const windows = listedWindows();
    const main = windows.find(([id, , ...title]) => id === program.window || title.join(' ') === WINDOW_TITLE);
    return windows.find(([id, size]) => id !== main?.[0] && size !== main?.[1])?.[0];
  });
}

// Answers the native file chooser that is open (or opening) with `file`: typing a path opens its
// location field ("/" first, then the rest once the field is there), Return takes it. The native
// dialog tells nothing about when it is ready for keys, so these answers keep a person's pace.
export async function answerFileChooser(program, file) {
  const chooser = await otherWindow(program, 'the file chooser');
  await sleep(500);
  xwin('type', chooser, '/');
  await sleep(500);
  xwin('type', chooser, file.slice(1));
  await sleep(300);
  xwin('key', chooser, 'Return');
}

// Answers the native save dialog that is open (or opening) with `file`: the suggested name in its
// name field is removed key by key, the whole path typed in its place, Return saves.
export async function answerSaveDialog(program, file) {
  const dialog = await otherWindow(program, 'the save dialog');
  await sleep(500);
  xwin('key', dialog, 'End');
  for (let i = 0; i < 40; i++) xwin('key', dialog, 'BackSpace');
  xwin('type', dialog, file);
  await sleep(300);
  xwin('key', dialog, 'Return');
}

// The page's web processes: descendants of the program `rootPid` whose name says so.
export function webProcesses(rootPid) {
  const parents = new Map();
  const names = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const close = stat.lastIndexOf(')');
      names.set(Number(entry), stat.slice(stat.indexOf('(') + 1, close));
      parents.set(Number(entry), Number(stat.slice(close + 2).split(' ')[1]));
    } catch { /* ended meanwhile */ }
  }
  const descends = (pid) => {
    for (let p = pid, n = 0; p > 1 && n < 64; p = parents.get(p), n++) if (p === rootPid) return true;
    return false;
  };
  return [...names].filter(([pid, name]) => name.startsWith('WebKitWebProces') && descends(pid)).map(([pid]) => pid);
}
