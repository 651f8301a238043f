// The SID editor dialog: the instrument panel with its envelope graph, patterns and speed,
// loading and saving the song, and the tracker grid (cursor and range, the computer keyboard as a
// piano, typed cell entries, the range clipboard and its context menu, chords and arpeggios, the
// row preview) with the floating virtual piano keyboard.

import { t, tf } from '../core/i18n/lookup.js';
import {
  SID_ROWS, SID_VOICES, _SID_CHORD_INTERVALS, _SID_KEYMAP, _SID_NOTE_NAMES, _sidCellText, _sidNewInst,
  _sidNewPattern, _sidNoteName, _sidParseCellEntry, _sidParseSpeed,
} from '../core/sound/song.js';
import { clampEditorDialogPosition } from '../editor/context-menu.js';
import { _saveBinFile } from '../graphics/bin-container.js';
import {
  _registerToolDialogTexts, _toolBuild, _toolCanvasPoint, _toolFilesMenu, _toolHeader, _toolLazyDialog,
  _toolOpenDialog, _toolWireFileInput,
} from '../graphics/tool-dialog.js';
import {
  _sidApplyMasterVolume, _sidCopyExport, _sidExportToBlocks, _sidMetronome, _sidPauseToggle, _sidPlay,
  _sidReleaseAudio, _sidRowTimer, _sidStop, _sidUpdatePauseButton, _webSidInit, _webSidPause,
  _webSidPlayFileBytes, provideSidPatternView, soundPlaybackState,
} from './playback.js';
import {
  _sidComputeBpm, _sidCurInst, _sidCurInstIndex, _sidCurPat, _sidCurPatIndex, _sidDeserialize,
  _sidEnsureAudio, _sidEnsureSong, _sidInstruments, _sidPatterns, _sidPlayInst, _sidSerialize, _sidSpeed,
  soundSongState,
} from './song.js';

export var _sidCursor = { voice: 0, row: 0 };
export var _sidAnchor = null;
export var _sidOctave = 4;
export var _sidClipboard = null;
export var _sidVkbdInsert = true;
export var _sidSongMade = false;
export var _sidAdsrDrag = null;

export var SID_WHITE_KEYS = [0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23];
export var SID_BLACK_KEYS = [[1, 34], [3, 82], [6, 178], [8, 226], [10, 274], [13, 370], [15, 418], [18, 514], [20, 562], [22, 610]];

export function _sidEl(id) { return document.getElementById(id); }

export function _sidOn(id, type, fn) {
  var el = _sidEl(id);
  if (el) el.addEventListener(type, fn);
}

// ---- markup ----------------------------------------------------------------------------------

export function _sidRange(id, min, max, withValue) {
  var spec = ['label', { class: 'sid-slider' }, ['span', { class: 'sid-t-' + id }], ['input', { type: 'range', id: id, min: min, max: max }]];
  if (withValue) spec.push(['span', { id: id + '-val', class: 'sid-val' }]);
  return spec;
}

// The waveform and filter names are the chip's own and stay untranslated.
export function _sidCheck(id, text) { return ['label', { class: 'ed-check' }, ['input', { type: 'checkbox', id: id }], ['span', {}, text]]; }

export function _sidButton(id, text, cls) { return ['button', { type: 'button', id: id, class: 'ed-btn ' + (cls || '') }, text || '']; }

