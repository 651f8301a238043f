// The SID editor's playback in the real program window under X: the program's own web view
// hands the song to the host's renderer and plays the samples, and the curve editor samples its
// table.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeHome, startProgram } from './window-driver.mjs';

const hasDisplay = Boolean(process.env.DISPLAY);

test('Play in the SID editor streams the song from the host in the program window', { skip: !hasDisplay && 'no X display' }, async () => {
  const home = makeHome();
  const program = startProgram(home);
  try {
    await program.waitFor((e) => e.event === 'load-finished', 'the page to load');
    assert.equal(await program.evaluate(
      'document.getElementById("splash-screen")?.remove(); document.getElementById("sid-editor-btn").click(); return document.getElementById("sid-editor-dialog").open'), true);
    const played = await program.evaluate(`_sidCurPat()[0][0] = { note: 57, inst: 0 };
      document.getElementById("sid-play").click();
      for (let i = 0; i < 400 && !(_sidWebSidPlaying && SidPlayer.scheduledUntil() > 0); i++) await new Promise((r) => setTimeout(r, 10));
      const first = SidPlayer.scheduledUntil();
      await new Promise((r) => setTimeout(r, 1200));
      const later = SidPlayer.scheduledUntil();
      const label = document.getElementById("sid-play").getAttribute("aria-label");
      const carried = _sidWebSidPlaying;
      document.getElementById("sid-stop").click();
      return [carried, first > 0, later > first, label]`);
    assert.deepEqual(played, [true, true, true, 'Pause']);
    const curve = await program.evaluate(`document.getElementById("sid-close").click(); document.getElementById("curve-gen-btn").click();
      for (let i = 0; i < 200 && !(_CG_STATE.samples || []).length; i++) await new Promise((r) => setTimeout(r, 10));
      return document.getElementById("cg-meta-bytes").textContent`);
    assert.equal(curve, '256 Bytes');
  } finally {
    program.kill();
    home.cleanup();
  }
});
