// The real window under X: closing with unsaved work asks first, a page that cannot answer never
// holds the exit, a page whose web process ends is loaded again with a notice, and arguments
// nested too deep are refused without harm.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { makeHome, startProgram, waitUntil, xwin, WINDOW_TITLE, webProcesses } from './window-driver.mjs';

const hasDisplay = Boolean(process.env.DISPLAY);

async function started(home) {
  const program = startProgram(home);
  await program.waitFor((e) => e.event === 'load-finished', 'the page to load');
  // The page has run its start-up once the first tab exists.
  await waitUntil('the first tab', () => program.evaluate('return typeof tabs !== "undefined" && tabs.length > 0'));
  return program;
}

// Adds an instruction as a user does: search the palette, pick the first entry, add it.
const ADD_NOP =
  'const s = document.getElementById("palette-search"); s.value = "nop"; s.dispatchEvent(new Event("input", { bubbles: true }));' +
  'document.querySelector("#palette-list .palette-item").click(); document.getElementById("add-selected").click();' +
  'return tabs.filter((t) => t.dirty).length';

test('closing with an unsaved tab asks: cancel keeps the window, discard exits with 0', { skip: !hasDisplay && 'no X display' }, async () => {
  const home = makeHome();
  const program = await started(home);
  try {
    assert.equal(await program.evaluate(ADD_NOP), 1);
    xwin('close', WINDOW_TITLE);
    await program.waitFor((e) => e.event === 'close-answer', 'the page to answer');
    assert.equal(program.events.filter((e) => e.event === 'close-answer').at(-1).answer, 'asking');
    assert.equal(await program.evaluate('return document.getElementById("exit-confirm-dialog").open'), true);
    await program.evaluate('document.getElementById("exit-confirm-cancel").click(); return 1');
    // a page that answers after the cancel is a window that stayed
    assert.equal(await program.evaluate('return [document.getElementById("exit-confirm-dialog").open, tabs.filter((t) => t.dirty).length]').then(JSON.stringify), '[false,1]');
    assert.equal(program.child.exitCode, null, 'the window stays after cancel');

    // Menu -> Exit asks the same way; discard ends the program with 0.
    const answers = program.events.filter((e) => e.event === 'close-answer').length;
    await program.evaluate('requestAppExit(); return 1');
    await program.waitFor((e) => e.event === 'close-answer' && program.events.filter((x) => x.event === 'close-answer').length > answers, 'the second answer');
    assert.equal(await program.evaluate('return document.getElementById("exit-confirm-dialog").open'), true);
    program.send('document.getElementById("exit-confirm-discard").click()');
    assert.deepEqual(await program.waitForExit(), { code: 0, signal: null });
  } finally {
    program.kill();
    home.cleanup();
  }
});

test('a page that cannot answer does not hold the exit', { skip: !hasDisplay && 'no X display' }, async () => {
  const home = makeHome();
  const program = await started(home);
  try {
    assert.equal(await program.evaluate(ADD_NOP), 1);
    // The page's script never returns. It is sent without waiting for an answer (none comes), and
    // the window is asked to close once the web process is seen running it: a second of its CPU
    // time spent after the page had nothing left to do.
    const [web] = webProcesses(program.child.pid);
    const cpu = () => {
      const fields = readFileSync(`/proc/${web}/stat`, 'utf8').split(')').pop().trim().split(' ');
      return Number(fields[11]) + Number(fields[12]);  // utime + stime, in clock ticks
    };
    const before = cpu();
    program.send('for (;;) {}');
    await waitUntil('the page to run its endless script', () => cpu() - before >= 100);
    xwin('close', WINDOW_TITLE);
    assert.deepEqual(await program.waitForExit(), { code: 0, signal: null });
    assert.equal(program.events.find((e) => e.event === 'close-answer').answer, 'no answer');
  } finally {
    program.kill();
    home.cleanup();
  }
});

test('the page comes back with a notice when its web process ends', { skip: !hasDisplay && 'no X display' }, async () => {
  const home = makeHome();
  const program = await started(home);
  try {
    const pids = webProcesses(program.child.pid);
    assert.equal(pids.length, 1, 'one web process');
    const loads = program.events.filter((e) => e.event === 'load-finished').length;
    process.kill(pids[0], 'SIGKILL');
    const ended = await program.waitFor((e) => e.event === 'page-ended', 'the host to see the page end');
    assert.equal(ended.reason, 'crashed');
    assert.match(ended.notice, /stopped unexpectedly and has been loaded again/);
    await program.waitFor((e) => e.event === 'load-finished' && program.events.filter((x) => x.event === 'load-finished').length > loads, 'the page to load again');
    await waitUntil('the page to start again', () => program.evaluate('return typeof tabs !== "undefined" && tabs.length > 0'));
    assert.equal(await program.evaluate('return await electronAPI.getAppVersion()'), '2.3.7');
    // The notice stands above the page: the window's top row is not the page's.
    const top = xwin('pixel', WINDOW_TITLE, 800, 10);
    const inPage = xwin('pixel', WINDOW_TITLE, 800, 900);
    assert.notEqual(top, inPage);

    // Ended again within the minute: the notice says so and the page waits for its reload; the
    // window still closes at once, as no page can answer.
    const newPids = webProcesses(program.child.pid);
    assert.equal(newPids.length, 1);
    assert.notEqual(newPids[0], pids[0]);
    process.kill(newPids[0], 'SIGKILL');
    const again = await program.waitFor((e) => e.event === 'page-ended' && e !== ended, 'the second end');
    assert.match(again.notice, /within a minute/);
    xwin('close', WINDOW_TITLE);
    assert.deepEqual(await program.waitForExit(), { code: 0, signal: null });
    // everything the program reported has been read: it reloaded the page once only
    assert.equal(program.events.filter((e) => e.event === 'page-reload').length, 1);
  } finally {
    program.kill();
    home.cleanup();
  }
});

test('arguments nested too deep are refused by the window, which goes on', { skip: !hasDisplay && 'no X display' }, async () => {
  const home = makeHome();
  const program = await started(home);
  try {
    for (const depth of [600, 20000]) {
      const outcome = await program.evaluate(
        `let v = 0; for (let i = 0; i < ${depth}; i++) v = [v]; ` +
        'try { await electronAPI.saveUiSettingsGlobal(v); return "stored"; } catch (e) { return String(e && e.message !== undefined ? e.message : e); }'
      );
      assert.equal(outcome, 'call refused: JSON nested deeper than 512 levels', `depth ${depth}`);
    }
    assert.equal(await program.evaluate('return await electronAPI.getAppVersion()'), '2.3.7');
    assert.equal(program.child.exitCode, null);
  } finally {
    program.kill();
    home.cleanup();
  }
});
