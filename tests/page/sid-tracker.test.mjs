// The SID tracker's song being edited and its exports: the player text assembled by our assembler (page and tools/blasm.mjs) and by 64tass to the same
// bytes, that program run in c64sim writing the SID registers the song implies, and the PSID
// wrapper played by sidplayfp.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { installDom } from '../support/dom.mjs';
import * as core from '../../page/core/index.js';
import { assembleProgramToPrg } from '../../page/core/asm/prg.js';
import { parseExpertText } from '../../page/core/expert/reader.js';
import { _buildPsidBytes, _sidFreqTable } from '../../page/core/sound/exports.js';
import { _sidNewInst, _sidNewPattern } from '../../page/core/sound/song.js';
import { modelState, program } from '../../page/model/blocks.js';
import { _sidExportToBlocks } from '../../page/sound/playback.js';
import {
  soundSongState, _sidComputeBpm, _sidCurPat, _sidDeserialize, _sidExportAsmPlayable, _sidExportDataOnly,
  _sidInstruments, _sidPatterns, _sidPlayInst, _sidSerialize,
} from '../../page/sound/song.js';
import {
  soundTrackerState, setupSidEditor, _sidCopySelection, _sidCursor, _sidGetChordNotes, _sidInsertArpeggio,
  _sidInsertChord, _sidLoadBin, _sidNormalizeSelection, _sidOctave, _sidPasteSelection, _sidSetOctave,
} from '../../page/sound/tracker.js';
// Every page module, as in the page: the editor's exports go into the page's program through them.
import '../../page/modules.js';
import { simPath, simSkip } from './generators-support.mjs';
import { assembleText, tass } from './asm-tools.mjs';
import { DEADLINE_MS, repoRoot } from '../browser/window-driver.mjs';

installDom({ markup: true });

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-sid-'));
process.on('exit', () => fs.rmSync(tmp, { recursive: true, force: true }));

const have = (cmd) => spawnSync('sh', ['-c', `command -v ${cmd}`]).status === 0;

// A fresh song: `cells` are [pattern, voice, row, note, inst].
function song({ speed = 6, patterns = 1, insts = 1, cells = [] } = {}) {
  _sidDeserialize([]);
  for (let i = 1; i < insts; i++) _sidInstruments.push(_sidNewInst('Lead ' + i));
  for (let p = 1; p < patterns; p++) _sidPatterns.push(_sidNewPattern());
  for (const [p, v, r, note, inst] of cells) _sidPatterns[p][v][r] = { note, inst };
  soundSongState._sidSpeed = speed;
}

test('the song being edited: BPM, its SoundBin bytes and its player and data texts', () => {
  assert.equal(_sidComputeBpm(6), 125);
  song({ cells: [[0, 1, 3, 0, 2]] });
  _sidDeserialize(_sidSerialize());
  assert.deepEqual(_sidPatterns[0][1][3], { note: 0, inst: 2 });
  assert.match(_sidExportAsmPlayable(), /^; Speed: 6 frames\/row, 1 pattern\(s\) = 32 rows\.$/m);
  assert.match(_sidExportDataOnly(), /^; SID music data/);
});

// The player text assembled as the preview does it: blocks from the text.
const pagePrg = (text) => assembleText(core, text);

function blasm(text) {
  const doc = path.join(tmp, 'player.json');
  const out = path.join(tmp, 'player.prg');
  fs.writeFileSync(doc, JSON.stringify({ app: 'c64-brightloom', program: parseExpertText(text) }));
  execFileSync('node', [path.join(repoRoot, 'tools', 'blasm.mjs'), doc, '-o', out, '--no-basic-sys', '--plain']);
  return Array.from(fs.readFileSync(out));
}

const tune = {
  speed: 3,
  insts: 2,
  // pattern 0: voice 1 A-4 at row 0, C-5 at row 2; voice 3 C-0 at row 1 with instrument 1
  cells: [[0, 0, 0, 57, 0], [0, 0, 2, 60, 0], [0, 2, 1, 0, 1], [1, 1, 0, 95, 1]],
  patterns: 2,
};

test('the player text assembles to the same bytes in our assembler and in 64tass', { skip: !have('64tass') && 'no 64tass' }, () => {
  song(tune);
  const text = _sidExportAsmPlayable();
  const ours = blasm(text);
  assert.deepEqual(ours.slice(0, 2), [0x0D, 0x08]);
  assert.deepEqual(ours, tass(text));
  // the page's own build, which the preview wraps as PSID, is the same program
  assert.deepEqual(pagePrg(text), ours);
});

