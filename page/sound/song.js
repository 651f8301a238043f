// The SID tracker's song being edited (instruments, patterns, the speed; their data format is
// page/core/sound/song.js) and the note sound every preview plays in the page.

import { _sidDataText, _sidPlayerText } from '../core/sound/exports.js';
import {
  _SID_ATK, _SID_DCR, _sidNewInst, _sidNewPattern, _sidNoteFreq, _sidSongBytes, _sidSongFromBytes,
} from '../core/sound/song.js';

export var _sidInstruments = [];
export var _sidPatterns = [];
export var _sidCurInstIndex = 0;
export var _sidCurPatIndex = 0;
export var _sidSpeed = 6;
export var _sidPlayMode = 'all';
export var _sidAudioCtx = null;
export var _sidMasterGain = null;
export var _sidMasterVolume = 0.6;
export var _sidNoiseBuffer = null;

/** Starts a song of one new instrument and one empty pattern (when there is none yet). */
export function _sidEnsureSong() {
  if (!_sidInstruments.length) _sidInstruments.push(_sidNewInst());
  if (!_sidPatterns.length) _sidPatterns.push(_sidNewPattern());
}

export function _sidCurInst() { return _sidInstruments[_sidCurInstIndex] || _sidInstruments[0]; }
export function _sidCurPat() { return _sidPatterns[_sidCurPatIndex] || _sidPatterns[0]; }

export function _sidSerialize() {
  return _sidSongBytes(_sidInstruments, _sidPatterns);
}

/** Replaces the song by a SoundBin; missing bytes read as 0. */
export function _sidDeserialize(bytes) {
  var song = _sidSongFromBytes(bytes);
  _sidInstruments = song.instruments;
  _sidPatterns = song.patterns;
  _sidCurInstIndex = 0;
  _sidCurPatIndex = 0;
}

/** The song being edited as {instruments, patterns, speed}. */
export function _sidSong() {
  return { instruments: _sidInstruments, patterns: _sidPatterns, speed: _sidSpeed };
}

/** The player text of the song being edited (page/core/sound/exports.js). */
export function _sidExportAsmPlayable() { return _sidPlayerText(_sidSong()); }

/** The data text of the song being edited. */
export function _sidExportDataOnly() { return _sidDataText(_sidSong()); }

export function _sidComputeBpm(speed) {
  var s = speed === undefined ? _sidSpeed : speed;
  return Math.round(60 / ((s / 50) * 4));
}

// ---- note sound in the page ------------------------------------------------------------------

/** The page's audio context and master gain, made on first use and resumed when suspended. */
export function _sidEnsureAudio() {
  var Ctx = typeof window !== 'undefined' ? window.AudioContext || window.webkitAudioContext : null;
  if (!Ctx) return null;
  if (!_sidAudioCtx) {
    try {
      _sidAudioCtx = new Ctx();
    } catch (e) {
      return null;  // no audio output: the editor works silently
    }
    _sidMasterGain = _sidAudioCtx.createGain();
    _sidMasterGain.gain.value = _sidMasterVolume;
    _sidMasterGain.connect(_sidAudioCtx.destination);
  }
  if (_sidAudioCtx.state === 'suspended' && _sidAudioCtx.resume) _sidAudioCtx.resume();
  return _sidAudioCtx;
}

/** A looping one-second buffer of white noise, made once. */
export function _sidNoise(ctx) {
  if (!_sidNoiseBuffer) {
    _sidNoiseBuffer = ctx.createBuffer(1, ctx.sampleRate, ctx.sampleRate);
    var data = _sidNoiseBuffer.getChannelData(0);
    for (var i = 0; i < data.length; i++) data[i] = Math.random() * 2 - 1;
  }
  var src = ctx.createBufferSource();
  src.buffer = _sidNoiseBuffer;
  src.loop = true;
  return src;
}

