// Sprite, input, timing and hardware generators: exact bytes at fixed addresses, sizes, errors.
import test from 'node:test';
import assert from 'node:assert/strict';
import { buildDelayHelperBytes, formatDelayFramesValue } from '../../page/core/index.js';
import { checkCases, hex, tass } from './generators-support.mjs';

const MOUSE_PORT2_SPRITE0 = [
  'lda $dc00', 'and #$3f', 'ora #$80', 'sta $dc00', 'ldx #$67', 'wait: dex', 'bne wait',
  'lda $d419', 'tay', 'sec', 'sbc $fd', 'and #$7f', 'ldx #0', 'cmp #$40', 'bcs xneg', 'lsr a', 'beq xdone',
  'sty $fd', 'clc', 'adc $d000', 'sta $d000', 'txa', 'adc #0', 'and #1', 'beq xdone',
  'lda $d010', 'eor #1', 'sta $d010', 'jmp xdone',
  'xneg: ora #$c0', 'cmp #$ff', 'beq xdone', 'sec', 'ror a', 'dex', 'sty $fd', 'clc', 'adc $d000', 'sta $d000',
  'txa', 'adc #0', 'and #1', 'beq xdone', 'lda $d010', 'eor #1', 'sta $d010',
  'xdone: lda $d41a', 'tax', 'sec', 'sbc $fe', 'and #$7f', 'cmp #$40', 'bcs yneg', 'lsr a', 'beq ydone',
  'stx $fe', 'eor #$ff', 'sec', 'adc $d001', 'sta $d001', 'jmp ydone',
  'yneg: ora #$c0', 'cmp #$ff', 'beq ydone', 'sec', 'ror a', 'stx $fe', 'eor #$ff', 'sec', 'adc $d001', 'sta $d001',
  'ydone:',
];

test('sprite and collision generators', (t) => {
  checkCases(t, [
    { name: 'SPRITE_POS 2, 300, 50', flag: 'isSpritePosMacro', fields: { spriteNum: '2', spriteX: '300', spriteY: '50' },
      hex: 'A9 2C 8D 04 D0 AD 10 D0 09 04 8D 10 D0 A9 32 8D 05 D0' },
    { name: 'SPRITE_POS X 320', flag: 'isSpritePosMacro', fields: { spriteX: '320' },
      error: 'SPRITE_POS: X must be between 0 and 319.' },
    { name: 'SPRITE_INIT 0, 7, $21', flag: 'isSpriteInitMacro',
      fields: { spriteNum: '0', spriteColor: '7', spriteDataPage: '21', spriteMulticolor: false },
      hex: 'A9 21 8D F8 07 AD 15 D0 09 01 8D 15 D0 AD 1C D0 29 FE 8D 1C D0 A9 07 8D 27 D0' },
    { name: 'SPRITE_INIT multicolour sprite 3', flag: 'isSpriteInitMacro',
      fields: { spriteNum: '3', spriteColor: '1', spriteDataPage: '$80', spriteMulticolor: true },
      src: ['lda #$80', 'sta $07fb', 'lda $d015', 'ora #8', 'sta $d015', 'lda $d01c', 'ora #8', 'sta $d01c', 'lda #1', 'sta $d02a'] },
    { name: 'SPRITE_INIT sprite 8', flag: 'isSpriteInitMacro', fields: { spriteNum: '8' },
      error: 'SPRITE_INIT: sprite number must be between 0 and 7.' },
    { name: 'SPRITE_INIT colour 16', flag: 'isSpriteInitMacro', fields: { spriteColor: '16' },
      error: 'SPRITE_INIT: color must be between 0 and 15.' },
    { name: 'SPRITE_COL background 3', flag: 'isSpriteColMacro', fields: { spriteNum: '3', colType: 'background' },
      hex: 'AD 1F D0 29 08' },
    { name: 'SPRITE_COL 9', flag: 'isSpriteColMacro', fields: { spriteNum: '9' }, error: 'SPRITE_COL: sprite number must be 0–7.' },
    { name: 'SPRITE_ANIM', flag: 'isSpriteAnimMacro',
      fields: { animSpriteNum: 1, animFrameCount: 4, animFrameListAddr: 'C100', animFrameZP: '$FB' },
      src: ['inc $fb', 'lda $fb', 'cmp #4', 'bcc keep', 'lda #0', 'sta $fb', 'keep: tax', 'lda $c100,x', 'sta $07f9'] },
    { name: 'SPRITE_ANIM 0 frames', flag: 'isSpriteAnimMacro', fields: { animFrameCount: 0 },
      error: 'SPRITE_ANIM: frame count must be 1–255.' },
    { name: 'BOX_HIT $FB, $F7', flag: 'isBoxHitMacro', fields: { boxHitBox1ZP: '$FB', boxHitBox2ZP: '$F7' },
      src: ['lda $fd', 'cmp $f7', 'bcc no', 'lda $f9', 'cmp $fb', 'bcc no', 'lda $fe', 'cmp $f8', 'bcc no',
        'lda $fa', 'cmp $fc', 'bcc no', 'lda #1', 'bne done', 'no: lda #0', 'done:'],
      check: (b) => assert.equal(hex(b.slice(0, 6)), 'A5 FD C5 F7 90 16') },
    { name: 'BOX_HIT at $FD', flag: 'isBoxHitMacro', fields: { boxHitBox1ZP: '$FD' },
      error: 'BOX_HIT zero-page addresses must be 0-$FC (need 4 bytes)' },
  ]);
});

