// Long output views in the whole page: a listing, monitor and disassembly of thousands of rows
// keep their full scroll height, show the right rows wherever they are scrolled to, and the
// listing scrolls a selected block's lines into sight.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startTestServer, launchBrowser, openStartedPage } from './harness.mjs';

let server, browser, page;

before(async () => {
  server = await startTestServer();
  browser = await launchBrowser();
  page = await openStartedPage(browser, server);
  await page.evaluate(() => {
    const make = (mn, fields) => Object.assign(createBlockForPaletteItem(findPaletteItem(mn), {}), fields);
    const list = [make('ORG', { orgAddress: '0801' })];
    for (let n = 0; list.length < 3000; n++) {
      list.push(make('LABEL', { labelName: `l${n}` }), make('COMMENT', { rawOperand: `part ${n}` }),
        make('BYTE', { rawOperand: '1,2,3,4,5,6,7,8,9', operand: '1,2,3,4,5,6,7,8,9' }));
    }
    program = list;
    parseUserMacros();
    clearBlockSelection();
    renderProgram();
  });
  // a long program's listing follows its cards
  await page.waitForFunction(() => !asmOutputPending());
});

after(async () => {
  await browser?.close();
  await server?.close();
});

/** The text of the row at the top edge of a view's visible area, once the view has drawn it. */
async function topRow(id) {
  const handle = await page.waitForFunction((viewId) => {
    const el = document.getElementById(viewId);
    const box = el.getBoundingClientRect();
    const style = getComputedStyle(el);
    const x = box.left + parseFloat(style.paddingLeft) + 4;
    const y = box.top + parseFloat(style.paddingTop) + 2;
    const hit = document.elementFromPoint(x, y);
    const row = hit && hit.closest('.row-window__row');
    return row && el.contains(row) ? row.textContent : null;
  }, id);
  return handle.jsonValue();
}

/** Scrolls a view so that 0-based row `n` is the first in sight. */
async function scrollToRow(id, n) {
  await page.evaluate(([viewId, row]) => {
    const el = document.getElementById(viewId);
    const first = el.querySelector('.row-window__row');
    el.scrollTop = row * first.getBoundingClientRect().height + parseFloat(getComputedStyle(el).paddingTop);
  }, [id, n]);
}

test('the listing keeps its scroll height and shows the rows scrolled to', async () => {
  const lines = await page.evaluate(() => asmDisplayText.split('\n'));
  assert.ok(lines.length > 3000);
  const sizes = await page.evaluate(() => {
    const el = document.getElementById('asm-output');
    return { scroll: el.scrollHeight, row: el.querySelector('.row-window__row').getBoundingClientRect().height,
      drawn: el.querySelectorAll('.row-window__row').length };
  });
  assert.ok(sizes.drawn < 400, `only the rows in sight are drawn (${sizes.drawn})`);
  assert.ok(Math.abs(sizes.scroll - lines.length * sizes.row) < 40, `scroll height ${sizes.scroll} for ${lines.length} rows`);
  for (const n of [1500, lines.length - 200, 10]) {
    await scrollToRow('asm-output', n);
    await page.waitForFunction((want) => {
      const el = document.getElementById('asm-output');
      const rows = [...el.querySelectorAll('.row-window__row')].map((r) => r.textContent);
      return rows.includes(want);
    }, lines[n]);
    assert.equal(await topRow('asm-output'), lines[n], `row ${n} at the top`);
  }
});

test('selecting a block far down marks its lines and brings them into sight', async () => {
  const want = await page.evaluate(() => {
    const b = program[2500];
    selectBlockInAsm(b.id);
    const r = asmBlockRanges.get(b.id);
    return asmDisplayText.split('\n').slice(r.firstLine, r.lastLine + 1);
  });
  const marked = await page.waitForFunction(() => {
    const rows = [...document.querySelectorAll('#asm-output .asm-line-highlight')].map((m) => m.textContent);
    return rows.length ? rows : null;
  });
  assert.deepEqual(await marked.jsonValue(), want);
  const inSight = await page.evaluate(() => {
    const el = document.getElementById('asm-output').getBoundingClientRect();
    const mark = document.querySelector('#asm-output .asm-line-highlight').getBoundingClientRect();
    return mark.top >= el.top && mark.bottom <= el.bottom;
  });
  assert.equal(inSight, true);
});

