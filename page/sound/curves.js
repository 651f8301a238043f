// The curve table generator: a sine, easing, wave or bounce curve (optionally combined with a
// second curve) sampled into N values between a start and an end value, drawn as a graph and a
// bouncing ball, and written as .byte text (8-bit, or lo/hi tables up to 320 for sprite X). The
// text is copied, inserted as blocks under the tag "curve-editor" (replacing the previous insert),
// saved as a raw table (CurveTableBin: the values, or N low bytes then N high bytes) or expanded
// into a runnable sprite demo. The curves themselves are page/core/sound/curves.js.

import { t, tf } from '../core/i18n/lookup.js';
import {
  CG_BALL_SPRITE, CG_COMBINE_MODES, CG_CURVE2_CHOICES, CG_SUGGESTED_LABELS, _CG_CURVES, _CG_CURVE_LABELS,
  _CG_CYCLIC, _CG_PHASED, _cgBits8, _cgClamp, _cgHexWord, _cgRefMaxOf, _cgSampleTable,
} from '../core/sound/curves.js';
import { exportAsmToBlocks } from '../expert/sync.js';
import { showViceToast } from '../export/dialogs.js';
import { showToast } from '../documents/notices.js';
import { _saveBinFile } from '../graphics/bin-container.js';
import {
  _registerToolDialogTexts, _toolBuild, _toolCopyText, _toolFilesMenu, _toolHeader, _toolLazyDialog,
  _toolOpenDialog, _toolWireFileInput,
} from '../graphics/tool-dialog.js';
import { program } from '../model/blocks.js';

export var _CG_INSERT_KEY = 'curve-editor';

export var _CG_STATE = {
  curve: 'sine', start: 0, end: 255, count: 256, cycles: 1, phase: 270, combine: false,
  curve2: 'cosine', curve2Cycles: 1, curve2Phase: 270, mix: 50, combineMode: 'mix', label: 'sinusTable', base: 'hex',
  perLine: 16, bits: 8, emitReader: false, spriteNum: 0, tempo: 50, animPlaying: true,
  samples: null, samples1: null, samples2: null,
};
export var _cgAnim = { index: 0, last: 0, frame: 0 };

export function _cgRefMax() { return _cgRefMaxOf(_CG_STATE.bits); }

/** Samples the table into `samples` (with the two source curves for the graph). */
export function _cgGenerateSamples() {
  var table = _cgSampleTable(_CG_STATE);
  _CG_STATE.samples = table.samples;
  _CG_STATE.samples1 = table.samples1;
  _CG_STATE.samples2 = table.samples2;
  return table.samples;
}

export function _cgCell(v) { return _CG_STATE.base === 'dec' ? String(v) : '$' + ('0' + (v & 0xFF).toString(16).toUpperCase()).slice(-2); }

export function _cgByteLines(values) {
  var per = [8, 16, 32].indexOf(Number(_CG_STATE.perLine)) >= 0 ? Number(_CG_STATE.perLine) : 16;
  var lines = [];
  for (var i = 0; i < values.length; i += per) lines.push('    .byte ' + values.slice(i, i + per).map(_cgCell).join(', '));
  return lines;
}

export function _cgLabel() {
  var label = String(_CG_STATE.label || '').trim().replace(/[^A-Za-z0-9_]/g, '_');
  return label || 'table';
}

export function _cgDescription() {
  var s = _CG_STATE;
  return _CG_CURVE_LABELS[s.curve] + (s.combine ? ' + ' + _CG_CURVE_LABELS[s.curve2] : '');
}

