// The Magic Desk cartridge image: header and CHIP packets byte by byte, the loader against 64tass,
// the loader run in the test machine, and the "Build CRT" export's outcomes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { exportPage, quendelEditor } from './export-fixtures.mjs';
import { tass } from './asm-tools.mjs';
import { simSkip, image, simulate } from './generators-support.mjs';
import { tabState } from '../../page/documents/tab-list.js';
import { buildMagicDeskCrt, buildMagicDeskLoaderBank0, saveCrtToFile } from '../../page/export/crt.js';

const PACKET = 16 + 8192;
const ascii = (bytes) => String.fromCharCode(...bytes);
const bank = (crt, b) => crt.slice(64 + b * PACKET + 16, 64 + (b + 1) * PACKET);
const pattern = (n) => Array.from({ length: n }, (_, i) => (i * 7 + 3) & 0xFF);

// The loader as listed for the cartridge, for an independent assembler.
const LOADER_SOURCE = (ll, nl, el) => `
  * = $8000
  .word $8009, $8009
  .byte $c3, $c2, $cd, $38, $30
  sei
  ldx #$ff
  txs
  cld
  jsr $fda3
  jsr $fd50
  jsr $fd15
  jsr $ff5b
  lda #$80
  sta $fb
  lda #$80
  sta $fc
  lda #<${ll}
  sta $fd
  lda #>${ll}
  sta $fe
  lda #<${nl}
  sta $02
  lda #>${nl}
  sta $03
  lda #0
  sta $04
copy
  lda $02
  ora $03
  beq done
  ldy #0
  lda ($fb),y
  sta ($fd),y
  inc $fb
  bne +
  inc $fc
+ lda $fc
  cmp #$a0
  bne dest
  inc $04
  lda $04
  sta $de00
  lda #$80
  sta $fc
dest
  inc $fd
  bne +
  inc $fe
+ lda $02
  bne +
  dec $03
+ dec $02
  jmp copy
done
  ldx #7
- lda stub,x
  sta $0100,x
  dex
  bpl -
  jmp $0100
stub
  lda #$80
  sta $de00
  jmp ${el}
`;

test('the header of the image', () => {
  const crt = buildMagicDeskCrt([0xEA], 0xC000, 0xC000);
  assert.equal(crt.length, 65728);
  const h = Array.from(crt.slice(0, 64));
  assert.equal(ascii(h.slice(0, 16)), 'C64 CARTRIDGE   ');
  assert.deepEqual(h.slice(0x10, 0x20), [0, 0, 0, 0x40, 1, 0, 0, 19, 0, 1, 0, 0, 0, 0, 0, 0]);
  assert.equal(ascii(h.slice(0x20, 0x40)), 'BL CART' + ' '.repeat(25));
});

test('cartridge names: upper case, UTF-8, cut to 32 bytes, empty is the default', () => {
  const name = (n) => Buffer.from(buildMagicDeskCrt([1], 0x1000, 0x1000, n).slice(0x20, 0x40));
  assert.equal(name('').toString('latin1'), 'BL CART' + ' '.repeat(25));
  assert.equal(name('Játék').toString('utf8'), 'JÁTÉK' + ' '.repeat(25));
  assert.equal(name('x'.repeat(40)).toString('latin1'), 'X'.repeat(32));
});

test('eight CHIP packets, one per bank', () => {
  const crt = buildMagicDeskCrt([1, 2, 3], 0xC000, 0xC000);
  for (let b = 0; b < 8; b++) {
    const at = 64 + b * PACKET;
    assert.deepEqual(Array.from(crt.slice(at, at + 16)),
      [0x43, 0x48, 0x49, 0x50, 0, 0, 0x20, 0x10, 0, 0, 0, b, 0x80, 0, 0x20, 0], `bank ${b}`);
  }
});

test('the loader of bank 0 is the listed program, with the addresses patched in', () => {
  for (const [load, len, entry] of [[0x0801, 1, 0x080D], [0xC000, 8065, 0xC123], [0x1000, 65408, 0x1000]]) {
    const { bank: b0 } = buildMagicDeskLoaderBank0(load, len, entry, pattern(len));
    const want = tass(LOADER_SOURCE(load, len, entry)).slice(2);
    assert.equal(want.length, 128);
    assert.deepEqual(Array.from(b0.slice(0, 128)), want, `load ${load} length ${len} entry ${entry}`);
  }
});

