// The SID tracker's song as data: instruments, patterns of 32 rows by three voices, note names
// and the "sound.bin" file (SoundBin). The song being edited lives in the sound tool.
//
// SoundBin, byte by byte: the number of instruments I and of patterns P (each modulo 256), 9
// bytes per instrument (control with the gate bit, AD, SR, PW low, PW high nibble, cutoff low 3
// bits, cutoff bits 3-10, resonance x 16, filter mode | volume), then for each pattern, voice 0-2
// and row 0-31 the note plus 1 (0 = empty) and the instrument index. Names and speed are not kept.

import { t } from '../i18n/lookup.js';

var SID_ROWS = 32;
var SID_VOICES = 3;
var _SID_NOTE_NAMES = ['C-', 'C#', 'D-', 'D#', 'E-', 'F-', 'F#', 'G-', 'G#', 'A-', 'A#', 'B-'];
// Attack, and decay/release, in milliseconds for the register values 0-15.
var _SID_ATK = [2, 8, 16, 24, 38, 56, 68, 80, 100, 250, 500, 800, 1000, 3000, 5000, 8000];
var _SID_DCR = [6, 24, 48, 72, 114, 168, 204, 240, 300, 750, 1500, 2400, 3000, 9000, 15000, 24000];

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

/** Reads the speed field's text: empty, not a number or 0 gives 6; otherwise at least 1. */
function _sidParseSpeed(text) {
  var n = parseInt(text, 10);
  if (!isFinite(n) || n === 0) return 6;
  return Math.max(1, n);
}

/** The SoundBin bytes of a song's instruments and patterns. */
function _sidSongBytes(instruments, patterns) {
  var out = [instruments.length & 0xFF, patterns.length & 0xFF];
  instruments.forEach(function (inst) { out.push.apply(out, _sidInstBytes(inst, 0)); });
  patterns.forEach(function (pat) {
    for (var v = 0; v < SID_VOICES; v++) {
      for (var r = 0; r < SID_ROWS; r++) {
        var cell = pat[v][r];
        out.push(cell.note === null ? 0 : (cell.note + 1) & 0xFF, cell.inst & 0xFF);
      }
    }
  });
  return new Uint8Array(out);
}

/** The song a SoundBin holds: {instruments, patterns}, at least one of each; missing bytes read as 0. */
function _sidSongFromBytes(bytes) {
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
  return {
    instruments: insts.length ? insts : [_sidNewInst()],
    patterns: pats.length ? pats : [_sidNewPattern()],
  };
}

// Note keys: offset in semitones from the octave's C.
var _SID_KEYMAP = {
  z: 0, s: 1, x: 2, d: 3, c: 4, v: 5, g: 6, b: 7, h: 8, n: 9, j: 10, m: 11,
  q: 12, 2: 13, w: 14, 3: 15, e: 16, r: 17, 5: 18, t: 19, 6: 20, y: 21, 7: 22, u: 23, i: 24,
};

var _SID_CHORD_INTERVALS = {
  major: [0, 4, 7], minor: [0, 3, 7], diminished: [0, 3, 6], augmented: [0, 4, 8], sus2: [0, 2, 7], sus4: [0, 5, 7],
  dominant7: [0, 4, 10], major7: [0, 4, 11], minor7: [0, 3, 10], sixth: [0, 4, 7, 9], minor6: [0, 3, 7, 9],
  ninth: [0, 4, 7, 10, 14], flat9: [0, 4, 7, 10, 13], sharp9: [0, 4, 7, 10, 15], dim7: [0, 3, 6, 9], sus47: [0, 5, 7, 10],
};

/** A typed cell entry: {note (null = empty), inst (undefined = keep)} or null when invalid. */
function _sidParseCellEntry(text) {
  var s = String(text).trim();
  if (s === '' || s === '...' || s === '... ..') return { note: null };
  var m = /^([A-Ga-g])([#b-]?)([0-9])\s*([0-9A-Fa-f]{1,2})?$/.exec(s);
  if (!m) return null;
  var semis = { C: 0, D: 2, E: 4, F: 5, G: 7, A: 9, B: 11 }[m[1].toUpperCase()];
  semis += m[2] === '#' ? 1 : m[2] === 'b' ? -1 : 0;
  var note = Number(m[3]) * 12 + (semis + 12) % 12;
  if (note >= 96) return null;
  var entry = { note: note };
  if (m[4] !== undefined) entry.inst = Math.min(255, parseInt(m[4], 16));
  return entry;
}

export {
  SID_ROWS, SID_VOICES, _SID_NOTE_NAMES, _SID_ATK, _SID_DCR, _sidNewInst, _sidNewPattern,
  _sidNoteName, _sidNoteFreq, _sidHex2, _sidCellText, _sidWaveByte, _sidFilterModeByte,
  _sidInstBytes, _sidParseSpeed, _sidSongBytes, _sidSongFromBytes, _SID_KEYMAP, _SID_CHORD_INTERVALS,
  _sidParseCellEntry,
};
