// Code generators of the data, text, memory and print macro blocks, with their sizes: TEXT, BYTE,
// STRING, DATA, RAWBYTES (its list check), WORD, FILL, ALIGN, CHARSET, CHARDEF, MAP_COPY,
// MAP_COPY16X16, SCORE_BCD, MEMCPY, MEMSET, PRINT, PRINT_CHAR, PRINT_HEX, CLEAR_SCREEN, SET_BORDER,
// SET_BG.
// Each generator takes (line, labels) as the line encoder does and answers {ok, bytes} or
// {ok: false, error}; each size function takes (block, address) and gives exactly the number of
// bytes its generator emits.
import { evaluateFillExpression, parseAddressValue, parseMacroAddress, parseMacroCountOrSize, parseMacroNumber, parseNumberByBase, resolveProgramNumericValue } from '../expression.js';
import { genAbs, genAbsX, genByteOrNull, genBytes, genCode, genFail, genFieldText, genFinish, genImm, genImp, genInRange, genIsAddress, genLabelHere, genOk, genOp, genReadDec, genReadHex, genRel, genStoreImm } from './common.js';
import { t } from '../../i18n/lookup.js';
import { _byteListFormatError, _oneListPiece, encodePetsciiMacro, encodeTextMacro, parseByteMacro, parseFillMacro, parsePetsciiCharValue, parseWordMacro } from '../../model/operands.js';


export var KERNAL_CHROUT = 0xFFD2;
export var SCREEN_RAM = 0x0400;

// ---------------------------------------------------------------------------------------------
// TEXT, STRING, DATA, BYTE, WORD

export function _genTextCodes(block) {
  return encodeTextMacro(genFieldText(block.rawOperand, ''), genFieldText(block.textCharset, 'standard'));
}

export function _genListPieces(text) {
  var s = genFieldText(text, '');
  // one element (most lists of a program): no list made for the split
  if (s.indexOf(',') < 0) return _oneListPiece(s);
  return s.split(',').map(function (p) { return p.trim(); })
    .filter(function (p) { return p !== ''; });
}

export function _genLowByte(value) {
  return typeof value === 'number' && isFinite(value) ? value & 0xFF : 0;
}

// LDA #code; STA abs address + n for every code: TEXT, STRING and DATA.
export function _genStoreList(values, address) {
  var code = genCode(0);
  for (var n = 0; n < values.length; n++) genStoreImm(code, values[n], address + n);
  return code.bytes;
}

export function textMacroSize(block) {
  return 5 * _genTextCodes(block).length;
}

export function generateTextMacro(line, labels) {
  var block = line.block;
  var column = resolveProgramNumericValue(genFieldText(block.textX, '0'), labels, 'dec');
  var row = resolveProgramNumericValue(genFieldText(block.textY, '0'), labels, 'dec');
  var start = SCREEN_RAM + 40 * (row === null ? 0 : row) + (column === null ? 0 : column);
  return genOk(_genStoreList(_genTextCodes(block).map(_genLowByte), start));
}

export function generateStringMacro(line, labels) {
  var block = line.block;
  var offset = resolveProgramNumericValue(genFieldText(block.charOffset, '0'), labels, 'hex');
  var address = parseAddressValue(genFieldText(block.stringAddress, ''), labels);
  if (address === null || address === undefined) address = 0xC000;
  var codes = _genTextCodes(block).map(function (c) { return _genLowByte(c + (offset === null ? 0 : offset)); });
  return genOk(_genStoreList(codes, address));
}

export function byteMacroSize(block) {
  return _genListPieces(block.rawOperand).length;
}

// The values of a byte list, or the failure of the first element that does not read as a byte:
// an element never silently turns into another value (a cut-off $101, a 0 for a text).
export function _genByteListValues(kind, block, labels) {
  var text = genFieldText(block.rawOperand, '');
  var values = parseByteMacro(text, block.base, labels);
  for (var n = 0; n < values.length; n++) {
    var v = values[n];
    // the element is named in the failure (the list is split again only then)
    if (typeof v !== 'number' || !isFinite(v)) return genFail(kind + ' ' + _genListPieces(text)[n] + ': ' + _byteListFormatError(block.base || 'hex'));
    if (v !== Math.floor(v) || v < 0 || v > 255) return genFail(kind + ' ' + _genListPieces(text)[n] + ': ' + t('everyByteMacroElementMustBeAByteBetween0'));
  }
  return genOk(values);
}

