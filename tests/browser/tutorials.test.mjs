// The tutorials in the whole page (Chromium): the main window tour walked from start to end with the
// spotlight framing each target, the interactive lesson done as a learner does it (select, type,
// click), a lesson's sample button loading its sample into the tab, and the knowledge base's links.
// Screenshots of every tour step go to $BL_SCREENSHOT_DIR (default the system's temporary folder).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startTestServer, launchBrowser, openStartedPage, pageTurn, waitUntil } from './harness.mjs';
import { repoRoot } from './window-driver.mjs';

let server, browser;
const shotDir = process.env.BL_SCREENSHOT_DIR || tmpdir();

before(async () => {
  server = await startTestServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// The page as a returning user sees it: the welcome message, which would otherwise open over the
// page once the splash leaves (late on a busy machine), was seen before.
async function readyPage() {
  const page = await openStartedPage(browser, server);
  await page.evaluate(() => document.fonts.ready);
  await page.evaluate(() => document.querySelectorAll('dialog[open]').forEach((d) => d.close()));
  return page;
}

async function startLesson(page, id) {
  await page.click('#tutorial-btn');
  await page.click(`#tutorial-lesson-list [data-lesson-id="${id}"]`);
  await page.click('#tutorial-lesson-view .tutorial-start-tour');
}

const stepLabel = (page) => page.locator('#tour-step-label').textContent();

async function waitForStep(page, n, total) {
  await page.waitForFunction(([want]) => document.getElementById('tour-step-label').textContent === want, [`${n} / ${total}`]);
}

// Waits until the spotlight frames `selector` grown by 8 px (it glides there in 300 ms).
async function waitForSpotlightOn(page, selector) {
  await page.waitForFunction((sel) => {
    const target = document.querySelector(sel);
    const spot = document.getElementById('tour-spotlight');
    if (!target || !spot.classList.contains('tour-spotlight--visible')) return false;
    const t = target.getBoundingClientRect();
    const s = spot.getBoundingClientRect();
    const near = (a, b) => Math.abs(a - b) <= 1.5;
    return near(s.left, t.left - 8) && near(s.top, t.top - 8) && near(s.width, t.width + 16) && near(s.height, t.height + 16);
  }, selector);
}

test('the main window tour: start to end with the spotlight on each target; Finish reopens the dialog', async () => {
  const page = await readyPage();
  const steps = await page.evaluate(() => TUTORIAL_DATA.lessons.find((l) => l.id === 'app-tour').steps.map((s) => s.target));
  await startLesson(page, 'app-tour');
  assert.equal(await page.locator('#tutorial-dialog').evaluate((d) => d.open), false);
  for (let i = 0; i < steps.length; i++) {
    await waitForStep(page, i + 1, steps.length);
    const target = steps[i];
    if (target) {
      await waitForSpotlightOn(page, target);
      const card = await page.locator('#tour-card').boundingBox();
      const box = await page.locator(target).first().boundingBox();
      const overlaps = card.x < box.x + box.width && box.x < card.x + card.width && card.y < box.y + box.height && box.y < card.y + card.height;
      assert.equal(overlaps, false, `the card does not cover ${target}`);
    } else {
      assert.equal(await page.locator('#tour-spotlight').evaluate((e) => e.classList.contains('tour-spotlight--visible')), false);
    }
    if (target === '#sample-programs-group') {
      assert.equal(await page.locator('.control-menu').evaluate((m) => m.open), true, 'the menu is held open');
      await page.mouse.click(5, 970); // the overlay: does nothing while the menu is held
      await pageTurn(page);
      assert.equal(await stepLabel(page), `${i + 1} / ${steps.length}`);
      assert.equal(await page.locator('.control-menu').evaluate((m) => m.open), true);
    }
    await page.screenshot({ path: path.join(shotDir, `brightloom-app-tour-${i + 1}.png`) });
    const next = await page.locator('#tour-next').textContent();
    assert.equal(next, i === steps.length - 1 ? 'Finish' : 'Next >');
    await page.click('#tour-next');
  }
  await page.waitForFunction(() => document.getElementById('tutorial-dialog').open);
  assert.equal(await page.locator('.control-menu').evaluate((m) => m.open), false, 'the menu the tour opened is closed');
  assert.equal(await page.locator('#tour-card').evaluate((e) => e.matches(':popover-open')), false);
  assert.equal(await page.locator('[data-lesson-id="app-tour"] .tutorial-lesson-check').textContent(), '✓');
  assert.deepEqual(page.blErrors, []);
  await page.close();
});

test('the emulator set-up tour opens the settings dialog beside the spotlight and closes it at the end', async () => {
  const page = await readyPage();
  const steps = await page.evaluate(() => TUTORIAL_DATA.lessons.find((l) => l.id === 'setup-emulators-tour').steps.map((s) => s.target));
  await startLesson(page, 'setup-emulators-tour');
  for (let i = 0; i < steps.length; i++) {
    await waitForStep(page, i + 1, steps.length);
    if (steps[i]) await waitForSpotlightOn(page, steps[i]);
    if (steps[i] === '#vice-path') {
      assert.equal(await page.locator('#hardware-settings-dialog').evaluate((d) => d.open), true);
      // The card stays above the dialog (raised again once the dialog has opened): it answers a click.
      await page.waitForFunction(() => {
        const r = document.getElementById('tour-next').getBoundingClientRect();
        return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2)?.id === 'tour-next';
      });
    }
    if (i === 4) await page.screenshot({ path: path.join(shotDir, 'brightloom-setup-tour-vice-path.png') });
    await page.click('#tour-next');
  }
  await page.waitForFunction(() => document.getElementById('tutorial-dialog').open);
  assert.equal(await page.locator('#hardware-settings-dialog').evaluate((d) => d.open), false);
  assert.deepEqual(page.blErrors, []);
  await page.close();
});

test('a step whose target never appears stops trying, places nothing and leaves the tour usable', async () => {
  const page = await readyPage();
  await page.evaluate(() => _tourStart([
    { titleEn: 'one', descEn: '', target: null },
    { titleEn: 'two', descEn: '', target: '#no-such-element', advanceOnTargetClick: true },
  ], 'test-lesson', true));
  await page.click('#tour-next');
  await waitForStep(page, 2, 2);
  // The page looks for the target a frame or two after the step shows, then again every
  // TOUR_RETRY_MS, at most TOUR_MAX_RETRIES times: a chain of page timers as long, started after
  // the first look, ends after the last one.
  await page.evaluate(() => new Promise((resolve) => {
    let left = TOUR_MAX_RETRIES + 1;
    const hop = () => (left-- > 0 ? setTimeout(hop, TOUR_RETRY_MS) : resolve());
    requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(hop)));
  }));
  assert.equal(await page.locator('#tour-spotlight').evaluate((e) => e.classList.contains('tour-spotlight--visible')), false);
  await page.evaluate(() => { const el = document.createElement('div'); el.id = 'no-such-element'; el.textContent = 'late'; document.body.append(el); });
  await page.click('#no-such-element');
  await pageTurn(page);
  assert.equal(await stepLabel(page), '2 / 2', 'no advance was bound after the retries ran out');
  await page.click('#tour-next');
  assert.equal(await page.evaluate(() => _tourActive), false);
  await page.close();
});

