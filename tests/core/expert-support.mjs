// Shared fixtures of the expert text tests: block makers and generated programs that cover every
// kind of block, over the page's core modules, and the assembly of a block list to PRG bytes.
import * as core from '../../page/core/index.js';
import { blocks } from '../page/asm-tools.mjs';

export { core };

/** A value as plain data, as it would be saved: fields that hold undefined are left out. */
export const plain = (value) => JSON.parse(JSON.stringify(value));

const item = (mn) => {
  const found = core.findPaletteItem(mn);
  if (!found) throw new Error(`no palette item ${mn}`);
  return found;
};

/** A block of a palette item with its creation values, then the given fields (checked again). */
export const make = (mn, fields = {}) => {
  const b = Object.assign(core.createBlockForPaletteItem(item(mn), {}), fields);
  if (!('validationError' in fields) && Object.keys(fields).length) b.validationError = core.getBlockCheckError(b);
  return b;
};

/** An instruction in a mode with a raw operand in a base. */
export const ins = (mn, mode = 'implied', raw = '', base = 'hex') => blocks(core).raw(mn, mode, raw, base);

export const org = (addr) => make('ORG', { orgAddress: addr });
export const label = (name) => make('LABEL', { labelName: name });
export const anon = () => core._importMakeAnonymousLabel('-');

/** A record of a kind that has no palette item of its own (runtime ELSE and ENDIF). */
export const record = (mn, flag, fields = {}) => Object.assign(core._makeBlockRecord(mn, 'Makrok', ''), { [flag]: true }, fields);

/** PRG bytes of a block list, or the error text. */
export function assemble(list) {
  const r = core.assemble(list);
  return r.ok ? Array.from(r.bytes) : `error: ${r.error}`;
}

// Example operands per addressing mode: [raw, base].
const MODE_OPERANDS = {
  immediate: ['12', 'hex'], zeroPage: ['12', 'hex'], zeroPageX: ['34', 'hex'], zeroPageY: ['56', 'hex'],
  absolute: ['1234', 'hex'], absoluteX: ['2345', 'hex'], absoluteY: ['3456', 'hex'], indirect: ['4567', 'hex'],
  indirectX: ['78', 'hex'], indirectY: ['9A', 'hex'], implied: ['', 'hex'],
};

/** Every mnemonic of the opcode table in every mode it has (branches to an anonymous label). */
export function everyInstruction() {
  const out = [];
  const map = core.opcodeMap;
  for (const mn of Object.keys(map).sort()) {
    for (const mode of Object.keys(map[mn])) {
      if (mode === 'relative') {
        out.push(anon(), ins('NOP'), ins(mn, 'relative', '-'));
        continue;
      }
      const [raw, base] = MODE_OPERANDS[mode];
      out.push(ins(mn, mode, raw, base));
    }
  }
  return out;
}

/** Instructions with other operand spellings: labels, label offsets, selectors, bases, anonymous. */
export function operandVariety() {
  return [
    label('here'),
    ins('LDA', 'immediate', '10', 'dec'), ins('LDA', 'immediate', '00001111', 'bin'), ins('LDX', 'immediate', '<here'),
    ins('LDY', 'immediate', '>here'), ins('LDA', 'absoluteX', 'here'), ins('STA', 'absoluteY', 'here+2'),
    ins('JMP', 'indirect', 'vector'), ins('LDA', 'absolute', '0020'), ins('LDA', 'zeroPage', '255', 'dec'),
    ins('LDA', 'absolute', '1000', 'dec'), ins('JSR', 'absolute', 'here'), anon(), ins('NOP'), ins('BNE', 'relative', '-'),
    ins('BEQ', 'relative', '+'), ins('NOP'), anon(), label('vector'), make('WORD', { rawOperand: '4096', base: 'dec' }),
  ];
}

