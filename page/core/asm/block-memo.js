// What the assembler works out about a block once and keeps for the next build: the block's kind
// row, the reading of its operand. It is kept on the block itself under a key of its own that no
// copy, saved file or listing of the block sees (a symbol, not enumerable), so a build of a long
// program finds it without a look-up in a table as large as the program; a block that takes no
// new keys (a frozen one) has it kept aside.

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
      if (Object.prototype.hasOwnProperty.call(block, key)) block[key] = value;
      else if (Object.isExtensible(block)) Object.defineProperty(block, key, { value: value, writable: true, configurable: true });
      else aside.set(block, value);
    },
  };
}
