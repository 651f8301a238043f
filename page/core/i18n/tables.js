// Every feature's translation table, loaded in this order; each fills `translations` as it loads.
// The lookup imports this module, so whoever translates a key finds every table filled.
import './segments-and-categories.js';
import './model.js';
import './assembler.js';
import './generators.js';
import './editing.js';
import './export.js';
import './documents.js';
import './asset-files.js';
import './expert.js';
import './expert-views.js';
import './quendel.js';
import './editor.js';
import './listing.js';
import './graphics.js';
import './graphics-bitmap-sprite.js';
import './sound.js';
import './shell.js';
import './tool-settings.js';
import './app-exit.js';
import './tutorials.js';
