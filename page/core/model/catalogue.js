// Instruction catalogue: addressing modes, palette items by category, the 6502 opcode table,
// KERNAL entry points and the C64 memory segments. Constant data, defined once at load.
import { translations } from '../i18n/translations.js';
import { uiLanguage } from '../i18n/lookup.js';

var ADDRESSING_MODE_ORDER = ['implied', 'immediate', 'zeroPage', 'zeroPageX', 'zeroPageY', 'absolute',
  'absoluteX', 'absoluteY', 'indirect', 'indirectX', 'indirectY', 'relative'];

var addressingModes = {
  implied: { label: 'Implied', needsOperand: false, placeholder: 'Nem kell operandus', help: 'Az utasítás önmagában teljes.' },
  immediate: { label: 'Immediate', needsOperand: true, placeholder: 'Például 1 vagy 255', help: 'Az érték közvetlen konstans, az assembler elé # jelet kap.' },
  zeroPage: { label: 'Zero page', needsOperand: true, placeholder: '0-255', help: 'Az operandus a nullás lap tartományában van.' },
  absolute: { label: 'Absolute', needsOperand: true, placeholder: '0-65535', help: 'Teljes 16 bites memóriacím.' },
  relative: { label: 'Relative/Label', needsOperand: true, placeholder: 'ciklus vagy 2048', help: 'Elágazó utasításnál címkét vagy célt adhatsz meg.' },
  absoluteX: { label: 'Absolute,X', needsOperand: true, placeholder: '0-65535', help: '16 bites memóriacím + X regiszter eltolás. Pl.: LDA $0400,X' },
  absoluteY: { label: 'Absolute,Y', needsOperand: true, placeholder: '0-65535', help: '16 bites memóriacím + Y regiszter eltolás. Pl.: LDA $0400,Y' },
  indirectX: { label: 'Indirect,X', needsOperand: true, placeholder: '0-255', help: 'Nullás lapon indexelt indirekt. Pl.: LDA ($FB,X)' },
  indirectY: { label: 'Indirect,Y', needsOperand: true, placeholder: '0-255', help: 'Nullás lapon indirekt indexelt. Pl.: LDA ($FB),Y' },
  indirect: { label: 'Indirect', needsOperand: true, placeholder: '0-65535', help: 'Indirekt címzési mód. Csak JMP-nél használható. Pl.: JMP ($0100)' },
  zeroPageX: { label: 'Zero page,X', needsOperand: true, placeholder: '0-255', help: 'Nullás lapi cím + X regiszter eltolás. Pl.: LDA $FB,X' },
  zeroPageY: { label: 'Zero page,Y', needsOperand: true, placeholder: '0-255', help: 'Nullás lapi cím + Y regiszter eltolás. Pl.: LDX $FB,Y' },
};