test('input generators', (t) => {
  checkCases(t, [
    { name: 'JOYSTICK port 2 sprite 1', flag: 'isJoystickMacro', fields: { joyPort: '2', joySpriteNum: '1' },
      src: ['lda $dc00', 'lsr a', 'bcs +', 'dec $d003', '+ lsr a', 'bcs +', 'inc $d003', '+ lsr a', 'bcs +', 'dec $d002',
        '+ lsr a', 'bcs +', 'inc $d002', '+'] },
    { name: 'JOYSTICK port 1 reads $DC01', flag: 'isJoystickMacro', fields: { joyPort: '1' },
      check: (b) => assert.equal(hex(b.slice(0, 3)), 'AD 01 DC') },
    { name: 'JOYSTICK port 3', flag: 'isJoystickMacro', fields: { joyPort: '3' }, error: 'JOYSTICK: port must be 1 or 2.' },
    { name: 'MOUSE port 2 sprite 0', flag: 'isMouseMacro', address: 0x0900,
      fields: { mousePort: '2', mouseSpriteNum: '0', mousePotXZP: 'FD', mousePotYZP: 'FE' }, src: MOUSE_PORT2_SPRITE0,
      // the two JMPs hold A + 93 (xdone) and A + 142 (ydone)
      check: (b) => assert.deepEqual([b[58], b[59], b[121], b[122]], [0x5D, 0x09, 0x8E, 0x09]) },
    { name: 'MOUSE ZP Y $100', flag: 'isMouseMacro', fields: { mousePotYZP: '100' }, error: 'MOUSE: ZP Y must be one hex byte (00-FF).' },
    { name: 'WAIT_KEY', flag: 'isWaitKeyMacro', fields: { isClearScreenMacro: false }, hex: '20 E4 FF C9 00 F0 F9' },
  ]);
});