/** The .byte text of the table; `forceReader` adds the reader routine whatever the checkbox says. */
export function _cgFormatBytes(forceReader) {
  var s = _CG_STATE;
  var values = s.samples || _cgGenerateSamples();
  var n = values.length;
  var label = _cgLabel();
  var min = n ? Math.min.apply(null, values) : 0, max = n ? Math.max.apply(null, values) : 0;
  var dash = '; -----------------------------------------------';
  var sprite = _cgClamp(Number(s.spriteNum) || 0, 0, 7);
  var reader = forceReader || s.emitReader;
  var combineLine = '; Combine: ' + s.combineMode + ' - Amount ' + s.mix + '%';
  var lines;
  if (s.bits === 16) {
    var xLo = _cgHexWord(0xD000 + 2 * sprite);
    lines = [dash, '; Curve Editor - ' + _cgDescription() + '  (16-bit, sprite ' + sprite + ')',
      '; Range: ' + min + '..' + max + '   Count: ' + n + ' entries (' + 2 * n + ' bytes)',
      '; Two parallel tables, index BOTH with the same X:',
      ';   ' + label + '_lo[X] = low 8 bits  -> ' + xLo,
      ';   ' + label + '_hi[X] = 9th bit (0/1) -> $D010 bit ' + sprite];
    if (s.combine) lines.push(combineLine);
    lines.push(dash, label + '_lo:');
    lines.push.apply(lines, _cgByteLines(values.map(function (v) { return v & 0xFF; })));
    lines.push(label + '_hi:');
    lines.push.apply(lines, _cgByteLines(values.map(function (v) { return v >> 8; })));
    if (reader) {
      var bit = 1 << sprite;
      lines.push('', '; --- Set sprite ' + sprite + ' X from the 16-bit table (index in X) ---',
        '; Usage:  LDX #index  /  JSR ' + label + '_set_x', label + '_set_x:',
        '    lda ' + label + '_lo,x', '    sta ' + xLo + '           ; sprite ' + sprite + ' X low byte',
        '    lda ' + label + '_hi,x', '    beq ' + label + '_clr_msb', '    lda $D010',
        '    ora #%' + _cgBits8(bit) + '   ; set sprite ' + sprite + ' MSB', '    sta $D010', '    rts',
        label + '_clr_msb:', '    lda $D010', '    and #%' + _cgBits8(~bit) + '   ; clear sprite ' + sprite + ' MSB',
        '    sta $D010', '    rts');
    }
  } else {
    lines = [dash, '; Curve Editor - ' + _cgDescription(), '; Range: ' + min + '..' + max + '   Count: ' + n + ' bytes',
      '; X (index): 0..' + (n - 1) + '  ->  Y (value): ' + label + '[X]',
      '; Usage:  LDX #index  /  LDA ' + label + ',X  -> value in A'];
    if (s.combine) lines.push(combineLine);
    lines.push(dash, label + ':');
    lines.push.apply(lines, _cgByteLines(values));
    if (reader) {
      lines.push('', '; --- Set sprite ' + sprite + ' Y from the table (index in X) ---',
        '; Usage:  LDX #index  /  JSR ' + label + '_set_y', label + '_set_y:', '    lda ' + label + ',x',
        '    sta ' + _cgHexWord(0xD001 + 2 * sprite) + '           ; sprite ' + sprite + ' Y', '    rts');
    }
  }
  return lines.join('\n');
}

