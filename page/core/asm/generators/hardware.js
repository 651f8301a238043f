// Code generators of the sprite, input, timing and hardware macro blocks: SPRITE_INIT, SPRITE_POS,
// SPRITE_COL, SPRITE_ANIM, BOX_HIT, JOYSTICK, MOUSE, WAIT_RASTER, WAIT_KEY, DELAY (with the shared
// delay routine), IRQ_SETUP, RAND, LOADFILE, EXODECRUNCH, REU_CHECK, REU_STASH/FETCH/SWAP,
// TURBO_SET, SUPERCPU_DETECT, TURBO_ENABLE. Same conventions as the data generators.
import { parseAddressValue, parseMacroAddress, parseMacroNumber, resolveProgramConstValue, resolveProgramNumericValue } from '../expression.js';
import { genAbs, genAbsX, genBytes, genCode, genFail, genFieldText, genFinish, genImm, genImp, genInRange, genIsAddress, genLabel, genLabelHere, genOk, genReadDec, genReadHex, genRel, genStoreImm, genZp } from './common.js';
import { t, tf } from '../../i18n/lookup.js';
import { DELAY_HELPER_LABEL } from '../../model/blocks.js';


export var VIC_RASTER = 0xD012;
export var VIC_SPRITE_X_HIGH = 0xD010;
export var VIC_SPRITE_ENABLE = 0xD015;
export var VIC_SPRITE_MULTICOLOR = 0xD01C;
export var SPRITE_POINTERS = 0x07F8;
export var REU_BASE = 0xDF00;
export var KERNAL_GETIN = 0xFFE4;
export var KERNAL_SETNAM = 0xFFBD;
export var KERNAL_SETLFS = 0xFFBA;
export var KERNAL_LOAD = 0xFFD5;

export function _genSpriteBit(n) {
  return 1 << n;
}

export function _genNumber(block, field, fallback, labels, base) {
  return parseMacroNumber(genFieldText(block[field], fallback), labels, base);
}

export function _genNumeric(block, field, fallback, labels, base) {
  return resolveProgramNumericValue(genFieldText(block[field], fallback), labels, base);
}

// A zero-page field: a leading "$" removed, then read in hex.
export function _genZpField(block, field, fallback, labels) {
  return resolveProgramNumericValue(genFieldText(block[field], fallback).trim().replace(/^\$/, ''), labels, 'hex');
}

// ORA #bit when `set`, else AND #(bit XOR $FF), between LDA abs register and STA abs register.
export function _genSetOrClearBit(code, register, bit, set) {
  genAbs(code, 'LDA', register);
  if (set) genImm(code, 'ORA', bit); else genImm(code, 'AND', bit ^ 0xFF);
  genAbs(code, 'STA', register);
}

// ---------------------------------------------------------------------------------------------
// Sprites

export function generateSpriteInitMacro(line, labels) {
  var block = line.block;
  var n = _genNumber(block, 'spriteNum', '0', labels, 'dec');
  var colour = _genNumber(block, 'spriteColor', '7', labels, 'dec');
  var page = _genNumber(block, 'spriteDataPage', '21', labels, 'hex');
  if (!genInRange(n, 0, 7)) return genFail(t('compileSpriteInitSpriteRange'));
  if (!genInRange(colour, 0, 15)) return genFail(t('compileSpriteInitColorRange'));
  if (!genInRange(page, 0, 255)) return genFail(t('compileSpriteInitPageByte'));
  var code = genCode(line.address);
  genStoreImm(code, page, SPRITE_POINTERS + n);
  _genSetOrClearBit(code, VIC_SPRITE_ENABLE, _genSpriteBit(n), true);
  _genSetOrClearBit(code, VIC_SPRITE_MULTICOLOR, _genSpriteBit(n), !!block.spriteMulticolor);
  genStoreImm(code, colour, 0xD027 + n);
  return genOk(code.bytes);
}

