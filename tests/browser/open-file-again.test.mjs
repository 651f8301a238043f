// A file opened again while a tab holds it, in the whole page (Chromium) with the host's own open
// commands: "Load program" and "Load .asm" show the tab that holds the file, with its unsaved work,
// whichever tab is active; a second tab of one file would save over the other's work.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openPageAlone } from './harness.mjs';

const work = fs.mkdtempSync(path.join(tmpdir(), 'bl-open-again-'));
after(() => fs.rmSync(work, { recursive: true, force: true }));

// [what, the file, its text, open it (answers once the page is done)]
const OPENINGS = [
  ['Load program', 'again.json', JSON.stringify({ app: 'c64-brightloom', program: [{ mnemonic: 'NOP', addressingMode: 'implied' }] }),
    (page) => page.evaluate(() => loadProjectFromFile())],
  ['Load .asm', 'again.asm', '* = $0801\n    nop\n', (page) => page.evaluate(() => _expertLoadAsm())],
];

test('a file open in a tab already is shown in that tab with its unsaved work, never in a second tab', async () => {
  const files = OPENINGS.map(([, name, text]) => {
    fs.writeFileSync(path.join(work, name), text);
    return path.join(work, name);
  });
  // each file is chosen three times
  const alone = await openPageAlone({ dialogScript: files.flatMap((file) => [file, file, file]) });
  const { page } = alone;
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  try {
    await page.click('#expert-mode-tb-btn');
    const state = () => page.evaluate(() => ({
      count: tabs.length, active: activeTabId, dirty: _getActiveTab().dirty, text: document.getElementById('expert-editor').value,
    }));
    for (const [what, name, , open] of OPENINGS) {
      // a new clean tab takes the file; a typed line leaves it unsaved
      await page.click('#tab-new-btn');
      await open(page);
      assert.equal(await page.evaluate(() => _getActiveTab().name), name, what);
      await page.click('#expert-editor');
      await page.keyboard.press('Control+End');
      await page.keyboard.type('\n    inx');
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => _getActiveTab().dirty);
      const held = await state();
      assert.match(held.text, /inx/, what);

      // opened again from its own tab, then from another
      await open(page);
      assert.deepEqual(await state(), held, `${what} from the file's own tab`);
      await page.click('#tab-new-btn');
      assert.equal(await page.evaluate(() => tabs.length), held.count + 1);
      await open(page);
      assert.deepEqual(await state(), { ...held, count: held.count + 1 }, `${what} from another tab`);
      assert.equal(await page.evaluate((file) => tabs.filter((tab) => tab.filePath === file).length, path.join(work, name)), 1, what);
    }
    assert.deepEqual(errors, []);
  } finally {
    await alone.close();
  }
});