// The mode names, help lines and operand placeholders in each language: per mode and language
// [label, help, placeholder]. The Hungarian help and placeholder are those of addressingModes.
var _MODE_TEXT_ROWS = {
  implied: {
    hu: ['Implicit'],
    en: ['Implied', 'The instruction is complete on its own.', 'No operand needed'],
    es: ['Implícito', 'La instrucción está completa por sí sola.', 'Sin operando'],
    de: ['Implizit', 'Der Befehl ist für sich vollständig.', 'Kein Operand nötig'],
    nl: ['Impliciet', 'De instructie is op zichzelf compleet.', 'Geen operand vereist'],
  },
  immediate: {
    hu: ['Közvetlen'],
    en: ['Immediate', 'The value is an inline constant prefixed with # by the assembler.', 'For example 1 or 255'],
    es: ['Inmediato', 'El valor es una constante directa; el ensamblador le antepone #.', 'Por ejemplo 1 o 255'],
    de: ['Unmittelbar', 'Der Wert ist eine direkte Konstante, der Assembler setzt # davor.', 'Zum Beispiel 1 oder 255'],
    nl: ['Direct', 'De waarde is een directe constante, voorafgegaan door #.', 'Bijvoorbeeld 1 of 255'],
  },
  zeroPage: {
    hu: ['Nullás lap'],
    en: ['Zero page', 'The operand is in the zero page range.', '0-255'],
    es: ['Página cero', 'El operando está en la página cero ($00-$FF).', '0-255'],
    de: ['Zeropage', 'Der Operand liegt in der Zeropage ($00-$FF).', '0-255'],
    nl: ['Nulpagina', 'De operand bevindt zich in de nulpagina ($00-$FF).', '0-255'],
  },
  absolute: {
    hu: ['Abszolút'],
    en: ['Absolute', 'Full 16-bit memory address.', '0-65535'],
    es: ['Absoluto', 'Dirección de memoria completa de 16 bits.', '0-65535'],
    de: ['Absolut', 'Vollständige 16-Bit-Speicheradresse.', '0-65535'],
    nl: ['Absoluut', 'Volledig 16-bits geheugenadres ($0000-$FFFF).', '0-65535'],
  },
  relative: {
    hu: ['Relatív/címke'],
    en: ['Relative/Label', 'For branch instructions you can provide a label or target.', 'loop or 2048'],
    es: ['Relativo/etiqueta', 'En las instrucciones de salto puedes indicar una etiqueta o un destino.', 'bucle o 2048'],
    de: ['Relativ/Label', 'Bei Verzweigungsbefehlen kann ein Label oder Ziel angegeben werden.', 'schleife oder 2048'],
    nl: ['Relatief/label', 'Voor branch-instructies kan een label of doel worden opgegeven.', 'lus of 2048'],
  },
  absoluteX: {
    hu: ['Abszolút,X'],
    en: ['Absolute,X', '16-bit memory address + X register offset. E.g.: LDA $0400,X', '0-65535'],
    es: ['Absoluto,X', 'Dirección de 16 bits + desplazamiento del registro X. Ej.: LDA $0400,X', '0-65535'],
    de: ['Absolut,X', '16-Bit-Adresse + Versatz aus dem X-Register. Z. B.: LDA $0400,X', '0-65535'],
    nl: ['Absoluut,X', '16-bits geheugenadres + X-register verschuiving. Bijv: LDA $0400,X', '0-65535'],
  },
  absoluteY: {
    hu: ['Abszolút,Y'],
    en: ['Absolute,Y', '16-bit memory address + Y register offset. E.g.: LDA $0400,Y', '0-65535'],
    es: ['Absoluto,Y', 'Dirección de 16 bits + desplazamiento del registro Y. Ej.: LDA $0400,Y', '0-65535'],
    de: ['Absolut,Y', '16-Bit-Adresse + Versatz aus dem Y-Register. Z. B.: LDA $0400,Y', '0-65535'],
    nl: ['Absoluut,Y', '16-bits geheugenadres + Y-register verschuiving. Bijv: LDA $0400,Y', '0-65535'],
  },
  indirect: {
    hu: ['Indirekt'],
    en: ['Indirect', 'Indirect addressing. JMP only. E.g.: JMP ($0100)', '0-65535'],
    es: ['Indirecto', 'Direccionamiento indirecto. Solo con JMP. Ej.: JMP ($0100)', '0-65535'],
    de: ['Indirekt', 'Indirekte Adressierung. Nur mit JMP. Z. B.: JMP ($0100)', '0-65535'],
    nl: ['Indirect', 'Indirecte adressering. Alleen bij JMP. Bijv: JMP ($0100)', '0-65535'],
  },
  indirectX: {
    hu: ['Indirekt,X'],
    en: ['Indirect,X', 'Zero page indexed indirect. E.g.: LDA ($FB,X)', '0-255'],
    es: ['Indirecto,X', 'Indirecto indexado en la página cero. Ej.: LDA ($FB,X)', '0-255'],
    de: ['Indirekt,X', 'Indiziert-indirekt über die Zeropage. Z. B.: LDA ($FB,X)', '0-255'],
    nl: ['Indirect,X', 'Geïndexeerd indirect via de nulpagina. Bijv: LDA ($FB,X)', '0-255'],
  },
  indirectY: {
    hu: ['Indirekt,Y'],
    en: ['Indirect,Y', 'Zero page indirect indexed. E.g.: LDA ($FB),Y', '0-255'],
    es: ['Indirecto,Y', 'Indirecto en la página cero, indexado. Ej.: LDA ($FB),Y', '0-255'],
    de: ['Indirekt,Y', 'Indirekt-indiziert über die Zeropage. Z. B.: LDA ($FB),Y', '0-255'],
    nl: ['Indirect,Y', 'Indirect geïndexeerd via de nulpagina. Bijv: LDA ($FB),Y', '0-255'],
  },
  zeroPageX: {
    hu: ['Nullás lap,X'],
    en: ['Zero page,X', 'Zero page address + X register offset. E.g.: LDA $FB,X', '0-255'],
    es: ['Página cero,X', 'Dirección de página cero + desplazamiento del registro X. Ej.: LDA $FB,X', '0-255'],
    de: ['Zeropage,X', 'Zeropage-Adresse + Versatz aus dem X-Register. Z. B.: LDA $FB,X', '0-255'],
    nl: ['Nulpagina,X', 'Nulpagina-adres + X-register verschuiving. Bijv: LDA $FB,X', '0-255'],
  },
  zeroPageY: {
    hu: ['Nullás lap,Y'],
    en: ['Zero page,Y', 'Zero page address + Y register offset. E.g.: LDX $FB,Y', '0-255'],
    es: ['Página cero,Y', 'Dirección de página cero + desplazamiento del registro Y. Ej.: LDX $FB,Y', '0-255'],
    de: ['Zeropage,Y', 'Zeropage-Adresse + Versatz aus dem Y-Register. Z. B.: LDX $FB,Y', '0-255'],
    nl: ['Nulpagina,Y', 'Nulpagina-adres + Y-register verschuiving. Bijv: LDX $FB,Y', '0-255'],
  },
};

// Translated texts of every mode, per language: mode key -> {label, help, placeholder}.
var addressingModeText = (function () {
  var out = { hu: {}, en: {}, es: {}, de: {}, nl: {} };
  Object.keys(_MODE_TEXT_ROWS).forEach(function (key) {
    Object.keys(out).forEach(function (lang) {
      var row = _MODE_TEXT_ROWS[key][lang];
      var m = addressingModes[key];
      out[lang][key] = { label: row[0], help: row.length > 1 ? row[1] : m.help, placeholder: row.length > 2 ? row[2] : m.placeholder };
    });
  });
  return out;
})();

function _catalogLanguage() {
  var code = uiLanguage();
  return typeof code === 'string' && code ? code : 'en';
}

function modeText(modeKey, field) {
  var lang = _catalogLanguage();
  var tables = [addressingModeText[lang], addressingModeText.en, addressingModeText.hu];
  for (var i = 0; i < tables.length; i++) {
    var e = tables[i] && tables[i][modeKey];
    if (e && e[field] !== undefined) return e[field];
  }
  var m = addressingModes[modeKey];
  if (m && m[field] !== undefined) return m[field];
  return modeKey;
}

