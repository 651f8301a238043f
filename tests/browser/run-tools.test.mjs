// The outside tools from the whole page: with VICE's path saved, Run hands the PRG to a stand-in
// x64sc and Debug hands the PRG and its switches to a stand-in RetroDebugger; with no path saved
// Run says so; Choose VICE stores the path the native dialog gave and the settings show it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startTestServer, launchBrowser, openStartedPage, recordTexts, writtenFile } from './harness.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-run-tools-'));
const vice = path.join(work, 'x64sc');
const viceLog = path.join(work, 'vice-args.txt');
const debuggerExe = path.join(work, 'retrodebugger');
const debuggerLog = path.join(work, 'debugger-args.txt');
const opened = [];

// A stand-in program that writes its arguments, one per line, into `log`.
function standIn(file, log) {
  fs.writeFileSync(file, `#!/bin/sh\nprintf '%s\\n' "$@" > '${log}.part' && mv '${log}.part' '${log}'\n`, { mode: 0o755 });
}

async function freshPage(serverOptions) {
  // one browser per server: a context carries the bridge transport of one server only
  const server = await startTestServer(serverOptions);
  const browser = await launchBrowser();
  opened.push(server, browser);
  const page = await openStartedPage(browser, server);
  return { server, page };
}

// The stand-in's arguments, once it has written them (its log appears whole, renamed into place).
async function waitForFile(file) {
  return (await writtenFile(file)).toString('utf8').split('\n').filter((l) => l !== '');
}

before(async () => {
  standIn(vice, viceLog);
  standIn(debuggerExe, debuggerLog);
});

after(async () => {
  for (const item of opened.reverse()) await item.close();
  fs.rmSync(work, { recursive: true, force: true });
});

test('saved paths: Run starts the stand-in VICE with the PRG, Debug the stand-in debugger with its files', async () => {
  const { page } = await freshPage({ configFiles: { 'config.json': JSON.stringify({ vicePath: vice, debuggerPath: debuggerExe }) } });
  await page.waitForFunction((p) => vicePath === p, vice);
  assert.equal(await page.inputValue('#vice-path'), vice);
  // one instruction after the program's ORG block
  await page.fill('#operand-input', '#$01');
  await page.click('#add-selected');
  assert.equal(await page.evaluate(() => program.length), 2);

  // the toast hides again a few seconds after it shows: its texts are kept
  const toast = await recordTexts(page, '#vice-toast-text');
  const mark = await toast.mark();
  await page.click('#run-emulator');
  const viceArgs = await waitForFile(viceLog);
  assert.equal(viceArgs.length, 1, 'the PRG path is VICE\'s only argument');
  assert.match(viceArgs[0], /\.prg$/);
  const prg = fs.readFileSync(viceArgs[0]);
  assert.deepEqual([...prg.subarray(0, 2)], [0x01, 0x08], 'loads at $0801 with the BASIC SYS line');
  assert.doesNotMatch(await toast.shown(/./, mark), /not configured/);

  await page.click('#run-debugger');
  const debugArgs = await waitForFile(debuggerLog);
  assert.deepEqual(debugArgs.slice(0, 2), ['-pass', '-prg']);
  assert.match(debugArgs[2], /\.prg$/);
  assert.ok(fs.existsSync(debugArgs[2]), 'the debugger\'s PRG exists');
  assert.deepEqual([...fs.readFileSync(debugArgs[2]).subarray(0, 2)], [0x01, 0x08]);
  assert.deepEqual(page.blErrors, []);
  await page.close();
});

test('no path saved: Run shows the toast; Choose VICE stores the dialog\'s path and the settings show it', async () => {
  const { server, page } = await freshPage({ dialogScript: [vice] });
  await page.fill('#operand-input', '#$01');
  await page.click('#add-selected');
  const toast = await recordTexts(page, '#vice-toast-text');
  await page.click('#run-emulator');
  await toast.shown('VICE is not configured. Select it in the menu first.');

  await page.click('.control-menu-trigger');
  await page.click('#hardware-settings-btn');
  await page.waitForSelector('#hardware-settings-dialog[open]');
  await page.waitForFunction(() => !document.querySelector('.control-menu[open]'));
  await page.click('#choose-vice');
  await page.waitForFunction((p) => vicePath === p, vice).catch(async (e) => {
    throw new Error(`${e.message}; vicePath ${await page.evaluate(() => vicePath)}; dialogs ${JSON.stringify(await server.dialogs())}`);
  });
  assert.equal(await page.inputValue('#vice-path'), vice);
  assert.equal(await page.getAttribute('#vice-path', 'title'), vice);
  assert.equal(JSON.parse(server.readConfig()).vicePath, vice);
  assert.match(await page.textContent('#emulator-status'), /x64sc/);
  await page.screenshot({ path: path.join(os.tmpdir(), 'bl-run-tools-settings.png') });
  await page.close();
});