export function generateByteMacro(line, labels) {
  return _genByteListValues('BYTE', line.block, labels);
}

export function dataMacroSize(block) {
  return 5 * _genListPieces(block.rawOperand).length;
}

export function generateDataMacro(line, labels) {
  var block = line.block;
  var address = parseAddressValue(genFieldText(block.dataAddress, ''), labels);
  if (address === null || address === undefined) address = 0xC000;
  var values = _genByteListValues('DATA', block);
  return values.ok ? genOk(_genStoreList(values.bytes, address)) : values;
}

// RAWBYTES places its list away from the code (the PRG builder); its line only checks the list.
export function checkRawBytesMacro(line) {
  var values = _genByteListValues('RAWBYTES', line.block);
  return values.ok ? genOk([]) : values;
}

export function wordMacroSize(block) {
  return 2 * _genListPieces(block.rawOperand).length;
}

// A WORD element is a number; one that does not read (a name, a text) or does not fit 16 bits fails
// the line instead of being emitted as some other value.
export function generateWordMacro(line) {
  var block = line.block;
  var text = genFieldText(block.rawOperand, '');
  var parts = _genListPieces(text);
  var values = parseWordMacro(text, block.base);
  var out = [];
  for (var n = 0; n < values.length; n++) {
    var v = values[n];
    if (typeof v !== 'number' || !isFinite(v)) {
      return genFail('WORD ' + parts[n] + ': ' + t(block.base === 'hex' ? 'wordMacroOnlyAcceptsHexValuesSeparatedBy' : 'wordMacroOnlyAcceptsDecimalOrHexValuesSe'));
    }
    if (v < 0 || v > 0xFFFF) return genFail('WORD ' + parts[n] + ': ' + t('everyWordMacroElementMustBeBetween0And65'));
    out.push(v & 0xFF, (v >> 8) & 0xFF);
  }
  return genOk(out);
}

// ---------------------------------------------------------------------------------------------
// FILL and ALIGN

export function _genFillMessage() {
  return 'FILL: ' + t('invalidOperand');
}

// The FILL count as the layout and the generator both read it: without labels, i = I = address.
export function _genFillCount(block, address) {
  var parsed = parseFillMacro(genFieldText(block.rawOperand, ''), block.base, undefined, { i: address, I: address });
  if (!parsed) return null;
  var count = parsed.count;
  if (typeof count !== 'number' || !isFinite(count) || count < 0 || count > 65536) return null;
  return Math.trunc(count);
}

export function fillMacroSize(block, address) {
  var count = _genFillCount(block, address);
  return count === null ? 0 : count;
}

export function generateFillMacro(line, labels) {
  var block = line.block;
  var address = line.address;
  var count = _genFillCount(block, address);
  if (count === null) return genFail(_genFillMessage());
  var parsed = parseFillMacro(genFieldText(block.rawOperand, ''), block.base, labels, { i: address, I: address });
  var valueText = genFieldText(parsed.valueExpr, '');
  var perByte = /(^|[^A-Za-z0-9_])[iI]([^A-Za-z0-9_]|$)/.test(valueText) ||
    typeof parsed.value !== 'number' || !isFinite(parsed.value);
  var out = new Array(count);
  for (var n = 0; n < count; n++) {
    var value = perByte ? evaluateFillExpression(valueText, labels, { i: n, I: n }) : parsed.value;
    if (typeof value !== 'number' || !isFinite(value)) return genFail(_genFillMessage());
    out[n] = value & 0xFF;
  }
  return genOk(out);
}