// The 6502 opcode table: mnemonic -> mode -> opcode. Rows list opcodes in ADDRESSING_MODE_ORDER;
// null where the mnemonic has no such mode. Documented NMOS opcodes first, then twelve
// undocumented mnemonics.
var OPCODE_ROWS = {
  //     imp   imm   zp    zpx   zpy   abs   absx  absy  ind   indx  indy  rel
  ADC: [null, 0x69, 0x65, 0x75, null, 0x6D, 0x7D, 0x79, null, 0x61, 0x71, null],
  AND: [null, 0x29, 0x25, 0x35, null, 0x2D, 0x3D, 0x39, null, 0x21, 0x31, null],
  ASL: [0x0A, null, 0x06, 0x16, null, 0x0E, 0x1E, null, null, null, null, null],
  BCC: [null, null, null, null, null, null, null, null, null, null, null, 0x90],
  BCS: [null, null, null, null, null, null, null, null, null, null, null, 0xB0],
  BEQ: [null, null, null, null, null, null, null, null, null, null, null, 0xF0],
  BIT: [null, null, 0x24, null, null, 0x2C, null, null, null, null, null, null],
  BMI: [null, null, null, null, null, null, null, null, null, null, null, 0x30],
  BNE: [null, null, null, null, null, null, null, null, null, null, null, 0xD0],
  BPL: [null, null, null, null, null, null, null, null, null, null, null, 0x10],
  BRK: [0x00, null, null, null, null, null, null, null, null, null, null, null],
  BVC: [null, null, null, null, null, null, null, null, null, null, null, 0x50],
  BVS: [null, null, null, null, null, null, null, null, null, null, null, 0x70],
  CLC: [0x18, null, null, null, null, null, null, null, null, null, null, null],
  CLD: [0xD8, null, null, null, null, null, null, null, null, null, null, null],
  CLI: [0x58, null, null, null, null, null, null, null, null, null, null, null],
  CLV: [0xB8, null, null, null, null, null, null, null, null, null, null, null],
  CMP: [null, 0xC9, 0xC5, 0xD5, null, 0xCD, 0xDD, 0xD9, null, 0xC1, 0xD1, null],
  CPX: [null, 0xE0, 0xE4, null, null, 0xEC, null, null, null, null, null, null],
  CPY: [null, 0xC0, 0xC4, null, null, 0xCC, null, null, null, null, null, null],
  DEC: [null, null, 0xC6, 0xD6, null, 0xCE, 0xDE, null, null, null, null, null],
  DEX: [0xCA, null, null, null, null, null, null, null, null, null, null, null],
  DEY: [0x88, null, null, null, null, null, null, null, null, null, null, null],
  EOR: [null, 0x49, 0x45, 0x55, null, 0x4D, 0x5D, 0x59, null, 0x41, 0x51, null],
  INC: [null, null, 0xE6, 0xF6, null, 0xEE, 0xFE, null, null, null, null, null],
  INX: [0xE8, null, null, null, null, null, null, null, null, null, null, null],
  INY: [0xC8, null, null, null, null, null, null, null, null, null, null, null],
  JMP: [null, null, null, null, null, 0x4C, null, null, 0x6C, null, null, null],
  JSR: [null, null, null, null, null, 0x20, null, null, null, null, null, null],
  LDA: [null, 0xA9, 0xA5, 0xB5, null, 0xAD, 0xBD, 0xB9, null, 0xA1, 0xB1, null],
  LDX: [null, 0xA2, 0xA6, null, 0xB6, 0xAE, null, 0xBE, null, null, null, null],
  LDY: [null, 0xA0, 0xA4, 0xB4, null, 0xAC, 0xBC, null, null, null, null, null],
  LSR: [0x4A, null, 0x46, 0x56, null, 0x4E, 0x5E, null, null, null, null, null],
  NOP: [0xEA, null, null, null, null, null, null, null, null, null, null, null],
  ORA: [null, 0x09, 0x05, 0x15, null, 0x0D, 0x1D, 0x19, null, 0x01, 0x11, null],
  PHA: [0x48, null, null, null, null, null, null, null, null, null, null, null],
  PHP: [0x08, null, null, null, null, null, null, null, null, null, null, null],
  PLA: [0x68, null, null, null, null, null, null, null, null, null, null, null],
  PLP: [0x28, null, null, null, null, null, null, null, null, null, null, null],
  ROL: [0x2A, null, 0x26, 0x36, null, 0x2E, 0x3E, null, null, null, null, null],
  ROR: [0x6A, null, 0x66, 0x76, null, 0x6E, 0x7E, null, null, null, null, null],
  RTI: [0x40, null, null, null, null, null, null, null, null, null, null, null],
  RTS: [0x60, null, null, null, null, null, null, null, null, null, null, null],
  SBC: [null, 0xE9, 0xE5, 0xF5, null, 0xED, 0xFD, 0xF9, null, 0xE1, 0xF1, null],
  SEC: [0x38, null, null, null, null, null, null, null, null, null, null, null],
  SED: [0xF8, null, null, null, null, null, null, null, null, null, null, null],
  SEI: [0x78, null, null, null, null, null, null, null, null, null, null, null],
  STA: [null, null, 0x85, 0x95, null, 0x8D, 0x9D, 0x99, null, 0x81, 0x91, null],
  STX: [null, null, 0x86, null, 0x96, 0x8E, null, null, null, null, null, null],
  STY: [null, null, 0x84, 0x94, null, 0x8C, null, null, null, null, null, null],
  TAX: [0xAA, null, null, null, null, null, null, null, null, null, null, null],
  TAY: [0xA8, null, null, null, null, null, null, null, null, null, null, null],
  TSX: [0xBA, null, null, null, null, null, null, null, null, null, null, null],
  TXA: [0x8A, null, null, null, null, null, null, null, null, null, null, null],
  TXS: [0x9A, null, null, null, null, null, null, null, null, null, null, null],
  TYA: [0x98, null, null, null, null, null, null, null, null, null, null, null],
  LAX: [null, 0xAB, 0xA7, null, null, 0xAF, null, null, null, null, null, null],
  SAX: [null, null, 0x87, null, null, 0x8F, null, null, null, null, null, null],
  DCP: [null, null, 0xC7, null, null, 0xCF, 0xDF, null, null, null, null, null],
  ISC: [null, null, 0xE7, null, null, 0xEF, 0xFF, null, null, null, null, null],
  SLO: [null, null, 0x07, null, null, 0x0F, 0x1F, null, null, null, null, null],
  RLA: [null, null, 0x27, null, null, 0x2F, 0x3F, null, null, null, null, null],
  SRE: [null, null, 0x47, null, null, 0x4F, 0x5F, null, null, null, null, null],
  RRA: [null, null, 0x67, null, null, 0x6F, 0x7F, null, null, null, null, null],
  ANC: [null, 0x0B, null, null, null, null, null, null, null, null, null, null],
  ALR: [null, 0x4B, null, null, null, null, null, null, null, null, null, null],
  ARR: [null, 0x6B, null, null, null, null, null, null, null, null, null, null],
  AXS: [null, 0xCB, null, null, null, null, null, null, null, null, null, null],
};

