// The guided tour in the real program window (WebKitGTK under X): the overlay, spotlight and card
// are shown as popovers above the page and above the settings dialog a tour opens, the spotlight
// frames its target, and the end of the tour hides them again. A screenshot of a step is kept in
// $BL_SCREENSHOT_DIR (default the system's temporary folder).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { makeHome, pageStarted, startProgram, waitUntil, xwin } from './window-driver.mjs';

const hasDisplay = Boolean(process.env.DISPLAY);
const shotDir = process.env.BL_SCREENSHOT_DIR || tmpdir();

// Waits until `body` (an async function body run in the page) answers true.
const until = (program, body, what) => waitUntil(what, () => program.evaluate(body));

const FRAMES = `const t = document.querySelector(SEL).getBoundingClientRect();
  const s = document.getElementById("tour-spotlight").getBoundingClientRect();
  const near = (a, b) => Math.abs(a - b) <= 1.5;
  return document.getElementById("tour-spotlight").classList.contains("tour-spotlight--visible") &&
    near(s.left, t.left - 8) && near(s.top, t.top - 8) && near(s.width, t.width + 16) && near(s.height, t.height + 16);`;

test('the emulator set-up tour runs in the real window, above the settings dialog', { skip: !hasDisplay && 'no X display' }, async () => {
  const home = makeHome();
  const program = startProgram(home);
  try {
    await pageStarted(program);
    await program.evaluate('document.getElementById("splash-screen")?.remove(); document.querySelectorAll("dialog[open]").forEach((d) => d.close()); return 1');
    await program.evaluate('document.getElementById("tutorial-btn").click(); document.querySelector("[data-lesson-id=\\"setup-emulators-tour\\"]").click(); document.querySelector(".tutorial-start-tour").click(); return 1');
    assert.equal(await program.evaluate('return ["tour-overlay", "tour-spotlight", "tour-card"].map((id) => document.getElementById(id).matches(":popover-open")).join()'), 'true,true,true');
    for (let step = 1; step < 5; step++) {
      await program.evaluate('document.getElementById("tour-next").click(); return 1');
    }
    await until(program, 'return document.getElementById("tour-step-label").textContent === "5 / 8"', 'step 5');
    await until(program, FRAMES.replace('SEL', '"#vice-path"'), 'the spotlight on the VICE path');
    assert.equal(await program.evaluate('return document.getElementById("hardware-settings-dialog").open'), true);
    // The card lies above the dialog: the point in the middle of its Next button is the button.
    assert.equal(await program.evaluate('const r = document.getElementById("tour-next").getBoundingClientRect(); return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2).id'), 'tour-next');
    xwin('shot', path.join(shotDir, 'brightloom-window-tour.png'));
    for (let step = 5; step <= 8; step++) {
      await program.evaluate('document.getElementById("tour-next").click(); return 1');
    }
    await until(program, 'return document.getElementById("tutorial-dialog").open', 'the tutorial dialog to reopen');
    assert.equal(await program.evaluate('return document.getElementById("hardware-settings-dialog").open'), false);
    assert.equal(await program.evaluate('return document.getElementById("tour-card").matches(":popover-open")'), false);
    assert.equal(await program.evaluate('return JSON.parse(localStorage.getItem("c64-tutorial-progress"))["setup-emulators-tour"].completed'), true);
  } finally {
    program.kill();
    home.cleanup();
  }
});