export function _genAlignBoundary(block) {
  var text = genFieldText(block.rawOperand, '').trim();
  if (text.charAt(0) === '$') text = text.slice(1);
  var boundary = parseNumberByBase(text, block.base);
  return typeof boundary === 'number' && boundary > 0 ? boundary : null;
}

export function alignMacroSize(block, address) {
  var boundary = _genAlignBoundary(block);
  return boundary === null ? 0 : (boundary - (address % boundary)) % boundary;
}

export function generateAlignMacro(line) {
  if (_genAlignBoundary(line.block) === null) return genFail('ALIGN: ' + t('invalidOperand'));
  return genOk(new Array(alignMacroSize(line.block, line.address)).fill(0));
}

// ---------------------------------------------------------------------------------------------
// CHARSET and CHARDEF

export var VIC_MEMORY_SETUP = 0xD018;

export function generateCharsetMacro(line) {
  var lower = genFieldText(line.block.charsetMode, 'lower') === 'lower';
  var code = genCode(line.address);
  genAbs(code, 'LDA', VIC_MEMORY_SETUP);
  if (lower) genImm(code, 'ORA', 0x02); else genImm(code, 'AND', 0xFD);
  genAbs(code, 'STA', VIC_MEMORY_SETUP);
  return genOk(code.bytes);
}

export function generateCharDefMacro(line, labels) {
  var block = line.block;
  var base = parseAddressValue(genFieldText(block.charDefBase, '$3800'));
  if (base === null || base === undefined) base = 0x3800;
  var index = genReadDec(genFieldText(block.charDefIndex, '0'));
  if (!genInRange(index, 0, 255)) return genFail('CHARDEF index must be 0-255');
  var target = base + 8 * index;
  if (target > 0xFFF8) return genFail('CHARDEF target address out of range: $' + target.toString(16));
  var pieces = _genListPieces(block.rawOperand);
  if (pieces.length !== 8) return genFail('CHARDEF needs exactly 8 bytes, got ' + pieces.length);
  var rows = [];
  for (var k = 0; k < 8; k++) {
    var value = genByteOrNull(parseMacroNumber(pieces[k], labels, genFieldText(block.base, 'hex')));
    if (value === null) return genFail('CHARDEF byte ' + (k + 1) + ' invalid: ' + pieces[k]);
    rows.push(value);
  }
  return genOk(_genStoreList(rows, target));
}

// ---------------------------------------------------------------------------------------------
// Page copies: MAP_COPY, MEMCPY, MEMSET

// Full pages: LDA abs src,X; STA abs dst,X; INX; BNE. A partial page adds CPX #rest before BNE.
// `source` is null for a fill (the LDA is left out).
export function _genPageLoop(code, source, destination, rest) {
  var loop = 'page' + code.bytes.length;
  genLabelHere(code, loop);
  if (source !== null) genAbsX(code, 'LDA', source);
  genAbsX(code, 'STA', destination);
  genImp(code, 'INX');
  if (rest) genImm(code, 'CPX', rest);
  genRel(code, 'BNE', loop);
}

// Copies (or fills, with source null) `size` bytes page by page; `ldxEach` loads X before every
// loop (MEMCPY, MEMSET), otherwise once at the start (MAP_COPY).
export function _genPageCopy(code, source, destination, size, ldxEach) {
  var pages = Math.floor(size / 256);
  var rest = size % 256;
  if (!ldxEach) genImm(code, 'LDX', 0x00);
  for (var p = 0; p <= pages; p++) {
    var partial = p === pages;
    if (partial && !rest) break;
    if (ldxEach) genImm(code, 'LDX', 0x00);
    _genPageLoop(code, source === null ? null : source + 256 * p, destination + 256 * p, partial ? rest : 0);
  }
}

export function _genMapCopySize(block) {
  var text = genFieldText(block.mapCopySize, '').trim();
  var n = genReadDec(text, true);
  return n === null || n === 0 ? 1000 : n;
}