export function _sidBuildDialog(dialog) {
  var vkbd = _sidEl('sid-virtual-keyboard-dialog');
  // the lists are built in the UI language: the page's translation pass ran before this editor was first opened
  var chordOptions = Object.keys(_SID_CHORD_INTERVALS).map(function (k) {
    return ['option', { value: k }, t('sidChord' + k.charAt(0).toUpperCase() + k.slice(1))];
  });
  var roots = _SID_NOTE_NAMES.map(function (n, i) { return ['option', { value: i }, n.replace('-', '')]; });
  var octaves = [0, 1, 2, 3, 4, 5, 6].map(function (o) { return ['option', { value: o, selected: o === 4 }, String(o)]; });
  var body = ['div', { class: 'sid-body' },
    ['div', { class: 'sid-inst-panel' },
      ['div', { class: 'sid-section sid-t-instrument' }],
      ['div', { class: 'sid-row' }, ['select', { id: 'sid-inst-sel' }], _sidButton('sid-inst-add', '+')],
      ['div', { class: 'sid-row' }, ['input', { type: 'text', id: 'sid-inst-name', maxlength: 32 }], _sidButton('sid-preview')],
      ['label', { class: 'sid-slider' }, ['span', { class: 'sid-t-sid-master-vol' }],
        ['input', { type: 'range', id: 'sid-master-vol', min: 0, max: 100, value: 60 }], ['span', { id: 'sid-master-vol-val', class: 'sid-val' }, '60']],
      ['div', { class: 'sid-section sid-t-waveform' }],
      ['div', { class: 'sid-row' }, _sidCheck('sid-tri', 'TRI'), _sidCheck('sid-saw', 'SAW'), _sidCheck('sid-pul', 'PULSE'), _sidCheck('sid-noi', 'NOISE')],
      _sidRange('sid-pw', 0, 4095, true),
      ['div', { class: 'sid-section sid-t-adsr' }],
      _sidRange('sid-a', 0, 15, true), _sidRange('sid-d', 0, 15, true), _sidRange('sid-s', 0, 15, true),
      _sidRange('sid-r', 0, 15, true),
      ['canvas', { id: 'sid-adsr-canvas', width: 280, height: 170, class: 'sid-adsr' }],
      ['div', { class: 'sid-section sid-t-filter' }],
      ['div', { class: 'sid-row' }, _sidCheck('sid-lp', 'LP'), _sidCheck('sid-bp', 'BP'), _sidCheck('sid-hp', 'HP')],
      _sidRange('sid-cut', 0, 2047, false), _sidRange('sid-res', 0, 15, false), _sidRange('sid-vol', 0, 15, false)],
    ['div', { class: 'sid-track-panel' },
      ['div', { class: 'sid-section sid-t-tracker' }],
      ['div', { class: 'sid-row' }, ['select', { id: 'sid-pat-sel' }], _sidButton('sid-pat-add', '+'),
        _sidButton('sid-play', '\u25B6'), _sidButton('sid-stop', '\u25A0'),
        ['label', { class: 'sid-inline' }, ['span', { class: 'sid-t-sid-play-mode' }],
          ['select', { id: 'sid-play-mode' }, ['option', { value: 'current' }, t('sidPlayModeCurrent')],
            ['option', { value: 'all', selected: true }, t('sidPlayModeAll')]]],
        ['label', { class: 'sid-inline' }, ['span', { class: 'sid-t-sid-speed' }], ['input', { type: 'number', id: 'sid-speed', min: 1, max: 20, value: 6 }]],
        ['span', { class: 'sid-inline', id: 'sid-bpm-box' }, ['span', { class: 'sid-t-sid-bpm' }], ['span', { id: 'sid-bpm' }, '125']],
        _sidButton('sid-metronome', '\u2669')],
      ['div', { class: 'sid-row' }, ['span', { class: 'sid-t-sid-oct' }], _sidButton('sid-oct-down', '\u2212'),
        ['span', { id: 'sid-oct-val', class: 'sid-val' }, '4'], _sidButton('sid-oct-up', '+'),
        _sidButton('sid-row-preview', '\u266A'), _sidButton('sid-voice-copy'), _sidButton('sid-voice-paste'),
        _sidButton('sid-clear'), _sidButton('sid-virtual-keyboard', '\u2328')],
      ['div', { id: 'sid-tracker-wrap', class: 'sid-tracker-wrap', tabindex: 0 }, ['table', { id: 'sid-tracker', class: 'sid-tracker' }]],
      ['div', { class: 'sid-section sid-t-harmony' }],
      ['div', { class: 'sid-row' },
        ['label', { class: 'sid-inline' }, ['span', { class: 'sid-t-sid-chord-root' }], ['select', { id: 'sid-chord-root' }].concat(roots)],
        ['label', { class: 'sid-inline' }, ['span', { class: 'sid-t-sid-chord-type' }], ['select', { id: 'sid-chord-type' }].concat(chordOptions)],
        ['label', { class: 'sid-inline' }, ['span', { class: 'sid-t-sid-chord-octave' }], ['select', { id: 'sid-chord-octave' }].concat(octaves)],
        _sidButton('sid-chord-preview', '\u266B'), _sidButton('sid-chord-add')],
      ['div', { class: 'sid-row' }, ['span', { class: 'sid-t-sid-arp' }],
        ['select', { id: 'sid-arp-direction' }, ['option', { value: 'up' }, t('sidArpUp')], ['option', { value: 'down' }, t('sidArpDown')],
          ['option', { value: 'updown' }, t('sidArpUpDown')]],
        ['select', { id: 'sid-arp-length' }, ['option', { value: 4 }, '4'], ['option', { value: 8, selected: true }, '8'],
          ['option', { value: 16 }, '16']],
        _sidButton('sid-arp-preview', '\u266B'), _sidButton('sid-arp-add')]]];
  var files = _toolFilesMenu([['sid-load-bin'], ['sid-save-bin'], ['sid-play-sid'], ['sid-export-data'], ['sid-export-player'],
    ['sid-export-asm']], [['sid-bin-file'], ['sid-sid-file', '.sid']]);
  _toolBuild(dialog, _toolHeader('sid-hdr', 'sid-title', 'sid-close', [files]));
  _toolBuild(dialog, body);
  if (vkbd) {
    dialog.appendChild(vkbd);
    _toolBuild(vkbd, ['div', { class: 'sid-vkbd-hdr tool-hdr' }, ['span', { class: 'sid-vkbd-title tool-title' }],
      _sidButton('sid-vkbd-oct-down', '\u2212'), ['span', { id: 'sid-vkbd-octave-val', class: 'sid-val' }, '4'],
      _sidButton('sid-vkbd-oct-up', '+'),
      ['label', { class: 'ed-check' }, ['input', { type: 'checkbox', id: 'sid-vkbd-insert', checked: true }], ['span', { class: 'sid-t-sid-vkbd-insert' }]],
      ['button', { type: 'button', id: 'sid-vkbd-close', class: 'tool-close', 'aria-label': 'Close' }, '\u00D7']]);
    _toolBuild(vkbd, ['div', { id: 'sid-vkbd-board', class: 'sid-vkbd-board' }]);
  }
  var external = _sidEl('websid-play-dialog');
  if (external && !external.firstChild) {
    _toolBuild(external, ['div', { class: 'websid-hdr tool-hdr' }, ['span', { class: 'websid-title tool-title' }]]);
    _toolBuild(external, ['div', { class: 'websid-body' }, ['p', { id: 'websid-play-file', class: 'websid-file' }],
      ['p', { class: 'websid-note' }], ['button', { type: 'button', id: 'websid-play-stop', class: 'ed-btn' }]]);
  }
}

