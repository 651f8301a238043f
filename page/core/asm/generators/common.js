// Shared pieces of the built-in macro code generators: the line result, field readers, label
// look-up, and a small code builder that takes its opcodes from the catalogue's `opcodeMap` and
// resolves branch and jump targets named inside one generated piece of code.
import { _exprLabelValue } from '../expression.js';
import { opcodeMap } from '../../model/catalogue.js';


// ---------------------------------------------------------------------------------------------
// Results

export function genOk(bytes) {
  return { ok: true, bytes: bytes };
}

export function genFail(error) {
  return { ok: false, error: error };
}

// ---------------------------------------------------------------------------------------------
// Field readers

export function genFieldText(value, fallback) {
  if (value === undefined || value === null) return fallback;
  return String(value);
}

// A field read as hex: blanks trimmed, one leading "$" removed, then the leading hex digits.
export function genReadHex(value) {
  var s = genFieldText(value, '').trim();
  if (s.charAt(0) === '$') s = s.slice(1);
  var m = /^[0-9A-Fa-f]+/.exec(s);
  return m ? parseInt(m[0], 16) : null;
}

// A field read as decimal: blanks trimmed, the leading decimal digits (with a sign when signed).
export function genReadDec(value, signed) {
  var s = genFieldText(value, '').trim();
  var m = (signed ? /^-?[0-9]+/ : /^[0-9]+/).exec(s);
  return m ? parseInt(m[0], 10) : null;
}

export function genInRange(value, low, high) {
  return typeof value === 'number' && Number.isInteger(value) && value >= low && value <= high;
}

export function genIsAddress(value) {
  return genInRange(value, 0, 0xFFFF);
}

// The exact label of that name in the label map (a Map or a plain object), or null.
export function genLabel(labels, name) {
  var s = genFieldText(name, '').trim();
  if (s === '') return null;
  return _exprLabelValue(labels, s);
}

// The value in 0..255, or null when it does not read or lies outside.
export function genByteOrNull(value) {
  return genInRange(value, 0, 255) ? value : null;
}

// ---------------------------------------------------------------------------------------------
// Code builder

export var GEN_OPERAND_SIZE = {
  implied: 0, immediate: 1, zeroPage: 1, zeroPageX: 1, zeroPageY: 1, indirectX: 1, indirectY: 1,
  relative: 1, absolute: 2, absoluteX: 2, absoluteY: 2, indirect: 2,
};

// Starts a piece of code that will lie at `address`.
export function genCode(address) {
  return { address: address, bytes: [], labels: {}, fixups: [] };
}

// Emits one instruction. `value` is a number, or for relative and two-byte modes the name of a
// label that genLabelHere defines in the same piece (resolved by genFinish).
export function genOp(code, mnemonic, mode, value) {
  var opcode = opcodeMap[mnemonic] && opcodeMap[mnemonic][mode];
  if (typeof opcode !== 'number') throw new Error('no opcode for ' + mnemonic + ' ' + mode);
  code.bytes.push(opcode);
  var size = GEN_OPERAND_SIZE[mode];
  if (typeof value === 'string') {
    code.fixups.push({ at: code.bytes.length, label: value, relative: mode === 'relative' });
    for (var i = 0; i < size; i++) code.bytes.push(0);
  } else if (size === 1) {
    code.bytes.push(value & 0xFF);
  } else if (size === 2) {
    code.bytes.push(value & 0xFF, (value >> 8) & 0xFF);
  }
  return code;
}

export function genImp(code, mnemonic) { return genOp(code, mnemonic, 'implied'); }
export function genImm(code, mnemonic, value) { return genOp(code, mnemonic, 'immediate', value); }
export function genZp(code, mnemonic, value) { return genOp(code, mnemonic, 'zeroPage', value); }
export function genAbs(code, mnemonic, value) { return genOp(code, mnemonic, 'absolute', value); }
export function genAbsX(code, mnemonic, value) { return genOp(code, mnemonic, 'absoluteX', value); }
export function genRel(code, mnemonic, target) { return genOp(code, mnemonic, 'relative', target); }

// Defines a label at the current position of the piece.
export function genLabelHere(code, name) {
  code.labels[name] = code.bytes.length;
  return code;
}

// Emits raw bytes (data inside the code).
export function genBytes(code, bytes) {
  for (var i = 0; i < bytes.length; i++) code.bytes.push(bytes[i] & 0xFF);
  return code;
}

// The finished bytes, with every named target filled in.
export function genFinish(code) {
  for (var i = 0; i < code.fixups.length; i++) {
    var f = code.fixups[i];
    var offset = code.labels[f.label];
    if (f.relative) {
      code.bytes[f.at] = (offset - (f.at + 1)) & 0xFF;
    } else {
      var target = code.address + offset;
      code.bytes[f.at] = target & 0xFF;
      code.bytes[f.at + 1] = (target >> 8) & 0xFF;
    }
  }
  return code.bytes;
}

// LDA #value; STA abs address: the store pair of the text, data and hardware generators.
export function genStoreImm(code, value, address) {
  genImm(code, 'LDA', value);
  return genAbs(code, 'STA', address);
}
