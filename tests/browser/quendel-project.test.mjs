// A Quendel project in the whole page: created with a startup file and an include, saved, closed
// and opened again; Run from the include's tab builds the startup file and hands that PRG to a
// stand-in VICE.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { startTestServer, launchBrowser, openStartedPage, confirmingAll, recordTexts, writtenFile } from './harness.mjs';
import { buildDir } from './window-driver.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'qd-project-'));
const main = path.join(work, 'main.qd');
const lib = path.join(work, 'lib', 'lib.qd');
const proj = path.join(work, 'game.proj');
const vice = path.join(work, 'x64sc');
const viceLog = path.join(work, 'vice-args.txt');
let server, browser, page, statusLog;

before(async () => {
  fs.mkdirSync(path.dirname(lib));
  fs.writeFileSync(main, 'include "lib/lib.qd"\ncall hello\nprint "MAIN"\n');
  fs.writeFileSync(lib, 'sub hello\nprint "LIB"\nend\n');
  // its log appears whole, renamed into place
  fs.writeFileSync(vice, `#!/bin/sh\nprintf '%s\\n' "$@" > '${viceLog}.part' && mv '${viceLog}.part' '${viceLog}'\n`, { mode: 0o755 });
  server = await startTestServer({
    configFiles: { 'config.json': JSON.stringify({ vicePath: vice }) },
    // save the new project, add main.qd, add lib.qd, then open the project again
    dialogScript: [proj, main, lib, proj],
  });
  browser = await launchBrowser();
  page = await openStartedPage(browser, server);
  await page.click('#qd-mode-tb-btn');
  statusLog = await recordTexts(page, '#qd-status');
});

after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

const status = () => page.textContent('#qd-status');

test('create a project, add two members, make one the startup file and save', async () => {
  await page.click('#qd-project-new-btn');
  await page.waitForFunction(() => /Project saved/.test(document.getElementById('qd-status').textContent));
  assert.equal(await page.textContent('#qd-project-name'), 'game');
  await page.click('#qd-project-add-btn');
  await page.waitForFunction(() => _qdProjectData.files.length === 1);
  await page.click('#qd-project-add-btn');
  await page.waitForFunction(() => _qdProjectData.files.length === 2);
  const rows = page.locator('#qd-project-files .expert-project-item--file');
  assert.equal(await rows.count(), 2);
  await rows.nth(0).locator('.expert-project-star').click();
  assert.equal(await page.evaluate(() => _qdProjectData.startupFile), 'main.qd');
  // the status line still says "Project saved" from the first save
  const mark = await statusLog.mark();
  await page.click('#qd-project-save-btn');
  await statusLog.shown(/Project saved/, mark);
  const saved = JSON.parse(fs.readFileSync(proj, 'utf8'));
  assert.deepEqual(saved, {
    app: 'quendel', name: 'game',
    files: [{ type: 'file', name: 'main.qd', path: 'main.qd' }, { type: 'file', name: 'lib.qd', path: 'lib/lib.qd' }],
    startupFile: 'main.qd',
  });
});

test('close the project, open it again: the startup file opens as the startup tab', async () => {
  // every tab with content is asked for, in the page's own confirmation dialog
  const { asked } = await confirmingAll(page, () => _qdCloseProject());
  assert.equal(asked, 3, 'the untitled tab and the two member tabs');
  assert.equal(await page.evaluate(() => _qdProjectData), null);
  assert.equal(await status(), 'Project closed');
  assert.equal(await page.isVisible('#qd-project-panel'), false, 'closing hides the project view');
  await page.click('#qd-project-btn');
  await page.click('#qd-project-open-btn');
  await page.waitForFunction(() => _qdStartupTabId !== null);
  assert.equal(await page.evaluate(() => _getActiveTab().qdFilePath), await page.evaluate(() => _qdResolveProjectPath('main.qd')));
  assert.match(await page.inputValue('#qd-editor'), /print "MAIN"/);
});

test('Run from the include\'s tab builds the startup file and VICE gets that PRG', async () => {
  await page.locator('#qd-project-files .expert-project-item--file').nth(1).click();
  await page.waitForFunction(() => /lib\.qd$/.test(_getActiveTab().qdFilePath));
  await page.evaluate(() => _qdRun('prg'));
  await page.waitForFunction(() => /Running in VICE/.test(document.getElementById('qd-status').textContent));
  // the host answers once VICE is started, maybe before the stand-in has written its log
  const prgPath = (await writtenFile(viceLog)).toString('utf8').trim().split('\n').pop();
  const expected = path.join(work, 'expected.prg');
  execFileSync(path.join(buildDir, 'src', 'compiler', 'quendelc'), [main, '-o', expected]);
  assert.deepEqual(fs.readFileSync(prgPath), fs.readFileSync(expected));
  assert.deepEqual(page.blErrors, []);
});
