#!/usr/bin/env node
// SID playback speed as the page sees it: a three-voice tracker song (the player text assembled
// by the page and wrapped as PSID) sent to the host's renderer through the bridge of the test
// server (build folder BL_BUILD_DIR, default build/).
//
//   node bench/sid-render.mjs [RUNS]
//
// Prints the medians over RUNS (default 5) of: time to first sound at the host (sid_render_open
// answering with its first samples), time to first sound in the page (the SID editor's Play
// button, with the page's assembly of the player, until the first samples are scheduled on the
// audio clock; headless Chromium) and render speed (seconds of sound delivered per second of
// wall time while reading 30 s of the tune as fast as possible).
import { assembleProgramToPrg } from '../page/core/asm/prg.js';
import { parseExpertText } from '../page/core/expert/reader.js';
import { _buildPsidBytes } from '../page/core/sound/exports.js';
import { modelState } from '../page/model/blocks.js';
import { parseUserMacros } from '../page/model/macros.js';
import { _sidDeserialize, _sidExportAsmPlayable, _sidInstruments, _sidPatterns } from '../page/sound/song.js';
// The assembler builds the page's program (this module names where the page keeps it).
import '../page/asm/page-input.js';
import { startTestServer, launchBrowser, openStartedPage } from '../tests/browser/harness.mjs';

const runs = Number(process.argv[2] || 5);
const SECONDS = 30;

function songPsid() {
  _sidDeserialize([]);
  const pat = _sidPatterns[0];
  for (let r = 0; r < 32; r += 2) {
    pat[0][r] = { note: 36 + (r % 12), inst: 0 };
    pat[1][r] = { note: 48 + ((r * 7) % 12), inst: 0 };
    pat[2][r + 1] = { note: 60 + ((r * 5) % 12), inst: 0 };
  }
  _sidInstruments[0].lp = true;
  modelState.program = parseExpertText(_sidExportAsmPlayable());
  parseUserMacros();
  const prg = assembleProgramToPrg();
  if (!prg.ok) throw new Error(prg.error);
  return Array.from(_buildPsidBytes(new Uint8Array(prg.bytes), 0xC000, 0, 'BL SID preview'));
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const samplesIn = (b64) => Buffer.from(b64, 'base64').length / 2;

const server = await startTestServer();
const call = async (cmd, args) => {
  const r = await fetch(server.url + 'bridge', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-Bridge-Token': server.token },
    body: JSON.stringify({ cmd, args }),
  });
  const envelope = JSON.parse(await r.text());
  if (!envelope.ok) throw new Error(envelope.error);
  return envelope.value;
};

try {
  const tune = songPsid();
  const first = [], speed = [];
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    const opened = await call('sid_render_open', { bytes: tune });
    first.push(performance.now() - t0);
    if (!opened.ok) throw new Error(opened.error);
    let got = samplesIn(opened.pcm);
    const t1 = performance.now();
    while (got < SECONDS * opened.sampleRate) {
      const more = await call('sid_render_read', { session: opened.session });
      got += samplesIn(more.pcm);
    }
    speed.push(got / opened.sampleRate / ((performance.now() - t1) / 1000));
    await call('sid_render_close', { session: opened.session });
  }
  const browser = await launchBrowser();
  const inPage = [];
  try {
    const page = await openStartedPage(browser, server);
    await page.click('#sid-editor-btn');
    await page.waitForTimeout(1500);  // what the user does before pressing Play: at least this
    for (let i = 0; i < runs; i++) {
      inPage.push(await page.evaluate(async () => {
        const t0 = performance.now();
        document.getElementById('sid-play').click();
        while (!(_sidWebSidPlaying && SidPlayer.scheduledUntil() > 0)) await new Promise((r) => setTimeout(r, 1));
        const ms = performance.now() - t0;
        document.getElementById('sid-stop').click();
        return ms;
      }));
    }
  } finally {
    await browser.close();
  }
  console.log(`time to first sound at the host: median ${median(first).toFixed(1)} ms over ${runs} runs`);
  console.log(`time to first sound in the page (Play button): median ${median(inPage).toFixed(1)} ms over ${runs} runs`);
  console.log(`render speed: median ${median(speed).toFixed(1)}x real time (${SECONDS} s of sound a run)`);
} finally {
  await server.close();
}
