// The SID editor's playback in the real program window under X: the program's own web view
// hands the song to the host's renderer and plays the samples, and the curve editor samples its
// table.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeHome, startProgram, waitUntil } from './window-driver.mjs';

const hasDisplay = Boolean(process.env.DISPLAY);

test('Play in the SID editor streams the song from the host in the program window', { skip: !hasDisplay && 'no X display' }, async () => {
  const home = makeHome();
  const program = startProgram(home);
  try {
    await program.waitFor((e) => e.event === 'load-finished', 'the page to load');
    await program.evaluate('document.getElementById("splash-screen")?.remove(); document.getElementById("sid-editor-btn").click(); return 1');
    await waitUntil('the SID editor to open', () => program.evaluate('return document.getElementById("sid-editor-dialog").open'));
    await program.evaluate('_sidCurPat()[0][0] = { note: 57, inst: 0 }; document.getElementById("sid-play").click(); return 1');
    // the host's first samples are scheduled, then more follow while the song plays
    await waitUntil('the first samples', () => program.evaluate('return _sidWebSidPlaying && SidPlayer.scheduledUntil() > 0'));
    const first = await program.evaluate('return SidPlayer.scheduledUntil()');
    await waitUntil('more samples', () => program.evaluate(`return SidPlayer.scheduledUntil() > ${first}`));
    const playing = await program.evaluate('return [_sidWebSidPlaying, document.getElementById("sid-play").getAttribute("aria-label")]');
    assert.deepEqual(playing, [true, 'Pause']);
    await program.evaluate('document.getElementById("sid-stop").click(); document.getElementById("sid-close").click(); document.getElementById("curve-gen-btn").click(); return 1');
    // the curve editor samples its table once it opens
    await waitUntil('the sampled table', () => program.evaluate('return document.getElementById("cg-meta-bytes")?.textContent === "256 Bytes"'));
  } finally {
    program.kill();
    home.cleanup();
  }
});