/** The runnable sprite demo: sprite 0 walks the table, one step per frame. */
export function _cgExportDemoAsm() {
  var s = _CG_STATE;
  var values = s.samples || _cgGenerateSamples();
  var n = values.length;
  var label = _cgLabel();
  var w = Math.min(256, n);
  var step = Math.max(1, Math.round(320 * 256 / (w === 256 ? 256 : Math.max(1, w - 1))));
  var hex2 = function (v) { return '$' + ('0' + (v & 0xFF).toString(16).toUpperCase()).slice(-2); };
  var rule = '; ===============================================================';
  var lines = [rule, '; Curve Editor demo - ' + _cgDescription() + ' (sprite 0, embedded table)'];
  if (s.bits === 16) {
    lines.push('; X sweeps 0..320, Y = table[idx] scaled 0..320 -> 0..200 -', '; matches the Curve Editor preview. One table step per frame.',
      '; (' + label + '_set_x is included for native sprite-X use.)');
  } else {
    lines.push('; X sweeps the screen linearly, the table drives sprite Y -', '; matches the Curve Editor preview. One table step per frame.');
  }
  if (n > 256) lines.push('; NOTE: table has ' + n + ' entries; the demo loops over the first 256.');
  lines.push(rule, '', '* = $0801', 'start:');
  var code = ['sei', 'lda #$00', 'sta $d020           ; border black', 'sta $d021           ; background black',
    '.sprite_init 0, 7, $80', '.sprite_pos 0, 24, 120', 'lda #$00', 'sta idx', 'sta xpos', 'sta xpos+1', 'sta xfrac'];
  var push = function (list) { list.forEach(function (l) { lines.push(/:$/.test(l) ? l : '    ' + l); }); };
  push(code);
  push(['main:', '.wait_raster $f8', 'ldx idx', 'jsr ' + label + (s.bits === 16 ? '_demo_y' : '_set_y'),
    'lda xfrac', 'clc', 'adc #' + hex2(step), 'sta xfrac', 'lda xpos', 'adc #' + hex2(step >> 8), 'sta xpos',
    'lda xpos+1', 'adc #$00', 'sta xpos+1', 'lda xpos', 'sta $d000', 'lda xpos+1', 'beq demo_clr_msb', 'lda $d010',
    'ora #%00000001', 'sta $d010', 'jmp demo_next', 'demo_clr_msb:', 'lda $d010', 'and #%11111110', 'sta $d010', 'demo_next:']);
  if (w === 256) push(['inc idx', 'bne main', 'lda #$00', 'sta xpos', 'sta xpos+1', 'sta xfrac', 'jmp main']);
  else push(['inc idx', 'lda idx', 'cmp #' + hex2(w), 'bcc main', 'lda #$00', 'sta idx', 'sta xpos', 'sta xpos+1', 'sta xfrac', 'jmp main']);
  push(['idx:', '.byte $00', 'xpos:', '.word $0000', 'xfrac:', '.byte $00']);
  if (s.bits === 16) {
    var lo = label + '_lo', hi = label + '_hi';
    push(['vtmp:', '.word $0000', label + '_demo_y:', 'lda ' + lo + ',x', 'sta vtmp', 'lda ' + hi + ',x', 'sta vtmp+1',
      'asl vtmp', 'rol vtmp+1', 'asl vtmp', 'rol vtmp+1', 'lda vtmp', 'clc', 'adc ' + lo + ',x', 'sta vtmp', 'lda vtmp+1',
      'adc ' + hi + ',x', 'sta vtmp+1', 'lsr vtmp+1', 'ror vtmp', 'lsr vtmp+1', 'ror vtmp', 'lsr vtmp+1', 'ror vtmp',
      'lda vtmp', 'sta $d001', 'rts']);
  }
  lines.push(_cgFormatBytes(true), '* = $2000', '; sprite 0 data: ball (64 bytes, 64-aligned)', 'sprite_ball:');
  CG_BALL_SPRITE.forEach(function (row) { lines.push('    .byte ' + row.map(hex2).join(',')); });
  lines.push('    .byte $00');
  return lines.join('\n');
}

/** CurveTableBin: 8-bit one byte a value; 16-bit the N low bytes, then the N high bytes. */
export function _cgSamplesToBin() {
  var values = _CG_STATE.samples || [];
  if (_CG_STATE.bits !== 16) return new Uint8Array(values.map(function (v) { return v & 0xFF; }));
  var out = new Uint8Array(values.length * 2);
  values.forEach(function (v, i) { out[i] = v & 0xFF; out[values.length + i] = (v >> 8) & 0xFF; });
  return out;
}

/** A loaded table replaces the samples until a curve control changes. */
export function _cgLoadBinBytes(bytes) {
  if (!bytes || !bytes.length) {
    showViceToast(t('cgEmptyBin'), true);
    return false;
  }
  var values = [];
  if (_CG_STATE.bits === 16) {
    var n = Math.floor(bytes.length / 2);
    for (var i = 0; i < n; i++) values.push(bytes[i] + 256 * bytes[n + i]);
  } else {
    values = Array.prototype.slice.call(bytes);
  }
  _CG_STATE.samples = values;
  _CG_STATE.samples1 = values.slice();
  _CG_STATE.samples2 = null;
  _CG_STATE.count = values.length;
  var slider = _cgEl('cg-count'), num = _cgEl('cg-count-num');
  if (slider) slider.value = String(Math.min(values.length, Number(slider.max) || 512));
  if (num) num.value = String(values.length);
  _cgAnim.index = 0;
  _cgUpdateOutput();
  _cgDrawGraph();
  showToast(tf('cgLoaded', { n: values.length }), false);
  return true;
}

/** Inserts `text` as blocks tagged "curve-editor", replacing the previous insert; the block count. */
export function _cgInsertTagged(text) {
  if (!String(text || '').trim()) return 0;
  for (var i = program.length - 1; i >= 0; i--) if (program[i] && program[i]._cgSource === _CG_INSERT_KEY) program.splice(i, 1);
  return exportAsmToBlocks(text, _CG_INSERT_KEY);
}

export function _cgInsertAction(text, doneKey) {
  if (!String(text || '').trim()) {
    showViceToast(t('cgNothingToInsert'), true);
    return;
  }
  var n = _cgInsertTagged(text);
  if (n > 0) {
    showToast(tf(doneKey, { n: n }), false);
    _cgCloseDialog();
  } else {
    showViceToast(t('cgInsertFailed'), true);
  }
}

