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

// The feature tables fill `translations` as they load, in this order.
import './i18n/segments-and-categories.js';
import './i18n/model.js';
import './i18n/assembler.js';
import './i18n/generators.js';
import './i18n/editing.js';
import './i18n/export.js';
import './i18n/documents.js';
import './i18n/asset-files.js';
import './i18n/expert.js';
import './i18n/expert-views.js';
import './i18n/quendel.js';
import './i18n/editor.js';
import './i18n/listing.js';
import './i18n/graphics.js';
import './i18n/graphics-bitmap-sprite.js';
import './i18n/sound.js';
import './i18n/shell.js';
import './i18n/tool-settings.js';
import './i18n/app-exit.js';
import './i18n/tutorials.js';

export { translations, addTranslationRows } from './i18n/translations.js';
export { t, tf, useLanguageOf, uiLanguage } from './i18n/lookup.js';
export * from './model/catalogue.js';
export * from './quendel/reference.js';
// The data formats of songs, curves and graphics, and the word tables of the expert and Quendel
// editors.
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
export * from './expert/formatter.js';
export * from './expert/asset-identity.js';
export * from './quendel/language.js';