test('the exported player writes the SID registers the song implies', { skip: simSkip }, () => {
  song(tune);
  const prg = path.join(tmp, 'run.prg');
  fs.writeFileSync(prg, Buffer.from(pagePrg(_sidExportAsmPlayable())));
  const frame = 63 * 312;
  const r = spawnSync(simPath, [prg, '--json', '--sid-writes', '--max-cycles', String(frame * 3 * 70)], { encoding: 'utf8' });
  const report = JSON.parse(r.stdout);
  const writes = report.sidWrites.map(([address, value, cycle]) => ({ address, value, cycle }));
  const [lo, hi] = _sidFreqTable();
  // gate-on writes (control byte with bit 0) per voice register, in order
  const gates = (reg) => writes.filter((w) => w.address === reg && (w.value & 1));
  const v1 = gates(0xD404), v2 = gates(0xD40B), v3 = gates(0xD412);
  // 64 rows a pass; voice 1 sounds at rows 0 and 2 of each pass
  assert.ok(v1.length >= 4, `voice 1 gates: ${v1.length}`);
  const rowTime = 3 * frame;
  const near = (a, b) => Math.abs(a - b) < frame / 4;
  assert.ok(near(v1[1].cycle - v1[0].cycle, 2 * rowTime), `rows 0 to 2: ${v1[1].cycle - v1[0].cycle} cycles`);
  assert.ok(near(v2[0].cycle - v1[0].cycle, 32 * rowTime), 'voice 2 sounds at the first row of pattern 1');
  assert.ok(near(v3[0].cycle - v1[0].cycle, rowTime), 'voice 3 sounds one row after voice 1');
  assert.ok(near(v1[2].cycle - v1[0].cycle, 64 * rowTime), 'the song starts again after 64 rows');
  // each note: gate off, then its frequency, then the control byte with the gate (pulse $41, instrument 1 too)
  const freqAt = (reg, before) => {
    const last = (a) => writes.filter((w) => w.address === a && w.cycle <= before.cycle).at(-1).value;
    return last(reg) + 256 * last(reg + 1);
  };
  const value = (n) => lo[n] + 256 * hi[n];
  assert.equal(freqAt(0xD400, v1[0]), value(57));
  assert.equal(freqAt(0xD400, v1[1]), value(60));
  assert.equal(freqAt(0xD40E, v3[0]), value(0));
  assert.equal(freqAt(0xD407, v2[0]), value(95));
  assert.equal(v1[0].value, 0x41);
  const off = writes.filter((w) => w.address === 0xD404 && !(w.value & 1) && w.cycle > v1[0].cycle && w.cycle < v1[1].cycle);
  assert.equal(off.length, 1, 'one gate-off before the second note');
  assert.ok(near(off[0].cycle, v1[1].cycle), 'the gate goes off at the next note');
});

test('the PSID wrapper: header fields and sidplayfp plays it', { skip: !have('sidplayfp') && 'no sidplayfp' }, () => {
  song(tune);
  const prg = pagePrg(_sidExportAsmPlayable());
  const psid = Array.from(_buildPsidBytes(new Uint8Array(prg), 0xC000, 0, 'BL SID preview'));
  assert.equal(Buffer.from(psid.slice(0, 4)).toString(), 'PSID');
  assert.deepEqual(psid.slice(4, 22), [0, 2, 0, 0x7C, 0, 0, 0xC0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0]);
  assert.equal(Buffer.from(psid.slice(22, 36)).toString(), 'BL SID preview');
  assert.equal(psid[36], 0);
  assert.equal(Buffer.from(psid.slice(54, 64)).toString(), 'Brightloom');
  assert.equal(Buffer.from(psid.slice(86, 90)).toString(), '2026');
  assert.deepEqual(psid.slice(118, 124), [0, 0x14, 0, 0, 0, 0]);
  assert.deepEqual(psid.slice(124), prg);
  const file = path.join(tmp, 'song.sid');
  const wav = path.join(tmp, 'song.wav');
  fs.writeFileSync(file, Buffer.from(psid));
  const r = spawnSync('sidplayfp', ['-q', '-t2', `-w${wav}`, file], { encoding: 'utf8', timeout: DEADLINE_MS });
  assert.equal(r.status, 0, r.stderr);
  // the rendered sound is not silence
  const pcm = fs.readFileSync(wav).subarray(44);
  let loudest = 0;
  for (let i = 0; i + 1 < pcm.length; i += 2) loudest = Math.max(loudest, Math.abs(pcm.readInt16LE(i)));
  assert.ok(loudest > 1000, `loudest sample ${loudest}`);
});