var UNDOCUMENTED_MNEMONICS = ['LAX', 'SAX', 'DCP', 'ISC', 'SLO', 'RLA', 'SRE', 'RRA', 'ANC', 'ALR', 'ARR', 'AXS'];

var opcodeMap = (function () {
  var map = {};
  Object.keys(OPCODE_ROWS).forEach(function (mn) {
    var row = OPCODE_ROWS[mn];
    map[mn] = {};
    row.forEach(function (op, i) { if (op !== null) map[mn][ADDRESSING_MODE_ORDER[i]] = op; });
  });
  return map;
})();

var _OPCODE_MNEMONIC_SET = (function () {
  var set = Object.create(null);
  Object.keys(opcodeMap).forEach(function (mn) { set[mn] = true; });
  return set;
})();

function isOpcodeMnemonic(mnemonic) {
  return typeof mnemonic === 'string' && _OPCODE_MNEMONIC_SET[mnemonic] === true;
}

// The mnemonics whose only mode is relative.
var BRANCH_MNEMONICS = ['BCC', 'BCS', 'BEQ', 'BMI', 'BNE', 'BPL', 'BVC', 'BVS'];

function _catalogModesOf(mnemonic) {
  var row = OPCODE_ROWS[mnemonic];
  return ADDRESSING_MODE_ORDER.filter(function (m, i) { return row[i] !== null; });
}

