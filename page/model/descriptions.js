// Palette item descriptions by language, expert-syntax hints and the palette's description card.

var mnemonicDescriptionsEn = {
  LDA: 'Load accumulator from memory or constant.', LDX: 'Load the X register.', LDY: 'Load the Y register.',
  STA: 'Store the accumulator in memory.', STX: 'Store the X register in memory.', STY: 'Store the Y register in memory.',
  ADC: 'Add with carry to the accumulator.', SBC: 'Subtract with borrow from the accumulator.',
  INC: 'Increment memory by one.', DEC: 'Decrement memory by one.', CMP: 'Compare with the accumulator.',
  CPX: 'Compare with the X register.', CPY: 'Compare with the Y register.',
  AND: 'Logical AND with the accumulator.', ORA: 'Logical OR with the accumulator.',
  EOR: 'Exclusive OR with the accumulator.', BIT: 'Bit test: N and V from memory, Z from the AND result.',
  JMP: 'Jump to the given address.', JSR: 'Call a subroutine.', RTS: 'Return from a subroutine.',
  BNE: 'Branch if not equal (Z=0).', BEQ: 'Branch if equal (Z=1).', BCC: 'Branch if carry clear (C=0).',
  BCS: 'Branch if carry set (C=1).', BMI: 'Branch if minus (N=1).', BPL: 'Branch if plus (N=0).',
  BVC: 'Branch if overflow clear (V=0).', BVS: 'Branch if overflow set (V=1).', RTI: 'Return from interrupt.',
  TAX: 'Copy A to X.', TAY: 'Copy A to Y.', INX: 'Increment X by one.', DEX: 'Decrement X by one.',
  INY: 'Increment Y by one.', DEY: 'Decrement Y by one.', TSX: 'Copy the stack pointer to X.',
  TXA: 'Copy X to A.', TXS: 'Copy X to the stack pointer.', TYA: 'Copy Y to A.',
  ASL: 'Arithmetic shift left.', LSR: 'Logical shift right.', ROL: 'Rotate left through carry.',
  ROR: 'Rotate right through carry.', PHA: 'Push the accumulator.', PHP: 'Push the status register.',
  PLA: 'Pull the accumulator.', PLP: 'Pull the status register.', CLC: 'Clear the carry flag.',
  CLD: 'Clear decimal mode.', CLI: 'Enable interrupts.', CLV: 'Clear the overflow flag.',
  SEC: 'Set the carry flag.', SED: 'Set decimal mode.', SEI: 'Disable interrupts.', NOP: 'Do nothing.',
  BRK: 'Software interrupt.',
  TEXT: 'Write a text to the screen at a given position.', BYTE: 'Insert raw bytes into the code.',
  WORD: 'Insert 16-bit values (low byte first).', FILL: 'Repeat a byte: count,value.',
  ALIGN: 'Pad to the next boundary.', TABLE: 'Table label at a given address.',
  STRING: 'Code that writes a text\'s screen codes to an address.', DATA: 'Code that writes bytes to an address.',
  RAWBYTES: 'Raw bytes placed at an address, no code.', RAWTEXT: 'A text\'s screen codes placed at an address, no code.',
  PETSCII: 'PETSCII text placed at an address, no code.', CHARSET: 'Switch the character set (upper/lower case).',
  CHARDEF: 'Define one 8x8 character in a RAM character set.', BOX_HIT: 'Collision test of two boxes in zero page.',
  INCBIN: 'Include a binary file at an address.', SID: 'Load a SID tune at its own address.',
  INCLUDE: 'Include the blocks of another document.', LOOP: 'Start of a counter loop.', NEXT: 'End of a counter loop.',
  FOR: 'Start of a counting-up loop.', ENDF: 'End of a counting-up loop.', PUSH: 'Save registers on the stack.',
  PULL: 'Restore registers from the stack.', END: 'Return from a subroutine (RTS).',
  MACRO: 'Start of a user macro definition.', ENDM: 'End of a user macro definition.', INVOKE: 'Expand a user macro.',
  SPRITE_INIT: 'Sprite pointer, enable bit and colour.', SPRITE_POS: 'Set a sprite position (with the X high bit).',
  WAIT_RASTER: 'Wait for a raster line.', DELAY: 'Wait N frames.', JOYSTICK: 'Move a sprite with the joystick.',
  MOUSE: '1351 mouse driving a sprite.', SPRITE_COL: 'Collision test of one sprite.',
  MAP_COPY: 'Copy a map into screen and colour RAM.', MAP_COPY16X16: 'Copy a 16x16 map block.',
  SPRITE_ANIM: 'Step a sprite through a frame list.', SCORE_BCD: 'Add to and show a BCD score.',
  LOADFILE: 'Load a file through the KERNAL.', EXODECRUNCH: 'Call an Exomizer memory depacker.',
  REU_CHECK: 'Detect a RAM expansion unit.', REU_STASH: 'Store data into the REU.', REU_FETCH: 'Fetch data from the REU.',
  REU_SWAP: 'Swap data with the REU.', TURBO_SET: 'Set the U64 turbo register.', SUPERCPU_DETECT: 'Detect a SuperCPU.',
  TURBO_ENABLE: 'SuperCPU turbo switch.', DEFINE: 'Define symbols for conditional assembly.',
  IF: 'Start of conditional assembly.', ELSE: 'Alternative branch of conditional assembly.',
  ENDIF: 'End of conditional assembly.', CONST: 'Named constant.', VAR: 'Zero-page variable.',
  IF_A: 'Run-time condition on register A.', IF_X: 'Run-time condition on register X.', IF_Y: 'Run-time condition on register Y.',
  WHILE_A: 'Loop while the condition on A holds.', WHILE_X: 'Loop while the condition on X holds.',
  WHILE_Y: 'Loop while the condition on Y holds.', ENDW: 'End of a WHILE loop.', REPEAT: 'Start of a REPEAT loop.',
  UNTIL_A: 'End of REPEAT: repeat until the condition on A holds.', UNTIL_X: 'End of REPEAT: repeat until the condition on X holds.',
  UNTIL_Y: 'End of REPEAT: repeat until the condition on Y holds.', MEMCPY: 'Copy a memory area.',
  MEMSET: 'Fill a memory area.', PRINT: 'Print a text through CHROUT.', PRINT_CHAR: 'Print one character.',
  PRINT_HEX: 'Print a register as two hex digits.', CLEAR_SCREEN: 'Clear the screen.', WAIT_KEY: 'Wait for a key.',
  SET_BORDER: 'Set the border colour.', SET_BG: 'Set the background colour.', IRQ_SETUP: 'Set up a raster interrupt.',
  RAND: '8-bit pseudo-random number.', ORG: 'Set the assembly address.',
  LAX: 'LDA and LDX at once (undocumented).', SAX: 'Store A AND X (undocumented).', DCP: 'DEC then CMP (undocumented).',
  ISC: 'INC then SBC (undocumented).', SLO: 'ASL then ORA (undocumented).', RLA: 'ROL then AND (undocumented).',
  SRE: 'LSR then EOR (undocumented).', RRA: 'ROR then ADC (undocumented).', ANC: 'AND, then C = N (undocumented).',
  ALR: 'AND then LSR (undocumented).', ARR: 'AND then ROR (undocumented).', AXS: 'X = (A AND X) - value (undocumented).',
  LABEL: 'Label at the current address.', COMMENT: 'A comment; produces no code.',
  REGION: 'Start of a named, foldable group.', ENDREGION: 'End of the group.',
};

