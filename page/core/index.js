// The core of the page: plain JavaScript that runs anywhere (the page, node, a worker), with no
// DOM and no page state; what it needs from the page is passed in. The page is built in layers,
// each importing only from the layers below it:
//   core       the block model and catalogue, the assembler and its generators, the
//              disassembler, the expert text parser and formatter, the translation tables and
//              the data formats of songs, curves and graphics, the Quendel reference data;
//   documents  the open documents and the page state, and the bridge to the host;
//   editors    block cards, expert and Quendel editors, graphics and sound tools, export
//              dialogs, tutorials;
//   shell      start-up, menus and settings.
// Inside the core, files import each other directly; the layers above import from here. The lint
// (eslint.config.mjs) keeps the core free of imports from above, of cycles and of the window.

// The feature tables fill `translations` as they load (i18n/tables.js).
import './i18n/tables.js';

export { translations, addTranslationRows } from './i18n/translations.js';
export { t, tf, useLanguageOf, uiLanguage } from './i18n/lookup.js';
export * from './model/catalogue.js';
export * from './quendel/reference.js';
// The data formats of songs, curves and graphics, the word tables of the expert and Quendel
// editors, and the expert text's reader and writer.
export * from './sound/song.js';
export * from './sound/exports.js';
export * from './sound/curves.js';
export * from './graphics/palette.js';
export * from './graphics/bin-container.js';
export * from './graphics/picture-colors.js';
export * from './graphics/glyphs.js';
export * from './graphics/sprite-data.js';
export * from './graphics/bitmap-data.js';
export * from './expert/vocabulary.js';
export * from './expert/line-text.js';
export * from './expert/line-index.js';
export * from './expert/formatter.js';
export * from './expert/asset-identity.js';
export * from './expert/form-heads.js';
export * from './expert/asm-lines.js';
export * from './expert/reader.js';
export * from './expert/writer.js';
export * from './expert/text-blocks.js';
export * from './expert/region-folds.js';
export * from './expert/asm-export.js';
export * from './quendel/language.js';

// The block model and the assembler.
export * from './model/block-kinds.js';
export * from './model/blocks.js';
export * from './model/operands.js';
export * from './model/macros.js';
export * from './model/descriptions.js';
export * from './asm/input.js';
export * from './asm/assemble.js';
export * from './asm/expression.js';
export * from './asm/kinds.js';
export * from './asm/layout.js';
export * from './asm/conditions.js';
export * from './asm/labels.js';
export * from './asm/label-map.js';
export * from './asm/encode.js';
export * from './asm/prg.js';
export * from './asm/autostart.js';
export * from './asm/memory.js';
export * from './asm/disassembler.js';
export * from './asm/generators/common.js';
export * from './asm/generators/data.js';
export * from './asm/generators/hardware.js';
export * from './asm/generators/loops.js';
export * from './asm/generators/structures.js';
