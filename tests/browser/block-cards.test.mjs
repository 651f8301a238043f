// The block editor in the whole page: the context menu of a card driven by the mouse and the
// keyboard, a tool dialog moved by its header, and a LOOP card edited on the page whose program
// runs in the test simulator c64sim. Screenshots go to $BL_SCREENSHOT_DIR (default: the
// system's temporary folder).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startTestServer, launchBrowser, openStartedPage } from './harness.mjs';
import { buildDir } from './window-driver.mjs';

let server, browser;
const shotDir = process.env.BL_SCREENSHOT_DIR || tmpdir();
const simPath = path.join(buildDir, 'tests', 'support', 'c64sim');

before(async () => {
  server = await startTestServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

async function freshPage() {
  const page = await openStartedPage(browser, server);
  return page;
}

/** Puts comment blocks with the given texts (and REGION/ENDREGION by name) into the program. */
async function setComments(page, names) {
  await page.evaluate((list) => {
    const make = (m, extra) => Object.assign(createBlockForPaletteItem(findPaletteItem(m), {}), extra);
    program = list.map((n) => (n === 'ENDREGION' ? make('ENDREGION', {})
      : n.startsWith('region:') ? make('REGION', { regionName: n.slice(7), collapsed: false })
        : make('COMMENT', { rawOperand: n })));
    clearBlockSelection();
    renderProgram();
  }, names);
}

const texts = (page) => page.evaluate(() => program.map((b) => b.regionName || b.rawOperand || b.mnemonic));

async function menuAction(page, index, action) {
  await page.click(`#program-list .asm-block[data-index="${index}"] .block-mnemonic`, { button: 'right' });
  const menu = page.locator('#block-ctx-menu');
  assert.equal(await menu.isVisible(), true, 'the menu opens on a right click');
  await menu.locator(`[data-action="${action}"]`).click();
}

test('right click on a card: every menu action, and Escape closes the menu', async () => {
  const page = await freshPage();
  await setComments(page, ['A', 'B', 'C']);

  await page.click('#program-list .asm-block[data-index="1"] .block-mnemonic', { button: 'right' });
  const menu = page.locator('#block-ctx-menu');
  assert.equal(await menu.isVisible(), true);
  assert.deepEqual(await menu.locator('.block-ctx-item').allTextContents(),
    ['\u274FCopy', '\u2702Cut', '\u2912Paste before', '\u2913Paste after', '\u229EDuplicate', '\u2715Delete']);
  await page.screenshot({ path: path.join(shotDir, 'brightloom-block-menu.png') });
  await menu.locator('[data-action="paste-after"]').click();
  assert.equal(await menu.isVisible(), true, 'the disabled Paste after leaves the menu open');
  await page.keyboard.press('Escape');
  assert.equal(await menu.isVisible(), false, 'Escape closes the menu');
  assert.deepEqual(await texts(page), ['A', 'B', 'C']);

  await menuAction(page, 1, 'copy');
  assert.equal(await menu.isVisible(), false);
  await menuAction(page, 0, 'paste-before');
  assert.deepEqual(await texts(page), ['B', 'A', 'B', 'C']);
  await menuAction(page, 3, 'paste-after');
  assert.deepEqual(await texts(page), ['B', 'A', 'B', 'C', 'B']);
  await menuAction(page, 1, 'duplicate');
  assert.deepEqual(await texts(page), ['B', 'A', 'A', 'B', 'C', 'B']);
  await menuAction(page, 4, 'cut');
  assert.deepEqual(await texts(page), ['B', 'A', 'A', 'B', 'B']);
  await menuAction(page, 0, 'paste-before');
  assert.deepEqual(await texts(page), ['C', 'B', 'A', 'A', 'B', 'B']);
  await menuAction(page, 2, 'delete');
  assert.deepEqual(await texts(page), ['C', 'B', 'A', 'B', 'B']);

  // A click outside the menu closes it.
  await page.click('#program-list .asm-block[data-index="0"] .block-mnemonic', { button: 'right' });
  await page.mouse.click(5, 500);
  assert.equal(await menu.isVisible(), false);
  assert.deepEqual(page.blErrors, []);
  await page.close();
});

test('region actions: copy a region with its body, paste it after another region, cut and delete regions', async () => {
  const page = await freshPage();
  await setComments(page, ['region:intro', 'x', 'y', 'ENDREGION', 'region:main', 'z', 'ENDREGION']);
  await page.click('#program-list .asm-block[data-index="0"] .block-mnemonic', { button: 'right' });
  assert.equal(await page.locator('#block-ctx-menu [data-action="copy"]').textContent(), '\u274FCopy region');
  await page.keyboard.press('Escape');
  await menuAction(page, 0, 'copy');
  await page.click('#program-list .asm-block[data-index="4"] .block-mnemonic', { button: 'right' });
  assert.equal(await page.locator('#block-ctx-menu [data-action="paste-after"]').textContent(), '\u2913Paste region after');
  await page.locator('#block-ctx-menu [data-action="paste-after"]').click();
  assert.deepEqual(await texts(page), ['intro', 'x', 'y', 'ENDREGION', 'main', 'z', 'ENDREGION', 'copy of intro', 'x', 'y', 'ENDREGION']);
  await menuAction(page, 4, 'duplicate');
  assert.deepEqual((await texts(page)).slice(7, 10), ['copy of main', 'z', 'ENDREGION']);
  await menuAction(page, 4, 'delete');
  assert.deepEqual(await texts(page), ['intro', 'x', 'y', 'ENDREGION', 'copy of main', 'z', 'ENDREGION', 'copy of intro', 'x', 'y', 'ENDREGION']);
  await menuAction(page, 0, 'cut');
  assert.deepEqual(await texts(page), ['copy of main', 'z', 'ENDREGION', 'copy of intro', 'x', 'y', 'ENDREGION']);
  await menuAction(page, 0, 'paste-before');
  assert.deepEqual((await texts(page)).slice(0, 4), ['copy of intro 2', 'x', 'y', 'ENDREGION']);
  assert.deepEqual(page.blErrors, []);
  await page.close();
});

test('a tool dialog dragged by its header moves, stays inside the window and reopens where it was left', async () => {
  const page = await freshPage();
  // The graphics tools fill their dialogs themselves; a header stands in for the tool's own.
  await page.evaluate(() => {
    const dialog = document.getElementById('curve-gen-dialog');
    dialog.innerHTML = '<div class="cg-hdr" style="padding:8px;background:#446">Curve generator <button type="button">x</button></div>' +
      '<div style="width:400px;height:300px"></div>';
    setupDraggableEditorDialogs();
    dialog.show();
  });
  const header = page.locator('#curve-gen-dialog .cg-hdr');
  assert.equal(await header.evaluate((h) => h.classList.contains('editor-drag-handle')), true);
  // the dialog is placed a frame after it opens
  await page.waitForFunction(() => document.getElementById('curve-gen-dialog').style.position === 'fixed');
  const box = async () => page.locator('#curve-gen-dialog').boundingBox();
  const start = await box();
  const hb = await header.boundingBox();
  await page.mouse.move(hb.x + 40, hb.y + 10);
  await page.mouse.down();
  await page.mouse.move(hb.x + 140, hb.y + 60, { steps: 5 });
  await page.mouse.up();
  const moved = await box();
  assert.ok(Math.abs(moved.x - (start.x + 100)) <= 1 && Math.abs(moved.y - (start.y + 50)) <= 1, JSON.stringify({ start, moved }));

  // Far beyond the lower right corner: the dialog stops 8 pixels inside.
  const hb2 = await header.boundingBox();
  await page.mouse.move(hb2.x + 40, hb2.y + 10);
  await page.mouse.down();
  await page.mouse.move(3000, 3000, { steps: 5 });
  await page.mouse.up();
  const clamped = await box();
  assert.equal(Math.round(clamped.x + clamped.width), 1600 - 8);
  assert.equal(Math.round(clamped.y + clamped.height), 980 - 8);
  const saved = await page.evaluate(() => _editorDialogPositions['curve-gen-dialog']);
  assert.deepEqual(saved, { left: Math.round(clamped.x), top: Math.round(clamped.y) });
  await page.screenshot({ path: path.join(shotDir, 'brightloom-dialog-drag.png') });

  // Reopened in a smaller window it comes back at the saved place, clamped to the window.
  await page.evaluate(() => document.getElementById('curve-gen-dialog').close());
  await page.setViewportSize({ width: 1200, height: 760 });
  await page.evaluate(() => document.getElementById('curve-gen-dialog').show());
  await page.waitForFunction(() => {
    const r = document.getElementById('curve-gen-dialog').getBoundingClientRect();
    return Math.round(r.right) === 1200 - 8 && Math.round(r.bottom) === 760 - 8;
  });
  const reopened = await box();
  assert.equal(Math.round(reopened.x + reopened.width), 1200 - 8);
  assert.equal(Math.round(reopened.y + reopened.height), 760 - 8);
  // A press on the header's button does not start a drag.
  const before = await box();
  const button = page.locator('#curve-gen-dialog .cg-hdr button');
  const bb = await button.boundingBox();
  await page.mouse.move(bb.x + 3, bb.y + 3);
  await page.mouse.down();
  await page.mouse.move(bb.x - 200, bb.y - 200, { steps: 3 });
  await page.mouse.up();
  assert.deepEqual(await box(), before);
  assert.deepEqual(page.blErrors, []);
  await page.close();
});

test('a LOOP card edited on the page assembles to the generator bytes and runs in the simulator', { skip: existsSync(simPath) ? false : 'c64sim not built' }, async () => {
  const page = await freshPage();
  await page.evaluate(() => {
    const make = (m, extra) => Object.assign(createBlockForPaletteItem(findPaletteItem(m), {}), extra || {});
    const org = makeDefaultOrgBlock();
    org.orgAddress = 'C000';
    program = [org];
    renderProgram();
    insertBlock(1, make('LOOP', { collapsed: false }));
    insertBlock(2, make('INC', { addressingMode: 'absolute', rawOperand: 'C100', collapsed: false }));
    insertBlock(3, make('NEXT', { collapsed: false }));
    insertBlock(4, make('BRK'));
  });
  const card = page.locator('#program-list .asm-block[data-index="1"]');
  await card.locator('.loop-reg').selectOption('Y');
  await card.locator('.block-base[value="dec"]').check();
  assert.equal(await card.locator('.loop-count').inputValue(), '10');
  await card.locator('.loop-count').fill('7');
  assert.equal(await card.locator('.collapsed-operand').textContent(), 'Y #$07 \u2192 loop1');
  await page.screenshot({ path: path.join(shotDir, 'brightloom-loop-card.png') });
  const result = await page.evaluate(() => {
    const r = assembleProgramToPrg();
    const layout = getProgramLayout();
    const line = layout.lines.find((l) => l.block.isLoopMacro);
    const next = layout.lines.find((l) => l.block.isNextMacro);
    const labels = buildLabelMap(layout);
    const gen = (l) => asmKindGenerator(asmKindOf(l.block))({ block: l.block, address: l.address }, labels);
    return { ok: r.ok, error: r.error, bytes: r.ok ? Array.from(r.bytes) : null, loop: gen(line), loopAt: line.address, next: gen(next), nextAt: next.address,
      block: { loopReg: program[1].loopReg, loopCount: program[1].loopCount, base: program[1].base, nextReg: program[3].nextReg } };
  });
  assert.equal(result.ok, true, result.error);
  assert.deepEqual(result.block, { loopReg: 'Y', loopCount: '7', base: 'dec', nextReg: 'Y' });
  const code = result.bytes.slice(2);
  const at = (address, n) => code.slice(address - 0xC000, address - 0xC000 + n);
  assert.equal(result.loop.ok, true);
  assert.deepEqual(at(result.loopAt, result.loop.bytes.length), result.loop.bytes);
  assert.deepEqual(at(result.nextAt, result.next.bytes.length), result.next.bytes);

  const dir = mkdtempSync(path.join(tmpdir(), 'bl-loop-'));
  try {
    const prg = path.join(dir, 'loop.prg');
    writeFileSync(prg, Buffer.from(result.bytes));
    const r = spawnSync(simPath, [prg, '--json', '--start', String(0xC000), '--max-cycles', '100000', '--dump', `${0xC100}:1`], { encoding: 'utf8' });
    assert.equal(r.status, 0, r.stdout + r.stderr);
    const report = JSON.parse(r.stdout);
    assert.deepEqual(report.dumps[0].bytes, [7], 'the loop body ran seven times');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  assert.deepEqual(page.blErrors, []);
  await page.close();
});

test('Enter in the fields of a card sends nothing: the page, the program and the fields stay; each card holds its own fields only', async () => {
  const page = await freshPage();
  await page.evaluate(() => {
    const make = (m, extra) => Object.assign(createBlockForPaletteItem(findPaletteItem(m), {}), { collapsed: false }, extra);
    program = [makeDefaultOrgBlock(), make('LDA', { addressingMode: 'immediate', rawOperand: '10', operand: '#$10' }),
      make('COMMENT', { rawOperand: 'note' }), make('MEMSET'), make('LOOP')];
    renderProgram();
    window.samePage = true;
  });
  const before = await page.evaluate(() => JSON.stringify(program));
  // a card with one text field (sent by Enter alone), one of text only, and two of several fields and a choice
  for (const [index, field] of [[1, '.block-operand'], [2, '.block-operand'], [3, 'input[type="text"]'], [4, '.loop-count']]) {
    const input = page.locator(`#program-list .asm-block[data-index="${index}"] ${field}`).first();
    await input.focus();
    await page.keyboard.press('Enter');
    // a sent form would load the page again: the mark set on this one would be gone
    assert.equal(await page.evaluate(() => window.samePage === true && !location.search), true, `card ${index}`);
  }
  assert.equal(await page.evaluate(() => JSON.stringify(program)), before);
  const cards = await page.evaluate(() => [...document.querySelectorAll('#program-list .asm-block')].map((card) => {
    const fields = [...card.querySelectorAll('button, input, select, textarea')];
    return { fields: fields.length > 0, own: fields.every((f) => f.form === card) && [...card.elements].every((f) => card.contains(f)) };
  }));
  assert.equal(cards.length, 5);
  assert.deepEqual(cards.filter((c) => c.fields && !c.own), [], 'a field belongs to the form of its card');
  assert.deepEqual(page.blErrors, []);
  await page.close();
});

test('the editor-mode label reads Block mode in the page', async () => {
  const page = await freshPage();
  assert.equal(await page.locator('#editor-mode-indicator').textContent(), 'Block mode');
  await page.close();
});

test('a value typed out of range and back in a card of a long list lays out the field and the description line alone', async () => {
  const page = await freshPage();
  try {
    await page.setViewportSize({ width: 1600, height: 980 });
    // more blocks than the listing follows at once, so that only the card changes with each key
    const index = await page.evaluate(() => {
      const make = () => Object.assign(createBlockForPaletteItem(findPaletteItem('LDA'), {}),
        { addressingMode: 'immediate', rawOperand: '10', operand: '#$10', collapsed: false });
      program = Array.from({ length: LISTING_AT_ONCE_BLOCKS + 200 }, make);
      clearBlockSelection();
      renderProgram();
      flushAsmOutput();
      return Math.floor(program.length / 2);
    });
    await page.evaluate((i) => {
      const input = scrollBlockCardIntoView(i, { block: 'center' }).querySelector('.block-operand');
      input.id = 'typed-operand';
      input.focus();
    }, index);
    const line = page.locator(`#program-list .asm-block[data-index="${index}"] .block-description`);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const cdp = await page.context().newCDPSession(page);
    const events = [];
    cdp.on('Tracing.dataCollected', (d) => events.push(...d.value));
    const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
    await cdp.send('Tracing.start', { transferMode: 'ReportEvents', traceConfig: { includedCategories: ['devtools.timeline'] } });
    // each value as a keystroke leaves it, with the layout the next frame would do
    const shown = await page.evaluate(() => {
      const input = document.getElementById('typed-operand');
      const p = input.closest('.asm-block').querySelector('.block-description');
      const texts = [];
      const type = (value) => {
        input.value = value;
        input.dispatchEvent(new Event('input', { bubbles: true }));
        void document.body.offsetHeight;
        texts.push(p.textContent);
      };
      // the first error and the description after it give the line its height
      type('110');
      type('10');
      console.timeStamp('typed-start');
      ['110', '10', '110', '10'].forEach(type);
      console.timeStamp('typed-end');
      return texts;
    });
    await cdp.send('Tracing.end');
    await done;
    await cdp.detach();
    const error = 'This mode expects a value between 0 and 255.';
    assert.equal(shown[0], error);
    assert.notEqual(shown[1], error);
    assert.deepEqual(shown.slice(2), [...shown.slice(0, 2), ...shown.slice(0, 2)]);
    const mark = (name) => events.find((e) => e.name === 'TimeStamp' && e.args?.data?.message === name);
    const [start, end] = [mark('typed-start'), mark('typed-end')];
    const layouts = events.filter((e) => e.name === 'Layout' && e.ph === 'X' && e.pid === start.pid && e.tid === start.tid &&
      e.ts > start.ts && e.ts < end.ts).map((e) => e.args.beginData);
    assert.ok(layouts.length >= 4, `a layout for each value (${layouts.length})`);
    for (const l of layouts) assert.ok(l.partialLayout && l.totalObjects < 20, `laid out alone: ${JSON.stringify(l)}`);
    // the error is shown as the card's description line, in the error colour
    await page.evaluate(() => {
      const input = document.getElementById('typed-operand');
      input.value = '110';
      input.dispatchEvent(new Event('input', { bubbles: true }));
    });
    assert.equal(await line.textContent(), error);
    const look = await line.evaluate((p) => {
      const box = p.getBoundingClientRect();
      const range = document.createRange();
      range.selectNodeContents(p);
      const text = range.getBoundingClientRect();
      return { color: getComputedStyle(p).color, error: getComputedStyle(document.documentElement).getPropertyValue('--error').trim(), inside: text.bottom <= box.bottom + 0.5 && text.right <= box.right + 0.5 };
    });
    assert.ok(look.inside, 'the error text lies inside its line');
    const rgb = (hex) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(', ')})`;
    assert.equal(look.color, rgb(look.error), 'drawn in the error colour');
    await line.screenshot({ path: path.join(shotDir, 'brightloom-card-operand-error.png') });
    // once the keyboard leaves the field, the line keeps the height of its own text only
    await page.evaluate(() => {
      const input = document.getElementById('typed-operand');
      input.value = '10';
      input.dispatchEvent(new Event('input', { bubbles: true }));
      input.blur();
    });
    const sizer = page.locator(`#program-list .asm-block[data-index="${index}"] .block-description-sizer`);
    assert.equal(await sizer.textContent(), await line.textContent());
  } finally {
    await page.close();
  }
});