export function _cgSuggestLabel(curve) {
  var map = { sine: 'sinusTable', cosine: 'cosineTable', linear: 'linearTable', easeInQuad: 'easeInTable', easeInCubic: 'easeInTable',
    easeOutQuad: 'easeOutTable', easeOutCubic: 'easeOutTable', easeInOutQuad: 'easeInOutTable', easeInOutCubic: 'easeInOutTable',
    triangle: 'triangleTable', sawtooth: 'sawtoothTable', square: 'squareTable' };
  if (CG_SUGGESTED_LABELS.indexOf(_CG_STATE.label) < 0) return;
  _CG_STATE.label = map[curve] || 'table';
  var field = _cgEl('cg-label');
  if (field) field.value = _CG_STATE.label;
}

// ---- the dialog ------------------------------------------------------------------------------

export function _cgEl(id) { return typeof document !== 'undefined' ? document.getElementById(id) : null; }

export function _cgPair(id, min, max, step, textClass) {
  return ['label', { class: 'cg-field', id: id + '-field' }, ['span', { class: textClass }],
    ['input', { type: 'range', id: id, min: min, max: max, step: step }], ['input', { type: 'number', id: id + '-num', min: min, max: max, step: step }]];
}

export function _cgSelect(id, options) {
  return ['select', { id: id }].concat(options.map(function (o) { return ['option', { value: o[0] }, o[1]]; }));
}

export function _cgBuildDialog(dialog) {
  var curves = Object.keys(_CG_CURVES).map(function (k) { return [k, _CG_CURVE_LABELS[k]]; });
  var curves2 = CG_CURVE2_CHOICES.map(function (k) { return [k, _CG_CURVE_LABELS[k]]; });
  var files = _toolFilesMenu([['cg-save-bin'], ['cg-load-bin'], ['cg-export-demo']], [['cg-bin-file']]);
  _toolBuild(dialog, _toolHeader('cg-hdr', 'cg-title', 'cg-close', [files,
    ['button', { type: 'button', id: 'cg-copy', class: 'ed-btn' }], ['button', { type: 'button', id: 'cg-insert', class: 'ed-btn' }]]));
  _toolBuild(dialog, ['div', { class: 'cg-body' },
    ['div', { class: 'cg-controls' },
      ['label', { class: 'cg-field' }, ['span', { class: 'cg-t-curve' }], _cgSelect('cg-curve', curves)],
      _cgPair('cg-start', 0, 255, 1, 'cg-t-start'), _cgPair('cg-end', 0, 255, 1, 'cg-t-end'),
      _cgPair('cg-count', 4, 512, 1, 'cg-t-count'), _cgPair('cg-cycles', 0.125, 16, 0.125, 'cg-t-cycles'),
      _cgPair('cg-phase', 0, 360, 1, 'cg-t-phase'),
      ['label', { class: 'ed-check' }, ['input', { type: 'checkbox', id: 'cg-combine' }], ['span', { class: 'cg-t-combine' }]],
      ['div', { id: 'cg-combine-panel', class: 'cg-combine-panel', hidden: true },
        ['div', { class: 'cg-t-curve2-title sid-section' }],
        ['label', { class: 'cg-field' }, ['span', { class: 'cg-t-curve2' }], _cgSelect('cg-curve2', curves2)],
        ['label', { class: 'cg-field' }, ['span', { class: 'cg-t-combmode' }], _cgSelect('cg-combmode', CG_COMBINE_MODES.map(function (m) { return [m[0], m[0]]; }))],
        _cgPair('cg-curve2-cycles', 0.125, 16, 0.125, 'cg-t-curve2-cycles'), _cgPair('cg-curve2-phase', 0, 360, 1, 'cg-t-curve2-phase'),
        _cgPair('cg-mix', 0, 100, 1, 'cg-t-mix')],
      ['label', { class: 'cg-field' }, ['span', { class: 'cg-t-label' }], ['input', { type: 'text', id: 'cg-label', maxlength: 40 }]],
      ['label', { class: 'cg-field' }, ['span', { class: 'cg-t-base' }], _cgSelect('cg-base', [['hex', 'Hex'], ['dec', 'Dec']])],
      ['label', { class: 'cg-field' }, ['span', { class: 'cg-t-perline' }], _cgSelect('cg-perline', [['8', '8'], ['16', '16'], ['32', '32']])],
      ['label', { class: 'cg-field' }, ['span', { class: 'cg-t-bits' }], _cgSelect('cg-bits', [['8', '8'], ['16', '16']])],
      ['label', { class: 'ed-check', id: 'cg-reader-field' }, ['input', { type: 'checkbox', id: 'cg-reader' }], ['span', { id: 'cg-reader-lbl' }]],
      ['label', { class: 'cg-field', id: 'cg-sprite-field', hidden: true }, ['span', { class: 'cg-t-sprite' }],
        _cgSelect('cg-sprite-num', [0, 1, 2, 3, 4, 5, 6, 7].map(function (i) { return [String(i), 'Sprite ' + i]; }))]],
    ['div', { class: 'cg-views' },
      ['canvas', { id: 'cg-graph', width: 480, height: 300, class: 'cg-graph' }],
      ['div', { class: 'cg-meta' }, ['span', { id: 'cg-meta-bytes' }], ['span', { id: 'cg-meta-range' }], ['span', { id: 'cg-meta-curve' }]],
      ['div', { class: 'cg-anim-box' },
        ['div', { class: 'cg-t-anim sid-section' }],
        ['canvas', { id: 'cg-anim', width: 220, height: 220, class: 'cg-anim' }],
        ['div', { id: 'cg-anim-sub', class: 'cg-anim-sub' }],
        ['div', { class: 'sid-row' }, ['button', { type: 'button', id: 'cg-anim-play', class: 'ed-btn' }],
          ['button', { type: 'button', id: 'cg-anim-restart', class: 'ed-btn' }],
          ['label', { class: 'sid-inline' }, ['span', { class: 'cg-t-tempo' }], ['input', { type: 'range', id: 'cg-tempo', min: 5, max: 240 }],
            ['span', { id: 'cg-tempo-val', class: 'sid-val' }]]]],
      ['div', { class: 'cg-t-output sid-section' }],
      ['textarea', { id: 'cg-output', class: 'cg-output', readonly: true, hidden: true }],
      ['div', { id: 'cg-output-hint', class: 'cg-output-hint' }]]]);
}