export var SID_TEXT_ROWS = [
  ['.sid-title', 'sidTitle'], ['.sid-t-instrument', 'sidInstrumentLabel'], ['.sid-t-waveform', 'sidWaveformLabel'],
  ['.sid-t-adsr', 'sidAdsrLabel'], ['.sid-t-filter', 'sidFilterLabel'], ['.sid-t-tracker', 'sidTrackerLabel'],
  ['.sid-t-harmony', 'sidHarmonyLabel'], ['#sid-preview', 'sidPreview'], ['.sid-t-sid-master-vol', 'sidMasterVolume'],
  ['.sid-t-sid-pw', 'sidPwLabel'], ['.sid-t-sid-a', 'sidAttack'], ['.sid-t-sid-d', 'sidDecay'],
  ['.sid-t-sid-s', 'sidSustain'], ['.sid-t-sid-r', 'sidRelease'], ['.sid-t-sid-cut', 'sidCutoff'], ['.sid-t-sid-res', 'sidResonance'],
  ['.sid-t-sid-vol', 'sidVolume'], ['.sid-t-sid-play-mode', 'sidPlayMode'], ['.sid-t-sid-speed', 'sidSpeed'],
  ['.sid-t-sid-bpm', 'sidBpm'], ['.sid-t-sid-oct', 'sidOctave'], ['.sid-t-sid-chord-root', 'sidChordRoot'],
  ['.sid-t-sid-chord-type', 'sidChordType'], ['.sid-t-sid-chord-octave', 'sidChordOctave'], ['#sid-chord-add', 'sidChordAdd'],
  ['.sid-t-sid-arp', 'sidArpLabel'], ['#sid-arp-add', 'sidArpAdd'], ['.sid-vkbd-title', 'sidVirtualKeyboardTitle'],
  ['.sid-t-sid-vkbd-insert', 'sidVkbdInsert'], ['#sid-load-bin', 'sidLoadBin'], ['#sid-save-bin', 'sidSaveBin'],
  ['#sid-play-sid', 'sidPlaySid'], ['#sid-export-data', 'sidExportData'], ['#sid-export-player', 'sidExportPlayer'],
  ['#sid-export-asm', 'sidExportAsm'], ['#sid-voice-copy', 'sidContextCopy'], ['#sid-voice-paste', 'sidContextPaste'],
  ['#sid-clear', 'sidContextClear'], ['.websid-title', 'websidTitle'], ['.websid-note', 'websidNote'], ['#websid-play-stop', 'sidStop'],
];

export var SID_LABEL_ROWS = [
  ['#sid-inst-add', 'sidAddInstrument'], ['#sid-pat-add', 'sidAddPattern'], ['#sid-stop', 'sidStop'],
  ['#sid-metronome', 'sidMetronome'], ['#sid-oct-down', 'sidOctaveDown'], ['#sid-oct-up', 'sidOctaveUp'],
  ['#sid-row-preview', 'sidPreviewRow'], ['#sid-voice-copy', 'sidVoiceCopy'], ['#sid-voice-paste', 'sidVoicePaste'],
  ['#sid-clear', 'sidClearSelection'], ['#sid-virtual-keyboard', 'sidVirtualKeyboard'], ['#sid-chord-preview', 'sidChordPreview'],
  ['#sid-arp-direction', 'sidArpDirection'], ['#sid-arp-length', 'sidArpLength'], ['#sid-arp-preview', 'sidArpPreview'],
  ['#sid-close', 'close'], ['#sid-vkbd-close', 'close'], ['#sid-vkbd-oct-down', 'sidOctaveDown'], ['#sid-vkbd-oct-up', 'sidOctaveUp'], ['#sid-master-vol', 'sidMasterVolume'],
];

export function _sidApplyStaticTexts() {
  var bpm = _sidEl('sid-bpm-box');
  if (bpm) bpm.title = t('sidBpmTitle');
}

// ---- instrument panel --------------------------------------------------------------------------

export var SID_INST_SLIDERS = [['sid-pw', 'pw'], ['sid-a', 'a'], ['sid-d', 'd'], ['sid-s', 's'], ['sid-r', 'r'], ['sid-cut', 'cut'],
  ['sid-res', 'res'], ['sid-vol', 'vol']];
export var SID_INST_CHECKS = [['sid-tri', 'tri'], ['sid-saw', 'saw'], ['sid-pul', 'pul'], ['sid-noi', 'noi'], ['sid-lp', 'lp'],
  ['sid-bp', 'bp'], ['sid-hp', 'hp']];

export function _sidLoadInstUI() {
  var inst = _sidCurInst();
  var name = _sidEl('sid-inst-name');
  if (name) name.value = inst.name;
  SID_INST_SLIDERS.forEach(function (row) {
    var el = _sidEl(row[0]);
    if (el) el.value = inst[row[1]];
    var val = _sidEl(row[0] + '-val');
    if (val) val.textContent = String(inst[row[1]]);
  });
  SID_INST_CHECKS.forEach(function (row) {
    var el = _sidEl(row[0]);
    if (el) el.checked = !!inst[row[1]];
  });
  _sidDrawADSR();
}

export function _sidBuildInstSel() {
  var sel = _sidEl('sid-inst-sel');
  if (!sel) return;
  sel.textContent = '';
  _sidInstruments.forEach(function (inst, i) {
    var opt = document.createElement('option');
    opt.value = String(i);
    opt.textContent = ('0' + i.toString(16).toUpperCase()).slice(-Math.max(2, i.toString(16).length)) + ': ' + inst.name;
    sel.appendChild(opt);
  });
  sel.value = String(_sidCurInstIndex);
}

export function _sidBuildPatSel() {
  var sel = _sidEl('sid-pat-sel');
  if (!sel) return;
  sel.textContent = '';
  _sidPatterns.forEach(function (p, i) {
    var opt = document.createElement('option');
    opt.value = String(i);
    opt.textContent = 'Pat ' + (i < 10 ? '0' + i : String(i));
    sel.appendChild(opt);
  });
  sel.value = String(_sidCurPatIndex);
}

export function _sidSetPattern(index) {
  soundSongState._sidCurPatIndex = Math.max(0, Math.min(_sidPatterns.length - 1, index | 0));
  var sel = _sidEl('sid-pat-sel');
  if (sel) sel.value = String(_sidCurPatIndex);
  _sidBuildTracker();
}

provideSidPatternView(_sidSetPattern);

export function _sidAdsrGeometry(canvas) {
  var w = canvas.width, h = canvas.height;
  var x0 = 10, x1 = w - 10, top = 10, base = h - 18, q = (x1 - x0) / 4;
  var inst = _sidCurInst();
  var sy = base - (base - top) * inst.s / 15;
  return { x0: x0, top: top, base: base, q: q, points: [
    [x0 + q * inst.a / 15, top], [x0 + q + q * inst.d / 15, sy], [x0 + 3 * q, sy], [x0 + 3 * q + q * inst.r / 15, base]] };
}

