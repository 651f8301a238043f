// A SID tracker song as C64 code: the player text (an IRQ-driven player at $C000 with a start
// stub at $080D and the tune), the data text (the tune alone), and the PSID file that wraps an
// assembled player for the page's SID player.
//
// PSID version 2 header (big-endian words): "PSID", version, data offset $007C, load address 0
// (taken from the first two data bytes, the PRG's load address), init, play (0: the tune runs
// from the interrupt it installs), songs 1, start song 1, speed flags, then name, author and
// released as 32-byte zero-filled texts, flags $0014 (PAL, 6581) and four zero bytes.

import { SID_ROWS, SID_VOICES, _sidHex2, _sidInstBytes } from './song.js';

var SID_MAX_EXPORT_PATTERNS = 7;  // the player's row counter is one byte: 7 x 32 rows

/** The PAL frequency table for notes 0-95: [low bytes, high bytes]. */
function _sidFreqTable() {
  var lo = [], hi = [];
  for (var n = 0; n < 96; n++) {
    var v = Math.min(0xFFFF, Math.round(440 * Math.pow(2, (n - 57) / 12) * 16777216 / 985248));
    lo.push(v & 0xFF);
    hi.push(v >> 8);
  }
  return [lo, hi];
}

function _sidHexByte(v) { return '$' + _sidHex2(v); }

function _sidByteLines(values, perLine) {
  var lines = [];
  for (var i = 0; i < values.length; i += perLine) {
    lines.push('    .byte ' + values.slice(i, i + perLine).map(_sidHexByte).join(', '));
  }
  return lines;
}

/** An instrument's name as one line of text (no control characters can start a new line). */
function _sidCommentText(text) {
  return String(text === undefined || text === null ? '' : text).replace(/[\u0000-\u001f\u007f\u2028\u2029]/g, ' ');
}

function _sidExportedPatterns(patterns) { return patterns.slice(0, SID_MAX_EXPORT_PATTERNS); }

/** The tune data lines shared by both texts: instruments, voice tables, frequency tables. */
function _sidTuneDataLines(song, instrumentComment) {
  var lines = [instrumentComment, 'sid_instruments:'];
  song.instruments.forEach(function (inst, i) {
    var routing = inst.lp || inst.bp || inst.hp ? 7 : 0;
    lines.push('    .byte ' + _sidInstBytes(inst, routing).map(_sidHexByte).join(', ') + '   ; #' + i + ' ' + _sidCommentText(inst.name));
  });
  lines.push('');
  var pats = _sidExportedPatterns(song.patterns);
  for (var v = 0; v < SID_VOICES; v++) {
    var notes = [], insts = [];
    pats.forEach(function (pat) {
      for (var r = 0; r < SID_ROWS; r++) {
        var cell = pat[v][r];
        notes.push(cell.note === null ? 0 : cell.note + 1);
        insts.push(cell.inst & 0xFF);
      }
    });
    lines.push('sid_v' + v + '_notes:');
    lines.push.apply(lines, _sidByteLines(notes, 16));
    lines.push('sid_v' + v + '_insts:');
    lines.push.apply(lines, _sidByteLines(insts, 16));
  }
  var freq = _sidFreqTable();
  lines.push('', '; PAL frequency table (note 0 = C-0, note 95 = B-7)', 'sid_freq_lo:');
  lines.push.apply(lines, _sidByteLines(freq[0], 16));
  lines.push('sid_freq_hi:');
  lines.push.apply(lines, _sidByteLines(freq[1], 16));
  return lines;
}