/** Plays `note` with `inst` from `when` (audio clock, default now) held for `hold` seconds. */
export function _sidPlayInst(inst, note, when, hold) {
  var ctx = _sidEnsureAudio();
  if (!ctx || !inst) return;
  var start = when === undefined || when === null ? ctx.currentTime : when;
  var src;
  if (inst.noi) {
    src = _sidNoise(ctx);
  } else {
    src = ctx.createOscillator();
    src.type = inst.pul ? 'square' : inst.saw ? 'sawtooth' : inst.tri ? 'triangle' : 'square';
    src.frequency.value = _sidNoteFreq(note);
  }
  var attack = Math.max(0.002, _SID_ATK[inst.a & 15] / 1000);
  var decay = Math.max(0.002, _SID_DCR[inst.d & 15] / 1000);
  var release = Math.max(0.01, _SID_DCR[inst.r & 15] / 1000);
  var peak = ((inst.vol & 15) / 15) * 0.22;
  var sustain = Math.max(0.0001, peak * (inst.s & 15) / 15);
  var releaseAt = start + Math.max(0.05, hold || 0);
  var env = ctx.createGain();
  _sidEnvelope(env.gain, [[start, 0.0001], [start + attack, Math.max(0.0001, peak)], [start + attack + decay, sustain]],
    releaseAt, release);
  src.connect(env);
  var out = env;
  if (inst.lp || inst.bp || inst.hp) {
    var filter = ctx.createBiquadFilter();
    filter.type = inst.hp ? 'highpass' : inst.bp ? 'bandpass' : 'lowpass';
    filter.frequency.value = 30 + (inst.cut / 2047) * 9000;
    filter.Q.value = 0.5 + (inst.res / 15) * 8;
    env.connect(filter);
    out = filter;
  }
  out.connect(_sidMasterGain);
  src.start(start);
  src.stop(releaseAt + release + 0.05);
}

/**
 * Schedules the gain points [time, value] (linear ramps between them) up to `releaseAt`, where a
 * note released before its decay ended leaves from the level it had reached, then the release ramp.
 */
export function _sidEnvelope(param, points, releaseAt, release) {
  param.setValueAtTime(points[0][1], points[0][0]);
  var level = points[0][1];
  for (var i = 1; i < points.length; i++) {
    var p0 = points[i - 1], p1 = points[i];
    if (p1[0] <= releaseAt) {
      param.linearRampToValueAtTime(p1[1], p1[0]);
      level = p1[1];
      continue;
    }
    level = p0[1] + (p1[1] - p0[1]) * (releaseAt - p0[0]) / Math.max(1e-9, p1[0] - p0[0]);
    param.linearRampToValueAtTime(level, releaseAt);
    break;
  }
  param.setValueAtTime(level, releaseAt);
  param.linearRampToValueAtTime(0.0001, releaseAt + release);
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const soundSongState = {
  get _sidAudioCtx() { return _sidAudioCtx; }, set _sidAudioCtx(value) { _sidAudioCtx = value; },
  get _sidCurInstIndex() { return _sidCurInstIndex; }, set _sidCurInstIndex(value) { _sidCurInstIndex = value; },
  get _sidCurPatIndex() { return _sidCurPatIndex; }, set _sidCurPatIndex(value) { _sidCurPatIndex = value; },
  get _sidInstruments() { return _sidInstruments; }, set _sidInstruments(value) { _sidInstruments = value; },
  get _sidMasterGain() { return _sidMasterGain; }, set _sidMasterGain(value) { _sidMasterGain = value; },
  get _sidMasterVolume() { return _sidMasterVolume; }, set _sidMasterVolume(value) { _sidMasterVolume = value; },
  get _sidNoiseBuffer() { return _sidNoiseBuffer; }, set _sidNoiseBuffer(value) { _sidNoiseBuffer = value; },
  get _sidPatterns() { return _sidPatterns; }, set _sidPatterns(value) { _sidPatterns = value; },
  get _sidPlayMode() { return _sidPlayMode; }, set _sidPlayMode(value) { _sidPlayMode = value; },
  get _sidSpeed() { return _sidSpeed; }, set _sidSpeed(value) { _sidSpeed = value; },
};