test('the monitor and the disassembly show the rows scrolled to', async () => {
  for (const [mode, id, build] of [['monitor', 'monitor-output', '_buildMonitorText'], ['disasm', 'disasm-output', null]]) {
    await page.evaluate((m) => setOutputMode(m), mode);
    const rows = await page.evaluate((fn) => {
      const origin = _getDisassemblyCodeOrigin();
      const stub = _getGeneratedBasicStubSection();
      if (fn) return _buildMonitorText(getBuildLayout(), stub).split('\n');
      const holder = document.createElement('div');
      return _buildDisasmRows(origin === null ? undefined : origin, stub).map((r) => { holder.innerHTML = r; return holder.textContent; });
    }, build);
    assert.ok(rows.length > 1000, `${id}: ${rows.length} rows`);
    let n = Math.floor(rows.length / 2);
    while (!rows[n]) n++;
    await scrollToRow(id, n);
    await page.waitForFunction(([viewId, want]) =>
      [...document.getElementById(viewId).querySelectorAll('.row-window__row')].some((r) => r.textContent === want), [id, rows[n]]);
    assert.equal(await topRow(id), rows[n], `${id}: row ${n} at the top`);
  }
  // Copying the disassembly source copies every row, not only the ones drawn.
  const copied = await page.evaluate(() => _getDisasmSourceText(false));
  const all = await page.evaluate(() => {
    const origin = _getDisassemblyCodeOrigin();
    const holder = document.createElement('div');
    holder.innerHTML = _buildDisasmHTML(origin === null ? undefined : origin, _getGeneratedBasicStubSection());
    return holder.textContent;
  });
  assert.equal(copied, all);
});

test('a copy of a whole long view takes every row, not only the ones drawn', async () => {
  await page.evaluate(() => {
    window.addEventListener('copy', (event) => { window.copiedText = event.clipboardData.getData('text/plain'); });
  });
  const views = [
    ['asm', 'asm-output', () => asmDisplayText],
    ['monitor', 'monitor-output', () => _buildMonitorText(getBuildLayout(), _getGeneratedBasicStubSection())],
    ['disasm', 'disasm-output', () => {
      const origin = _getDisassemblyCodeOrigin();
      const holder = document.createElement('div');
      holder.innerHTML = _buildDisasmHTML(origin === null ? undefined : origin, _getGeneratedBasicStubSection());
      return holder.textContent;
    }],
  ];
  for (const [mode, id, whole] of views) {
    await page.evaluate((m) => setOutputMode(m), mode);
    await scrollToRow(id, 700);
    const want = await page.evaluate(whole);
    assert.ok(want.split('\n').length > 1000, `${id}: a long view`);
    // the whole view selected (as a drag from its first to its last row does), then copied (the
    // page's copy command, which headless Chromium does not bind to Ctrl+C)
    await page.evaluate((viewId) => { window.copiedText = null; getSelection().selectAllChildren(document.getElementById(viewId)); }, id);
    await page.evaluate(() => document.execCommand('copy'));
    const copied = await (await page.waitForFunction(() => window.copiedText)).jsonValue();
    assert.equal(copied.split('\n').length, want.split('\n').length, `${id}: every row copied`);
    assert.equal(copied, want.replace(/\u00A0/g, ' '), `${id}: the view's text`);
    // a part of the drawn rows copies just that part
    const part = await page.evaluate((viewId) => {
      window.copiedText = null;
      const rows = document.getElementById(viewId).querySelectorAll('.row-window__row');
      const range = document.createRange();
      range.setStart(rows[3], 0);
      range.setEnd(rows[5], rows[5].childNodes.length);
      getSelection().removeAllRanges();
      getSelection().addRange(range);
      return [rows[3], rows[4], rows[5]].map((r) => r.textContent).join('\n');
    }, id);
    await page.evaluate(() => document.execCommand('copy'));
    assert.equal(await (await page.waitForFunction(() => window.copiedText)).jsonValue(), part.replace(/\u00A0/g, ' '), `${id}: three rows`);
  }
});