// ---- grid editing, on the page's markup -------------------------------------------------------

// jsdom has no dialog methods: these stand in for the browser's
const dialogs = HTMLDialogElement.prototype;
dialogs.showModal = function () { this.setAttribute('open', ''); };
dialogs.close = function () {
  this.removeAttribute('open');
  this.dispatchEvent(new Event('close'));
};

let editorWired = false;

/** The SID editor open on a new song, at the octave and speed it starts with. */
function openEditor() {
  if (!editorWired) {
    setupSidEditor();
    editorWired = true;
  }
  document.getElementById('sid-editor-btn').click();
  _sidLoadBin([]);
  _sidSetOctave(4);
  soundSongState._sidSpeed = 6;
}

function key(k, opts = {}) {
  const wrap = document.getElementById('sid-tracker-wrap');
  wrap.focus();
  wrap.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true, ...opts }));
}

test('piano keys, octave limits, delete and cursor wrapping', () => {
  openEditor();
  key('r');
  key('I');
  assert.equal(_sidCurPat()[0][0].note, 65);  // F-5
  assert.equal(_sidCurPat()[0][1].note, 72);  // C-6
  assert.equal(document.querySelector('td[data-voice="0"][data-row="0"]').textContent, 'F-5 00');
  for (let i = 0; i < 5; i++) key('PageUp');
  assert.equal(_sidOctave, 7);
  key('q');
  assert.equal(_sidCurPat()[0][2].note, null);
  assert.equal(_sidCursor.row, 2, 'a note that does not exist inserts nothing and stays');
  key('m');
  assert.equal(_sidCurPat()[0][2].note, 95);
  soundTrackerState._sidCursor = { voice: 2, row: 31 };
  key('Delete');
  assert.deepEqual(_sidCursor, { voice: 2, row: 0 });
  key('ArrowUp');
  assert.equal(_sidCursor.row, 31);
  key('ArrowRight');
  assert.equal(_sidCursor.voice, 0);
  key('ArrowDown', { shiftKey: true });
  assert.deepEqual(_sidNormalizeSelection(), { v0: 0, v1: 0, r0: 0, r1: 31 });
});

test('range clipboard, chords and arpeggios', () => {
  openEditor();
  const pat = _sidCurPat();
  for (let v = 0; v < 3; v++) for (let r = 0; r < 10; r++) pat[v][r] = { note: 12 * v + r, inst: v };
  soundTrackerState._sidAnchor = { voice: 0, row: 0 };
  soundTrackerState._sidCursor = { voice: 2, row: 9 };
  _sidCopySelection();
  soundTrackerState._sidAnchor = null;
  soundTrackerState._sidCursor = { voice: 1, row: 28 };
  _sidPasteSelection();
  assert.deepEqual([28, 29, 30, 31].map((r) => pat[1][r].note), [0, 1, 2, 3]);
  assert.deepEqual([28, 29, 30, 31].map((r) => pat[2][r].note), [12, 13, 14, 15]);
  assert.equal(pat[0][28].note, null);

  const choose = (id, value) => { document.getElementById(id).value = String(value); };
  choose('sid-chord-root', 11);
  choose('sid-chord-type', 'ninth');
  choose('sid-chord-octave', 6);
  assert.equal(_sidGetChordNotes(), null);
  soundTrackerState._sidCursor = { voice: 0, row: 5 };
  const before = JSON.stringify(pat);
  _sidInsertChord();
  assert.equal(JSON.stringify(_sidCurPat()), before, 'a chord past B-7 does nothing');
  choose('sid-chord-type', 'major7');
  assert.deepEqual(_sidGetChordNotes(), [83, 87, 94]);
  choose('sid-chord-root', 0);
  choose('sid-chord-type', 'ninth');
  choose('sid-chord-octave', 4);
  _sidInsertChord();
  assert.deepEqual([0, 1, 2].map((v) => _sidCurPat()[v][5].note), [48, 52, 55]);
  choose('sid-arp-direction', 'updown');
  choose('sid-arp-length', 8);
  soundTrackerState._sidCursor = { voice: 1, row: 27 };
  _sidInsertArpeggio();
  assert.deepEqual([27, 28, 29, 30, 31].map((r) => _sidCurPat()[1][r].note), [48, 52, 55, 52, 48]);
});

// ---- the note sound, on a recording stand-in for the web view's audio --------------------------