export function generateSpritePosMacro(line, labels) {
  var block = line.block;
  var n = _genNumber(block, 'spriteNum', '0', labels, 'dec');
  var x = _genNumber(block, 'spriteX', '152', labels, 'dec');
  var y = _genNumber(block, 'spriteY', '100', labels, 'dec');
  if (!genInRange(n, 0, 7)) return genFail(t('compileSpritePosSpriteRange'));
  if (!genInRange(x, 0, 319)) return genFail(t('compileSpritePosXRange'));
  if (!genInRange(y, 0, 255)) return genFail(t('compileSpritePosYRange'));
  var code = genCode(line.address);
  genStoreImm(code, x % 256, 0xD000 + 2 * n);
  _genSetOrClearBit(code, VIC_SPRITE_X_HIGH, _genSpriteBit(n), x > 255);
  genStoreImm(code, y, 0xD001 + 2 * n);
  return genOk(code.bytes);
}

export function generateSpriteColMacro(line, labels) {
  var block = line.block;
  var n = _genNumeric(block, 'spriteNum', '0', labels, 'dec');
  if (!genInRange(n, 0, 7)) return genFail(t('spriteColSpriteNumberMustBe07'));
  var code = genCode(line.address);
  genAbs(code, 'LDA', genFieldText(block.colType, 'sprite') === 'background' ? 0xD01F : 0xD01E);
  genImm(code, 'AND', _genSpriteBit(n));
  return genOk(code.bytes);
}

export function generateSpriteAnimMacro(line, labels) {
  var block = line.block;
  var n = _genNumeric(block, 'animSpriteNum', '0', labels, 'dec');
  var count = _genNumeric(block, 'animFrameCount', '4', labels, 'dec');
  var counter = _genZpField(block, 'animFrameZP', 'FB', labels);
  var list = genReadHex(genFieldText(block.animFrameListAddr, 'C100'));
  if (!genInRange(n, 0, 7)) return genFail(t('spriteAnimSpriteNumberMustBe07'));
  if (!genInRange(count, 1, 255)) return genFail(t('spriteAnimFrameCountMustBe1255'));
  if (!genInRange(counter, 0, 255)) return genFail(t('spriteAnimZpCounterMustBe00Ff'));
  if (!genIsAddress(list)) return genFail(t('spriteAnimInvalidFrameListAddress'));
  var code = genCode(line.address);
  genZp(code, 'INC', counter);
  genZp(code, 'LDA', counter);
  genImm(code, 'CMP', count);
  genRel(code, 'BCC', 'keep');
  genImm(code, 'LDA', 0x00);
  genZp(code, 'STA', counter);
  genLabelHere(code, 'keep');
  genImp(code, 'TAX');
  genAbsX(code, 'LDA', list);
  genAbs(code, 'STA', SPRITE_POINTERS + n);
  return genOk(genFinish(code));
}

export function generateBoxHitMacro(line) {
  var block = line.block;
  var b1 = parseAddressValue(genFieldText(block.boxHitBox1ZP, '$FB'));
  var b2 = parseAddressValue(genFieldText(block.boxHitBox2ZP, '$F7'));
  if (!genInRange(b1, 0, 0xFC) || !genInRange(b2, 0, 0xFC)) {
    return genFail('BOX_HIT zero-page addresses must be 0-$FC (need 4 bytes)');
  }
  // right1 >= left2, right2 >= left1, bottom1 >= top2, bottom2 >= top1
  var pairs = [[b1 + 2, b2], [b2 + 2, b1], [b1 + 3, b2 + 1], [b2 + 3, b1 + 1]];
  var code = genCode(line.address);
  pairs.forEach(function (p) {
    genZp(code, 'LDA', p[0]);
    genZp(code, 'CMP', p[1]);
    genRel(code, 'BCC', 'no');
  });
  genImm(code, 'LDA', 0x01);
  genRel(code, 'BNE', 'done');
  genLabelHere(code, 'no');
  genImm(code, 'LDA', 0x00);
  genLabelHere(code, 'done');
  return genOk(genFinish(code));
}

// ---------------------------------------------------------------------------------------------
// Input

