// The SID editor's playback in the real program window under X: the program's own web view
// hands the song to the host's renderer and plays the samples, and the curve editor samples its
// table; a tune that crashes or hangs the emulation ends alone, at once and with its error, and
// the window goes on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { makeHome, pageStarted, startProgram, waitUntil } from './window-driver.mjs';

const hasDisplay = Boolean(process.env.DISPLAY);

test('Play in the SID editor streams the song from the host in the program window', { skip: !hasDisplay && 'no X display' }, async () => {
  const home = makeHome();
  const program = startProgram(home);
  try {
    await pageStarted(program);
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

// A PSID v2 file: the header (load, init and play as given), then `data` at the load address.
function psidFile({ dataOffset = 0x7C, load = 0x1000, init = 0x1000, play = 0x1003 }, data) {
  const header = new Array(0x7C).fill(0);
  [0x50, 0x53, 0x49, 0x44].forEach((b, i) => { header[i] = b; });
  const word = (at, v) => { header[at] = (v >> 8) & 0xFF; header[at + 1] = v & 0xFF; };
  word(4, 2);
  word(6, dataOffset);
  word(8, load);
  word(10, init);
  word(12, play);
  word(14, 1);
  word(16, 1);
  return header.concat(data);
}

// init: voice 1 plays A-4 on the pulse wave at full volume; its closing RTS serves as play.
const A4_PULSE = [0xA9, 0x45, 0x8D, 0x00, 0xD4, 0xA9, 0x1D, 0x8D, 0x01, 0xD4, 0xA9, 0x08, 0x8D, 0x03, 0xD4,
  0xA9, 0xF0, 0x8D, 0x06, 0xD4, 0xA9, 0x0F, 0x8D, 0x18, 0xD4, 0xA9, 0x41, 0x8D, 0x04, 0xD4, 0x60];

// The program's SID render processes: its children running bl-sid-render.
function renderProcesses(pid) {
  const found = [];
  for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
    let children = '';
    try {
      children = fs.readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8');
    } catch {
      continue;  // the thread ended meanwhile
    }
    for (const child of children.split(/\s+/).filter(Boolean)) {
      try {
        if (path.basename(fs.readlinkSync(`/proc/${child}/exe`)) === 'bl-sid-render') found.push(Number(child));
      } catch {
        // the process ended meanwhile
      }
    }
  }
  return found;
}

// Plays a .sid file as "Play .sid file…" does; resolves [started, toast text], once the first
// samples are scheduled when it started.
async function playFile(program, bytes, name) {
  const ok = await program.evaluate(`return await _webSidPlayFileBytes(${JSON.stringify(bytes)}, ${JSON.stringify(name)})`);
  if (ok) await waitUntil('the first samples', () => program.evaluate('return SidPlayer.scheduledUntil() > 0 && _webSidActive'));
  const toast = await program.evaluate('const toast = document.getElementById("vice-toast-text").textContent; document.getElementById("vice-toast-text").textContent = ""; return toast');
  return [ok, ok || toast];
}

test('A tune that crashed or hung the emulation ends alone and at once, with its error: the window stays up and the next tune plays', { skip: !hasDisplay && 'no X display' }, async () => {
  const home = makeHome();
  const program = startProgram(home);
  try {
    await pageStarted(program);
    await program.evaluate('document.getElementById("splash-screen")?.remove(); document.getElementById("sid-editor-btn").click(); return true');

    // A file found by fuzzing: its data offset lies past its end (libsidplayfp read out of bounds).
    const pastTheEnd = psidFile({ dataOffset: 0x1000 }, [0x60, 0x60, 0x60, 0x60]);
    assert.deepEqual(await playFile(program, pastTheEnd, 'offset.sid'), [false, 'SID betöltés sikertelen: offset.sid']);

    const good = psidFile({ play: 0x1000 + A4_PULSE.length - 1 }, A4_PULSE);
    // A fault inside the emulation ends its process as SIGSEGV does; a process that hangs is
    // ended by the host. Either way the playing tune ends at once, its dialog closes by itself
    // and the error toast says why.
    const cases = [['SIGSEGV', /^The SID emulation failed: .+/], ['SIGSTOP', /^The SID emulation stopped answering and was ended\.$/]];
    for (const [signal, toast] of cases) {
      assert.deepEqual(await playFile(program, good, 'a4.sid'), [true, true], signal);
      const processes = renderProcesses(program.child.pid);
      assert.ok(processes.length > 0, 'the tune renders in a process of its own');
      for (const pid of processes) process.kill(pid, signal);
      await waitUntil(`the tune to end after ${signal}`, async () => !(await program.evaluate('return _webSidActive || document.getElementById("websid-play-dialog").open')));
      assert.match(await waitUntil('the error toast', () => program.evaluate('return document.getElementById("vice-toast-text").textContent')), toast);
      assert.equal(program.child.exitCode, null, 'the program still runs');
    }

    assert.deepEqual(await playFile(program, good, 'a4.sid'), [true, true], 'the next tune plays');
  } finally {
    program.kill();
    home.cleanup();
  }
});