test('payload spread over the banks, the rest of every bank zero', () => {
  for (const n of [1, 8064, 8065, 65408]) {
    const data = pattern(n);
    const crt = buildMagicDeskCrt(data, 0x0801, 0x0801);
    const spread = Array.from(bank(crt, 0).slice(128));
    for (let b = 1; b < 8; b++) spread.push(...bank(crt, b));
    assert.deepEqual(spread.slice(0, n), data, `${n} bytes`);
    assert.ok(spread.slice(n).every((v) => v === 0), `${n} bytes: zero after the payload`);
    assert.equal(buildMagicDeskLoaderBank0(0x0801, n, 0x0801, data).consumed, Math.min(n, 8064));
  }
});

test('empty and too large payloads are refused', () => {
  assert.throws(() => buildMagicDeskCrt([], 0xC000, 0xC000), { message: 'empty payload' });
  assert.throws(() => buildMagicDeskCrt(new Array(65409).fill(1), 0xC000, 0xC000),
    { message: 'payload too large (65409 > 65408)' });
});

test('the loader copies the program to its load address and starts it', { skip: simSkip }, () => {
  // LDA #$2A / STA $0400 / JMP * , then data crossing two pages.
  const program = [0xA9, 0x2A, 0x8D, 0x00, 0x04, 0x4C, 0x05, 0xC0, ...pattern(592)];
  const { bank: b0 } = buildMagicDeskLoaderBank0(0xC000, program.length, 0xC000, program);
  const r = simulate(image([[0x8000, Array.from(b0)]]), {
    run: 0x8009, dumps: [[0xC000, program.length], [0x0100, 8], [0x0400, 1], [0x02, 3]],
  });
  assert.equal(r.reason, 'jump-to-self');
  assert.equal(r.pc, 0xC005);
  assert.deepEqual(r.dumps[0], program);
  assert.deepEqual(r.dumps[1], [0xA9, 0x80, 0x8D, 0x00, 0xDE, 0x4C, 0x00, 0xC0]);
  assert.deepEqual(r.dumps[2], [0x2A]);
  assert.deepEqual(r.dumps[3], [0, 0, 0], 'bytes left and bank counter');
});

test('the loader turns to the next bank when its source reaches $A000', { skip: simSkip }, () => {
  // The test machine maps no cartridge banks: after the switch it reads $8000 of the same image,
  // so the 8065th byte copied is the first header byte.
  const data = [...pattern(8064), 0x55];
  const { bank: b0 } = buildMagicDeskLoaderBank0(0x2000, data.length, 0x2000, data);
  b0.set([0x4C, 0x00, 0x20], 0x80); // the program: JMP $2000
  const r = simulate(image([[0x8000, Array.from(b0)]]), { run: 0x8009, dumps: [[0x2000 + 8063, 2], [0x04, 1]] });
  assert.equal(r.reason, 'jump-to-self');
  assert.deepEqual(r.dumps[0], [data[8063], 0x09]);
  assert.deepEqual(r.dumps[1], [1], 'bank counter');
});

// ---- "Build CRT" ---------------------------------------------------------------------------

// `program` is the assembly text built (without the BASIC SYS stub unless `basicSys`); `quendel`
// the Quendel editor's text instead, with `compile` the host compiler's answer.
async function crtPage({ program, quendel, compile, basicSys = false, answer = { ok: true, filePath: '/home/u/out/demo.crt' },
  tab = { name: 'demo' }, bridge = true }) {
  const answers = bridge ? { saveCrt: () => answer } : {};
  if (compile) answers.compileQuendel = () => compile;
  const ctx = await exportPage({ program, basicSys, answers });
  if (quendel !== undefined) quendelEditor(quendel);
  tabState.tabs = tab ? [{ id: 1, ...tab }] : [];
  tabState.activeTabId = tab ? 1 : null;
  return ctx;
}