export var CG_TEXT_ROWS = [
  ['.cg-title', 'cgTitle'], ['#cg-save-bin', 'cgSaveBin'], ['#cg-load-bin', 'cgLoadBin'], ['#cg-export-demo', 'cgExportDemo'],
  ['#cg-copy', 'cgCopy'], ['#cg-insert', 'cgInsert'], ['.cg-t-curve', 'cgCurveLabel'], ['.cg-t-start', 'cgStart'], ['.cg-t-end', 'cgEnd'],
  ['.cg-t-count', 'cgCount'], ['.cg-t-cycles', 'cgCycles'], ['.cg-t-phase', 'cgPhase'], ['.cg-t-combine', 'cgCombine'],
  ['.cg-t-curve2-title', 'cgCurve2Title'], ['.cg-t-curve2', 'cgCurve2Label'], ['.cg-t-combmode', 'cgCombMode'],
  ['.cg-t-curve2-cycles', 'cgCurve2Cycles'], ['.cg-t-curve2-phase', 'cgCurve2Phase'], ['.cg-t-mix', 'cgMix'],
  ['.cg-t-label', 'cgLabel'], ['.cg-t-base', 'cgBase'], ['.cg-t-perline', 'cgPerLine'], ['.cg-t-bits', 'cgBits'],
  ['.cg-t-sprite', 'cgSpriteNum'], ['.cg-t-anim', 'cgAnimTitle'], ['#cg-anim-restart', 'cgRestart'], ['.cg-t-tempo', 'cgTempo'],
  ['.cg-t-output', 'cgOutput'],
];
export var CG_LABEL_ROWS = [['#cg-close', 'close']];

export function _cgTranslateOptions() {
  var set = function (id, rows) {
    var sel = _cgEl(id);
    if (!sel) return;
    rows.forEach(function (row) {
      var opt = sel.querySelector('option[value="' + row[0] + '"]');
      if (opt) opt.textContent = t(row[1]);
    });
  };
  set('cg-combmode', CG_COMBINE_MODES);
  set('cg-base', [['hex', 'cgBaseHex'], ['dec', 'cgBaseDec']]);
  set('cg-bits', [['8', 'cgBits8'], ['16', 'cgBits16']]);
  var reader = _cgEl('cg-reader-lbl');
  if (reader) reader.textContent = t(_CG_STATE.bits === 16 ? 'cgReader16' : 'cgReader8');
  var play = _cgEl('cg-anim-play');
  if (play) {
    play.textContent = (_CG_STATE.animPlaying ? '\u275A\u275A ' : '\u25B6 ') + t(_CG_STATE.animPlaying ? 'cgPause' : 'cgPlay');
  }
}