// The player's routines: label lines end with ":", instructions are indented.
function _sidPlayerRoutines(speed, rows) {
  var s = '#' + _sidHexByte(speed), r = '#' + _sidHexByte(rows & 0xFF);
  var code = [
    'sid_init:', 'SEI', 'LDA #$00', 'STA $D418', 'LDX #$18',
    'sid_clr:', 'STA $D400,X', 'DEX', 'BPL sid_clr',
    'LDA ' + s, 'STA $FB', 'LDA #$00', 'STA $FC',
    'LDA #<sid_irq', 'STA $0314', 'LDA #>sid_irq', 'STA $0315',
    'LDA #$01', 'STA $D01A', 'LDA #$80', 'STA $D012', 'LDA $D011', 'AND #$7F', 'STA $D011',
    'LDA #$7F', 'STA $DC0D', 'STA $DD0D', 'LDA $DC0D', 'LDA $DD0D', 'CLI', 'RTS',
    'sid_stop:', 'SEI', 'LDA #$00', 'STA $D01A', 'STA $D404', 'STA $D40B', 'STA $D412', 'STA $D418',
    'LDA #$81', 'STA $DC0D', 'LDA #$31', 'STA $0314', 'LDA #$EA', 'STA $0315', 'CLI', 'RTS',
    'sid_irq:', 'LDA #$01', 'STA $D019', 'DEC $FB', 'BNE sid_irq_done', 'LDA ' + s, 'STA $FB', 'JSR sid_play_row',
    'sid_irq_done:', 'JMP $EA31',
    'sid_play_row:', 'LDY $FC', 'LDA sid_v0_notes,Y', 'BEQ sid_skip_v0', 'LDX sid_v0_insts,Y', 'LDY #$00',
    'JSR sid_set_voice', 'LDY $FC',
    'sid_skip_v0:', 'LDA sid_v1_notes,Y', 'BEQ sid_skip_v1', 'LDX sid_v1_insts,Y', 'LDY #$07', 'JSR sid_set_voice', 'LDY $FC',
    'sid_skip_v1:', 'LDA sid_v2_notes,Y', 'BEQ sid_skip_v2', 'LDX sid_v2_insts,Y', 'LDY #$0E', 'JSR sid_set_voice',
    'sid_skip_v2:', 'INC $FC', 'LDA $FC', 'CMP ' + r, 'BCC sid_row_done', 'LDA #$00', 'STA $FC',
    'sid_row_done:', 'RTS',
    'sid_set_voice:', 'PHA', 'TXA', 'PHA', 'LDA $D404,Y', 'AND #$FE', 'STA $D404,Y', 'PLA', 'TAX',
    'ASL', 'ASL', 'ASL', 'STA $FD', 'TXA', 'CLC', 'ADC $FD', 'TAX',
    'LDA sid_instruments+3,X', 'STA $D402,Y', 'LDA sid_instruments+4,X', 'STA $D403,Y',
    'LDA sid_instruments+1,X', 'STA $D405,Y', 'LDA sid_instruments+2,X', 'STA $D406,Y',
    'LDA sid_instruments,X', 'STA $FD',
    'LDA sid_instruments+5,X', 'STA $D415', 'LDA sid_instruments+6,X', 'STA $D416',
    'LDA sid_instruments+7,X', 'STA $D417', 'LDA sid_instruments+8,X', 'STA $D418',
    'PLA', 'SEC', 'SBC #$01', 'TAX', 'LDA sid_freq_lo,X', 'STA $D400,Y', 'LDA sid_freq_hi,X', 'STA $D401,Y',
    'LDA $FD', 'STA $D404,Y', 'RTS',
  ];
  return code.map(function (line) { return /:$/.test(line) ? line : '    ' + line; });
}

/** The player text of a song {instruments, patterns, speed}: start stub, player at $C000 and the tune. */
function _sidPlayerText(song) {
  var speed = Math.min(255, Math.max(1, song.speed | 0));
  var count = _sidExportedPatterns(song.patterns).length;
  var rows = SID_ROWS * count;
  var rule = '; =========================================================';
  var lines = [rule, '; SID player + tune (generated by Brightloom SID editor)',
    '; PAL 50 Hz IRQ-driven, 3 voices, ' + SID_ROWS + '-row patterns',
    '; Call JSR sid_init once to start playback; JSR sid_stop to silence.',
    '; Speed: ' + speed + ' frames/row, ' + count + ' pattern(s) = ' + rows + ' rows.'];
  if (song.patterns.length > count) {
    lines.push('; NOTE: only the first ' + count + ' patterns are exported (' + song.patterns.length +
      ' present); player uses an 8-bit row counter.');
  }
  lines.push(rule, '', '* = $080D', 'sid_main:', '    JSR sid_init', 'sid_main_loop:', '    JMP sid_main_loop', '* = $C000');
  lines.push.apply(lines, _sidPlayerRoutines(speed, rows));
  lines.push('');
  lines.push.apply(lines, _sidTuneDataLines(song, '; Instruments: ctrl, AD, SR, PWlo, PWhi, cut_lo, cut_hi, res/filt, mode/vol'));
  return lines.join('\n');
}

/** The data text of a song: the tune without the player. */
function _sidDataText(song) {
  var count = _sidExportedPatterns(song.patterns).length;
  var lines = ['; SID music data (generated by Brightloom SID editor)',
    '; ' + count + ' pattern(s), ' + SID_ROWS + ' rows, 3 voices',
    '; ctrl, AD, SR, PWlo, PWhi, cut_lo, cut_hi, res/filt, mode/vol', ''];
  var data = _sidTuneDataLines(song, '');
  // the data text has no instrument comment line before the label
  lines.push.apply(lines, data.slice(1));
  return lines.join('\n');
}

/** A PSID v2 file around `prg` (load address in its first two bytes). */
function _buildPsidBytes(prg, initAddress, playAddress, name) {
  var header = new Uint8Array(124);
  var word = function (at, v) { header[at] = (v >> 8) & 0xFF; header[at + 1] = v & 0xFF; };
  var text = function (at, s) {
    var bytes = new TextEncoder().encode(String(s || '')).slice(0, 31);
    header.set(bytes, at);
  };
  header.set([0x50, 0x53, 0x49, 0x44], 0);
  word(4, 2);
  word(6, 0x7C);
  word(8, 0);
  word(10, initAddress);
  word(12, playAddress);
  word(14, 1);
  word(16, 1);
  text(22, name);
  text(54, 'Brightloom');
  text(86, '2026');
  word(118, 0x0014);
  var out = new Uint8Array(124 + prg.length);
  out.set(header, 0);
  out.set(prg, 124);
  return out;
}

export {
  SID_MAX_EXPORT_PATTERNS, _sidFreqTable, _sidHexByte, _sidByteLines, _sidCommentText, _sidExportedPatterns,
  _sidTuneDataLines, _sidPlayerRoutines, _sidPlayerText, _sidDataText, _buildPsidBytes,
};