// Spanish, German and Dutch tables: entries missing here fall back to English.
var mnemonicDescriptionsEs = {};
var mnemonicDescriptionsDe = {};
var mnemonicDescriptionsNl = {};

var mnemonicDescriptionsHu = (function () {
  var out = {};
  Object.keys(mnemonicLibrary).forEach(function (cat) {
    mnemonicLibrary[cat].forEach(function (item) { out[item.mnemonic] = item.description; });
  });
  return out;
})();

function getItemDescription(item) {
  var lang = _catalogLanguage();
  if (lang === 'hu') return item.description;
  var own = { es: mnemonicDescriptionsEs, de: mnemonicDescriptionsDe, nl: mnemonicDescriptionsNl }[lang];
  if (own && own[item.mnemonic]) return own[item.mnemonic];
  return mnemonicDescriptionsEn[item.mnemonic] || item.description;
}

function _hint(name, parts) { return '.' + name + ' ' + parts.join(', '); }

var mnemonicExpertHints = {
  TEXT: _hint('text', ['"HELLO"', '0', '0']), BYTE: '.BYTE $A9, $11, $00', WORD: _hint('word', ['$1000', '$C000']),
  FILL: _hint('fill', ['256', '$00']), ALIGN: _hint('align', ['256']), TABLE: _hint('table', ['table1', '$C000']),
  STRING: _hint('string', ['"HELLO"', '$C000']), DATA: _hint('data', ['$C000', '1,2,3']),
  RAWBYTES: _hint('rawbytes', ['$C000', '1,2,3']), RAWTEXT: _hint('rawtext', ['$C000', '"HELLO"']),
  PETSCII: _hint('petscii', ['$C000', '"HELLO"']), CHARSET: _hint('charset', ['lower']),
  CHARDEF: _hint('chardef', ['$3800', '65', '$18,$3C,$66,$7E,$66,$66,$66,$00']),
  BOX_HIT: _hint('box_hit', ['$FB', '$F7']), INCBIN: _hint('incbin', ['"file.bin"', '$C000']),
  SID: _hint('sid', ['"tune.sid"']), INCLUDE: _hint('include', ['"lib.c64bl"']),
  LOOP: _hint('loop', ['X', '$0A']), NEXT: '.next', FOR: _hint('for', ['X', '$0A']), ENDF: '.endf',
  PUSH: _hint('push', ['A']), PULL: _hint('pull', ['A']), END: '.end',
  SPRITE_INIT: _hint('sprite_init', ['0', '7', '$21']), SPRITE_POS: _hint('sprite_pos', ['0', '152', '100']),
  WAIT_RASTER: _hint('wait_raster', ['$FF']), DELAY: _hint('delay', ['8']), JOYSTICK: _hint('joystick', ['2', '0']),
  MOUSE: _hint('mouse', ['2', '0']), SPRITE_COL: _hint('sprite_col', ['0', 'sprite']),
  MAP_COPY: _hint('map_copy', ['src=$C000', 'dst=$0400', 'size=1000']),
  MAP_COPY16X16: _hint('map_copy16x16', ['src=$3000', 'col=12', 'row=4']),
  SPRITE_ANIM: _hint('sprite_anim', ['0', '4', '$C100', '$FB']), SCORE_BCD: _hint('score_bcd', ['$C200', '4', '100']),
  LOADFILE: _hint('loadfile', ['"DATA"', '8']), EXODECRUNCH: _hint('exodecrunch', ['$B000']), REU_CHECK: '.reu_check',
  REU_STASH: _hint('reu_stash', ['src=$C000', 'reu=$000000', 'size=$1000']),
  REU_FETCH: _hint('reu_fetch', ['src=$C000', 'reu=$000000', 'size=$1000']),
  REU_SWAP: _hint('reu_swap', ['src=$C000', 'reu=$000000', 'size=$1000']),
  TURBO_SET: _hint('turbo_set', ['7']), SUPERCPU_DETECT: '.supercpu_detect', TURBO_ENABLE: _hint('turbo_enable', ['on']),
  IF_A: _hint('if', ['A == #$10']), IF_X: _hint('if', ['X == #$10']), IF_Y: _hint('if', ['Y == #$10']),
  WHILE_A: _hint('while', ['A != #$00']), WHILE_X: _hint('while', ['X != #$00']), WHILE_Y: _hint('while', ['Y != #$00']),
  UNTIL_A: _hint('until', ['A == #$0D']), UNTIL_X: _hint('until', ['X == #$0D']), UNTIL_Y: _hint('until', ['Y == #$0D']),
  MEMCPY: _hint('memcpy', ['src=$C000', 'dst=$0400', 'size=$0280']),
  MEMSET: _hint('memset', ['dst=$0400', 'value=$20', 'size=1000']),
  PRINT: _hint('print', ['"HELLO"']), PRINT_CHAR: _hint('print_char', ['$41']), PRINT_HEX: _hint('print_hex', ['A']),
  CLEAR_SCREEN: '.clear_screen', WAIT_KEY: '.wait_key', SET_BORDER: _hint('set_border', ['0']),
  SET_BG: _hint('set_bg', ['0']), IRQ_SETUP: _hint('irq_setup', ['handler=my_irq', 'raster=$FA']),
  RAND: _hint('rand', ['$FB']), LAX: _hint('lax', ['$C000']), ANC: _hint('anc', ['#$80']),
  LABEL: 'my_label:', COMMENT: '; note', ORG: '* = $C000', CONST: '.const color = $0', VAR: '.var counter',
  REPEAT: '.repeat',
};