test('a click on the overlay ends a non-interactive tour on a step without the menu', async () => {
  const page = await readyPage();
  await startLesson(page, 'app-tour');
  await waitForStep(page, 1, 9);
  await page.click('#tour-next');
  await waitForSpotlightOn(page, '.palette-panel');
  await page.mouse.click(1590, 970);
  await page.waitForFunction(() => !document.getElementById('tour-overlay').matches(':popover-open'));
  assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('c64-tutorial-progress'))['app-tour'].completed), true);
  await page.close();
});

test('the interactive lesson, done as a learner does it, builds the program and ends with the dialog closed', async () => {
  const page = await readyPage();
  await startLesson(page, 'guided-first-text');
  await waitForStep(page, 1, 28);
  await page.click('#tour-next');
  let step = 2;
  const expect = async (selector) => {
    await waitForStep(page, step, 28);
    await waitForSpotlightOn(page, selector);
    step += 1;
  };
  const add = async () => { await expect('#add-selected'); await page.click('#add-selected'); };
  const pick = async (mnemonic) => { await expect('#mnemonic-select'); await page.selectOption('#mnemonic-select', mnemonic); };
  const type = async (text) => { await expect('#operand-input'); await page.fill('#operand-input', text); };

  await pick('SEI'); await add();
  await pick('LDA'); await type('00'); await add();
  await pick('STA');
  // A wrong address does not advance; the one asked for, in lower case, does.
  await waitForStep(page, step, 28);
  await page.fill('#operand-input', 'd021');
  await pageTurn(page);
  assert.equal(await stepLabel(page), `${step} / 28`);
  await type('d020'); await add();
  await pick('STA'); await type('D021'); await add();
  await pick('JSR'); await type('E544'); await add();
  await pick('TEXT');
  await waitForStep(page, step, 28);
  await page.fill('#operand-input', 'hello C64');
  await pageTurn(page);
  assert.equal(await stepLabel(page), `${step} / 28`, 'an upper-case C does not advance');
  await type('hello c64'); await add();
  await pick('TEXT'); await type('brightloom'); await add();
  await pick('RTS'); await add();

  const program = await page.evaluate(() => program.map((b) => [b.mnemonic, b.rawOperand || b.operand || '']));
  assert.deepEqual(program.map((b) => b[0]), ['ORG', 'SEI', 'LDA', 'STA', 'STA', 'JSR', 'TEXT', 'TEXT', 'RTS']);
  assert.match(program[2][1], /00/);
  assert.match(program[3][1], /D020/i);
  assert.match(program[6][1], /hello c64/i);

  await expect('[data-index="6"] .collapse-toggle');
  await page.click('[data-index="6"] .collapse-toggle');
  await expect('[data-index="6"] .macro-grid');
  await page.locator('[data-index="6"] .macro-grid input').nth(0).fill('12');
  await page.locator('[data-index="6"] .macro-grid input').nth(1).fill('8');
  await page.screenshot({ path: path.join(shotDir, 'brightloom-guided-text-grid.png') });
  await page.click('#tour-next');
  await expect('[data-index="7"] .collapse-toggle');
  await page.click('[data-index="7"] .collapse-toggle');
  await expect('[data-index="7"] .macro-grid');
  await page.locator('[data-index="7"] .macro-grid input').nth(0).fill('8');
  await page.locator('[data-index="7"] .macro-grid input').nth(1).fill('10');
  await page.click('#tour-next');
  await expect('#run-emulator');
  assert.equal(await page.locator('#tour-next').textContent(), 'Finish');
  await page.click('#tour-next');
  await page.waitForFunction(() => !document.getElementById('tour-card').matches(':popover-open'));
  assert.equal(await page.locator('#tutorial-dialog').evaluate((d) => d.open), false);
  const assembled = await page.evaluate(() => assembleProgramToPrg().errors || []);
  assert.deepEqual(assembled, []);
  await page.waitForFunction(() => document.getElementById('asm-output').textContent.includes('"brightloom" -> screen (8, 10)'));
  assert.match(await page.locator('#asm-output').textContent(), /"hello c64" -> screen \(12, 8\)/);
  assert.deepEqual(page.blErrors, []);
  await page.close();
});