// Palette items: [mnemonic, Hungarian description, kind flag (macro items), extra fields].
var _CATALOG_ITEMS = {
  Adatmozgas: [
    ['LDA', 'Akkumulátor betöltése memóriából vagy konstansból.'],
    ['LDX', 'X regiszter betöltése.'],
    ['LDY', 'Y regiszter betöltése.'],
    ['STA', 'Akkumulátor tárolása memóriába.'],
    ['STX', 'X regiszter tárolása memóriába.'],
    ['STY', 'Y regiszter tárolása memóriába.'],
  ],
  Aritmetika: [
    ['ADC', 'Összeadás átvitellel az akkumulátorba.'],
    ['SBC', 'Kivonás átvitellel az akkumulátorból.'],
    ['INC', 'Memória növelése eggyel.'],
    ['DEC', 'Memória csökkentése eggyel.'],
    ['CMP', 'Akkumulátor összehasonlítása.'],
    ['CPX', 'X regiszter összehasonlítása.'],
    ['CPY', 'Y regiszter összehasonlítása.'],
  ],
  Logika: [
    ['AND', 'Logikai ÉS az akkumulátorral.'],
    ['ORA', 'Logikai VAGY az akkumulátorral.'],
    ['EOR', 'Kizáró VAGY az akkumulátorral.'],
    ['BIT', 'Bitteszt: N és V a memóriából, Z az ÉS eredményéből.'],
  ],
  Ugrasok: [
    ['JMP', 'Ugrás a megadott címre.'],
    ['JSR', 'Szubrutin hívása.'],
    ['RTS', 'Visszatérés szubrutinból.'],
    ['BNE', 'Elágazás, ha nem egyenlő (Z=0).'],
    ['BEQ', 'Elágazás, ha egyenlő (Z=1).'],
    ['BCC', 'Elágazás, ha nincs átvitel (C=0).'],
    ['BCS', 'Elágazás, ha van átvitel (C=1).'],
    ['BMI', 'Elágazás, ha negatív (N=1).'],
    ['BPL', 'Elágazás, ha pozitív (N=0).'],
    ['BVC', 'Elágazás, ha nincs túlcsordulás (V=0).'],
    ['BVS', 'Elágazás, ha túlcsordulás van (V=1).'],
    ['RTI', 'Visszatérés megszakításból.'],
  ],
  Regiszterek: [
    ['TAX', 'A másolása X-be.'],
    ['TAY', 'A másolása Y-ba.'],
    ['INX', 'X növelése eggyel.'],
    ['DEX', 'X csökkentése eggyel.'],
    ['INY', 'Y növelése eggyel.'],
    ['DEY', 'Y csökkentése eggyel.'],
    ['TSX', 'Veremmutató másolása X-be.'],
    ['TXA', 'X másolása A-ba.'],
    ['TXS', 'X másolása a veremmutatóba.'],
    ['TYA', 'Y másolása A-ba.'],
  ],
  ShiftEsRotate: [
    ['ASL', 'Aritmetikai balra léptetés.'],
    ['LSR', 'Logikai jobbra léptetés.'],
    ['ROL', 'Forgatás balra az átvitelen át.'],
    ['ROR', 'Forgatás jobbra az átvitelen át.'],
  ],
  Stack: [
    ['PHA', 'Akkumulátor a verembe.'],
    ['PHP', 'Státuszregiszter a verembe.'],
    ['PLA', 'Akkumulátor a veremből.'],
    ['PLP', 'Státuszregiszter a veremből.'],
  ],
  Rendszer: [
    ['CLC', 'Átviteljelző törlése.'],
    ['CLD', 'Decimális mód kikapcsolása.'],
    ['CLI', 'Megszakítások engedélyezése.'],
    ['CLV', 'Túlcsordulásjelző törlése.'],
    ['SEC', 'Átviteljelző beállítása.'],
    ['SED', 'Decimális mód bekapcsolása.'],
    ['SEI', 'Megszakítások tiltása.'],
    ['NOP', 'Nem csinál semmit.'],
    ['BRK', 'Szoftveres megszakítás.'],
  ],
  Makrok: [
    ['TEXT', 'Szöveg kiírása a képernyőre adott pozícióra.', 'isTextMacro'],
    ['BYTE', 'Nyers bájtok beillesztése a kódba.', 'isByteMacro'],
    ['WORD', '16 bites értékek beillesztése (alsó bájt elöl).', 'isWordMacro'],
    ['FILL', 'Bájt ismétlése: darabszám,érték.', 'isFillMacro'],
    ['ALIGN', 'Igazítás a következő határra.', 'isAlignMacro'],
    ['TABLE', 'Tábla címke adott címen.', 'isTableMacro'],
    ['STRING', 'Szöveg képernyőkódjainak írása adott címre kódból.', 'isStringMacro'],
    ['DATA', 'Bájtok írása adott címre kódból.', 'isDataMacro'],
    ['RAWBYTES', 'Nyers bájtok elhelyezése adott címen, kód nélkül.', 'isRawBytesMacro'],
    ['RAWTEXT', 'Szöveg képernyőkódjai adott címen, kód nélkül.', 'isRawTextMacro'],
    ['PETSCII', 'PETSCII szöveg adott címen, kód nélkül.', 'isPetsciiMacro'],
    ['CHARSET', 'Karakterkészlet váltása (nagy/kis betűs).', 'isCharsetMacro'],
    ['CHARDEF', 'Egy 8x8-as karakter definiálása RAM karakterkészletben.', 'isCharDefMacro'],
    ['BOX_HIT', 'Két doboz ütközésének vizsgálata zero page-en.', 'isBoxHitMacro'],
    ['INCBIN', 'Bináris fájl beillesztése adott címre.', 'isIncBinMacro'],
    ['SID', 'SID zene betöltése a saját címére.', 'isSidMacro'],
    ['INCLUDE', 'Másik dokumentum blokkjainak beillesztése.', 'isIncludeMacro'],
    ['LOOP', 'Számlálós ciklus kezdete.', 'isLoopMacro'],
    ['NEXT', 'Számlálós ciklus vége.', 'isNextMacro'],
    ['FOR', 'Felfelé számláló ciklus kezdete.', 'isForMacro'],
    ['ENDF', 'Felfelé számláló ciklus vége.', 'isEndfMacro'],
    ['PUSH', 'Regiszterek mentése a verembe.', 'isPushMacro'],
    ['PULL', 'Regiszterek visszaállítása a veremből.', 'isPullMacro'],
    ['END', 'Visszatérés szubrutinból (RTS).', 'isEndMacro'],
    ['MACRO', 'Saját makró definíció kezdete.', 'isMacroDefStart'],
    ['ENDM', 'Saját makró definíció vége.', 'isMacroDefEnd'],
    ['INVOKE', 'Saját makró meghívása.', 'isMacroInvoke'],
    ['SPRITE_INIT', 'Sprite mutató, engedélyezés és szín.', 'isSpriteInitMacro'],
    ['SPRITE_POS', 'Sprite pozíció beállítása (X felső bittel).', 'isSpritePosMacro'],
    ['WAIT_RASTER', 'Várakozás egy raszter sorra.', 'isWaitRasterMacro'],
    ['DELAY', 'Várakozás N képkockányit.', 'isDelayMacro'],
    ['JOYSTICK', 'Sprite mozgatása joystickkal.', 'isJoystickMacro'],
    ['MOUSE', '1351 egér sprite-tal.', 'isMouseMacro'],
    ['SPRITE_COL', 'Egy sprite ütközésének vizsgálata.', 'isSpriteColMacro'],
    ['MAP_COPY', 'Térkép másolása képernyő- és színmemóriába.', 'isMapCopyMacro'],
    ['MAP_COPY16X16', '16x16-os térképblokk másolása.', 'isMapCopy16Macro'],
    ['SPRITE_ANIM', 'Sprite léptetése képkocka listán.', 'isSpriteAnimMacro'],
    ['SCORE_BCD', 'BCD pontszám növelése és kiírása.', 'isScoreBcdMacro'],
    ['LOADFILE', 'Fájl betöltése a KERNAL-lal.', 'isLoadFileMacro'],
    ['EXODECRUNCH', 'Exomizer kicsomagoló hívása.', 'isExoDecrunchMacro'],
    ['REU_CHECK', 'RAM bővítő felismerése.', 'isReuCheckMacro'],
    ['REU_STASH', 'Adat mentése a REU-ba.', 'isReuTransferMacro'],
    ['REU_FETCH', 'Adat betöltése a REU-ból.', 'isReuTransferMacro'],
    ['REU_SWAP', 'Adat cseréje a REU-val.', 'isReuTransferMacro'],
    ['TURBO_SET', 'U64 turbó regiszter beállítása.', 'isTurboSetMacro'],
    ['SUPERCPU_DETECT', 'SuperCPU felismerése.', 'isSuperCpuDetectMacro'],
    ['TURBO_ENABLE', 'SuperCPU turbó kapcsoló.', 'isTurboEnableMacro'],
    ['DEFINE', 'Szimbólumok definiálása feltételes fordításhoz.', 'isDefineMacro'],
    ['IF', 'Feltételes fordítás kezdete.', 'isIfMacro'],
    ['ELSE', 'Feltételes fordítás alternatív ága.', 'isElseMacro'],
    ['ENDIF', 'Feltételes fordítás vége.', 'isEndIfMacro'],
    ['CONST', 'Nevesített konstans.', 'isConstMacro'],
    ['VAR', 'Zero page változó.', 'isVarMacro'],
    ['IF_A', 'Futásidejű feltétel az A regiszterén.', 'isRuntimeIfMacro', { runtimeIfReg: 'A' }],
    ['IF_X', 'Futásidejű feltétel az X regiszterén.', 'isRuntimeIfMacro', { runtimeIfReg: 'X' }],
    ['IF_Y', 'Futásidejű feltétel az Y regiszterén.', 'isRuntimeIfMacro', { runtimeIfReg: 'Y' }],
    ['WHILE_A', 'Ciklus, amíg az A feltétele teljesül.', 'isRuntimeWhileMacro', { runtimeIfReg: 'A' }],
    ['WHILE_X', 'Ciklus, amíg az X feltétele teljesül.', 'isRuntimeWhileMacro', { runtimeIfReg: 'X' }],
    ['WHILE_Y', 'Ciklus, amíg az Y feltétele teljesül.', 'isRuntimeWhileMacro', { runtimeIfReg: 'Y' }],
    ['ENDW', 'WHILE ciklus vége.', 'isRuntimeEndwMacro'],
    ['REPEAT', 'REPEAT ciklus kezdete.', 'isRuntimeRepeatMacro'],
    ['UNTIL_A', 'REPEAT vége, amíg az A feltétele teljesül.', 'isRuntimeUntilMacro', { runtimeIfReg: 'A' }],
    ['UNTIL_X', 'REPEAT vége, amíg az X feltétele teljesül.', 'isRuntimeUntilMacro', { runtimeIfReg: 'X' }],
    ['UNTIL_Y', 'REPEAT vége, amíg az Y feltétele teljesül.', 'isRuntimeUntilMacro', { runtimeIfReg: 'Y' }],
    ['MEMCPY', 'Memóriaterület másolása.', 'isMemCpyMacro'],
    ['MEMSET', 'Memóriaterület feltöltése.', 'isMemSetMacro'],
    ['PRINT', 'Szöveg kiírása CHROUT-tal.', 'isPrintMacro'],
    ['PRINT_CHAR', 'Egy karakter kiírása.', 'isPrintCharMacro'],
    ['PRINT_HEX', 'Regiszter kiírása két hexa jeggyel.', 'isPrintHexMacro'],
    ['CLEAR_SCREEN', 'Képernyő törlése.', 'isClearScreenMacro'],
    ['WAIT_KEY', 'Várakozás billentyűre.', 'isWaitKeyMacro'],
    ['SET_BORDER', 'Keretszín beállítása.', 'isSetBorderMacro'],
    ['SET_BG', 'Háttérszín beállítása.', 'isSetBgMacro'],
    ['IRQ_SETUP', 'Raszter megszakítás beállítása.', 'isIrqSetupMacro'],
    ['RAND', '8 bites álvéletlenszám.', 'isRandMacro'],
    ['ORG', 'Fordítási cím beállítása.', 'isOrgMacro'],
  ],
  Illegalis: [
    ['LAX', 'LDA és LDX egyszerre (nem dokumentált).'],
    ['SAX', 'A ÉS X tárolása (nem dokumentált).'],
    ['DCP', 'DEC majd CMP (nem dokumentált).'],
    ['ISC', 'INC majd SBC (nem dokumentált).'],
    ['SLO', 'ASL majd ORA (nem dokumentált).'],
    ['RLA', 'ROL majd AND (nem dokumentált).'],
    ['SRE', 'LSR majd EOR (nem dokumentált).'],
    ['RRA', 'ROR majd ADC (nem dokumentált).'],
    ['ANC', 'AND, majd C = N (nem dokumentált).'],
    ['ALR', 'AND majd LSR (nem dokumentált).'],
    ['ARR', 'AND majd ROR (nem dokumentált).'],
    ['AXS', 'X = (A ÉS X) - érték (nem dokumentált).'],
  ],
  Szerkezet: [
    ['LABEL', 'Címke az aktuális címen.', 'isLabel'],
    ['COMMENT', 'Megjegyzés, nem generál kódot.', 'isComment'],
    ['REGION', 'Nevesített, összecsukható csoport kezdete.', 'isRegionMacro'],
    ['ENDREGION', 'Csoport vége.', 'isEndRegionMacro'],
  ],
};

