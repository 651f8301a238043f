// The instruction catalogue: palette shape, opcode table against 64tass, KERNAL and memory data.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as core from '../../../page/core/index.js';
import { tass, tassOperand, TASS_MNEMONIC } from '../../page/asm-tools.mjs';
import * as catalogue from '../../../page/core/model/catalogue.js';

// The language the core's look-ups read; English unless a test says otherwise.
let language = 'en';
core.useLanguageOf(() => language);

test('palette: 148 items in 11 categories, item modes equal the opcode rows', () => {
  const cats = Object.keys(catalogue.mnemonicLibrary);
  assert.deepEqual(cats, ['Adatmozgas', 'Aritmetika', 'Logika', 'Ugrasok', 'Regiszterek', 'ShiftEsRotate', 'Stack',
    'Rendszer', 'Makrok', 'Illegalis', 'Szerkezet']);
  const items = catalogue.getAllPaletteItems();
  assert.equal(items.length, 148);
  assert.equal(catalogue.mnemonicLibrary.Makrok.length, 76);
  for (const item of items) {
    if (catalogue.opcodeMap[item.mnemonic]) {
      const order = ['implied', 'immediate', 'zeroPage', 'zeroPageX', 'zeroPageY', 'absolute', 'absoluteX', 'absoluteY',
        'indirect', 'indirectX', 'indirectY', 'relative'];
      const expected = order.filter((m) => m in catalogue.opcodeMap[item.mnemonic]);
      assert.deepEqual([...item.modes], expected, item.mnemonic);
    } else {
      assert.deepEqual([...item.modes], ['implied'], item.mnemonic);
      assert.equal(Object.keys(item).filter((k) => k.startsWith('is') && item[k] === true).length, 1, item.mnemonic);
    }
  }
  const modes = (mn) => [...catalogue.findPaletteItem(mn).modes];
  assert.deepEqual(modes('LDX'), ['immediate', 'zeroPage', 'zeroPageY', 'absolute', 'absoluteY']);
  assert.deepEqual(modes('STX'), ['zeroPage', 'zeroPageY', 'absolute']);
  assert.equal(modes('LDA')[0], 'immediate');
  assert.equal(modes('ASL')[0], 'implied');
  assert.equal(modes('SAX')[0], 'zeroPage');
});

test('opcode table: 151 documented and 27 undocumented opcodes, all distinct, $EB absent', () => {
  const undocumented = new Set(catalogue.UNDOCUMENTED_MNEMONICS);
  let doc = 0, undoc = 0;
  const seen = new Set();
  for (const [mn, row] of Object.entries(catalogue.opcodeMap)) {
    for (const op of Object.values(row)) {
      assert.ok(!seen.has(op), `opcode ${op} twice`);
      seen.add(op);
      if (undocumented.has(mn)) undoc++; else doc++;
    }
  }
  assert.deepEqual([doc, undoc], [151, 27]);
  assert.ok(!seen.has(0xEB));
  assert.equal(catalogue.opcodeMap.LAX.immediate, 0xAB);
});

test('every opcode of the table encodes as 64tass encodes the same mnemonic and mode', () => {
  const lines = [];
  const ours = [];
  for (const [mn, row] of Object.entries(catalogue.opcodeMap)) {
    for (const [mode, op] of Object.entries(row)) {
      const value = mode === 'relative' ? '*+2' : /^(absolute|indirect$)/.test(mode) ? '$1234' : '$12';
      lines.push(`  ${(TASS_MNEMONIC[mn] || mn).toLowerCase()} ${tassOperand(mode, value)}`);
      const size = core.instructionSizeForMode(mode);
      ours.push(op, ...(size === 2 ? [mode === 'relative' ? 0 : 0x12] : size === 3 ? [0x34, 0x12] : []));
    }
  }
  const theirs = tass(`* = $1000\n${lines.join('\n')}\n`);
  assert.deepEqual(ours, theirs.slice(2));
});

test('KERNAL entry points and memory segments', () => {
  const byName = Object.fromEntries(catalogue.kernalRoutines.map((r) => [r.name, r.addr]));
  assert.equal(catalogue.kernalRoutines.length, 19);
  assert.equal(byName.SETLFS, '$FFBA');
  assert.equal(byName.PLOT, '$FFF0');
  assert.equal(byName.CHROUT, '$FFD2');
  const segs = catalogue.memorySegments;
  assert.equal(segs.length, 13);
  let next = 0;
  let ram = 0;
  for (const s of segs) {
    assert.equal(s.start, next);
    next = s.end + 1;
    if (s.kind === 'ram') ram += s.end - s.start + 1;
  }
  assert.equal(next, 0x10000);
  assert.equal(ram, 45056);
});

test('mode texts, descriptions and hints follow the language', () => {
  language = 'es';
  assert.equal(core.modeText('immediate', 'label'), 'Inmediato');
  assert.equal(core.modeText('zeroPageX', 'label'), 'Página cero,X');
  assert.equal(core.modeText('zeroPageX', 'help'), 'Dirección de página cero + desplazamiento del registro X. Ej.: LDA $FB,X');
  assert.equal(core.modeText('nope', 'label'), 'nope');
  assert.equal(core.getKernalRoutineNote(core.kernalRoutines[0]), 'Imprime carácter en pantalla o dispositivo (A=carácter)');
  language = 'hu';
  assert.equal(core.getItemDescription(core.findPaletteItem('LDA')), core.findPaletteItem('LDA').description);
  language = 'en';
  assert.equal(core.getItemDescription(core.findPaletteItem('LDA')), 'Load accumulator from memory or constant.');
  assert.equal(core.getMnemonicExpertHint(core.findPaletteItem('WHILE_Y')), '.while Y != #$00');
  assert.equal(core.getMnemonicExpertHint(core.findPaletteItem('WORD')), '.word $1000, $C000');
  assert.equal(core.getMnemonicExpertHint(core.findPaletteItem('STA'), 'indirectY'), 'STA ($FB),Y');
  assert.equal(core.getMnemonicExpertHint(core.findPaletteItem('ELSE')), '.else');
  const card = core.buildMnemonicDescriptionMarkup({ mnemonic: '<X>', description: 'a & b', modes: ['implied'] }, ['<i>note</i>'], 'x<y');
  assert.match(card, /<strong>&lt;X&gt;<\/strong>/);
  assert.match(card, /a &amp; b/);
  assert.match(card, /<i>note<\/i>/);
  assert.match(card, /x&lt;y/);
});

test('descriptions: every palette item in every language', () => {
  for (const table of ['mnemonicDescriptionsEn', 'mnemonicDescriptionsEs', 'mnemonicDescriptionsDe', 'mnemonicDescriptionsNl']) {
    const missing = core.getAllPaletteItems().map((i) => i.mnemonic).filter((m) => !core[table][m]);
    assert.deepEqual(missing, [], table);
  }
  language = 'de';
  assert.equal(core.getItemDescription(core.findPaletteItem('LDA')), 'Lädt den Akkumulator aus dem Speicher oder einer Konstante.');
});