function recordingAudio() {
  const nodes = [];
  const param = (value = 0) => {
    const p = { value, events: [] };
    for (const m of ['setValueAtTime', 'linearRampToValueAtTime', 'setTargetAtTime', 'exponentialRampToValueAtTime']) {
      p[m] = (v, t) => { p.events.push([m, v, t]); };
    }
    return p;
  };
  const node = (kind, extra = {}) => {
    const n = { kind, connections: [], connect(to) { n.connections.push(to); }, start(t) { n.startAt = t; }, stop(t) { n.stopAt = t; }, ...extra };
    nodes.push(n);
    return n;
  };
  class AudioContext {
    constructor() { this.currentTime = 10; this.sampleRate = 8000; this.state = 'running'; this.destination = node('destination'); }
    createGain() { return node('gain', { gain: param(1) }); }
    createOscillator() { return node('oscillator', { type: 'sine', frequency: param(440) }); }
    createBiquadFilter() { return node('filter', { type: 'lowpass', frequency: param(350), Q: param(1) }); }
    createBuffer(channels, length) { const data = new Float32Array(length); return { getChannelData: () => data, length }; }
    createBufferSource() { return node('noise', { loop: false }); }
  }
  return { nodes, AudioContext };
}

test('the note sound: waveform, pitch, envelope times and filter of an instrument', (t) => {
  const audio = recordingAudio();
  window.AudioContext = audio.AudioContext;
  t.after(() => {
    // the page lets go of the stand-in's context, as it does of its own when the editor closes
    delete window.AudioContext;
    Object.assign(soundSongState, { _sidAudioCtx: null, _sidMasterGain: null, _sidNoiseBuffer: null });
  });
  const inst = _sidNewInst('Test');
  Object.assign(inst, { a: 9, d: 4, s: 8, r: 10, vol: 15 });  // 250 ms, 114 ms, sustain 8/15, 1500 ms
  _sidPlayInst(inst, 57, 11, 1);
  const osc = audio.nodes.find((n) => n.kind === 'oscillator');
  assert.equal(osc.type, 'square');
  assert.equal(osc.frequency.value, 440);
  const env = osc.connections[0];
  const peak = 0.22;
  assert.deepEqual(env.gain.events.map(([m, v, t]) => [m, +v.toFixed(5), +t.toFixed(3)]), [
    ['setValueAtTime', 0.0001, 11], ['linearRampToValueAtTime', peak, 11.25],
    ['linearRampToValueAtTime', +(peak * 8 / 15).toFixed(5), 11.364], ['setValueAtTime', +(peak * 8 / 15).toFixed(5), 12],
    ['linearRampToValueAtTime', 0.0001, 13.5]]);
  assert.equal(osc.stopAt.toFixed(2), '13.55');
  assert.equal(env.connections[0].kind, 'gain', 'straight to the master gain without a filter');

  // noise only: white noise whatever the pulse width; a filter follows the envelope
  audio.nodes.length = 0;
  Object.assign(inst, { noi: true, pul: true, pw: 100, hp: true, lp: true, cut: 2047, res: 15 });
  _sidPlayInst(inst, 30, 11, 0.01);
  assert.equal(audio.nodes.some((n) => n.kind === 'oscillator'), false);
  const noise = audio.nodes.find((n) => n.kind === 'noise');
  assert.equal(noise.loop, true);
  const filter = audio.nodes.find((n) => n.kind === 'filter');
  assert.equal(filter.type, 'highpass');
  assert.equal(filter.frequency.value, 9030);
  assert.equal(filter.Q.value, 8.5);
  // held for less than 50 ms: the release starts 50 ms after the start, from the level reached
  const env2 = noise.connections[0];
  const release = env2.gain.events.filter(([m]) => m === 'setValueAtTime').at(-1);
  assert.equal(release[2].toFixed(3), '11.050');
});

test('exporting to blocks appends the player or the data to the program', () => {
  openEditor();
  modelState.program = [];
  _sidCurPat()[0][0] = { note: 57, inst: 0 };
  _sidExportToBlocks(false);
  assert.equal(document.getElementById('sid-editor-dialog').open, false, 'the editor closes once the blocks are added');
  const data = program.length;
  assert.ok(data > 10);
  assert.ok(program.some((b) => JSON.stringify(b).includes('sid_v0_notes')));
  assert.ok(!program.some((b) => JSON.stringify(b).includes('sid_init')));
  _sidExportToBlocks(true);
  assert.ok(program.length > 2 * data);
  assert.ok(program.some((b) => JSON.stringify(b).includes('sid_irq')));
  modelState.program = [];
  _sidExportToBlocks(true);
  assert.equal(assembleProgramToPrg().ok, true, 'the player blocks assemble');
});
