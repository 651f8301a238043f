// The expert and Quendel editors in the real program window under X, used with the pointer: the
// toolbar, project panel, find bar and copy buttons draw icons the page itself has (the web view
// has no fallback font for most symbols, which it drew as empty boxes), the Quendel project
// heading fits its panel, and a new Quendel tab shows its starter text as code. Screenshots of
// both editors go to $BL_SCREENSHOT_DIR (default the system's temporary folder).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import os from 'node:os';
import path from 'node:path';
import { makeHome, xwin, waitUntil, clickElement as click, startForUser } from './window-driver.mjs';
import { UNDRAWN_ICONS } from './drawn-icons.mjs';

const skip = !process.env.DISPLAY && 'no X display';
const shotDir = process.env.BL_SCREENSHOT_DIR || os.tmpdir();

// the heading's text, or the tooltip hung from it, wider than its box
const HEADING_CUT = 'const el = document.getElementById("qd-project-name"); const r = document.createRange(); r.selectNodeContents(el);' +
  ' return r.getBoundingClientRect().width > el.getBoundingClientRect().width + 0.5 || el.scrollWidth > el.clientWidth ? el.textContent : ""';
const QD_VIEW = 'return { text: document.getElementById("qd-editor").value, tabs: tabs.length,' +
  ' keywords: document.querySelectorAll("#qd-highlight-code .qd-kw").length,' +
  ' gutter: [...document.querySelectorAll("#qd-line-numbers-content .bp-toggle")].map((b) => b.textContent).join(" ") }';

// A screenshot once the page has drawn two frames since the last change.
async function shot(program, name) {
  await program.evaluate('return await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))');
  xwin('shot', path.join(shotDir, name));
}

test('editor icons are drawn, the Quendel project heading fits, a new Quendel tab shows its starter code', { skip }, async () => {
  const home = makeHome();
  const program = await startForUser(home);
  try {
    await click(program, '#expert-mode-tb-btn');
    await waitUntil('expert mode', () => program.evaluate('return expertMode === true'));
    await click(program, '#expert-project-btn');
    await waitUntil('the expert project panel', () => program.evaluate('return !document.getElementById("expert-project-panel").hidden'));
    assert.deepEqual(await program.evaluate(UNDRAWN_ICONS), []);
    await shot(program, 'brightloom-window-expert-icons.png');

    await click(program, '#qd-mode-tb-btn');
    await waitUntil('Quendel mode', () => program.evaluate('return quendelMode === true'));
    assert.deepEqual(await program.evaluate(UNDRAWN_ICONS), []);
    assert.equal(await program.evaluate(HEADING_CUT), '');

    const first = await program.evaluate(QD_VIEW);
    await click(program, '#tab-new-btn');
    const fresh = await waitUntil('the new tab', async () => {
      const now = await program.evaluate(QD_VIEW);
      return now.tabs === first.tabs + 1 && now;
    });
    assert.equal(fresh.text, first.text);
    assert.equal(fresh.gutter, '1 2 3 4');
    assert.ok(fresh.keywords > 0, 'the starter text is highlighted');
    await shot(program, 'brightloom-window-quendel-icons.png');
  } finally {
    program.kill();
    home.cleanup();
  }
});
