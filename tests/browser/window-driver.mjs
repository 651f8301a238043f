// Drives the real program window under X (Xvfb in the test run): starts c64-brightloom with its
// test hooks (BL_TEST_HOOKS=1: events as "bl-test: {JSON}" lines on standard error, scripts
// from standard input run in the page), and acts on the window through the xwin helper.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const buildDir = process.env.BL_BUILD_DIR || path.join(repoRoot, 'build');
export const programPath = path.join(buildDir, 'src', 'c64-brightloom');
export const xwinPath = path.join(buildDir, 'tests', 'host', 'xwin');
export const WINDOW_TITLE = 'C64 Brightloom';

// A fresh home for one test: XDG config and data folders, removed by cleanup().
export function makeHome() {
  const root = mkdtempSync(path.join(tmpdir(), 'bl-window-'));
  return {
    root,
    env: { XDG_CONFIG_HOME: path.join(root, 'config'), XDG_DATA_HOME: path.join(root, 'data') },
    configFolder: path.join(root, 'config', 'hu.mellowhart.c64brightloom'),
    cleanup: () => rmSync(root, { recursive: true, force: true }),
  };
}

export function xwin(...args) {
  return execFileSync(xwinPath, args.map(String), { encoding: 'utf8' }).trim();
}

// Starts the program; resolves helpers once it runs. Every wait fails after `timeoutMs`.
export function startProgram(home, { timeoutMs = 20000 } = {}) {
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
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));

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
  // Runs `body` (the body of an async function, one line) in the page; resolves its result.
  async function evaluate(body) {
    const id = nextEval++;
    child.stdin.write(body.replace(/\n/g, ' ') + '\n');
    const e = await waitFor((ev) => ev.event === 'eval' && ev.id === id, `eval ${id}`);
    if (!e.ok) throw new Error(e.error);
    return e.value;
  }

  // Runs `body` in the page without waiting for its result (for calls that end the program).
  function send(body) {
    nextEval++;
    child.stdin.write(body.replace(/\n/g, ' ') + '\n');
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