export function generateJoystickMacro(line, labels) {
  var block = line.block;
  var port = _genNumeric(block, 'joyPort', '2', labels, 'dec');
  var n = _genNumeric(block, 'joySpriteNum', '0', labels, 'dec');
  if (port !== 1 && port !== 2) return genFail(t('compileJoystickPortRange'));
  if (!genInRange(n, 0, 7)) return genFail(t('compileJoystickSpriteRange'));
  var code = genCode(line.address);
  genAbs(code, 'LDA', port === 2 ? 0xDC00 : 0xDC01);
  // up, down, left, right
  [['DEC', 0xD001], ['INC', 0xD001], ['DEC', 0xD000], ['INC', 0xD000]].forEach(function (m) {
    genImp(code, 'LSR');
    genRel(code, 'BCS', 3);
    genAbs(code, m[0], m[1] + 2 * n);
  });
  return genOk(code.bytes);
}

// The signed move of one pot: the code from the pot read down to the position update.
export function _genMouseAxis(code, axis, pot, store, position, bit) {
  var isX = axis === 'x';
  var done = axis + 'done';
  var negative = axis + 'neg';
  genAbs(code, 'LDA', pot);
  genImp(code, isX ? 'TAY' : 'TAX');
  genImp(code, 'SEC');
  genZp(code, 'SBC', store);
  genImm(code, 'AND', 0x7F);
  if (isX) genImm(code, 'LDX', 0x00);
  genImm(code, 'CMP', 0x40);
  genRel(code, 'BCS', negative);
  genImp(code, 'LSR');
  genRel(code, 'BEQ', done);
  _genMouseApply(code, isX, store, position, bit, done);
  genAbs(code, 'JMP', done);
  genLabelHere(code, negative);
  genImm(code, 'ORA', 0xC0);
  genImm(code, 'CMP', 0xFF);
  genRel(code, 'BEQ', done);
  genImp(code, 'SEC');
  genImp(code, 'ROR');
  if (isX) genImp(code, 'DEX');
  _genMouseApply(code, isX, store, position, bit, done);
  genLabelHere(code, done);
}

// X: add the delta with sign and toggle bit 8 on a carry; Y: subtract it.
export function _genMouseApply(code, isX, store, position, bit, done) {
  genZp(code, isX ? 'STY' : 'STX', store);
  if (isX) {
    genImp(code, 'CLC');
  } else {
    genImm(code, 'EOR', 0xFF);
    genImp(code, 'SEC');
  }
  genAbs(code, 'ADC', position);
  genAbs(code, 'STA', position);
  if (!isX) return;
  genImp(code, 'TXA');
  genImm(code, 'ADC', 0x00);
  genImm(code, 'AND', 0x01);
  genRel(code, 'BEQ', done);
  genAbs(code, 'LDA', VIC_SPRITE_X_HIGH);
  genImm(code, 'EOR', bit);
  genAbs(code, 'STA', VIC_SPRITE_X_HIGH);
}

export function generateMouseMacro(line, labels) {
  var block = line.block;
  var port = _genNumeric(block, 'mousePort', '2', labels, 'dec');
  var n = _genNumeric(block, 'mouseSpriteNum', '0', labels, 'dec');
  var px = _genZpField(block, 'mousePotXZP', 'FD', labels);
  var py = _genZpField(block, 'mousePotYZP', 'FE', labels);
  if (port !== 1 && port !== 2) return genFail(t('compileMousePortRange'));
  if (!genInRange(n, 0, 7)) return genFail(t('compileMouseSpriteRange'));
  if (!genInRange(px, 0, 255)) return genFail(t('compileMouseZpXByte'));
  if (!genInRange(py, 0, 255)) return genFail(t('compileMouseZpYByte'));
  var code = genCode(line.address);
  genAbs(code, 'LDA', 0xDC00);
  genImm(code, 'AND', 0x3F);
  genImm(code, 'ORA', port === 1 ? 0x40 : 0x80);
  genAbs(code, 'STA', 0xDC00);
  genImm(code, 'LDX', 0x67);
  genLabelHere(code, 'wait');
  genImp(code, 'DEX');
  genRel(code, 'BNE', 'wait');
  _genMouseAxis(code, 'x', 0xD419, px, 0xD000 + 2 * n, _genSpriteBit(n));
  _genMouseAxis(code, 'y', 0xD41A, py, 0xD001 + 2 * n, _genSpriteBit(n));
  return genOk(genFinish(code));
}

export function generateWaitKeyMacro(line) {
  var code = genCode(line.address);
  genLabelHere(code, 'loop');
  genAbs(code, 'JSR', KERNAL_GETIN);
  genImm(code, 'CMP', 0x00);
  genRel(code, 'BEQ', 'loop');
  return genOk(genFinish(code));
}

