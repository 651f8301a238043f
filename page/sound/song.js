// The SID tracker's song: instruments, patterns of 32 rows by three voices, the speed, the
// "sound.bin" file (SoundBin) and the note sound every preview plays in the page.
//
// SoundBin, byte by byte: the number of instruments I and of patterns P (each modulo 256), 9
// bytes per instrument (control with the gate bit, AD, SR, PW low, PW high nibble, cutoff low 3
// bits, cutoff bits 3-10, resonance x 16, filter mode | volume), then for each pattern, voice 0-2
// and row 0-31 the note plus 1 (0 = empty) and the instrument index. Names and speed are not kept.

var SID_ROWS = 32;
var SID_VOICES = 3;
var _SID_NOTE_NAMES = ['C-', 'C#', 'D-', 'D#', 'E-', 'F-', 'F#', 'G-', 'G#', 'A-', 'A#', 'B-'];
// Attack, and decay/release, in milliseconds for the register values 0-15.
var _SID_ATK = [2, 8, 16, 24, 38, 56, 68, 80, 100, 250, 500, 800, 1000, 3000, 5000, 8000];
var _SID_DCR = [6, 24, 48, 72, 114, 168, 204, 240, 300, 750, 1500, 2400, 3000, 9000, 15000, 24000];

var _sidInstruments = [];
var _sidPatterns = [];
var _sidCurInstIndex = 0;
var _sidCurPatIndex = 0;
var _sidSpeed = 6;
var _sidPlayMode = 'all';
var _sidAudioCtx = null;
var _sidMasterGain = null;
var _sidMasterVolume = 0.6;
var _sidNoiseBuffer = null;

function _sidNewInst(name) {
  return {
    name: name === undefined ? t('sidNewInstrumentName') : name,
    tri: false, saw: false, pul: true, noi: false, pw: 2048,
    a: 2, d: 8, s: 6, r: 4, lp: false, bp: false, hp: false, cut: 1400, res: 0, vol: 15,
  };
}

function _sidNewPattern() {
  var voices = [];
  for (var v = 0; v < SID_VOICES; v++) {
    var cells = [];
    for (var r = 0; r < SID_ROWS; r++) cells.push({ note: null, inst: 0 });
    voices.push(cells);
  }
  return voices;
}

/** Starts a song of one new instrument and one empty pattern (when there is none yet). */
function _sidEnsureSong() {
  if (!_sidInstruments.length) _sidInstruments.push(_sidNewInst());
  if (!_sidPatterns.length) _sidPatterns.push(_sidNewPattern());
}

function _sidCurInst() { return _sidInstruments[_sidCurInstIndex] || _sidInstruments[0]; }
function _sidCurPat() { return _sidPatterns[_sidCurPatIndex] || _sidPatterns[0]; }

function _sidNoteName(note) {
  if (note === null || note === undefined) return '...';
  return _SID_NOTE_NAMES[note % 12] + Math.floor(note / 12);
}

function _sidNoteFreq(note) { return 440 * Math.pow(2, (note - 57) / 12); }

function _sidHex2(n) { return ('0' + (n & 0xFF).toString(16).toUpperCase()).slice(-2); }

function _sidCellText(cell) {
  return cell && cell.note !== null && cell.note !== undefined ? _sidNoteName(cell.note) + ' ' + _sidHex2(cell.inst) : '... ..';
}

/** The control byte: waveform bits and the gate bit. */
function _sidWaveByte(inst) {
  return (inst.tri ? 0x10 : 0) | (inst.saw ? 0x20 : 0) | (inst.pul ? 0x40 : 0) | (inst.noi ? 0x80 : 0) | 0x01;
}

function _sidFilterModeByte(inst) {
  return (inst.lp ? 0x10 : 0) | (inst.bp ? 0x20 : 0) | (inst.hp ? 0x40 : 0) | (inst.vol & 0x0F);
}

/** The 9 instrument bytes; `routing` is the voice routing nibble beside the resonance (0 in SoundBin). */
function _sidInstBytes(inst, routing) {
  return [
    _sidWaveByte(inst),
    ((inst.a & 15) << 4) | (inst.d & 15),
    ((inst.s & 15) << 4) | (inst.r & 15),
    inst.pw & 0xFF,
    (inst.pw >> 8) & 0x0F,
    inst.cut & 7,
    (inst.cut >> 3) & 0xFF,
    (((inst.res & 15) << 4) | (routing || 0)) & 0xFF,
    _sidFilterModeByte(inst),
  ];
}

function _sidSerialize() {
  var out = [_sidInstruments.length & 0xFF, _sidPatterns.length & 0xFF];
  _sidInstruments.forEach(function (inst) { out.push.apply(out, _sidInstBytes(inst, 0)); });
  _sidPatterns.forEach(function (pat) {
    for (var v = 0; v < SID_VOICES; v++) {
      for (var r = 0; r < SID_ROWS; r++) {
        var cell = pat[v][r];
        out.push(cell.note === null ? 0 : (cell.note + 1) & 0xFF, cell.inst & 0xFF);
      }
    }
  });
  return new Uint8Array(out);
}

/** Replaces the song by a SoundBin; missing bytes read as 0. */
function _sidDeserialize(bytes) {
  var at = 0;
  var next = function () { return at < bytes.length ? bytes[at++] : (at++, 0); };
  var count = next();
  var patCount = next();
  var insts = [];
  for (var i = 0; i < count; i++) {
    var b = [];
    for (var k = 0; k < 9; k++) b.push(next());
    insts.push({
      name: 'Sound ' + i,
      tri: !!(b[0] & 0x10), saw: !!(b[0] & 0x20), pul: !!(b[0] & 0x40), noi: !!(b[0] & 0x80),
      pw: b[3] | ((b[4] & 0x0F) << 8),
      a: b[1] >> 4, d: b[1] & 15, s: b[2] >> 4, r: b[2] & 15,
      lp: !!(b[8] & 0x10), bp: !!(b[8] & 0x20), hp: !!(b[8] & 0x40),
      cut: (b[5] & 7) + 8 * b[6], res: b[7] >> 4, vol: b[8] & 15,
    });
  }
  var pats = [];
  for (var p = 0; p < patCount; p++) {
    var pat = _sidNewPattern();
    for (var v = 0; v < SID_VOICES; v++) {
      for (var r = 0; r < SID_ROWS; r++) {
        var note = next();
        pat[v][r] = { note: note ? note - 1 : null, inst: next() };
      }
    }
    pats.push(pat);
  }
  _sidInstruments = insts.length ? insts : [_sidNewInst()];
  _sidPatterns = pats.length ? pats : [_sidNewPattern()];
  _sidCurInstIndex = 0;
  _sidCurPatIndex = 0;
}

/** Reads the speed field's text: empty, not a number or 0 gives 6; otherwise at least 1. */
function _sidParseSpeed(text) {
  var n = parseInt(text, 10);
  if (!isFinite(n) || n === 0) return 6;
  return Math.max(1, n);
}

function _sidComputeBpm(speed) {
  var s = speed === undefined ? _sidSpeed : speed;
  return Math.round(60 / ((s / 50) * 4));
}

// ---- note sound in the page ------------------------------------------------------------------

/** The page's audio context and master gain, made on first use and resumed when suspended. */
function _sidEnsureAudio() {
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
function _sidNoise(ctx) {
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
function _sidPlayInst(inst, note, when, hold) {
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
function _sidEnvelope(param, points, releaseAt, release) {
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