var mnemonicLibrary = (function () {
  var lib = {};
  Object.keys(_CATALOG_ITEMS).forEach(function (cat) {
    lib[cat] = _CATALOG_ITEMS[cat].map(function (row) {
      var item = { mnemonic: row[0], description: row[1] };
      if (row[2]) {
        item.modes = ['implied'];
        item[row[2]] = true;
      } else {
        item.modes = _catalogModesOf(row[0]);
      }
      if (row[3]) Object.keys(row[3]).forEach(function (k) { item[k] = row[3][k]; });
      return item;
    });
  });
  return lib;
})();

/** Every palette item in category order. */
function getAllPaletteItems() {
  var out = [];
  Object.keys(mnemonicLibrary).forEach(function (cat) { out.push.apply(out, mnemonicLibrary[cat]); });
  return out;
}

/** The palette item of a mnemonic, or null. */
function findPaletteItem(mnemonic) {
  var found = _catalogIndex().items[mnemonic];
  return found === undefined ? null : found;
}

/** The category key that holds a mnemonic, or "". */
function findPaletteCategory(mnemonic) {
  var found = _catalogIndex().categories[mnemonic];
  return found === undefined ? '' : found;
}

var _catalogIndexCache = null;

/**
 * The first palette item and the first category of every mnemonic, looked up once per catalogue
 * (the text reader asks for each of its instruction lines).
 */
