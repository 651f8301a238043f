// What the assembler works out about a block once and keeps for the next build: the block's kind
// row, the reading of its operand. It is kept on the block itself under a key of its own that no
// saved file, listing or key list of the block sees (a symbol), so a build of a long program
// finds it without a look-up in a table as large as the program; a block that takes no new keys
// (a frozen one) has it kept aside. The key is set by a plain assignment (a first build sets it
// on every block); a copy made by Object.assign or a spread takes it along, so whoever reads what
// is kept checks that it still fits the block.

/** A place to keep one thing per block: { get(block), set(block, value) }; get answers undefined when nothing is kept. */
export function createBlockMemo(name) {
  var key = Symbol(name);
  var aside = new WeakMap();
  return {
    get: function (block) {
      var value = block[key];
      return value !== undefined ? value : aside.get(block);
    },
    set: function (block, value) {
      if (Object.isExtensible(block) || Object.prototype.hasOwnProperty.call(block, key)) block[key] = value;
      else aside.set(block, value);
    },
  };
}