test('every sample button of the lessons loads its sample into the active tab, and it assembles', async () => {
  const page = await readyPage();
  // The host's sample folder stands in through the bridge: load_sample answers from resources/samples.
  await page.route('**/bridge', async (route) => {
    const body = JSON.parse(route.request().postData() || '{}');
    if (body.cmd !== 'load_sample') return route.continue();
    const file = path.join(repoRoot, 'resources', 'samples', `${body.args.sampleName}.json`);
    const sample = JSON.parse(fs.readFileSync(file, 'utf8'));
    return route.fulfill({ contentType: 'application/json', body: JSON.stringify({ ok: true, value: { ok: true, sample, filePath: file, extrasLoaded: [] } }) });
  });
  const buttons = await page.evaluate(() => TUTORIAL_DATA.lessons.flatMap((l) => l.steps.filter((s) => s.loadSample).map((s) => [l.id, s.loadSample])));
  assert.equal(buttons.length, 11);
  for (const [lesson, sample] of buttons) {
    await page.click('#tutorial-btn');
    await page.click(`#tutorial-lesson-list [data-lesson-id="${lesson}"]`);
    await page.click(`#tutorial-lesson-view [data-sample="${sample}"]`);
    await page.waitForFunction((name) => _getActiveTab().name === name, `${sample}.c64bl`);
    // A sample's data file comes after its blocks: its INCBIN or SID block holds the file's bytes.
    await page.waitForFunction(() => program.every((b) => (!b.isIncBinMacro || b.incBinBytes.length) && (!b.isSidMacro || b.sidBytes.length)));
    assert.equal(await page.locator('#tutorial-dialog').evaluate((d) => d.open), false);
    const result = await page.evaluate(() => ({ blocks: program.length, errors: assembleProgramToPrg().errors || [] }));
    assert.ok(result.blocks > 1, `${sample} replaced the program`);
    assert.deepEqual(result.errors, [], sample);
  }
  assert.deepEqual(page.blErrors, []);
  await page.close();
});

test('the knowledge base lists eleven links with their hosts; a click goes to open_external', async () => {
  const page = await readyPage();
  const opened = [];
  await page.route('**/bridge', async (route) => {
    const body = JSON.parse(route.request().postData() || '{}');
    if (body.cmd !== 'open_external') return route.continue();
    opened.push(body.args.url);
    return route.fulfill({ contentType: 'application/json', body: '{"ok":true,"value":null}' });
  });
  await page.click('.control-menu-trigger');
  await page.click('#knowledge-base-btn');
  const links = await page.locator('.knowledge-base-link').evaluateAll((as) => as.map((a) => [
    a.querySelector('.knowledge-base-link-title').textContent, a.querySelector('.knowledge-base-link-host').textContent]));
  assert.deepEqual(links.map((l) => l[0]), ['6502 Opcodes Reference', 'C64 KERNAL Functions', 'C64 Memory Map', 'C64 Color Codes',
    'VIC-II Article', 'Spritemate — C64 Sprite Editor', 'C64 Codebase', 'The Turbo Assembler', 'Commodore', 'RetroDebugger', 'Exomizer']);
  assert.equal(new Set(links.slice(1, 4).map((l) => l[1])).size, 1, 'three pages of one reference site');
  assert.equal(await page.locator('#knowledge-base-subtitle').textContent(), '6502 & C64 reference links');
  const url = page.url();
  await page.click('.knowledge-base-link >> nth=1');
  await waitUntil('the link to reach open_external', () => opened.length > 0);
  assert.deepEqual(opened, ['https://www.c64-wiki.com/wiki/Kernal']);
  assert.equal(page.url(), url, 'the page does not navigate');
  await page.close();
});