function _catalogIndex() {
  if (_catalogIndexCache && _catalogIndexCache.library === mnemonicLibrary) return _catalogIndexCache;
  var cats = Object.keys(mnemonicLibrary);
  var items = Object.create(null);
  var categories = Object.create(null);
  cats.forEach(function (cat) {
    mnemonicLibrary[cat].forEach(function (it) {
      if (!(it.mnemonic in items)) { items[it.mnemonic] = it; categories[it.mnemonic] = cat; }
    });
  });
  _catalogIndexCache = { library: mnemonicLibrary, items: items, categories: categories };
  return _catalogIndexCache;
}

var kernalRoutines = [
  { addr: '$FFD2', name: 'CHROUT', en: 'Print character to screen/device (A=char)', hu: 'Karakter kiirasa kepernyore/eszkozre (A=kar)', es: 'Imprime carácter en pantalla o dispositivo (A=carácter)', de: 'Zeichen auf Bildschirm/Gerät ausgeben (A=Zeichen)', nl: 'Karakter afdrukken naar scherm/apparaat (A=karakter)' },
  { addr: '$FFCF', name: 'CHRIN', en: 'Read character, blocking (A=char)', hu: 'Karakter beolvasasa (blokkolO, A=kar)', es: 'Lee carácter, bloqueante (A=carácter)', de: 'Zeichen einlesen, blockierend (A=Zeichen)', nl: 'Karakter inlezen, blokkerend (A=karakter)' },
  { addr: '$FFE4', name: 'GETIN', en: 'Get key from keyboard, non-blocking (A=key/0)', hu: 'Billentyu beolvasasa (nem blokkolO, A=kar/0)', es: 'Lee tecla del teclado, no bloqueante (A=tecla/0)', de: 'Taste von Tastatur einlesen, nicht blockierend (A=Taste/0)', nl: 'Toets van toetsenbord inlezen, niet-blokkerend (A=toets/0)' },
  { addr: '$FFE1', name: 'STOP', en: 'Check STOP key (Z=1 if pressed)', hu: 'STOP gomb ellenorzese (Z=1 ha lenyomva)', es: 'Comprueba tecla STOP (Z=1 si está presionada)', de: 'STOP-Taste prüfen (Z=1 wenn gedrückt)', nl: 'STOP-toets controleren (Z=1 indien ingedrukt)' },
  { addr: '$FFCC', name: 'CLRCHN', en: 'Reset I/O channels to defaults', hu: 'I/O csatornak alaphelyzetbe allitasa', es: 'Restaura canales de E/S a valores por defecto', de: 'E/A-Kanäle auf Standard zurücksetzen', nl: 'I/O-kanalen herstellen naar standaardwaarden' },
  { addr: '$FFBA', name: 'SETLFS', en: 'Set logical file (A=LA, X=device, Y=SA)', hu: 'Logikai fajl beallitasa (A=LA, X=eszkoz, Y=SA)', es: 'Configura archivo lógico (A=LA, X=dispositivo, Y=SA)', de: 'Logische Datei einrichten (A=LA, X=Gerät, Y=SA)', nl: 'Logisch bestand instellen (A=LA, X=apparaat, Y=SA)' },
  { addr: '$FFBD', name: 'SETNAM', en: 'Set filename (A=length, XY=address)', hu: 'Fajlnev beallitasa (A=hossz, XY=cim)', es: 'Configura nombre de archivo (A=longitud, XY=dirección)', de: 'Dateinamen einrichten (A=Länge, XY=Adresse)', nl: 'Bestandsnaam instellen (A=lengte, XY=adres)' },
  { addr: '$FFD5', name: 'LOAD', en: 'Load file from device (A=0/1)', hu: 'Program betoltese eszkozrol (A=0/1)', es: 'Carga archivo desde dispositivo (A=0/1)', de: 'Datei von Gerät laden (A=0/1)', nl: 'Bestand laden van apparaat (A=0/1)' },
  { addr: '$FFD8', name: 'SAVE', en: 'Save memory to device', hu: 'Memoria mentese eszkozre', es: 'Guarda memoria en dispositivo', de: 'Speicher auf Gerät speichern', nl: 'Geheugen opslaan naar apparaat' },
  { addr: '$FF9F', name: 'SCNKEY', en: 'Scan keyboard (updates key buffer)', hu: 'Billentyuzet pasztazasa (frissiti a puffert)', es: 'Escanea el teclado (actualiza búfer de teclas)', de: 'Tastatur abfragen (Tastenpuffer aktualisieren)', nl: 'Toetsenbord scannen (werkt toetsenbuffer bij)' },
  { addr: '$FF99', name: 'MEMTOP', en: 'Read/write memory top (XY=addr, C=0 write)', hu: 'Memoria csucs olvasasa/irasa (XY=cim, C=0 iras)', es: 'Lee/escribe límite superior (XY=dir, C=0 escribir)', de: 'Oberes Speicherende lesen/schreiben (XY=Adresse)', nl: 'Bovengrens geheugen lezen/schrijven (XY=adres, C=0)' },
  { addr: '$FF9C', name: 'MEMBOT', en: 'Read/write memory bottom (XY=addr, C=0 write)', hu: 'Memoria aljanak olvasasa/irasa (XY=cim, C=0 iras)', es: 'Lee/escribe límite inferior (XY=dir, C=0 escribir)', de: 'Unteres Speicherende lesen/schreiben (XY=Adresse)', nl: 'Ondergrens geheugen lezen/schrijven (XY=adres, C=0)' },
  { addr: '$FFDE', name: 'RDTIM', en: 'Read system clock (AXY=time)', hu: 'Rendszerora beolvasasa (AXY=ido)', es: 'Lee el reloj del sistema (AXY=tiempo)', de: 'Systemuhr einlesen (AXY=Zeit)', nl: 'Systeemklok uitlezen (AXY=tijd)' },
  { addr: '$FFDB', name: 'SETTIM', en: 'Set system clock (AXY=time)', hu: 'Rendszerora beallitasa (AXY=ido)', es: 'Establece el reloj del sistema (AXY=tiempo)', de: 'Systemuhr stellen (AXY=Zeit)', nl: 'Systeemklok instellen (AXY=tijd)' },
  { addr: '$FF81', name: 'CINT', en: 'Initialize screen editor', hu: 'Kepernyoszerkeszto inicializalasa', es: 'Inicializa el editor de pantalla', de: 'Bildschirmeditor initialisieren', nl: 'Schermeditor initialiseren' },
  { addr: '$FF84', name: 'IOINIT', en: 'Initialize I/O devices', hu: 'I/O eszkozok inicializalasa', es: 'Inicializa dispositivos de E/S', de: 'E/A-Geräte initialisieren', nl: 'I/O-apparaten initialiseren' },
  { addr: '$FF8A', name: 'RESTOR', en: 'Restore default I/O vectors', hu: 'Alapertelmezett I/O vektorok visszaallitasa', es: 'Restaura vectores de E/S por defecto', de: 'Standard-E/A-Vektoren wiederherstellen', nl: 'Standaard I/O-vectoren herstellen' },
  { addr: '$E544', name: 'CLRSCR', en: 'Clear screen (unofficial KERNAL vector)', hu: 'Kepernyotorlese (nem hivatalos KERNAL vektor)', es: 'Borra la pantalla (vector KERNAL no oficial)', de: 'Bildschirm löschen (inoffizieller KERNAL-Vektor)', nl: 'Scherm wissen (onofficiële KERNAL-vector)' },
  { addr: '$FFF0', name: 'PLOT', en: 'Get/set cursor position (XY=row/col)', hu: 'Kurzor pozicio olvasasa/beallitasa (XY=sor/oszlop)', es: 'Lee/establece posición del cursor (XY=fila/col)', de: 'Cursorposition lesen/setzen (XY=Zeile/Spalte)', nl: 'Cursorpositie lezen/instellen (XY=rij/kolom)' },
];