// The colour section's {from, to}, or null when it is left out.
export function _genMapCopyColorSection(block, source, size) {
  var to = genReadHex(genFieldText(block.mapCopyColorDst, 'D800'));
  if (block.mapCopyCombined) return to === null ? null : { from: source + size, to: to };
  if (genFieldText(block.mapCopyColorSrc, '').trim() === '') return null;
  var from = genReadHex(block.mapCopyColorSrc);
  return from === null || to === null ? null : { from: from, to: to };
}

export function mapCopyMacroSize(block) {
  var n = _genMapCopySize(block);
  if (!genInRange(n, 1, 65536)) return 0;
  var section = 2 + 9 * Math.floor(n / 256) + (n % 256 ? 11 : 0);
  var source = genReadHex(genFieldText(block.mapCopySrc, 'C000'));
  return _genMapCopyColorSection(block, source === null ? 0 : source, n) ? 2 * section : section;
}

export function generateMapCopyMacro(line) {
  var block = line.block;
  var source = genReadHex(genFieldText(block.mapCopySrc, 'C000'));
  var destination = genReadHex(genFieldText(block.mapCopyDst, '0400'));
  var size = _genMapCopySize(block);
  if (!genIsAddress(source)) return genFail(t('mapCopyInvalidSourceAddress'));
  if (!genIsAddress(destination)) return genFail(t('mapCopyInvalidDestinationAddress'));
  if (!genInRange(size, 1, 65536)) return genFail(t('mapCopySizeMustBe165536'));
  var code = genCode(line.address);
  _genPageCopy(code, source, destination, size, false);
  var color = _genMapCopyColorSection(block, source, size);
  if (color) _genPageCopy(code, color.from, color.to, size, false);
  return genOk(genFinish(code));
}

// The MEMCPY and MEMSET size: resolved without labels, so layout and code agree; 1..65536.
export function _genMemSize(text, base) {
  var size = parseMacroCountOrSize(genFieldText(text, '0'), undefined, genFieldText(base, 'hex'));
  if (typeof size !== 'number' || !isFinite(size)) return null;
  size = Math.trunc(size);
  return size >= 1 && size <= 65536 ? size : null;
}

export function memCpyMacroSize(block) {
  var size = _genMemSize(block.memcpySize, block.base);
  return size === null ? 0 : 11 * Math.floor(size / 256) + (size % 256 ? 13 : 0);
}

export function generateMemCpyMacro(line, labels) {
  var block = line.block;
  var base = genFieldText(block.base, 'hex');
  var size = _genMemSize(block.memcpySize, block.base);
  var source = parseMacroAddress(genFieldText(block.memcpySrc, 'C000'), labels, base);
  var destination = parseMacroAddress(genFieldText(block.memcpyDst, '0400'), labels, base);
  if (size === null || !genIsAddress(source) || !genIsAddress(destination)) return genFail('MEMCPY: invalid src/dst/size');
  var code = genCode(line.address);
  _genPageCopy(code, source, destination, size, true);
  return genOk(genFinish(code));
}

export function memSetMacroSize(block) {
  var size = _genMemSize(block.memsetSize, block.base);
  return size === null ? 0 : 2 + 8 * Math.floor(size / 256) + (size % 256 ? 10 : 0);
}

export function generateMemSetMacro(line, labels) {
  var block = line.block;
  var base = genFieldText(block.base, 'hex');
  var size = _genMemSize(block.memsetSize, block.base);
  var destination = parseMacroAddress(genFieldText(block.memsetDst, '0400'), labels, base);
  if (size === null || !genIsAddress(destination)) return genFail('MEMSET: invalid dst/size');
  var value = genByteOrNull(parseMacroCountOrSize(genFieldText(block.memsetValue, '0'), labels, base));
  if (value === null) return genFail('MEMSET: invalid byte value');
  var code = genCode(line.address);
  genImm(code, 'LDA', value);
  _genPageCopy(code, null, destination, size, true);
  return genOk(genFinish(code));
}

// ---------------------------------------------------------------------------------------------
// MAP_COPY16X16