var _OPCODE_SYNTAX_EXAMPLES = {
  implied: '', immediate: '#$10', zeroPage: '$FB', zeroPageX: '$FB,X', zeroPageY: '$FB,Y', absolute: '$C000',
  absoluteX: '$C000,X', absoluteY: '$C000,Y', indirectX: '($FB,X)', indirectY: '($FB),Y', indirect: '($C000)',
  relative: 'label',
};

function buildOpcodeSyntax(item, modeKey) {
  var modes = item.modes || [];
  var mode = modes.indexOf(modeKey) >= 0 ? modeKey : modes[0];
  var ex = _OPCODE_SYNTAX_EXAMPLES[mode] || '';
  return ex ? item.mnemonic + ' ' + ex : item.mnemonic;
}

function _descriptionsKindHint(item) {
  var reg = item.runtimeIfReg || 'A';
  var table = [
    ['isComment', '; note'], ['isLabel', 'my_label:'], ['isAnonymousLabel', '* = *'], ['isRegionMacro', '.region Print'],
    ['isEndRegionMacro', '.endregion'], ['isMacroDefStart', '.macro my_macro'], ['isMacroDefEnd', '.endm'],
    ['isMacroInvoke', '.invoke my_macro'], ['isDefineMacro', '.define DEBUG'], ['isIfMacro', '.if DEBUG'],
    ['isElseMacro', '.else'], ['isEndIfMacro', '.endif'], ['isVarMacro', '.var counter'],
    ['isConstMacro', '.const color = $0'], ['isRuntimeIfMacro', '.if ' + reg + ' == #$10'],
    ['isRuntimeWhileMacro', '.while ' + reg + ' != #$00'], ['isRuntimeUntilMacro', '.until ' + reg + ' == #$0D'],
    ['isRuntimeRepeatMacro', '.repeat'], ['isRuntimeEndwMacro', '.endw'], ['isEndMacro', '.end'],
    ['isOrgMacro', '* = $C000'],
  ];
  for (var i = 0; i < table.length; i++) if (item[table[i][0]]) return table[i][1];
  return '';
}