// ---------------------------------------------------------------------------------------------
// Timing and interrupts

// loop: LDA abs $D012; CMP #line; <branch> loop
export function _genRasterWait(code, rasterLine, branch, loop) {
  genLabelHere(code, loop);
  genAbs(code, 'LDA', VIC_RASTER);
  genImm(code, 'CMP', rasterLine);
  genRel(code, branch, loop);
}

export function generateWaitRasterMacro(line, labels) {
  var rasterLine = _genNumber(line.block, 'rasterLine', 'FF', labels, 'hex');
  if (!genInRange(rasterLine, 0, 255)) return genFail(t('compileWaitRasterByte'));
  var code = genCode(line.address);
  _genRasterWait(code, rasterLine, 'BNE', 'loop');
  return genOk(genFinish(code));
}

// The DELAY frame count: 1..255 from a number, label or CONST; null otherwise.
export function parseDelayFrameCount(text, labels) {
  var value = parseMacroNumber(text, labels, 'dec');
  if (value !== null && value !== undefined) return genInRange(value, 1, 255) ? value : null;
  var name = genFieldText(text, '').trim();
  if (!/^[A-Za-z_][A-Za-z0-9_]*$/.test(name)) return null;
  var constant = resolveProgramConstValue(name);
  return genInRange(constant, 1, 255) ? constant : null;
}

// Caption of a DELAY block: "8 frames", "1 frame"; an identifier without a CONST shows itself.
export function formatDelayFramesValue(text) {
  var s = genFieldText(text, '').trim();
  var n;
  if (/^[A-Za-z_][A-Za-z0-9_]*$/.test(s)) {
    n = resolveProgramConstValue(s);
    if (n === null || n === undefined) return s;
  } else {
    var digits = genReadDec(s);
    n = Math.min(255, Math.max(1, digits === null ? 1 : digits));
  }
  return n + ' frame' + (n === 1 ? '' : 's');
}

export function generateDelayMacro(line, labels) {
  var block = line.block;
  var frames = parseDelayFrameCount(genFieldText(block.delayFrames, '1'), labels);
  if (frames === null) return genFail('DELAY: value must be 1-255 or a defined const');
  var routine = genLabel(labels, DELAY_HELPER_LABEL);
  if (routine === null) return genFail(t('compileDelayHelperUnavailable'));
  var code = genCode(line.address);
  genImm(code, 'LDX', frames);
  genAbs(code, 'JSR', routine);
  return genOk(code.bytes);
}

// The shared delay routine at `address`: waits X frames, keeps A, X and Y; 34 bytes.
export function buildDelayHelperBytes(address) {
  var counter = address + 33;
  var code = genCode(address);
  genImp(code, 'PHA');
  genImp(code, 'TXA');
  genImp(code, 'PHA');
  genImp(code, 'TYA');
  genImp(code, 'PHA');
  genAbs(code, 'STX', counter);
  _genRasterWait(code, 0xFF, 'BNE', 'wait1');
  _genRasterWait(code, 0xFF, 'BEQ', 'wait2');
  genAbs(code, 'DEC', counter);
  genRel(code, 'BNE', 'wait1');
  genImp(code, 'PLA');
  genImp(code, 'TAY');
  genImp(code, 'PLA');
  genImp(code, 'TAX');
  genImp(code, 'PLA');
  genImp(code, 'RTS');
  genBytes(code, [0x00]);
  return genFinish(code);
}

export function generateIrqSetupMacro(line, labels) {
  var block = line.block;
  var handlerName = genFieldText(block.irqHandler, '').trim();
  var handler = genLabel(labels, handlerName);
  if (handler === null) return genFail(tf('compileIrqHandlerNotFound', { label: handlerName || '?' }));
  var raster = _genNumber(block, 'irqRaster', 'FA', labels, 'hex');
  if (!genInRange(raster, 0, 255)) return genFail(t('compileIrqRasterRange'));
  var code = genCode(line.address);
  genImp(code, 'SEI');
  genStoreImm(code, handler & 0xFF, 0x0314);
  genStoreImm(code, (handler >> 8) & 0xFF, 0x0315);
  genStoreImm(code, raster, VIC_RASTER);
  _genSetOrClearBit(code, 0xD011, 0x80, false);
  genStoreImm(code, 0x01, 0xD019);
  _genSetOrClearBit(code, 0xD01A, 0x01, true);
  genStoreImm(code, 0x7F, 0xDC0D);
  genAbs(code, 'LDA', 0xDC0D);
  genImp(code, 'CLI');
  return genOk(code.bytes);
}

