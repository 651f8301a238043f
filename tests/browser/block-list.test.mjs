// A long block list in the whole page: only the cards in sight are drawn, between spacers as high
// as the cards not drawn, and every card still does what a card does when the user scrolls to it:
// field edits reach the program and the listing, Shift+click selects across cards never drawn
// together and Ctrl+C copies them all, the card buttons, the drag handle and the context menu work
// on cards drawn late, region wrappers stand around the inner cards of a region cut by the window,
// undo puts a far edit back, and a jump to a block far away draws and shows its card.
// Screenshots go to $BL_SCREENSHOT_DIR (default: the system's temporary folder).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startTestServer, launchBrowser, openStartedPage } from './harness.mjs';

let server, browser;
const shotDir = process.env.BL_SCREENSHOT_DIR || tmpdir();
const COUNT = 3000;

before(async () => {
  server = await startTestServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

/**
 * A page whose program holds COUNT blocks: comments "c0".."cN" (every card expanded), with a
 * region "r1" around blocks 1000..1199 and a folded region "r2" around 2000..2099.
 */
async function longProgramPage() {
  const page = await openStartedPage(browser, server);
  await page.setViewportSize({ width: 1600, height: 1000 });
  await page.evaluate((count) => {
    const make = (m, extra) => Object.assign(createBlockForPaletteItem(findPaletteItem(m), {}), { collapsed: false }, extra);
    const blocks = [];
    for (let i = 0; i < count; i++) {
      if (i === 1000) blocks.push(make('REGION', { regionName: 'r1', operand: 'r1', rawOperand: 'r1' }));
      if (i === 1200) blocks.push(make('ENDREGION'));
      if (i === 2000) blocks.push(make('REGION', { regionName: 'r2', regionCollapsed: true, collapsed: true }));
      if (i === 2100) blocks.push(make('ENDREGION'));
      blocks.push(make('COMMENT', { rawOperand: `c${i}`, operand: `c${i}` }));
    }
    program = blocks;
    clearBlockSelection();
    parseUserMacros();
    renderProgram();
    _historyResetCurrent();
  }, COUNT);
  return page;
}

const card = (page, index) => page.locator(`#program-list .asm-block[data-index="${index}"]`);
const indexOf = (page, text) => page.evaluate((t) => program.findIndex((b) => b.rawOperand === t || b.regionName === t), text);

/** Scrolls the block panel so that the card of program[index] comes into sight, as the scroll bar does. */
async function scrollToBlock(page, index) {
  await page.evaluate((i) => {
    const panel = document.querySelector('.program-panel');
    const offsets = _cardListOffsets();
    const k = cardList.entries.findIndex((e) => e.index === i);
    panel.scrollTop = offsets[k] + document.getElementById('program-list').offsetTop - 100;
  }, index);
  await card(page, index).waitFor();
}

test('a long list draws the cards in sight only, and scrolls to its end', async () => {
  const page = await longProgramPage();
  const drawn = await page.evaluate(() => document.querySelectorAll('#program-list .asm-block').length);
  assert.ok(drawn > 5 && drawn < 200, `${drawn} cards drawn of ${COUNT}`);
  assert.ok(await card(page, 0).isVisible(), 'the first card is drawn');
  // the spacers stand for the cards not drawn: the panel scrolls as far as the whole list reaches
  const heights = await page.evaluate(() => ({
    scroll: document.querySelector('.program-panel').scrollHeight, drawn: document.getElementById('program-list').children.length,
  }));
  assert.ok(heights.scroll > 40 * COUNT * 0.5, `the list is ${heights.scroll} px high`);

  await page.evaluate(() => { const p = document.querySelector('.program-panel'); p.scrollTop = p.scrollHeight; });
  const last = await page.evaluate(() => program.length - 1);
  await card(page, last).waitFor();
  assert.equal(await card(page, last).locator('.block-operand').inputValue(), `c${COUNT - 1}`);
  assert.equal(await page.evaluate(() => document.querySelectorAll('#program-list .asm-block[data-index="0"]').length), 0,
    'the first card is no longer drawn');
  await page.screenshot({ path: path.join(shotDir, 'brightloom-block-list-end.png') });

  // a card scrolled to and edited by typing: the program and the listing follow
  const far = await indexOf(page, 'c2900');
  await scrollToBlock(page, far);
  await card(page, far).locator('.block-operand').fill('edited far away');
  await page.waitForFunction((i) => program[i].rawOperand === 'edited far away' && asmPlainText.includes('edited far away'), far);
  // undo puts it back, the card drawn again shows the old text
  await page.waitForFunction(() => !document.getElementById('undo-action').disabled);
  await page.click('#undo-action');
  await page.waitForFunction((i) => program[i].rawOperand === 'c2900', far);
  await scrollToBlock(page, far);
  assert.equal(await card(page, far).locator('.block-operand').inputValue(), 'c2900');
  assert.deepEqual(page.blErrors, []);
  await page.close();
});

test('Shift+click selects from the first card to one far below, and Ctrl+C copies every block between', async () => {
  const page = await longProgramPage();
  await card(page, 0).locator('.block-mnemonic').click();
  const far = await indexOf(page, 'c1500');
  await scrollToBlock(page, far);
  await card(page, far).locator('.block-mnemonic').click({ modifiers: ['Shift'] });
  assert.equal(await page.evaluate(() => selectedBlockIds.size), far + 1);
  assert.ok(await card(page, far).evaluate((c) => c.classList.contains('asm-block--selected')));
  await page.keyboard.press('Control+c');
  const copied = await page.evaluate(() => (Array.isArray(_copiedBlock) ? _copiedBlock.length : 0));
  assert.equal(copied, far + 1);
  // cards drawn again after scrolling back keep their selection mark
  await scrollToBlock(page, 3);
  assert.ok(await card(page, 3).evaluate((c) => c.classList.contains('asm-block--selected')));
  await page.close();
});

test('the buttons, the drag handle and the context menu of cards drawn late', async () => {
  const page = await longProgramPage();
  const at = await indexOf(page, 'c2500');
  await scrollToBlock(page, at);
  const length = await page.evaluate(() => program.length);

  // fold and unfold
  await card(page, at).locator('.collapse-toggle').click();
  assert.equal(await page.evaluate((i) => program[i].collapsed, at), true);
  await card(page, at).locator('.collapse-toggle').click();
  assert.equal(await page.evaluate((i) => program[i].collapsed, at), false);
  // move down, then up again
  await card(page, at).locator('.move-down').click();
  assert.equal(await page.evaluate((i) => program[i + 1].rawOperand, at), 'c2500');
  await card(page, at + 1).locator('.move-up').click();
  assert.equal(await page.evaluate((i) => program[i].rawOperand, at), 'c2500');
  // the context menu deletes the card it was opened on
  await card(page, at).locator('.block-mnemonic').click({ button: 'right' });
  await page.locator('#block-ctx-menu [data-action="delete"]').click();
  assert.deepEqual(await page.evaluate(() => [program.length, program.some((b) => b.rawOperand === 'c2500')]), [length - 1, false]);
  // the delete button
  await scrollToBlock(page, at);
  await card(page, at).locator('.delete').click();
  assert.deepEqual(await page.evaluate(() => [program.length, program.some((b) => b.rawOperand === 'c2501')]), [length - 2, false]);

  // a card dragged by its handle below the card after the next one
  await scrollToBlock(page, at);
  const from = await card(page, at).locator('.drag-handle').boundingBox();
  const to = await card(page, at + 2).boundingBox();
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(from.x + 10, to.y + to.height - 2, { steps: 8 });
  await page.mouse.up();
  await page.waitForFunction((i) => program[i].rawOperand === 'c2503' && program[i + 2].rawOperand === 'c2502', at);
  assert.deepEqual(page.blErrors, []);
  await page.close();
});

test('region wrappers around the inner cards of a region the window cuts, and a folded region far down', async () => {
  const page = await longProgramPage();
  const inner = await indexOf(page, 'c1100');
  await scrollToBlock(page, inner);
  assert.equal(await card(page, inner).evaluate((c) => c.parentElement.className), 'region-wrapper');
  const after = await indexOf(page, 'c1200');
  await scrollToBlock(page, after);
  assert.equal(await card(page, after).evaluate((c) => c.parentElement.id), 'program-list', 'the card after ENDREGION stands outside');

  // the folded region shows its header only; unfolding it draws its cards in a wrapper
  const r2 = await indexOf(page, 'r2');
  await scrollToBlock(page, r2);
  assert.equal(await page.evaluate((i) => document.querySelectorAll(`#program-list .asm-block[data-index="${i + 1}"]`).length, r2), 0);
  await card(page, r2).locator('.collapse-toggle').click();
  await card(page, r2 + 1).waitFor();
  assert.equal(await card(page, r2 + 1).evaluate((c) => c.parentElement.className), 'region-wrapper');
  await page.close();
});

test('a jump to a block far away draws its card and shows it', async () => {
  const page = await longProgramPage();
  const far = await indexOf(page, 'c2990');
  // as the symbol list and the switch back from expert text bring a block's card into view
  await page.evaluate((i) => scrollBlockCardIntoView(i, { block: 'center' }), far);
  await card(page, far).waitFor();
  const box = await card(page, far).boundingBox();
  const panel = await page.locator('.program-panel').boundingBox();
  assert.ok(box.y >= panel.y && box.y + box.height <= panel.y + panel.height, 'the card stands in the panel');
  // a field of the card shown takes typing
  await card(page, far).locator('.block-operand').fill('jumped');
  await page.waitForFunction((i) => program[i].rawOperand === 'jumped', far);
  await page.close();
});