/** Structures whose blocks need partners: loops, runtime conditions, macros, IRQ handler. */
export function pairedStructures() {
  const ifA = make('IF_A', { runtimeIfOp: '!=', rawOperand: '#$00', operand: '#$00' });
  const ifX = make('IF_X', { runtimeIfOp: '<', rawOperand: '#10', operand: '#10', base: 'dec' });
  const whileY = make('WHILE_Y', { runtimeIfOp: '>=', rawOperand: '#%101', operand: '#%101', base: 'bin' });
  const repeat = make('REPEAT');
  const untilA = make('UNTIL_A', { runtimeIfOp: '==', rawOperand: '#$05', operand: '#$05', repeatStartLabel: repeat.repeatStartLabel });
  const elseB = record('ELSE', 'isRuntimeElseMacro', { runtimeIfElseLabel: ifA.runtimeIfElseLabel, runtimeIfEndLabel: ifA.runtimeIfEndLabel });
  const endA = record('ENDIF', 'isRuntimeEndIfMacro', { runtimeIfElseLabel: ifA.runtimeIfElseLabel, runtimeIfEndLabel: ifA.runtimeIfEndLabel, hasElse: true });
  const endX = record('ENDIF', 'isRuntimeEndIfMacro', { runtimeIfElseLabel: ifX.runtimeIfElseLabel, runtimeIfEndLabel: ifX.runtimeIfEndLabel, hasElse: false });
  const endw = make('ENDW', { whileStartLabel: whileY.whileStartLabel, whileEndLabel: whileY.whileEndLabel });
  return [
    make('LOOP', { loopLabel: 'loop1', loopReg: 'Y', loopCount: '10' }), ins('INC', 'absolute', 'D020'),
    make('NEXT', { nextLabel: 'loop1', nextReg: 'Y' }),
    make('FOR', { loopLabel: 'for1', loopReg: 'X', loopCount: '05' }), ins('NOP'),
    make('ENDF', { nextLabel: 'for1', nextReg: 'X', nextCount: '05' }),
    ifA, ins('INX'), ifX, ins('INY'), endX, elseB, ins('DEX'), endA,
    whileY, ins('DEY'), endw,
    repeat, ins('INX'), untilA,
    make('MACRO', { macroName: 'poke', rawOperand: 'poke', operand: 'poke', macroParams: 'addr, val' }),
    ins('LDA', 'immediate', '{val}'), ins('STA', 'absolute', '{addr}'),
    make('ENDM'),
    make('MACRO', { macroName: 'twice', rawOperand: 'twice', operand: 'twice', macroParams: '' }), ins('ASL'), ins('ASL'), make('ENDM'),
    make('INVOKE', { invokeMacroName: 'poke', invokeArgs: '$D021, #$06', invokeSyntax: ':' }),
    make('INVOKE', { invokeMacroName: 'poke', invokeArgs: '$0400, #$01', invokeSyntax: 'call' }),
    make('INVOKE', { invokeMacroName: 'twice', invokeArgs: '', invokeSyntax: 'invoke' }),
    make('IRQ_SETUP', { irqHandler: 'my_irq', irqRaster: '80' }),
    make('DEFINE', { rawOperand: 'DEBUG', operand: 'DEBUG', defineSymbol: 'DEBUG' }),
    make('IF', { rawOperand: 'DEBUG', operand: 'DEBUG', ifCondition: 'DEBUG' }), ins('INC', 'absolute', 'D021'), make('ELSE'),
    ins('DEC', 'absolute', 'D021'), make('ENDIF'),
    make('REGION', { regionName: 'Main', rawOperand: 'Main', operand: 'Main' }), ins('NOP'), make('ENDREGION'),
    label('my_irq'), ins('RTI'),
  ];
}

// Kinds whose creation values need a partner or a file; they are covered by their own fixtures.
const NEEDS_CONTEXT = new Set(['NEXT', 'ENDF', 'LOOP', 'FOR', 'ELSE', 'ENDIF', 'ENDW', 'REPEAT', 'INVOKE', 'MACRO', 'ENDM',
  'IRQ_SETUP', 'INCBIN', 'SID', 'INCLUDE', 'IF', 'IF_A', 'IF_X', 'IF_Y', 'WHILE_A', 'WHILE_X', 'WHILE_Y', 'UNTIL_A', 'UNTIL_X',
  'UNTIL_Y', 'ORG']);

/** One block of every other macro and structure item, with its creation values. */
export function everyKindWithDefaults() {
  return core.getAllPaletteItems()
    .filter((it) => !NEEDS_CONTEXT.has(it.mnemonic))
    .map((it) => make(it.mnemonic))
    .filter((b) => core._blockKindFlag(b));
}