/** Shows the state in the controls. */
export function _cgSyncControls() {
  var s = _CG_STATE;
  var ref = _cgRefMax();
  var pair = function (id, value, max) {
    var a = _cgEl(id), b = _cgEl(id + '-num');
    if (max !== undefined) { if (a) a.max = String(max); if (b) b.max = String(max); }
    if (a) a.value = String(value);
    if (b) b.value = String(value);
  };
  pair('cg-start', s.start, ref);
  pair('cg-end', s.end, ref);
  pair('cg-count', s.count);
  pair('cg-cycles', s.cycles);
  pair('cg-phase', s.phase);
  pair('cg-curve2-cycles', s.curve2Cycles);
  pair('cg-curve2-phase', s.curve2Phase);
  pair('cg-mix', s.mix);
  var val = function (id, v) { var el = _cgEl(id); if (el) el.value = String(v); };
  val('cg-curve', s.curve);
  val('cg-curve2', s.curve2);
  val('cg-combmode', s.combineMode);
  val('cg-label', s.label);
  val('cg-base', s.base);
  val('cg-perline', s.perLine);
  val('cg-bits', s.bits);
  val('cg-sprite-num', s.spriteNum);
  val('cg-tempo', s.tempo);
  var tempo = _cgEl('cg-tempo-val');
  if (tempo) tempo.textContent = String(s.tempo);
  var check = function (id, v) { var el = _cgEl(id); if (el) el.checked = !!v; };
  check('cg-combine', s.combine);
  check('cg-reader', s.emitReader);
  var show = function (id, on) { var el = _cgEl(id); if (el) el.hidden = !on; };
  show('cg-combine-panel', s.combine);
  show('cg-cycles-field', _CG_CYCLIC.indexOf(s.curve) >= 0);
  show('cg-phase-field', _CG_PHASED.indexOf(s.curve) >= 0);
  show('cg-curve2-cycles-field', _CG_CYCLIC.indexOf(s.curve2) >= 0);
  show('cg-curve2-phase-field', _CG_PHASED.indexOf(s.curve2) >= 0);
  show('cg-sprite-field', s.emitReader);
  _cgTranslateOptions();
}

export function _cgUpdateOutput() {
  var s = _CG_STATE;
  var values = s.samples || _cgGenerateSamples();
  var out = _cgEl('cg-output');
  if (out) out.value = _cgFormatBytes(false);
  var n = values.length;
  var set = function (id, text) { var el = _cgEl(id); if (el) el.textContent = text; };
  set('cg-meta-bytes', s.bits === 16 ? tf('cgMetaBytesLoHi', { n: 2 * n }) : tf('cgMetaBytes', { n: n }));
  set('cg-meta-range', tf('cgMetaRange', { min: n ? Math.min.apply(null, values) : 0, max: n ? Math.max.apply(null, values) : 0 }));
  set('cg-meta-curve', _cgDescription());
  set('cg-output-hint', tf('cgOutputHint', { base: s.base === 'dec' ? 'Dec' : 'Hex', per: s.perLine }));
}

export function _cgCanvasFit(canvas, w0, h0) {
  var ratio = typeof window !== 'undefined' && window.devicePixelRatio ? window.devicePixelRatio : 1;
  var rect = canvas.getBoundingClientRect ? canvas.getBoundingClientRect() : { width: 0, height: 0 };
  var w = rect.width || w0, h = rect.height || h0;
  if (canvas.width !== Math.round(w * ratio) || canvas.height !== Math.round(h * ratio)) {
    canvas.width = Math.round(w * ratio);
    canvas.height = Math.round(h * ratio);
  }
  var ctx = canvas.getContext ? canvas.getContext('2d') : null;
  if (ctx) ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  return { ctx: ctx, w: w, h: h };
}