function getMnemonicExpertHint(item, modeKey) {
  if (!item) return '';
  if (mnemonicExpertHints[item.mnemonic]) return mnemonicExpertHints[item.mnemonic];
  var byKind = _descriptionsKindHint(item);
  if (byKind) return byKind;
  if (item.modes && item.modes.length) {
    return buildOpcodeSyntax(item, modeKey || (typeof savedUiSettings === 'object' && savedUiSettings && savedUiSettings.addressingMode) || 'implied');
  }
  return '';
}

function _escapeMarkup(text) {
  return String(text === undefined || text === null ? '' : text)
    .replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;').replace(/'/g, '&#39;');
}

// Accepts (item, noteLines, example, exampleError) or (item, {lines, example, exampleError}).
function buildMnemonicDescriptionMarkup(item, noteLines, example, exampleError) {
  if (noteLines && !Array.isArray(noteLines) && typeof noteLines === 'object') {
    example = noteLines.example;
    exampleError = noteLines.exampleError;
    noteLines = noteLines.lines;
  }
  var parts = ['<strong>' + _escapeMarkup(item.mnemonic) + '</strong>'];
  var hint = getMnemonicExpertHint(item);
  if (hint) parts.push('<div class="desc-field"><span class="desc-label">' + _escapeMarkup(t('mnemonicSyntaxLabel')) + '</span> <code>' + _escapeMarkup(hint) + '</code></div>');
  parts.push('<div class="desc-field"><span class="desc-label">' + _escapeMarkup(t('mnemonicDescriptionLabel')) + '</span> ' + _escapeMarkup(getItemDescription(item)) + '</div>');
  (noteLines || []).forEach(function (line) { if (line) parts.push('<div class="desc-note">' + line + '</div>'); });
  if (example) parts.push('<div class="desc-field"><span class="desc-label">' + _escapeMarkup(t('mnemonicExampleLabel')) + '</span> <code>' + _escapeMarkup(example) + '</code></div>');
  if (exampleError) parts.push('<div class="desc-error">' + _escapeMarkup(exampleError) + '</div>');
  return parts.join('');
}
