// The generated program of the block-editor benches, set up in the page: `count` blocks of a mix
// of instructions, labels, data and macro kinds, every card expanded (the costliest case), set as
// the page's program and its card list drawn `renders` times (at least once); then the card of an
// LDA past the middle is drawn, brought into view and its operand field focused with the caret at
// its start, under the id `bench-operand`. A render counts the listing's rebuild. Answers {index, render}: that block's index and the
// median time of a full render in ms.
export function setUpBlockProgram(page, count, renders = 1) {
  return page.evaluate(({ count, renders }) => {
    const make = (mn, fields) => Object.assign(createBlockForPaletteItem(findPaletteItem(mn), {}), fields);
    const blocks = [make('ORG', { orgAddress: '0801', collapsed: false })];
    for (let n = 0; blocks.length < count; n++) {
      const open = { collapsed: false };
      blocks.push(make('LABEL', { labelName: `l${n}`, ...open }),
        make('LDA', { addressingMode: 'immediate', rawOperand: '10', operand: '#$10', ...open }),
        make('STA', { addressingMode: 'absolute', rawOperand: 'D020', operand: '$D020', ...open }),
        make('LOOP', { loopLabel: `loop${n}`, ...open }), make('NEXT', { nextLabel: `loop${n}`, ...open }),
        make('BYTE', { rawOperand: '1,2,3,4,5,6,7,8', ...open }), make('MEMSET', open),
        make('BNE', { addressingMode: 'relative', rawOperand: `l${n}`, operand: `l${n}`, ...open }));
    }
    program = blocks.slice(0, count);
    parseUserMacros();
    const times = [];
    for (let i = 0; i < Math.max(1, renders); i++) {
      const t0 = performance.now();
      renderProgram();
      // a long program's listing is rebuilt after a pause: the render counts it, ended at once
      flushAsmOutput();
      times.push(performance.now() - t0);
    }
    const index = program.findIndex((b, i) => i > count / 2 && b.mnemonic === 'LDA');
    // The list draws only the cards in sight: the card is drawn and brought into view first.
    const input = scrollBlockCardIntoView(index, { block: 'center' })?.querySelector('.block-operand');
    input.id = 'bench-operand';
    input.focus();
    input.setSelectionRange(0, 0);
    return { index, render: times.sort((a, b) => a - b)[Math.floor(times.length / 2)], quiet: program.length > LISTING_AT_ONCE_BLOCKS ? LISTING_QUIET_MS : 0 };
  }, { count, renders });
}
