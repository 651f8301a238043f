// The words of the expert text that the highlight, the autocomplete popup, the palette sync and
// the formatter share: the 56 documented 6502 mnemonics and the directives of the text format
// (in completion order, with the palette mnemonic each one stands for and its popup description).

import { mnemonicLibrary } from '../model/catalogue.js';

var _EXPERT_MNEM_SET = new Set(('ADC AND ASL BCC BCS BEQ BIT BMI BNE BPL BRK BVC BVS CLC CLD CLI CLV CMP CPX CPY DEC DEX ' +
  'DEY EOR INC INX INY JMP JSR LDA LDX LDY LSR NOP ORA PHA PHP PLA PLP ROL ROR RTI RTS SBC SEC SED SEI STA STX STY TAX ' +
  'TAY TSX TXA TXS TYA').split(' '));

// [directive, description]; the order is the completion list's.
var _EXPERT_DIRECTIVE_ROWS = [
  ['text', 'screen text macro'], ['string', 'string at address'], ['rawtext', 'raw screen codes'],
  ['rawbytes', 'raw bytes at addr'], ['data', 'data macro'], ['byte', 'raw byte(s)'], ['word', '16-bit value'],
  ['fill', 'repeat bytes'], ['align', 'align boundary'], ['incbin', 'include binary'], ['petscii', 'PETSCII string'],
  ['table', 'lookup table'], ['loadfile', 'load file KERNAL'], ['sid', 'SID player macro'], ['include', 'include file'],
  ['loop', 'loop start'], ['next', 'loop end'], ['for', 'counted loop start'], ['endf', 'counted loop end'],
  ['push', 'push registers'], ['pull', 'pop registers'], ['macro', 'define macro'], ['endm', 'end macro'],
  ['invoke', 'call macro'], ['call', 'call macro'], ['sprite_init', 'init sprite'], ['sprite_pos', 'set sprite pos'],
  ['wait_raster', 'wait raster line'], ['delay', 'frame delay'], ['wait', 'frame delay'], ['joystick', 'joystick macro'],
  ['mouse', '1351 mouse macro'], ['sprite_col', 'sprite collision'], ['turbo_set', 'U64 turbo speed'],
  ['map_copy', 'copy map to screen RAM'], ['map_copy16x16', ''], ['sprite_anim', 'sprite animation frames'],
  ['score_bcd', 'BCD score update+display'], ['supercpu_detect', 'detect SuperCPU'], ['turbo_enable', 'SuperCPU turbo on/off'],
  ['reu_check', 'detect REU'], ['reu_stash', 'C64\u2192REU DMA'], ['reu_fetch', 'REU\u2192C64 DMA'], ['reu_swap', 'C64\u2194REU DMA'],
  ['define', 'define symbol'], ['if', 'conditional'], ['else', 'else branch'], ['endif', 'end if'], ['const', 'constant'],
  ['var', 'zero-page variable'], ['org', 'set origin'], ['end', 'RTS alias'], ['charset', 'switch charset'],
  ['region', 'visual region'], ['endregion', 'end region'], ['while', 'runtime while'], ['endw', 'while end'],
  ['repeat', 'runtime repeat'], ['until', 'repeat end'], ['memcpy', 'copy memory'], ['memset', 'fill memory'],
  ['print', 'print PETSCII'], ['print_char', 'print PETSCII char'], ['print_hex', 'print hex'],
  ['clear_screen', 'clear screen'], ['wait_key', 'wait key'], ['set_border', 'set border'], ['set_bg', 'set background'],
  ['irq_setup', 'setup IRQ'], ['rand', 'random byte'], ['chardef', 'define RAM charset char'],
  ['box_hit', 'AABB collision test'], ['exodecrunch', 'Exomizer depack'],
];

// The two directives whose palette item has another name.
var _EXPERT_DIRECTIVE_ALIASES = { call: 'INVOKE', wait: 'DELAY' };

var _DIRECTIVE_TO_MNEM = {};
var _AC_DIRECTIVE_DESC = {};
_EXPERT_DIRECTIVE_ROWS.forEach(function (row) {
  _DIRECTIVE_TO_MNEM[row[0]] = _EXPERT_DIRECTIVE_ALIASES[row[0]] || row[0].toUpperCase();
  if (row[1]) _AC_DIRECTIVE_DESC['.' + row[0]] = row[1];
});

var _expertMnemCatMap = null;

/** Palette mnemonic (upper case) to the catalogue category that holds it (the last one in order). */
function _getExpertMnemCatMap() {
  if (_expertMnemCatMap) return _expertMnemCatMap;
  var map = {};
  Object.keys(mnemonicLibrary).forEach(function (category) {
    mnemonicLibrary[category].forEach(function (item) { map[String(item.mnemonic).toUpperCase()] = category; });
  });
  _expertMnemCatMap = map;
  return map;
}

/** Whether a word is one of the 56 documented mnemonics (any letter case). */
function _expertIsMnemonic(word) { return _EXPERT_MNEM_SET.has(String(word).toUpperCase()); }

export {
  _EXPERT_MNEM_SET, _EXPERT_DIRECTIVE_ROWS, _EXPERT_DIRECTIVE_ALIASES, _DIRECTIVE_TO_MNEM, _AC_DIRECTIVE_DESC,
  _getExpertMnemCatMap, _expertIsMnemonic,
};