test('timing and interrupt generators', (t) => {
  checkCases(t, [
    { name: 'WAIT_RASTER $80', flag: 'isWaitRasterMacro', fields: { rasterLine: '80' }, hex: 'AD 12 D0 C9 80 D0 F9' },
    { name: 'WAIT_RASTER $100', flag: 'isWaitRasterMacro', fields: { rasterLine: '100' },
      error: 'WAIT_RASTER: raster line must be one hex byte ($00-$FF).' },
    { name: 'DELAY 3', flag: 'isDelayMacro', fields: { delayFrames: 3 }, labels: { __delay_wait_frames: 0xC123 },
      hex: 'A2 03 20 23 C1' },
    { name: 'DELAY from a label', flag: 'isDelayMacro', fields: { delayFrames: 'wait' },
      labels: { __delay_wait_frames: 0xC123, wait: 50 }, hex: 'A2 32 20 23 C1' },
    ...['0', '256', 'nothing'].map((v) => ({ name: `DELAY ${v}`, flag: 'isDelayMacro', fields: { delayFrames: v },
      labels: { __delay_wait_frames: 0xC123 }, error: 'DELAY: value must be 1-255 or a defined const' })),
    { name: 'DELAY without routine', flag: 'isDelayMacro', fields: { delayFrames: '8' },
      error: 'DELAY: helper address not available.' },
    { name: 'IRQ_SETUP', flag: 'isIrqSetupMacro', fields: { irqHandler: 'my_irq', irqRaster: 'FA' }, labels: { my_irq: 0xC180 },
      src: ['sei', 'lda #$80', 'sta $0314', 'lda #$c1', 'sta $0315', 'lda #$fa', 'sta $d012', 'lda $d011', 'and #$7f',
        'sta $d011', 'lda #1', 'sta $d019', 'lda $d01a', 'ora #1', 'sta $d01a', 'lda #$7f', 'sta $dc0d', 'lda $dc0d', 'cli'] },
    { name: 'IRQ_SETUP unknown handler', flag: 'isIrqSetupMacro', fields: { irqHandler: 'my_irq' },
      error: 'IRQ_SETUP: handler label not found: my_irq' },
    { name: 'IRQ_SETUP empty handler', flag: 'isIrqSetupMacro', fields: { irqHandler: '' },
      error: 'IRQ_SETUP: handler label not found: ?' },
    { name: 'RAND at $FB', flag: 'isRandMacro', fields: { randSeed: '$FB' },
      src: ['lda @w $fb', 'bne go', 'lda #$a5', 'go: asl a', 'bcc keep', 'eor #$1d', 'keep: sta @w $fb'] },
  ]);
  assert.equal(hex(buildDelayHelperBytes(0xC100)), tass(0xC100, ['pha', 'txa', 'pha', 'tya', 'pha', 'stx $c121',
    'w1: lda $d012', 'cmp #$ff', 'bne w1', 'w2: lda $d012', 'cmp #$ff', 'beq w2', 'dec $c121', 'bne w1',
    'pla', 'tay', 'pla', 'tax', 'pla', 'rts', '.byte 0']));
  assert.deepEqual(['1', '0', '300', '8'].map((v) => formatDelayFramesValue(v)),
    ['1 frame', '1 frame', '255 frames', '8 frames']);
});