export function generateRandMacro(line, labels) {
  var seed = parseMacroAddress(genFieldText(line.block.randSeed, '$FB'), labels);
  if (!genIsAddress(seed)) return genFail('RAND: invalid seed address');
  var code = genCode(line.address);
  genAbs(code, 'LDA', seed);
  genRel(code, 'BNE', 'go');
  genImm(code, 'LDA', 0xA5);
  genLabelHere(code, 'go');
  genImp(code, 'ASL');
  genRel(code, 'BCC', 'keep');
  genImm(code, 'EOR', 0x1D);
  genLabelHere(code, 'keep');
  genAbs(code, 'STA', seed);
  return genOk(genFinish(code));
}

// ---------------------------------------------------------------------------------------------
// Loading and unpacking

// The LOADFILE name: upper case, characters $20-$7E only, at most 16.
export function _genLoadFileName(block) {
  return Array.from(genFieldText(block.loadFileName, '').toUpperCase())
    .filter(function (c) { var k = c.charCodeAt(0); return c.length === 1 && k >= 0x20 && k <= 0x7E; })
    .slice(0, 16).join('');
}

export function _genHasLoadAddress(block) {
  return genFieldText(block.loadFileAddress, '').trim() !== '';
}

export function loadFileMacroSize(block) {
  return 28 + Math.max(1, _genLoadFileName(block).length) + (_genHasLoadAddress(block) ? 4 : 0);
}

export function generateLoadFileMacro(line, labels) {
  var block = line.block;
  var name = _genLoadFileName(block);
  if (name === '') return genFail(t('loadfileErrEmptyName'));
  var device = _genNumeric(block, 'loadFileDevice', '8', labels, 'dec');
  if (!genInRange(device, 8, 30)) return genFail(t('loadfileErrBadDevice'));
  var hasAddress = _genHasLoadAddress(block);
  var loadAddress = hasAddress ? genReadHex(block.loadFileAddress) : null;
  if (hasAddress && !genIsAddress(loadAddress)) return genFail(t('loadfileErrBadAddr'));
  var nameAddress = line.address + 3;
  var code = genCode(line.address);
  genAbs(code, 'JMP', 'skip');
  genBytes(code, Array.from(name).map(function (c) { return c.charCodeAt(0); }));
  genLabelHere(code, 'skip');
  genImm(code, 'LDA', name.length);
  genImm(code, 'LDX', nameAddress & 0xFF);
  genImm(code, 'LDY', (nameAddress >> 8) & 0xFF);
  genAbs(code, 'JSR', KERNAL_SETNAM);
  genImm(code, 'LDA', 0x01);
  genImm(code, 'LDX', device);
  genImm(code, 'LDY', hasAddress ? 0 : 1);
  genAbs(code, 'JSR', KERNAL_SETLFS);
  if (hasAddress) {
    genImm(code, 'LDX', loadAddress & 0xFF);
    genImm(code, 'LDY', (loadAddress >> 8) & 0xFF);
  }
  genImm(code, 'LDA', 0x00);
  genAbs(code, 'JSR', KERNAL_LOAD);
  var errorLabel = genFieldText(block.loadFileErrorLabel, '').trim();
  var displacement = -2;
  if (errorLabel !== '') {
    var target = genLabel(labels, errorLabel);
    if (target === null) return genFail(t('loadfileErrUnknownLabel') + ' ' + errorLabel);
    displacement = target - (line.address + code.bytes.length + 2);
    if (displacement < -128 || displacement > 127) {
      return genFail(t('loadfileErrLabelTooFar') + ' ' + displacement + ').');
    }
  }
  genRel(code, 'BCS', displacement);
  return genOk(genFinish(code));
}