export function generateMapCopy16Macro(line) {
  var block = line.block;
  var source = genReadHex(genFieldText(block.map16Src, '3000'));
  var screen = genReadHex(genFieldText(block.map16ScreenDst, '0400'));
  var colorSourceText = genFieldText(block.map16ColorSrc, '').trim();
  var colorSource = colorSourceText === '' ? (source === null ? null : source + 0x100) : genReadHex(colorSourceText);
  var colorDestination = genReadHex(genFieldText(block.map16ColorDst, 'D800'));
  var column = genReadDec(genFieldText(block.map16Col, '12'));
  var row = genReadDec(genFieldText(block.map16Row, '4'));
  if (!genIsAddress(source)) return genFail(t('mapCopyInvalidSourceAddress'));
  if (!genIsAddress(screen)) return genFail(t('mapCopyInvalidDestinationAddress'));
  if (!genIsAddress(colorSource)) return genFail(t('mapCopyInvalidSourceAddress'));
  if (!genIsAddress(colorDestination)) return genFail(t('mapCopyInvalidDestinationAddress'));
  if (!genInRange(column, 0, 24) || !genInRange(row, 0, 9)) return genFail(t('mapCopy16PositionRange'));
  var code = genCode(line.address);
  for (var r = 0; r < 16; r++) {
    var offset = 40 * (row + r) + column;
    var loop = 'row' + r;
    genImm(code, 'LDX', 0x00);
    genLabelHere(code, loop);
    genAbsX(code, 'LDA', source + 16 * r);
    genAbsX(code, 'STA', screen + offset);
    genAbsX(code, 'LDA', colorSource + 16 * r);
    genAbsX(code, 'STA', colorDestination + offset);
    genImp(code, 'INX');
    genImm(code, 'CPX', 0x10);
    genRel(code, 'BNE', loop);
  }
  return genOk(genFinish(code));
}

// ---------------------------------------------------------------------------------------------
// SCORE_BCD

export function _genScoreDigits(block) {
  var digits = Number(genFieldText(block.scoreDigits, '4'));
  return digits === 2 || digits === 6 ? digits : 4;
}

export function scoreBcdMacroSize(block) {
  return 3 + 29 * (_genScoreDigits(block) / 2);
}

export function _genBcd(value) {
  return 16 * (Math.floor(value / 10) % 10) + (value % 10);
}

export function generateScoreBcdMacro(line) {
  var block = line.block;
  var storage = genReadHex(genFieldText(block.scoreBcdAddr, 'C200'));
  var screen = genReadHex(genFieldText(block.scoreScreenAddr, '0400'));
  if (!genIsAddress(storage)) return genFail(t('scoreBcdInvalidBcdStorageAddress'));
  if (!genIsAddress(screen)) return genFail(t('scoreBcdInvalidScreenAddress'));
  var points = genReadDec(genFieldText(block.scoreAddPoints, '100'));
  if (points === null) points = 0;
  var constants = [_genBcd(points % 100), _genBcd(Math.floor(points / 100) % 100), _genBcd(Math.floor(points / 10000) % 100)];
  var k = _genScoreDigits(block) / 2;
  var code = genCode(line.address);
  genImp(code, 'SED');
  genImp(code, 'CLC');
  for (var j = 0; j < k; j++) {
    genAbs(code, 'LDA', storage + j);
    genImm(code, 'ADC', constants[j]);
    genAbs(code, 'STA', storage + j);
  }
  genImp(code, 'CLD');
  for (j = k - 1; j >= 0; j--) {
    var position = screen + 2 * (k - 1 - j);
    genAbs(code, 'LDA', storage + j);
    genImp(code, 'PHA');
    for (var s = 0; s < 4; s++) genImp(code, 'LSR');
    genImm(code, 'ORA', 0x30);
    genAbs(code, 'STA', position);
    genImp(code, 'PLA');
    genImm(code, 'AND', 0x0F);
    genImm(code, 'ORA', 0x30);
    genAbs(code, 'STA', position + 1);
  }
  return genOk(code.bytes);
}

// ---------------------------------------------------------------------------------------------
// PRINT, PRINT_CHAR, PRINT_HEX, CLEAR_SCREEN, SET_BORDER, SET_BG