export function _sidDrawADSR() {
  var canvas = _sidEl('sid-adsr-canvas');
  var ctx = canvas && canvas.getContext ? canvas.getContext('2d') : null;
  if (!ctx) return;
  var g = _sidAdsrGeometry(canvas);
  ctx.clearRect(0, 0, canvas.width, canvas.height);
  ctx.beginPath();
  ctx.moveTo(g.x0, g.base);
  g.points.forEach(function (p) { ctx.lineTo(p[0], p[1]); });
  ctx.fillStyle = 'rgba(94, 200, 255, 0.12)';
  ctx.fill();
  ctx.strokeStyle = '#5ec8ff';
  ctx.lineWidth = 2;
  ctx.stroke();
  ctx.fillStyle = '#5ec8ff';
  ctx.font = '11px sans-serif';
  ctx.textAlign = 'center';
  ['A', 'D', 'S', 'R'].forEach(function (letter, i) {
    var p = g.points[i];
    ctx.beginPath();
    ctx.arc(p[0], p[1], 5, 0, Math.PI * 2);
    ctx.fill();
    ctx.fillText(letter, p[0], canvas.height - 4);
  });
}

export function _sidAdsrPointer(event, start) {
  var canvas = _sidEl('sid-adsr-canvas');
  var pt = _toolCanvasPoint(canvas, event);
  var g = _sidAdsrGeometry(canvas);
  if (start) {
    var best = -1, bestD = 16;
    g.points.forEach(function (p, i) {
      var d = Math.hypot(p[0] - pt.x, p[1] - pt.y);
      if (d <= bestD) { best = i; bestD = d; }
    });
    _sidAdsrDrag = best >= 0 ? best : null;
    if (_sidAdsrDrag === null) return;
  }
  if (_sidAdsrDrag === null) return;
  var inst = _sidCurInst();
  var v = function (x) { return Math.max(0, Math.min(15, Math.round(x * 15))); };
  var level = v((g.base - pt.y) / (g.base - g.top));
  if (_sidAdsrDrag === 0) inst.a = v((pt.x - g.x0) / g.q);
  if (_sidAdsrDrag === 1) { inst.d = v((pt.x - g.x0 - g.q) / g.q); inst.s = level; }
  if (_sidAdsrDrag === 2) inst.s = level;
  if (_sidAdsrDrag === 3) inst.r = v((pt.x - g.x0 - 3 * g.q) / g.q);
  _sidLoadInstUI();
}

export function _sidUpdateBpmDisplay() {
  var el = _sidEl('sid-bpm');
  if (el) el.textContent = String(_sidComputeBpm());
}

// ---- the grid ----------------------------------------------------------------------------------

export function _sidNormalizeSelection() {
  var a = _sidAnchor || _sidCursor;
  return {
    v0: Math.min(a.voice, _sidCursor.voice), v1: Math.max(a.voice, _sidCursor.voice),
    r0: Math.min(a.row, _sidCursor.row), r1: Math.max(a.row, _sidCursor.row),
  };
}

export function _sidSelectionContains(voice, row) {
  var s = _sidNormalizeSelection();
  return voice >= s.v0 && voice <= s.v1 && row >= s.r0 && row <= s.r1;
}

/** The grid's voice headers in the UI language ("VOICE 1" to "VOICE 3"). */
export function _sidWriteVoiceHeads() {
  var table = _sidEl('sid-tracker');
  if (!table) return;
  Array.prototype.forEach.call(table.querySelectorAll('.sid-voice-head'), function (th, v) {
    th.textContent = tf('sidVoiceHeader', { n: v + 1 });
  });
}

export function _sidBuildTracker() {
  var table = _sidEl('sid-tracker');
  if (!table) return;
  table.textContent = '';
  var head = _toolBuild(table, ['thead', {}, ['tr', {}, ['th', {}, '']]]);
  for (var v = 0; v < SID_VOICES; v++) _toolBuild(head.firstChild, ['th', { class: 'sid-voice-head' }, '']);
  _sidWriteVoiceHeads();
  var tbody = _toolBuild(table, ['tbody', {}]);
  var pat = _sidCurPat();
  for (var r = 0; r < SID_ROWS; r++) {
    var tr = _toolBuild(tbody, ['tr', { 'data-row': r, class: r % 4 === 0 ? 'sid-beat' : null }, ['td', { class: 'sid-rownum' }, (r < 10 ? '0' : '') + r]]);
    for (v = 0; v < SID_VOICES; v++) {
      _toolBuild(tr, ['td', { class: 'sid-cell', 'data-voice': v, 'data-row': r }, _sidCellText(pat[v][r])]);
    }
  }
  _sidRefreshSel();
}

export function _sidCellEl(voice, row) {
  return document.querySelector('#sid-tracker td.sid-cell[data-voice="' + voice + '"][data-row="' + row + '"]');
}

export function _sidSetCellText(voice, row) {
  var td = _sidCellEl(voice, row);
  if (td) td.textContent = _sidCellText(_sidCurPat()[voice][row]);
}

export function _sidRefreshSel() {
  Array.prototype.forEach.call(document.querySelectorAll('#sid-tracker td.sid-cell'), function (td) {
    var v = Number(td.getAttribute('data-voice')), r = Number(td.getAttribute('data-row'));
    td.classList.toggle('sid-cursor', v === _sidCursor.voice && r === _sidCursor.row);
    td.classList.toggle('sid-range', !!_sidAnchor && _sidSelectionContains(v, r));
  });
}

export function _sidFocusGrid() {
  var wrap = _sidEl('sid-tracker-wrap');
  if (wrap && wrap.focus) wrap.focus();
}

export function _sidMoveDown() { _sidCursor.row = (_sidCursor.row + 1) % SID_ROWS; }

export function _sidInsertNoteAtSelection(note) {
  if (note < 0 || note > 95) return false;
  _sidCurPat()[_sidCursor.voice][_sidCursor.row] = { note: note, inst: _sidCurInstIndex };
  _sidAnchor = null;
  _sidSetCellText(_sidCursor.voice, _sidCursor.row);
  _sidPlayInst(_sidCurInst(), note, null, 0.25);
  _sidMoveDown();
  _sidRefreshSel();
  return true;
}