test('Build CRT: outcomes in the status paragraph and the toast', async () => {
  const program = '* = $c000\n  nop\n  rts';
  const unfillable = (range) => `The program (${range}) reaches memory that the cartridge loader cannot fill: $0000-$0107 and $D000-$DFFF.`;
  const cases = [
    { name: 'saved', program, status: 'CRT saved: demo.crt', toast: 'CRT saved: /home/u/out/demo.crt' },
    { name: 'no bridge method', program, bridge: false, status: 'CRT save failed' },
    { name: 'load address only', program: '* = $c000', status: 'Nothing to save as CRT' },
    { name: 'too large', program: '* = $c000\n  .fill 65409, 0',
      status: 'Program too large for 64K CRT (65409 bytes, max 65408 bytes)',
      toast: 'Program too large for 64K CRT (65409 bytes, max 65408 bytes)' },
    { name: 'into the I/O area', program: '* = $c000\n  .fill 4097, 0', status: unfillable('$C000-$D000'), toast: unfillable('$C000-$D000') },
    { name: 'over the exit stub', program: '* = $0100\n  .byte 1', status: unfillable('$0100-$0100'), toast: unfillable('$0100-$0100') },
    { name: 'just below the I/O area', program: '* = $c000\n  .fill 4096, 0', status: 'CRT saved: demo.crt',
      toast: 'CRT saved: /home/u/out/demo.crt' },
    { name: 'build error text', quendel: ' ', status: '', toast: 'Nothing to run' },
    { name: 'build without text', quendel: 'print 1', compile: { ok: false, error: 'line 1: what?' }, status: 'CRT save failed' },
    { name: 'host failure', program, answer: { ok: false, error: 'Permission denied (os error 13)' },
      status: 'Permission denied (os error 13)', toast: 'Permission denied (os error 13)' },
    { name: 'dismissed', program, answer: { canceled: true }, status: '' },
  ];
  for (const c of cases) {
    const { $ } = await crtPage(c);
    await saveCrtToFile();
    assert.equal($('emulator-status').textContent, c.status, c.name);
    assert.equal($('vice-toast-text').textContent, c.toast ?? '', c.name);
  }
});

test('Build CRT: the image sent, the entry point and the suggested name', async () => {
  const stub = (sys) => [0x0B, 0x08, 0x0A, 0x00, 0x9E, ...Buffer.from(sys), 0x00, 0x00, 0x00];
  const cases = [
    // the BASIC SYS stub: started at its SYS address
    { tab: { name: 'game.json' }, program: '* = $0801\n  rts', basicSys: true, file: 'game.crt', load: 0x0801,
      payload: [...stub('2061'), 0x60], entry: 0x080D },
    // the program's own BASIC line with SYS 0: started at the load address
    { tab: { name: 'demo' }, program: '* = $0801\n  .byte $0b,$08,$0a,$00,$9e,$30,$00,$00,$00', file: 'demo.crt', load: 0x0801,
      payload: stub('0'), entry: 0x0801 },
    { tab: null, program: '* = $1000\n  .byte 1, 2, 3', file: 'program.crt', load: 0x1000, payload: [1, 2, 3], entry: 0x1000 },
  ];
  for (const c of cases) {
    const { calls } = await crtPage(c);
    await saveCrtToFile();
    assert.equal(calls.length, 1);
    assert.equal(calls[0][1].fileName, c.file);
    assert.deepEqual(calls[0][1].bytes, Array.from(buildMagicDeskCrt(c.payload, c.load, c.entry)), c.file);
  }
});

test('Build CRT: assembly errors open the compile-error dialog and save nothing', async () => {
  const { calls, $ } = await crtPage({ program: '* = $c000\n  lda #$100' });
  await saveCrtToFile();
  assert.ok($('compile-error-dialog').hasAttribute('open'));
  assert.deepEqual(Array.from($('compile-error-list').children, (li) => li.textContent),
    ['[P002] $C000  LDA #$100 — Cannot compile: invalid operand on the LDA line.']);
  assert.deepEqual(calls, []);
});