test('loading, REU and turbo generators', (t) => {
  checkCases(t, [
    { name: 'LOADFILE game on 8', flag: 'isLoadFileMacro', fields: { loadFileName: 'game', loadFileDevice: '8' },
      address: 0x0810,
      src: ['jmp skip', '.text "GAME"', 'skip: lda #4', 'ldx #$13', 'ldy #$08', 'jsr $ffbd', 'lda #1', 'ldx #8', 'ldy #1',
        'jsr $ffba', 'lda #0', 'jsr $ffd5', 'bcs *'],
      check: (b) => assert.equal(b.length, 32) },
    { name: 'LOADFILE with address and error label', flag: 'isLoadFileMacro', address: 0x0810,
      fields: { loadFileName: 'a\u0001b', loadFileDevice: '9', loadFileAddress: '$2000', loadFileErrorLabel: 'fail' },
      labels: { fail: 0x0800 },
      src: ['jmp skip', '.text "AB"', 'skip: lda #2', 'ldx #$13', 'ldy #$08', 'jsr $ffbd', 'lda #1', 'ldx #9', 'ldy #0',
        'jsr $ffba', 'ldx #0', 'ldy #$20', 'lda #0', 'jsr $ffd5', 'bcs $0800'] },
    { name: 'LOADFILE device 7', flag: 'isLoadFileMacro', fields: { loadFileName: 'x', loadFileDevice: '7' },
      error: 'LOADFILE: device number must be between 8 and 30.' },
    { name: 'LOADFILE empty name', flag: 'isLoadFileMacro', fields: { loadFileName: '\u0001' },
      error: 'LOADFILE: filename cannot be empty.' },
    { name: 'LOADFILE error label 200 bytes away', flag: 'isLoadFileMacro', address: 0x0810,
      fields: { loadFileName: 'game', loadFileErrorLabel: 'fail' }, labels: { fail: 0x0810 + 32 + 200 },
      error: 'LOADFILE: error label too far (offset: 200).' },
    { name: 'LOADFILE unknown error label', flag: 'isLoadFileMacro', fields: { loadFileName: 'game', loadFileErrorLabel: 'fail' },
      error: 'LOADFILE: unknown error label: fail' },
    { name: 'EXODECRUNCH', flag: 'isExoDecrunchMacro', fields: { exoDepackerAddr: 'B000' },
      src: ['lda $ae', 'sta $04', 'lda $af', 'sta $05', 'lda #$36', 'sta $01', 'jsr $b000', 'lda #$37', 'sta $01'] },
    { name: 'REU_CHECK', flag: 'isReuCheckMacro', fields: {},
      src: ['lda #$55', 'sta $df04', 'lda $df04', 'cmp #$55', 'bne missing', 'lda #$aa', 'sta $df04', 'lda $df04',
        'cmp #$aa', 'bne missing', 'lda #0', 'cmp #$ff', 'bne done', 'missing: lda #$ff', 'cmp #$ff', 'done:'] },
    { name: 'REU_FETCH', flag: 'isReuTransferMacro',
      fields: { mnemonic: 'REU_FETCH', reuC64Addr: 'C000', reuExpAddr: '0000', reuBank: '0', reuLength: '0100' },
      src: ['lda #0', 'sta $df02', 'lda #$c0', 'sta $df03', 'lda #0', 'sta $df04', 'lda #0', 'sta $df05', 'lda #0',
        'sta $df06', 'lda #0', 'sta $df07', 'lda #1', 'sta $df08', 'lda #$91', 'sta $df01'] },
    { name: 'REU_STASH bank 8', flag: 'isReuTransferMacro', fields: { mnemonic: 'REU_STASH', reuBank: '8' },
      error: 'REU: bank must be 0-7.' },
    { name: 'REU_SWAP length 0', flag: 'isReuTransferMacro', fields: { mnemonic: 'REU_SWAP', reuLength: '0' },
      error: 'REU: length must be $0001-$FFFF.' },
    { name: 'REU transfer of another name', flag: 'isReuTransferMacro', fields: { mnemonic: 'REU_MOVE' },
      error: 'REU: unknown transfer: REU_MOVE' },
    { name: 'TURBO_SET 15 without badlines', flag: 'isTurboSetMacro', fields: { turboSpeed: '15', turboBadline: '1' },
      hex: 'A9 8F 8D 31 D0' },
    { name: 'TURBO_SET 16', flag: 'isTurboSetMacro', fields: { turboSpeed: '16' }, error: 'TURBO_SET: speed must be 0–15.' },
    { name: 'SUPERCPU_DETECT', flag: 'isSuperCpuDetectMacro', fields: {}, hex: 'AD B8 D0 C9 FF' },
    { name: 'TURBO_ENABLE off', flag: 'isTurboEnableMacro', fields: { turboEnableMode: 'off' }, hex: 'A9 00 8D 7B D0' },
    { name: 'TURBO_ENABLE on', flag: 'isTurboEnableMacro', fields: { turboEnableMode: 'on' }, hex: 'A9 00 8D 7A D0' },
  ]);
});