export function _cgDrawGraph() {
  var canvas = _cgEl('cg-graph');
  if (!canvas) return;
  var fit = _cgCanvasFit(canvas, 480, 300);
  var ctx = fit.ctx, W = fit.w, H = fit.h;
  if (!ctx) return;
  var s = _CG_STATE, ref = _cgRefMax();
  ctx.clearRect(0, 0, W, H);
  ctx.strokeStyle = 'rgba(128, 128, 128, 0.3)';
  ctx.fillStyle = 'rgba(128, 128, 128, 0.9)';
  ctx.font = '10px sans-serif';
  ctx.lineWidth = 1;
  for (var g = 0; g <= 4; g++) {
    var v = Math.round(ref * g / 4);
    var y = 6 + v / ref * (H - 18);
    ctx.beginPath();
    ctx.moveTo(25, y);
    ctx.lineTo(W - 5, y);
    ctx.stroke();
    ctx.fillText(String(v), 2, y + 3);
  }
  var line = function (values, color, dashed, width) {
    if (!values || values.length < 2) return;
    ctx.beginPath();
    ctx.setLineDash(dashed ? [5, 4] : []);
    ctx.strokeStyle = color;
    ctx.lineWidth = width;
    values.forEach(function (val, i) {
      var x = i / (values.length - 1) * (W - 30) + 25;
      var yy = 6 + val / ref * (H - 18);
      if (i) ctx.lineTo(x, yy); else ctx.moveTo(x, yy);
    });
    ctx.stroke();
    ctx.setLineDash([]);
  };
  if (s.combine && s.samples2) {
    line(s.samples1, '#f59e0b', true, 1.5);
    line(s.samples2, '#3b82f6', true, 1.5);
  }
  line(s.samples, '#22c55e', false, 2);
}

export function _cgDrawAnimation() {
  var canvas = _cgEl('cg-anim');
  if (!canvas) return;
  var fit = _cgCanvasFit(canvas, 220, 220);
  var ctx = fit.ctx, W = fit.w, H = fit.h;
  var values = _CG_STATE.samples || [];
  if (!ctx || !values.length) return;
  var ref = _cgRefMax(), n = values.length;
  var index = Math.floor(_cgAnim.index) % n;
  var pos = function (i) { return [20 + i / Math.max(1, n - 1) * (W - 40), 20 + values[i] / ref * (H - 40)]; };
  ctx.clearRect(0, 0, W, H);
  var trail = Math.min(24, n);
  ctx.strokeStyle = 'rgba(250, 204, 21, 0.35)';
  ctx.lineWidth = 2;
  ctx.beginPath();
  for (var k = trail - 1; k >= 0; k--) {
    var p = pos((index - k + n) % n);
    if (k === trail - 1) ctx.moveTo(p[0], p[1]); else ctx.lineTo(p[0], p[1]);
  }
  ctx.stroke();
  var b = pos(index);
  ctx.fillStyle = '#facc15';
  ctx.beginPath();
  ctx.arc(b[0], b[1], 8, 0, Math.PI * 2);
  ctx.fill();
  var sub = _cgEl('cg-anim-sub');
  if (sub) sub.textContent = tf('cgAnimSub', { index: index, value: values[index] });
}

export function _cgAnimTick(now) {
  _cgAnim.frame = 0;
  var dialog = _cgEl('curve-gen-dialog');
  if (!_CG_STATE.animPlaying || !dialog || !dialog.open) return;
  var n = (_CG_STATE.samples || []).length || 1;
  if (_cgAnim.last) _cgAnim.index = (_cgAnim.index + (now - _cgAnim.last) / 1000 * Math.max(1, _CG_STATE.tempo)) % n;
  _cgAnim.last = now;
  _cgDrawAnimation();
  _cgAnim.frame = requestAnimationFrame(_cgAnimTick);
}

export function _cgStartAnim() {
  if (_cgAnim.frame || !_CG_STATE.animPlaying) return;
  _cgAnim.last = 0;
  _cgAnim.frame = requestAnimationFrame(_cgAnimTick);
}

export function _cgStopAnim() {
  if (_cgAnim.frame) cancelAnimationFrame(_cgAnim.frame);
  _cgAnim.frame = 0;
}

/** Samples again and redraws everything after a control changed. */
export function _cgRefresh() {
  _cgGenerateSamples();
  _cgSyncControls();
  _cgUpdateOutput();
  _cgDrawGraph();
  _cgDrawAnimation();
}

export function _cgSetBits(bits) {
  var s = _CG_STATE;
  var oldMax = _cgRefMax();
  s.bits = bits === 16 ? 16 : 8;
  var newMax = _cgRefMax();
  if (s.end === oldMax) s.end = newMax;
  s.start = _cgClamp(s.start, 0, newMax);
  s.end = _cgClamp(s.end, 0, newMax);
}