/** Kinds again with other field values: other bases, optional items, names. */
export function kindVariants() {
  return [
    make('CONST', { constName: 'SCREEN', rawOperand: '0400', base: 'hex' }),
    make('CONST', { constName: 'COLS', rawOperand: '40', base: 'dec' }),
    make('CONST', { constName: 'BORDER_COL', rawOperand: '6', base: 'dec' }),
    make('CONST', { constName: 'MASK', rawOperand: '1111', base: 'bin', constValue: 15 }),
    make('VAR', { varName: 'counter', varSize: '2' }),
    label('msg'),
    make('BYTE', { rawOperand: Array.from({ length: 20 }, (_, i) => i * 7).join(','), base: 'dec' }),
    make('BYTE', { rawOperand: '<msg,>msg', base: 'dec' }), make('BYTE', { rawOperand: 'A9,00', base: 'hex' }),
    make('BYTE', { rawOperand: '1010,1', base: 'bin' }), make('BYTE', { rawOperand: '%11,$FF,7', base: 'dec' }),
    make('WORD', { rawOperand: '4096,8192,1,2,3', base: 'dec' }), make('WORD', { rawOperand: 'C000,FFFF', base: 'hex' }),
    make('FILL', { rawOperand: '10,255', base: 'dec' }), make('FILL', { rawOperand: '$10,$EA', base: 'hex' }),
    make('ALIGN', { rawOperand: '40', base: 'hex' }), make('ALIGN', { rawOperand: '100000', base: 'bin' }),
    make('ALIGN', { rawOperand: '16', base: 'dec' }),
    make('DATA', { dataAddress: 'C100', rawOperand: '10,20', base: 'dec', macroLabel: 'tbl' }),
    make('RAWBYTES', { rawBytesAddress: '$C200', rawOperand: '0A,14,FF', base: 'hex' }),
    make('STRING', { stringAddress: 'C300', rawOperand: 'HELLO', charOffset: '80', textCharset: 'lower', macroLabel: 'str1' }),
    make('RAWTEXT', { rawTextAddress: 'C400', rawOperand: 'HI THERE', charOffset: '0', textCharset: 'upper' }),
    make('PETSCII', { petsciiAddress: 'C500', rawOperand: 'Hello', petsciiCharset: 'lower', petsciiNullTerminated: true, macroLabel: 'pet' }),
    make('TEXT', { textX: 5, textY: 3, rawOperand: 'SCORE', textCharset: 'lower' }),
    make('PRINT', { rawOperand: 'HI', printCharset: 'lower' }),
    make('SET_BORDER', { colorValue: 'BORDER_COL', rawOperand: 'BORDER_COL' }), make('SET_BG', { colorValue: '#$0e', rawOperand: '#$0e' }),
    make('MEMSET', { memsetDst: '1024', memsetValue: '32', memsetSize: '1000', base: 'dec' }),
    make('MEMCPY', { memcpySrc: '$C000', memcpyDst: '0400', memcpySize: '0A00' }),
    make('MAP_COPY', { mapCopyCombined: true, mapCopyColorDst: 'D800' }),
    make('MAP_COPY', { mapCopyColorSrc: 'C800', mapCopyColorDst: 'DA00' }),
    make('MAP_COPY16X16', { map16ColorDst: 'DA00' }), make('MAP_COPY16X16', { map16ScreenDst: '0800' }),
    make('DELAY', { delayFrames: '5', rawOperand: '5' }),
    make('SPRITE_INIT', { spriteNum: '2', spriteColor: '14', spriteDataPage: '80', spriteMulticolor: true }),
    label('load_failed'),
    make('LOADFILE', { loadFileName: 'LEVEL1', loadFileDevice: '9', loadFileAddress: '2000', loadFileErrorLabel: 'load_failed' }),
    make('PUSH', { pushRegs: 'AXY' }), make('PULL', { pullRegs: 'YXA' }),
    make('REU_FETCH', { reuC64Addr: '2000', reuExpAddr: '1000', reuBank: '3', reuLength: '0200' }),
    core._xpMake('BLANK', 'isBlankLine'), make('COMMENT', { rawOperand: 'a comment', operand: 'a comment' }),
    Object.assign(ins('LDA', 'immediate', '01'), { inlineComment: 'inline note' }),
  ];
}

// ---- comparing a block list with its text read back ----------------------------------------------

// The generated labels of runtime structures come from each new block's id: numbered in order of
// first appearance, so two readings of one text compare equal.
const ID_LABELS = ['runtimeIfElseLabel', 'runtimeIfEndLabel', 'whileStartLabel', 'whileEndLabel', 'repeatStartLabel'];

/** The blocks as plain data without their ids, the labels made from ids numbered in order. */
export function comparable(list) {
  const numbers = new Map();
  const number = (v) => { if (!numbers.has(v)) numbers.set(v, `#${numbers.size}`); return numbers.get(v); };
  return JSON.parse(JSON.stringify(list, (key, value) => {
    if (key === 'id') return undefined;
    if (ID_LABELS.includes(key) && value) return number(value);
    return value;
  }));
}

/** What a block is: its kind flag, or for an instruction its mnemonic. */
export const kindOf = (b) => core._blockKindFlag(b) || `instruction ${b.mnemonic}`;

/** The kinds the text of blocks reads back as: BYTE and WORD write 8 and 4 values a line, each
 *  line a block of its own; an empty comment is written "; ", which reads as a blank line. */
export function kindsAfterText(list) {
  return list.flatMap((b) => {
    if (b.isComment && !String(b.rawOperand).trim()) return ['isBlankLine'];
    const lines = String(core._blockToExpertLine(b)).split('\n').length;
    return Array(lines).fill(kindOf(b));
  });
}

/** The text read and written again: an empty comment line "; " comes back as an empty line. */
export const rewritten = (text) => text.replace(/^; $/gm, '');