export function _sidBeginManualEdit(voice, row) {
  var td = _sidCellEl(voice, row);
  if (!td || td.querySelector('input')) return;
  var cell = _sidCurPat()[voice][row];
  var input = document.createElement('input');
  input.type = 'text';
  input.maxLength = 8;
  input.placeholder = 'C-4 01';
  input.title = t('sidCellEntryTitle');
  input.className = 'sid-cell-input';
  input.value = cell.note === null ? '' : _sidCellText(cell);
  td.textContent = '';
  td.appendChild(input);
  input.focus();
  input.select();
  var done = false;
  var restore = function () { done = true; _sidSetCellText(voice, row); };
  var commit = function () {
    var entry = _sidParseCellEntry(input.value);
    if (!entry) return false;
    done = true;
    var old = _sidCurPat()[voice][row];
    _sidCurPat()[voice][row] = { note: entry.note, inst: entry.inst === undefined ? old.inst : entry.inst };
    _sidSetCellText(voice, row);
    return true;
  };
  input.addEventListener('keydown', function (e) {
    e.stopPropagation();
    if (e.key === 'Enter') {
      e.preventDefault();
      if (commit()) {
        _sidCursor = { voice: voice, row: Math.min(SID_ROWS - 1, row + 1) };
        _sidRefreshSel();
        _sidFocusGrid();
      } else {
        input.classList.add('invalid');
      }
    } else if (e.key === 'Escape') {
      e.preventDefault();
      restore();
      _sidFocusGrid();
    }
  });
  input.addEventListener('blur', function () {
    if (done) return;
    if (!commit()) restore();
  });
}

export function _sidCopyCells() {
  var s = _sidNormalizeSelection();
  var pat = _sidCurPat();
  var cells = [];
  for (var v = s.v0; v <= s.v1; v++) {
    var col = [];
    for (var r = s.r0; r <= s.r1; r++) col.push({ note: pat[v][r].note, inst: pat[v][r].inst });
    cells.push(col);
  }
  return { voices: s.v1 - s.v0 + 1, rows: s.r1 - s.r0 + 1, cells: cells };
}

export function _sidCopySelection() {
  _sidClipboard = _sidCopyCells();
  var btn = _sidEl('sid-voice-copy');
  if (btn) {
    btn.title = t('copied');
    clearTimeout(btn._sidCopiedTimer);
    btn._sidCopiedTimer = setTimeout(function () { btn.removeAttribute('title'); }, 1000);
  }
}

export function _sidPasteCells(clip, voice, row) {
  var pat = _sidCurPat();
  for (var v = 0; v < clip.voices && voice + v < SID_VOICES; v++) {
    for (var r = 0; r < clip.rows && row + r < SID_ROWS; r++) {
      var c = clip.cells[v][r];
      pat[voice + v][row + r] = { note: c.note, inst: c.inst };
    }
  }
}

export function _sidPasteSelection() {
  if (!_sidClipboard) return;
  var s = _sidNormalizeSelection();
  _sidPasteCells(_sidClipboard, s.v0, s.r0);
  _sidBuildTracker();
}

export function _sidClearSelection() {
  var s = _sidNormalizeSelection();
  var pat = _sidCurPat();
  for (var v = s.v0; v <= s.v1; v++) for (var r = s.r0; r <= s.r1; r++) pat[v][r] = { note: null, inst: 0 };
  _sidBuildTracker();
}

export function _sidCutSelection() {
  _sidCopySelection();
  _sidClearSelection();
}

export function _sidHideCtxMenu() {
  var menu = _sidEl('sid-ctx-menu');
  if (menu) menu.hidden = true;
}

export function _sidShowCtxMenu(x, y) {
  var menu = _sidEl('sid-ctx-menu');
  if (!menu) {
    var parent = _sidEl('sid-editor-dialog') || document.body;
    menu = _toolBuild(parent, ['div', { id: 'sid-ctx-menu', class: 'sid-ctx-menu', role: 'menu', hidden: true }]);
    [['copy', 'sidContextCopy', _sidCopySelection], ['cut', 'sidContextCut', _sidCutSelection],
      ['paste', 'sidContextPaste', _sidPasteSelection], ['clear', 'sidContextClear', _sidClearSelection]].forEach(function (item) {
      var b = _toolBuild(menu, ['button', { type: 'button', role: 'menuitem', 'data-action': item[0] }]);
      b.addEventListener('click', function () {
        item[2]();
        _sidHideCtxMenu();
        _sidFocusGrid();
      });
    });
  }
  Array.prototype.forEach.call(menu.querySelectorAll('button'), function (b) {
    var key = { copy: 'sidContextCopy', cut: 'sidContextCut', paste: 'sidContextPaste', clear: 'sidContextClear' }[b.getAttribute('data-action')];
    b.textContent = t(key);
    if (b.getAttribute('data-action') === 'paste') b.disabled = !_sidClipboard;
  });
  menu.hidden = false;
  menu.style.position = 'fixed';
  var w = menu.offsetWidth || 140, h = menu.offsetHeight || 120;
  menu.style.left = Math.max(8, Math.min(x, window.innerWidth - w - 8)) + 'px';
  menu.style.top = Math.max(8, Math.min(y, window.innerHeight - h - 8)) + 'px';
}

