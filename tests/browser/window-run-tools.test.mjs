// The outside tools from the real window under X, used with the mouse and the keyboard: with
// VICE's and the debugger's paths saved, Run hands the PRG to a stand-in x64sc and Debug hands
// its files to a stand-in debugger; with no path saved Run says so, and Choose VICE, answered in
// the native file chooser, stores the path and the settings show it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { makeHome, xwin, waitUntil, clickElement as click, startForUser as started, answerFileChooser } from './window-driver.mjs';

const hasDisplay = Boolean(process.env.DISPLAY);

// A stand-in program that writes its arguments, one per line, into `log`.
function standIn(file, log) {
  fs.writeFileSync(file, `#!/bin/sh\nprintf '%s\\n' "$@" > '${log}.part' && mv '${log}.part' '${log}'\n`, { mode: 0o755 });
}

const readLines = (file) => fs.readFileSync(file, 'utf8').split('\n').filter((l) => l !== '');

// The toast hides again a few seconds after it shows, its text stays: the text is emptied before
// the action, and the next toast's text is awaited.
const TOAST_TEXT = 'document.getElementById("vice-toast-text").textContent';
const clearToast = (program) => program.evaluate(`${TOAST_TEXT} = ""; return true`);
const nextToast = (program) => waitUntil('the run toast', () => program.evaluate(`return ${TOAST_TEXT}`));

// Adds one NOP as a person does: search the palette, pick the entry, press Add.
async function addNop(program) {
  await click(program, '#palette-search');
  xwin('type', program.window, 'nop');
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

    await clearToast(program);
    await click(program, '#run-emulator');
    await waitUntil('VICE to start', () => fs.existsSync(viceLog));
    const viceArgs = readLines(viceLog);
    assert.equal(viceArgs.length, 1, "the PRG path is VICE's only argument");
    assert.match(viceArgs[0], /\.prg$/);
    const prg = fs.readFileSync(viceArgs[0]);
    assert.deepEqual([...prg.subarray(0, 2)], [0x01, 0x08], 'loads at $0801 with the BASIC SYS line');
    assert.ok(prg.includes(0xea), 'the NOP is in the PRG');
    assert.doesNotMatch(await nextToast(program), /not configured/);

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
    await clearToast(program);
    await click(program, '#run-emulator');
    assert.equal(await nextToast(program), 'VICE is not configured. Select it in the menu first.');

    await click(program, '.control-menu-trigger');
    await click(program, '#hardware-settings-btn');
    await waitUntil('the settings dialog', () => program.evaluate('return document.getElementById("hardware-settings-dialog").open'));
    await click(program, '#choose-vice');
    // The native chooser is a window of its own (without a title here).
    await answerFileChooser(program, vice);
    await waitUntil('the chosen path', () => program.evaluate(`return vicePath === ${JSON.stringify(vice)}`));
    assert.equal(await program.evaluate('return document.getElementById("vice-path").value'), vice);
    assert.equal(JSON.parse(fs.readFileSync(path.join(home.configFolder, 'config.json'), 'utf8')).vicePath, vice);
    assert.match(await program.evaluate('return document.getElementById("emulator-status").textContent'), /x64sc/);
    xwin('shot', path.join(home.root, '..', 'bl-window-run-tools.png'));
  } finally {
    program.kill();
    home.cleanup();
  }
});