export function _cgWire() {
  var s = _CG_STATE;
  var on = function (id, type, fn) { var el = _cgEl(id); if (el) el.addEventListener(type, fn); };
  var pair = function (id, field, min, max) {
    var apply = function (e) {
      var v = Number(e.target.value);
      if (!isFinite(v)) return;
      s[field] = _cgClamp(v, min, typeof max === 'function' ? max() : max);
      _cgRefresh();
    };
    on(id, 'input', apply);
    on(id + '-num', 'change', apply);
  };
  pair('cg-start', 'start', 0, _cgRefMax);
  pair('cg-end', 'end', 0, _cgRefMax);
  pair('cg-count', 'count', 2, 4096);
  pair('cg-cycles', 'cycles', 0, 16);
  pair('cg-phase', 'phase', 0, 360);
  pair('cg-curve2-cycles', 'curve2Cycles', 0, 16);
  pair('cg-curve2-phase', 'curve2Phase', 0, 360);
  pair('cg-mix', 'mix', 0, 100);
  on('cg-curve', 'change', function (e) { s.curve = e.target.value; _cgSuggestLabel(s.curve); _cgRefresh(); });
  on('cg-curve2', 'change', function (e) { s.curve2 = e.target.value; _cgRefresh(); });
  on('cg-combmode', 'change', function (e) { s.combineMode = e.target.value; _cgRefresh(); });
  on('cg-combine', 'change', function (e) { s.combine = e.target.checked; _cgRefresh(); });
  on('cg-label', 'input', function (e) { s.label = e.target.value; _cgUpdateOutput(); });
  on('cg-base', 'change', function (e) { s.base = e.target.value === 'dec' ? 'dec' : 'hex'; _cgUpdateOutput(); });
  on('cg-perline', 'change', function (e) { s.perLine = Number(e.target.value) || 16; _cgUpdateOutput(); });
  on('cg-bits', 'change', function (e) { _cgSetBits(Number(e.target.value)); _cgRefresh(); });
  on('cg-reader', 'change', function (e) { s.emitReader = e.target.checked; _cgSyncControls(); _cgUpdateOutput(); });
  on('cg-sprite-num', 'change', function (e) { s.spriteNum = Number(e.target.value) || 0; _cgUpdateOutput(); });
  on('cg-tempo', 'input', function (e) { s.tempo = Number(e.target.value) || 50; _cgSyncControls(); });
  on('cg-anim-play', 'click', function () {
    s.animPlaying = !s.animPlaying;
    if (s.animPlaying) _cgStartAnim(); else _cgStopAnim();
    _cgTranslateOptions();
  });
  on('cg-anim-restart', 'click', function () { _cgAnim.index = 0; _cgDrawAnimation(); });
  on('cg-copy', 'click', function () {
    _toolCopyText(_cgFormatBytes(false)).then(function () { showToast(t('copied'), false); },
      function () { showViceToast(t('copyFailed'), true); });
  });
  on('cg-insert', 'click', function () { _cgInsertAction(_cgFormatBytes(false), 'cgInserted'); });
  on('cg-export-demo', 'click', function () { _cgInsertAction(_cgExportDemoAsm(), 'cgDemoInserted'); });
  on('cg-save-bin', 'click', function () {
    if (!s.samples || !s.samples.length) { showViceToast(t('cgNothingToSave'), true); return; }
    _saveBinFile(_cgSamplesToBin(), (String(s.label || '').trim() || 'curve') + '.bin');
  });
  on('cg-load-bin', 'click', function () { _cgEl('cg-bin-file').click(); });
  _toolWireFileInput(_cgEl('cg-bin-file'), _cgLoadBinBytes);
  on('cg-close', 'click', _cgCloseDialog);
}

export function _cgOpenDialog() {
  var dialog = _cgEl('curve-gen-dialog');
  if (!dialog) return;
  _toolOpenDialog(dialog);
  _cgSetBits(_CG_STATE.bits);
  _cgSyncControls();
  requestAnimationFrame(function () {
    requestAnimationFrame(function () {
      _cgRefresh();
      _cgStartAnim();
    });
  });
}

export function _cgCloseDialog() {
  _cgStopAnim();
  var dialog = _cgEl('curve-gen-dialog');
  if (dialog && dialog.open) dialog.close();
}

/** Wires the curve editor's button; called once at start-up. The dialog is made when first opened. */
export function setupCurveEditor() {
  var dialog = _toolLazyDialog('curve-gen-dialog', 'curve-gen-btn', function (made) {
    _cgBuildDialog(made);
    _cgWire();
  }, _cgOpenDialog);
  if (!dialog) return;
  _registerToolDialogTexts(CG_TEXT_ROWS, CG_LABEL_ROWS);
  dialog.addEventListener('close', _cgStopAnim);
}