export function generateExoDecrunchMacro(line) {
  var depacker = genReadHex(genFieldText(line.block.exoDepackerAddr, 'B000'));
  if (!genIsAddress(depacker)) return genFail(t('exoDecrunchErrBadDepacker'));
  var code = genCode(line.address);
  genZp(code, 'LDA', 0xAE);
  genZp(code, 'STA', 0x04);
  genZp(code, 'LDA', 0xAF);
  genZp(code, 'STA', 0x05);
  genImm(code, 'LDA', 0x36);
  genZp(code, 'STA', 0x01);
  genAbs(code, 'JSR', depacker);
  genImm(code, 'LDA', 0x37);
  genZp(code, 'STA', 0x01);
  return genOk(code.bytes);
}

// ---------------------------------------------------------------------------------------------
// RAM Expansion Unit

export function generateReuCheckMacro(line) {
  var code = genCode(line.address);
  [0x55, 0xAA].forEach(function (pattern) {
    genStoreImm(code, pattern, REU_BASE + 4);
    genAbs(code, 'LDA', REU_BASE + 4);
    genImm(code, 'CMP', pattern);
    genRel(code, 'BNE', 'missing');
  });
  genImm(code, 'LDA', 0x00);
  genImm(code, 'CMP', 0xFF);
  genRel(code, 'BNE', 'done');
  genLabelHere(code, 'missing');
  genImm(code, 'LDA', 0xFF);
  genImm(code, 'CMP', 0xFF);
  genLabelHere(code, 'done');
  return genOk(genFinish(code));
}

export var REU_COMMANDS = { REU_STASH: 0x90, REU_FETCH: 0x91, REU_SWAP: 0x92 };

export function generateReuTransferMacro(line, labels) {
  var block = line.block;
  var c64 = genReadHex(genFieldText(block.reuC64Addr, 'C000'));
  var reu = genReadHex(genFieldText(block.reuExpAddr, '0000'));
  var bank = _genNumeric(block, 'reuBank', '0', labels, 'dec');
  var length = genReadHex(genFieldText(block.reuLength, '0100'));
  if (!genIsAddress(c64)) return genFail(t('compileReuInvalidC64Addr'));
  if (!genIsAddress(reu)) return genFail(t('compileReuInvalidReuAddr'));
  if (!genInRange(bank, 0, 7)) return genFail(t('compileReuBankRange'));
  if (!genInRange(length, 1, 0xFFFF)) return genFail(t('compileReuLengthRange'));
  var command = REU_COMMANDS[block.mnemonic];
  if (command === undefined) return genFail(tf('compileReuUnknownTransfer', { name: genFieldText(block.mnemonic, '?') }));
  var code = genCode(line.address);
  [[c64, 2], [reu, 4], [length, 7]].forEach(function (w) {
    genStoreImm(code, w[0] & 0xFF, REU_BASE + w[1]);
    genStoreImm(code, (w[0] >> 8) & 0xFF, REU_BASE + w[1] + 1);
    if (w[1] === 4) genStoreImm(code, bank, REU_BASE + 6);
  });
  genStoreImm(code, command, REU_BASE + 1);
  return genOk(code.bytes);
}

// ---------------------------------------------------------------------------------------------
// Turbo registers

export function generateTurboSetMacro(line, labels) {
  var block = line.block;
  var speed = _genNumber(block, 'turboSpeed', '7', labels, 'dec');
  if (!genInRange(speed, 0, 15)) return genFail(t('turboSetSpeedMustBe015'));
  var badline = _genNumber(block, 'turboBadline', '0', labels, 'dec');
  var code = genCode(line.address);
  return genOk(genStoreImm(code, (speed & 0x0F) | (badline === 1 ? 0x80 : 0x00), 0xD031).bytes);
}

export function generateSuperCpuDetectMacro(line) {
  var code = genCode(line.address);
  genAbs(code, 'LDA', 0xD0B8);
  genImm(code, 'CMP', 0xFF);
  return genOk(code.bytes);
}

export function generateTurboEnableMacro(line) {
  var on = genFieldText(line.block.turboEnableMode, 'on') === 'on';
  var code = genCode(line.address);
  return genOk(genStoreImm(code, 0x00, on ? 0xD07A : 0xD07B).bytes);
}