/** The note of a KERNAL routine in the current language, else the English note. */
function getKernalRoutineNote(routine) {
  return routine[_catalogLanguage()] || routine.en;
}

var memorySegments = [
  { start: 0x0000, end: 0x00FF, kind: 'ram', labelKey: 'zeroPageLabel', noteKey: 'zeroPageNote' },
  { start: 0x0100, end: 0x01FF, kind: 'ram', labelKey: 'stackLabel', noteKey: 'stackNote' },
  { start: 0x0200, end: 0x07FF, kind: 'ram', labelKey: 'systemRamLabel', noteKey: 'systemRamNote' },
  { start: 0x0800, end: 0x9FFF, kind: 'ram', labelKey: 'basicRamLabel', noteKey: 'basicRamNote' },
  { start: 0xA000, end: 0xBFFF, kind: 'rom', labelKey: 'basicRomLabel', noteKey: 'basicRomNote' },
  { start: 0xC000, end: 0xCFFF, kind: 'ram', labelKey: 'freeRamLabel', noteKey: 'freeRamNote' },
  { start: 0xD000, end: 0xD3FF, kind: 'io', labelKey: 'vicLabel', noteKey: 'vicNote' },
  { start: 0xD400, end: 0xD7FF, kind: 'io', labelKey: 'sidLabel', noteKey: 'sidNote' },
  { start: 0xD800, end: 0xDBFF, kind: 'io', labelKey: 'colorRamLabel', noteKey: 'colorRamNote' },
  { start: 0xDC00, end: 0xDCFF, kind: 'io', labelKey: 'cia1Label', noteKey: 'cia1Note' },
  { start: 0xDD00, end: 0xDDFF, kind: 'io', labelKey: 'cia2Label', noteKey: 'cia2Note' },
  { start: 0xDE00, end: 0xDFFF, kind: 'io', labelKey: 'ioCartLabel', noteKey: 'ioCartNote' },
  { start: 0xE000, end: 0xFFFF, kind: 'rom', labelKey: 'kernalRomLabel', noteKey: 'kernalRomNote' },
];

function _catalogGroupEntry(group, key) {
  var tables = (typeof translations === 'object' && translations) || {};
  var lang = tables[_catalogLanguage()];
  var g = lang && lang[group];
  return g && typeof g[key] === 'string' ? g[key] : null;
}

function getCategoryLabel(categoryKey) {
  return _catalogGroupEntry('categoryNames', categoryKey) || categoryKey;
}

function getMemorySegmentLabel(segment) {
  return _catalogGroupEntry('memorySegments', segment.labelKey) || segment.labelKey;
}

function getMemorySegmentNote(segment) {
  return _catalogGroupEntry('memorySegments', segment.noteKey) || segment.noteKey;
}

export {
  addressingModes, modeText, _catalogLanguage, UNDOCUMENTED_MNEMONICS, opcodeMap, isOpcodeMnemonic,
  BRANCH_MNEMONICS, mnemonicLibrary, getAllPaletteItems, findPaletteItem, findPaletteCategory, kernalRoutines, getKernalRoutineNote, memorySegments, getCategoryLabel,
  getMemorySegmentLabel, getMemorySegmentNote,
};