export function _sidGridKey(e) {
  var active = document.activeElement;
  if (active && active !== _sidEl('sid-tracker-wrap') &&
      (/^(INPUT|TEXTAREA|SELECT)$/.test(active.tagName) || active.isContentEditable)) return;
  var key = e.key;
  var lower = key.length === 1 ? key.toLowerCase() : key;
  if (e.ctrlKey || e.metaKey) {
    if (lower === 'c') { e.preventDefault(); _sidCopySelection(); }
    else if (lower === 'v') { e.preventDefault(); _sidPasteSelection(); }
    return;
  }
  if (key === 'ArrowDown' || key === 'ArrowUp') {
    if (e.shiftKey) { if (!_sidAnchor) _sidAnchor = { voice: _sidCursor.voice, row: _sidCursor.row }; }
    else _sidAnchor = null;
    _sidCursor.row = (_sidCursor.row + (key === 'ArrowDown' ? 1 : SID_ROWS - 1)) % SID_ROWS;
  } else if (key === 'ArrowLeft' || key === 'ArrowRight') {
    _sidAnchor = null;
    _sidCursor.voice = (_sidCursor.voice + (key === 'ArrowRight' ? 1 : SID_VOICES - 1)) % SID_VOICES;
  } else if (key === 'Delete' || key === 'Backspace' || key === '.') {
    _sidCurPat()[_sidCursor.voice][_sidCursor.row] = { note: null, inst: 0 };
    _sidSetCellText(_sidCursor.voice, _sidCursor.row);
    _sidMoveDown();
  } else if (key === '+' || key === '*' || key === 'PageUp') {
    _sidSetOctave(_sidOctave + 1);
  } else if (key === '-' || key === '/' || key === 'PageDown') {
    _sidSetOctave(_sidOctave - 1);
  } else if (!e.altKey && Object.prototype.hasOwnProperty.call(_SID_KEYMAP, lower)) {
    var note = _sidOctave * 12 + _SID_KEYMAP[lower];
    if (note < 96) _sidInsertNoteAtSelection(note);
  } else {
    return;
  }
  e.preventDefault();
  _sidRefreshSel();
}

export function _sidSetOctave(octave) {
  _sidOctave = Math.max(0, Math.min(7, octave | 0));
  ['sid-oct-val', 'sid-vkbd-octave-val'].forEach(function (id) {
    var el = _sidEl(id);
    if (el) el.textContent = String(_sidOctave);
  });
  _sidRenderVirtualKeyboard();
}

// ---- chords, arpeggios and previews --------------------------------------------------------------

export function _sidGetChordNotes() {
  var root = Number((_sidEl('sid-chord-root') || {}).value || 0);
  var type = (_sidEl('sid-chord-type') || {}).value || 'major';
  var octave = Number((_sidEl('sid-chord-octave') || {}).value || 4);
  var notes = (_SID_CHORD_INTERVALS[type] || _SID_CHORD_INTERVALS.major).map(function (i) { return octave * 12 + root + i; });
  return notes.some(function (n) { return n >= 96; }) ? null : notes;
}

export function _sidArpSequence(notes) {
  var dir = (_sidEl('sid-arp-direction') || {}).value || 'up';
  var length = Number((_sidEl('sid-arp-length') || {}).value || 8);
  var base = notes.slice(0, 3);
  var cycle = dir === 'down' ? base.slice().reverse() : dir === 'updown' ? [base[0], base[1], base[2], base[1]] : base;
  var seq = [];
  for (var i = 0; i < length; i++) seq.push(cycle[i % cycle.length]);
  return seq;
}

export function _sidPreviewChord() {
  var notes = _sidGetChordNotes();
  if (!notes) return;
  notes.forEach(function (n) { _sidPlayInst(_sidCurInst(), n, null, 0.7); });
  _sidFlashVirtualKeyboardNotes(notes, 280);
}

export function _sidPreviewArpeggio() {
  var notes = _sidGetChordNotes();
  var ctx = notes ? _sidEnsureAudio() : null;
  if (!notes) return;
  _sidArpSequence(notes).forEach(function (n, k) {
    if (ctx) _sidPlayInst(_sidCurInst(), n, ctx.currentTime + 0.12 * k, 0.108);
    setTimeout(function () { _sidFlashVirtualKeyboardNotes([n], 108); }, 120 * k);
  });
}

export function _sidInsertChord() {
  var notes = _sidGetChordNotes();
  if (!notes) return;
  for (var v = 0; v < SID_VOICES; v++) _sidCurPat()[v][_sidCursor.row] = { note: notes[v], inst: _sidCurInstIndex };
  _sidBuildTracker();
  _sidFocusGrid();
}

export function _sidInsertArpeggio() {
  var notes = _sidGetChordNotes();
  if (!notes) return;
  var seq = _sidArpSequence(notes);
  var n = Math.min(seq.length, SID_ROWS - _sidCursor.row);
  for (var k = 0; k < n; k++) _sidCurPat()[_sidCursor.voice][_sidCursor.row + k] = { note: seq[k], inst: _sidCurInstIndex };
  _sidBuildTracker();
  _sidFocusGrid();
}

export function _sidPreviewSelectedRow() {
  var pat = _sidCurPat();
  var hold = _sidSpeed / 50;
  var notes = [];
  for (var v = 0; v < SID_VOICES; v++) {
    var cell = pat[v][_sidCursor.row];
    if (cell.note === null) continue;
    notes.push(cell.note);
    _sidPlayInst(_sidInstruments[cell.inst] || _sidCurInst(), cell.note, null, hold);
  }
  _sidFlashVirtualKeyboardNotes(notes, Math.max(120, hold * 1000));
  var tr = document.querySelector('#sid-tracker tbody tr[data-row="' + _sidCursor.row + '"]');
  if (tr) {
    tr.classList.add('sid-previewing');
    setTimeout(function () { tr.classList.remove('sid-previewing'); }, Math.max(120, hold * 1000));
  }
}

// ---- virtual keyboard ------------------------------------------------------------------------

export function _sidRenderVirtualKeyboard() {
  var board = _sidEl('sid-vkbd-board');
  if (!board) return;
  board.textContent = '';
  var base = _sidOctave * 12;
  var key = function (semi, cls, left) {
    var note = base + semi;
    if (note >= 96) return;
    var b = _toolBuild(board, ['button', { type: 'button', class: 'sid-vkey ' + cls, 'data-note': note, style: 'left:' + left + 'px' },
      _sidNoteName(note)]);
    b.addEventListener('click', function () {
      if (_sidVkbdInsert) _sidInsertNoteAtSelection(note);
      else _sidPlayInst(_sidCurInst(), note, null, 0.25);
      _sidFlashVirtualKeyboardNotes([note], 120);
    });
  };
  SID_WHITE_KEYS.forEach(function (semi, i) { key(semi, 'sid-vkey-white', i * 48); });
  SID_BLACK_KEYS.forEach(function (row) { key(row[0], 'sid-vkey-black', row[1]); });
}

