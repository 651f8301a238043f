// The outside tools from the real window under X, used with the mouse and the keyboard: with
// VICE's and the debugger's paths saved, Run hands the PRG to a stand-in x64sc and Debug hands
// its files to a stand-in debugger; with no path saved Run says so, and Choose VICE, answered in
// the native file chooser, stores the path and the settings show it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { makeHome, startProgram, xwin, xwinPath, WINDOW_TITLE } from './window-driver.mjs';

const hasDisplay = Boolean(process.env.DISPLAY);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A stand-in program that writes its arguments, one per line, into `log`.
function standIn(file, log) {
  fs.writeFileSync(file, `#!/bin/sh\nprintf '%s\\n' "$@" > '${log}.part' && mv '${log}.part' '${log}'\n`, { mode: 0o755 });
}

async function waitUntil(what, check, ms = 15000) {
  const until = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

const readLines = (file) => fs.readFileSync(file, 'utf8').split('\n').filter((l) => l !== '');

// Starts the window on `home` and waits until the page is ready for a person: the splash has
// gone and the first-start message, when shown, is closed with its button.
async function started(home) {
  const program = startProgram(home, { timeoutMs: 30000 });
  await program.waitFor((e) => e.event === 'load-finished', 'the page to load');
  await waitUntil('the first tab', () => program.evaluate('return typeof tabs !== "undefined" && tabs.length > 0'));
  await waitUntil('the splash to end', () => program.evaluate('const s = document.getElementById("splash-screen"); return !s || s.hidden || getComputedStyle(s).display === "none"'), 20000);
  await sleep(300);
  if (await program.evaluate('return document.getElementById("customer-message-dialog").open')) {
    await click(program, '#customer-message-close');
    await waitUntil('the message to close', async () => !(await program.evaluate('return document.getElementById("customer-message-dialog").open')));
  }
  return program;
}

// Clicks the middle of the element `selector` with the pointer, as a person does: once nothing
// covers it (a progress or message dialog still on top is waited out).
async function click(program, selector) {
  const where = `const el = document.querySelector(${JSON.stringify(selector)}); if (!el) return null; el.scrollIntoView({ block: "nearest" }); const r = el.getBoundingClientRect(); const x = Math.round(r.x + r.width / 2), y = Math.round(r.y + r.height / 2); return el.contains(document.elementFromPoint(x, y)) ? [x, y] : null`;
  const at = await waitUntil(`${selector} to be uncovered`, () => program.evaluate(where));
  xwin('click', WINDOW_TITLE, at[0], at[1]);
  await sleep(150);
}

// Adds one NOP as a person does: search the palette, pick the entry, press Add.
async function addNop(program) {
  await click(program, '#palette-search');
  xwin('type', WINDOW_TITLE, 'nop');
  await waitUntil('the palette to list NOP', () => program.evaluate('return document.querySelectorAll("#palette-list .palette-item").length > 0'));
  await click(program, '#palette-list .palette-item');
  await click(program, '#add-selected');
  await waitUntil('the block to be added', () => program.evaluate('return program.length >= 2'));
}

test('saved paths: Run starts the stand-in VICE with the PRG, Debug the stand-in debugger with its files', { skip: !hasDisplay && 'no X display' }, async () => {
  const home = makeHome();
  const vice = path.join(home.root, 'x64sc');
  const viceLog = path.join(home.root, 'vice-args.txt');
  const debuggerExe = path.join(home.root, 'retrodebugger');
  const debuggerLog = path.join(home.root, 'debugger-args.txt');
  standIn(vice, viceLog);
  standIn(debuggerExe, debuggerLog);
  fs.mkdirSync(home.configFolder, { recursive: true });
  fs.writeFileSync(path.join(home.configFolder, 'config.json'), JSON.stringify({ vicePath: vice, debuggerPath: debuggerExe }));
  const program = await started(home);
  try {
    await waitUntil('the saved VICE path', () => program.evaluate(`return vicePath === ${JSON.stringify(vice)}`));
    await addNop(program);

    await click(program, '#run-emulator');
    await waitUntil('VICE to start', () => fs.existsSync(viceLog));
    const viceArgs = readLines(viceLog);
    assert.equal(viceArgs.length, 1, "the PRG path is VICE's only argument");
    assert.match(viceArgs[0], /\.prg$/);
    const prg = fs.readFileSync(viceArgs[0]);
    assert.deepEqual([...prg.subarray(0, 2)], [0x01, 0x08], 'loads at $0801 with the BASIC SYS line');
    assert.ok(prg.includes(0xea), 'the NOP is in the PRG');
    await waitUntil('the run toast', () => program.evaluate('return !document.getElementById("vice-toast").hidden'));
    assert.doesNotMatch(await program.evaluate('return document.getElementById("vice-toast-text").textContent'), /not configured/);

    await click(program, '#run-debugger');
    await waitUntil('the debugger to start', () => fs.existsSync(debuggerLog));
    const debugArgs = readLines(debuggerLog);
    assert.deepEqual(debugArgs.slice(0, 2), ['-pass', '-prg']);
    assert.match(debugArgs[2], /\.prg$/);
    assert.deepEqual([...fs.readFileSync(debugArgs[2]).subarray(0, 2)], [0x01, 0x08]);
  } finally {
    program.kill();
    home.cleanup();
  }
});

test('no path saved: Run shows the toast; Choose VICE in the file chooser stores the path and the settings show it', { skip: !hasDisplay && 'no X display' }, async () => {
  const home = makeHome();
  const vice = path.join(home.root, 'x64sc');
  standIn(vice, path.join(home.root, 'vice-args.txt'));
  const program = await started(home);
  try {
    await addNop(program);
    await click(program, '#run-emulator');
    await waitUntil('the run toast', () => program.evaluate('return !document.getElementById("vice-toast").hidden'));
    assert.equal(await program.evaluate('return document.getElementById("vice-toast-text").textContent'), 'VICE is not configured. Select it in the menu first.');

    await click(program, '.control-menu-trigger');
    await click(program, '#hardware-settings-btn');
    await waitUntil('the settings dialog', () => program.evaluate('return document.getElementById("hardware-settings-dialog").open'));
    await sleep(300);
    await click(program, '#choose-vice');
    // The native chooser is a window of its own (without a title here): typing a path opens its
    // location field, Return opens the file.
    const chooser = await waitUntil('the file chooser', () => {
      const windows = execFileSync(xwinPath, ['list'], { encoding: 'utf8' }).split('\n').filter(Boolean);
      return windows.map((line) => line.split(' ')).find(([, size, ...title]) => title.join(' ') !== WINDOW_TITLE && size !== '1600x980')?.[0];
    });
    await sleep(500);
    xwin('type', chooser, '/');
    await sleep(500);
    xwin('type', chooser, vice.slice(1));
    await sleep(300);
    xwin('key', chooser, 'Return');
    await waitUntil('the chosen path', () => program.evaluate(`return vicePath === ${JSON.stringify(vice)}`));
    assert.equal(await program.evaluate('return document.getElementById("vice-path").value'), vice);
    assert.equal(JSON.parse(fs.readFileSync(path.join(home.configFolder, 'config.json'), 'utf8')).vicePath, vice);
    assert.match(await program.evaluate('return document.getElementById("emulator-status").textContent'), /x64sc/);
    await sleep(500);
    xwin('shot', path.join(home.root, '..', 'bl-window-run-tools.png'));
  } finally {
    program.kill();
    home.cleanup();
  }
});