export function _genPrintCodes(block) {
  return encodePetsciiMacro(genFieldText(block.rawOperand, ''), genFieldText(block.printCharset, 'upper'));
}

export function printMacroSize(block) {
  return 17 + _genPrintCodes(block).length;
}

export function generatePrintMacro(line) {
  var codes = _genPrintCodes(line.block);
  if (codes.length > 255) return genFail('PRINT: text too long (' + codes.length + ', max 255)');
  var code = genCode(line.address);
  genAbs(code, 'JMP', 'start');
  genLabelHere(code, 'data');
  genBytes(code, codes.concat([0]));
  genLabelHere(code, 'start');
  genImm(code, 'LDX', 0x00);
  genLabelHere(code, 'loop');
  genOp(code, 'LDA', 'absoluteX', 'data');
  genRel(code, 'BEQ', 'done');
  genAbs(code, 'JSR', KERNAL_CHROUT);
  genImp(code, 'INX');
  genRel(code, 'BNE', 'loop');
  genLabelHere(code, 'done');
  return genOk(genFinish(code));
}

export function generatePrintCharMacro(line, labels) {
  var operand = genFieldText(line.block.rawOperand, '');
  var value = genByteOrNull(parsePetsciiCharValue(operand, labels));
  if (value === null) return genFail('PRINT_CHAR: cannot resolve value "' + operand + '"');
  var code = genCode(line.address);
  genImm(code, 'LDA', value);
  genAbs(code, 'JSR', KERNAL_CHROUT);
  return genOk(code.bytes);
}

export function _genPrintHexRegister(block) {
  return (genFieldText(block.printReg, '').trim() || genFieldText(block.rawOperand, '').trim() || 'A').toUpperCase();
}

export function printHexMacroSize(block) {
  var reg = _genPrintHexRegister(block);
  return reg === 'X' || reg === 'Y' ? 31 : 30;
}

// One hex digit of the low nibble in A through CHROUT.
export function _genHexDigit(code, n) {
  genImm(code, 'CMP', 0x0A);
  genRel(code, 'BCC', 'skip' + n);
  genImm(code, 'ADC', 0x06);
  genLabelHere(code, 'skip' + n);
  genImm(code, 'ADC', 0x30);
  genAbs(code, 'JSR', KERNAL_CHROUT);
}

export function generatePrintHexMacro(line) {
  var reg = _genPrintHexRegister(line.block);
  if (reg !== 'A' && reg !== 'X' && reg !== 'Y') return genFail('PRINT_HEX: register must be A, X or Y');
  var code = genCode(line.address);
  if (reg === 'X') genImp(code, 'TXA');
  if (reg === 'Y') genImp(code, 'TYA');
  genImp(code, 'PHA');
  for (var s = 0; s < 4; s++) genImp(code, 'LSR');
  _genHexDigit(code, 1);
  genImp(code, 'PLA');
  genImm(code, 'AND', 0x0F);
  _genHexDigit(code, 2);
  return genOk(genFinish(code));
}

export function generateClearScreenMacro(line) {
  var code = genCode(line.address);
  genImm(code, 'LDA', 0x93);
  genAbs(code, 'JSR', KERNAL_CHROUT);
  return genOk(code.bytes);
}

export function _genColorMacro(line, labels, register, name) {
  var block = line.block;
  var text = genFieldText(block.colorValue, '').trim() || genFieldText(block.rawOperand, '').trim() || '0';
  var colour = parseMacroNumber(text, labels, 'hex');
  if (!genInRange(colour, 0, 15)) return genFail((block.mnemonic || name) + ': color must be 0-15');
  var code = genCode(line.address);
  return genOk(genStoreImm(code, colour, register).bytes);
}

export function generateSetBorderMacro(line, labels) {
  return _genColorMacro(line, labels, 0xD020, 'SET_BORDER');
}

export function generateSetBgMacro(line, labels) {
  return _genColorMacro(line, labels, 0xD021, 'SET_BG');
}