export function _sidFlashVirtualKeyboardNotes(notes, ms) {
  notes.forEach(function (note) {
    var b = document.querySelector('#sid-vkbd-board [data-note="' + note + '"]');
    if (!b) return;
    b.classList.add('lit');
    setTimeout(function () { b.classList.remove('lit'); }, ms);
  });
}

export function _sidOpenVirtualKeyboard() {
  var panel = _sidEl('sid-virtual-keyboard-dialog');
  if (!panel) return;
  _sidRenderVirtualKeyboard();
  panel.hidden = false;
  panel.setAttribute('open', '');
}

export function _sidCloseVirtualKeyboard() {
  var panel = _sidEl('sid-virtual-keyboard-dialog');
  if (!panel) return;
  panel.hidden = true;
  panel.removeAttribute('open');
}

export function _sidWireVirtualKeyboardDrag() {
  var panel = _sidEl('sid-virtual-keyboard-dialog');
  var header = panel ? panel.querySelector('.sid-vkbd-hdr') : null;
  if (!header) return;
  var drag = null;
  header.addEventListener('pointerdown', function (e) {
    if (e.target.closest('button, input, label')) return;
    var r = panel.getBoundingClientRect();
    drag = { dx: e.clientX - r.left, dy: e.clientY - r.top };
    try { header.setPointerCapture(e.pointerId); } catch (err) { /* dragging still works over the header */ }
  });
  header.addEventListener('pointermove', function (e) {
    if (!drag) return;
    var p = clampEditorDialogPosition(e.clientX - drag.dx, e.clientY - drag.dy, panel.offsetWidth, panel.offsetHeight);
    panel.style.position = 'fixed';
    panel.style.margin = '0';
    panel.style.left = p.left + 'px';
    panel.style.top = p.top + 'px';
  });
  header.addEventListener('pointerup', function () { drag = null; });
}

// ---- wiring ----------------------------------------------------------------------------------

export function _sidOpen() {
  _webSidInit();
  if (!_sidSongMade) {
    _sidSongMade = true;
    _sidEnsureSong();
    _sidBuildInstSel();
    _sidLoadInstUI();
    _sidBuildPatSel();
    _sidBuildTracker();
    _sidSetOctave(_sidOctave);
    _sidUpdatePauseButton();
    _sidRenderVirtualKeyboard();
  }
  _sidApplyStaticTexts();
}

export function _sidLoadBin(bytes) {
  _sidStop();
  _sidDeserialize(bytes);
  _sidCursor = { voice: 0, row: 0 };
  _sidAnchor = null;
  soundPlaybackState._sidPlayPattern = 0;
  soundPlaybackState._sidPlayRow = 0;
  _sidBuildInstSel();
  _sidLoadInstUI();
  _sidBuildPatSel();
  _sidBuildTracker();
}

export function _sidWireGrid() {
  var wrap = _sidEl('sid-tracker-wrap');
  if (!wrap) return;
  wrap.addEventListener('mousedown', function (e) {
    if (e.target.closest('td.sid-cell') && !e.target.closest('input')) e.preventDefault();
  });
  wrap.addEventListener('click', function (e) {
    var td = e.target.closest('td.sid-cell');
    if (!td || e.target.closest('input')) return;
    var pos = { voice: Number(td.getAttribute('data-voice')), row: Number(td.getAttribute('data-row')) };
    if (e.shiftKey) { if (!_sidAnchor) _sidAnchor = { voice: _sidCursor.voice, row: _sidCursor.row }; }
    else _sidAnchor = null;
    _sidCursor = pos;
    _sidRefreshSel();
    _sidFocusGrid();
  });
  wrap.addEventListener('dblclick', function (e) {
    var td = e.target.closest('td.sid-cell');
    if (td) _sidBeginManualEdit(Number(td.getAttribute('data-voice')), Number(td.getAttribute('data-row')));
  });
  wrap.addEventListener('contextmenu', function (e) {
    e.preventDefault();
    e.stopPropagation();
    var td = e.target.closest('td.sid-cell');
    if (!td) { _sidHideCtxMenu(); return; }
    var v = Number(td.getAttribute('data-voice')), r = Number(td.getAttribute('data-row'));
    if (!_sidSelectionContains(v, r)) {
      _sidAnchor = null;
      _sidCursor = { voice: v, row: r };
      _sidRefreshSel();
    }
    _sidShowCtxMenu(e.clientX, e.clientY);
  });
  wrap.addEventListener('keydown', _sidGridKey);
}

/** Wires the SID editor's button; called once at start-up. The dialog is made when first opened. */
export function setupSidEditor() {
  var dialog = _toolLazyDialog('sid-editor-dialog', 'sid-editor-btn', _sidMakeDialog, function () {
    _sidOpen();
    _sidDrawADSR();
    _toolOpenDialog(dialog);
  });
  if (!dialog) return;
  _registerToolDialogTexts(SID_TEXT_ROWS, SID_LABEL_ROWS);
  dialog.addEventListener('close', function () {
    _sidCloseVirtualKeyboard();
    _sidStop();
    _sidReleaseAudio();
  });
  _sidOn('websid-play-dialog', 'close', _sidReleaseAudio);
}

// Builds and wires the SID editor's dialog (and the dialog of a .sid file playing).
export function _sidMakeDialog(dialog) {
  _sidBuildDialog(dialog);
  _sidOn('sid-close', 'click', function () { dialog.close(); });
  _sidOn('websid-play-stop', 'click', function () {
    _webSidPause();
    var external = _sidEl('websid-play-dialog');
    if (external && external.open) external.close();
  });
  _sidOn('sid-inst-sel', 'change', function (e) {
    soundSongState._sidCurInstIndex = Number(e.target.value) || 0;
    _sidLoadInstUI();
  });
  _sidOn('sid-inst-add', 'click', function () {
    _sidInstruments.push(_sidNewInst(t('sidNewInstrumentName') + ' ' + (_sidInstruments.length + 1)));
    soundSongState._sidCurInstIndex = _sidInstruments.length - 1;
    _sidBuildInstSel();
    _sidLoadInstUI();
  });
  _sidOn('sid-inst-name', 'input', function (e) {
    _sidCurInst().name = e.target.value;
    _sidBuildInstSel();
  });
  _sidOn('sid-preview', 'click', function () { _sidPlayInst(_sidCurInst(), 57, null, 0.5); });
  SID_INST_SLIDERS.forEach(function (row) {
    _sidOn(row[0], 'input', function (e) {
      _sidCurInst()[row[1]] = Number(e.target.value) || 0;
      var val = _sidEl(row[0] + '-val');
      if (val) val.textContent = e.target.value;
      _sidDrawADSR();
    });
  });
  SID_INST_CHECKS.forEach(function (row) {
    _sidOn(row[0], 'change', function (e) { _sidCurInst()[row[1]] = e.target.checked; });
  });
  var adsr = _sidEl('sid-adsr-canvas');
  if (adsr) {
    adsr.addEventListener('pointerdown', function (e) { _sidAdsrPointer(e, true); });
    adsr.addEventListener('pointermove', function (e) { if (_sidAdsrDrag !== null) _sidAdsrPointer(e, false); });
    ['pointerup', 'pointerleave'].forEach(function (type) { adsr.addEventListener(type, function () { _sidAdsrDrag = null; }); });
  }
  _sidOn('sid-master-vol', 'input', function (e) { _sidApplyMasterVolume(Number(e.target.value) / 100); });
  _sidOn('sid-pat-sel', 'change', function (e) { _sidSetPattern(Number(e.target.value)); });
  _sidOn('sid-pat-add', 'click', function () {
    _sidPatterns.push(_sidNewPattern());
    _sidBuildPatSel();
    _sidSetPattern(_sidPatterns.length - 1);
  });
  _sidOn('sid-speed', 'change', function (e) {
    soundSongState._sidSpeed = _sidParseSpeed(e.target.value);
    e.target.value = String(_sidSpeed);
    _sidUpdateBpmDisplay();
    if (_sidRowTimer) _sidPlay();
  });
  _sidOn('sid-play-mode', 'change', function (e) {
    soundSongState._sidPlayMode = e.target.value === 'current' ? 'current' : 'all';
    if (_sidRowTimer) _sidPlay();
  });
  _sidOn('sid-play', 'click', _sidPauseToggle);
  _sidOn('sid-stop', 'click', _sidStop);
  _sidOn('sid-metronome', 'click', function (e) {
    soundPlaybackState._sidMetronome = !_sidMetronome;
    e.currentTarget.setAttribute('aria-pressed', _sidMetronome ? 'true' : 'false');
    e.currentTarget.classList.toggle('active', _sidMetronome);
  });
  _sidOn('sid-oct-down', 'click', function () { _sidSetOctave(_sidOctave - 1); });
  _sidOn('sid-oct-up', 'click', function () { _sidSetOctave(_sidOctave + 1); });
  _sidOn('sid-vkbd-oct-down', 'click', function () { _sidSetOctave(_sidOctave - 1); });
  _sidOn('sid-vkbd-oct-up', 'click', function () { _sidSetOctave(_sidOctave + 1); });
  _sidOn('sid-vkbd-insert', 'change', function (e) { _sidVkbdInsert = e.target.checked; });
  _sidOn('sid-vkbd-close', 'click', _sidCloseVirtualKeyboard);
  _sidOn('sid-virtual-keyboard', 'click', function () {
    var panel = _sidEl('sid-virtual-keyboard-dialog');
    if (panel && !panel.hidden) _sidCloseVirtualKeyboard();
    else _sidOpenVirtualKeyboard();
  });
  _sidOn('sid-row-preview', 'click', _sidPreviewSelectedRow);
  _sidOn('sid-voice-copy', 'click', _sidCopySelection);
  _sidOn('sid-voice-paste', 'click', _sidPasteSelection);
  _sidOn('sid-clear', 'click', _sidClearSelection);
  _sidOn('sid-chord-preview', 'click', _sidPreviewChord);
  _sidOn('sid-chord-add', 'click', _sidInsertChord);
  _sidOn('sid-arp-preview', 'click', _sidPreviewArpeggio);
  _sidOn('sid-arp-add', 'click', _sidInsertArpeggio);
  _sidOn('sid-save-bin', 'click', function () { _saveBinFile(_sidSerialize(), 'sound.bin'); });
  _sidOn('sid-load-bin', 'click', function () { _sidEl('sid-bin-file').click(); });
  _toolWireFileInput(_sidEl('sid-bin-file'), _sidLoadBin);
  _sidOn('sid-play-sid', 'click', function () { _sidEl('sid-sid-file').click(); });
  _toolWireFileInput(_sidEl('sid-sid-file'), _webSidPlayFileBytes);
  _sidOn('sid-export-asm', 'click', _sidCopyExport);
  _sidOn('sid-export-player', 'click', function () { _sidExportToBlocks(true); });
  _sidOn('sid-export-data', 'click', function () { _sidExportToBlocks(false); });
  _sidWireGrid();
  _sidWireVirtualKeyboardDrag();
  _sidCloseVirtualKeyboard();
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const soundTrackerState = {
  get _sidAdsrDrag() { return _sidAdsrDrag; }, set _sidAdsrDrag(value) { _sidAdsrDrag = value; },
  get _sidAnchor() { return _sidAnchor; }, set _sidAnchor(value) { _sidAnchor = value; },
  get _sidClipboard() { return _sidClipboard; }, set _sidClipboard(value) { _sidClipboard = value; },
  get _sidCursor() { return _sidCursor; }, set _sidCursor(value) { _sidCursor = value; },
  get _sidOctave() { return _sidOctave; }, set _sidOctave(value) { _sidOctave = value; },
  get _sidSongMade() { return _sidSongMade; }, set _sidSongMade(value) { _sidSongMade = value; },
  get _sidVkbdInsert() { return _sidVkbdInsert; }, set _sidVkbdInsert(value) { _sidVkbdInsert = value; },
};
