// The cards of the three blocks that take their content from a file: INCBIN (raw bytes at an
// address), SID (a tune at its load address or a given one) and INCLUDE (the blocks of another
// document or assembly file). Each card has a file row (the file-name field, into which a path
// can be typed, and a browse button opening the host's file dialog), a size note, an address
// field and, for SID, a box with the tune's title, author and entry points.

import { parseAddressValue } from '../core/asm/expression.js';
import { t } from '../core/i18n/lookup.js';
import { validateIncBinMacro } from '../core/model/operands.js';
import { _assetIncludedBlocksOf, _assetWriteSid } from '../documents/assets.js';
import { _getActiveTab } from '../documents/tab-list.js';
import { _capText } from './captions.js';
import { _fieldInput, _fieldLabelled, _fieldWire } from './field-inputs.js';
import { program } from '../model/blocks.js';
import { updateProgramBlock } from '../model/editing.js';
import { parseUserMacros } from '../model/macros.js';
import { markTabDirty } from '../documents/tabs.js';
import { views } from '../documents/views.js';
import { electronAPI } from '../bridge.js';

// Per kind: the texts of the card, its classes and the bridge methods of its two ways to a file.
export var ASSET_CARD_KINDS = {
  incbin: {
    flag: 'isIncBinMacro', inputClass: 'incbin-file-input', caption: 'fieldIncBinFile', placeholder: 'incBinNoFile',
    browseTip: 'incBinBrowse', nameField: 'incBinFileName', bytesField: 'incBinBytes',
    chooseMethod: 'chooseIncBinFile', reloadMethod: 'reloadIncBinFile',
  },
  sid: {
    flag: 'isSidMacro', inputClass: 'sid-file-input', caption: 'sidFileLabel', placeholder: 'sidFilePlaceholder',
    browseTip: 'sidFileBrowse', nameField: 'sidFileName', bytesField: 'sidBytes',
    chooseMethod: 'chooseSidFile', reloadMethod: 'reloadSidFile',
  },
  include: {
    flag: 'isIncludeMacro', inputClass: 'include-file-input', caption: 'fieldIncludeFile', placeholder: 'includeNoFile',
    browseTip: 'includeBrowse', nameField: 'includeFileName', bytesField: null,
    chooseMethod: 'chooseIncludeFile', reloadMethod: 'reloadIncludeFile',
  },
};

export function _acText(value) { return value === undefined || value === null ? '' : String(value); }

export function _acBridge(method) {
  var api = electronAPI;
  return api && typeof api[method] === 'function' ? api[method] : null;
}

/** The card kind of a block, or null for every other block. */
export function assetCardKindOf(block) {
  if (!block) return null;
  for (var k in ASSET_CARD_KINDS) if (block[ASSET_CARD_KINDS[k].flag] === true) return k;
  return null;
}

/** The index of the block with `id` in the program now, or -1 when it is gone. */
export function _acIndexOf(id) {
  for (var i = 0; i < program.length; i++) if (program[i] && program[i].id === id) return i;
  return -1;
}

// ---- SID metadata ----------------------------------------------------------------------------

/** A SID block's shown entry points: {load, init, play, moved} after a custom address. */
export function sidShownAddresses(block) {
  var text = _acText(block.sidCustomAddress).trim().replace(/^\$/, '');
  var custom = text ? parseAddressValue(text) : null;
  var header = Number(block.sidLoadAddress) || 0;
  var load = custom !== null ? custom : header;
  var offset = custom !== null && header !== 0 ? custom - header : 0;
  var init = Number(block.sidInitAddress) ? Number(block.sidInitAddress) + offset : 0;
  var play = Number(block.sidPlayAddress) ? Number(block.sidPlayAddress) + offset : 0;
  return { load: load, init: init, play: play, moved: offset !== 0 };
}

export function _acShowAddress(n) {
  if (!n) return '\u2014';
  var s = (n & 0xFFFF).toString(16).toUpperCase();
  while (s.length < 4) s = '0' + s;
  return '$' + s;
}

/** Fills the third metadata line: load, init and play, and the relocation note. */
export function _acFillSidAddressLine(line, block) {
  var a = sidShownAddresses(block);
  var sep = ' \u00A0 ';
  line.textContent = 'Load: ' + _acShowAddress(a.load) + sep + 'Init: ' + _acShowAddress(a.init) + sep + 'Play: ' + _acShowAddress(a.play);
  if (a.moved) {
    var note = document.createElement('span');
    note.className = 'sid-meta-relocated';
    note.textContent = ' ' + t('sidRelocated');
    line.appendChild(note);
  }
}

export function _acSidMeta(block) {
  var box = document.createElement('div');
  box.className = 'sid-meta';
  var title = document.createElement('div');
  title.className = 'sid-meta-title';
  title.textContent = _acText(block.sidTitle);
  var author = document.createElement('div');
  author.className = 'sid-meta-line';
  author.textContent = _acText(block.sidAuthor);
  var addresses = document.createElement('div');
  addresses.className = 'sid-meta-line sid-meta-addresses';
  _acFillSidAddressLine(addresses, block);
  box.appendChild(title);
  box.appendChild(author);
  box.appendChild(addresses);
  return box;
}

// ---- the card's editors ----------------------------------------------------------------------

export function _acAddressInput(kind, block, index, card) {
  var input;
  var caption;
  if (kind === 'incbin') {
    input = _fieldInput('macro-address', _capText(block.incBinAddress, '$C000'), '$C000');
    input.setAttribute('data-address-field', 'incBinAddress');
    caption = t('fieldAddress');
    _fieldWire(input, index, 'incBinAddress');
  } else if (kind === 'sid') {
    input = _fieldInput('sid-custom-address', _acText(block.sidCustomAddress), t('sidCustomAddressPlaceholder'));
    input.maxLength = 6;
    caption = t('sidCustomAddress');
    input.addEventListener('input', function () {
      updateProgramBlock(index, 'sidCustomAddress', input.value);
      var line = card.querySelector('.sid-meta-addresses');
      if (line && program[index]) _acFillSidAddressLine(line, program[index]);
    });
  } else {
    input = _fieldInput('include-address-input', _acText(block.includeAddress), t('eGC000'));
    input.maxLength = 4;
    caption = t('loadAddressOptional');
    _fieldWire(input, index, 'includeAddress');
  }
  return _fieldLabelled(caption, input);
}

/** A small folder drawn as an outline in the text colour. */
export function _acFolderIcon() {
  var ns = 'http://www.w3.org/2000/svg';
  var svg = document.createElementNS(ns, 'svg');
  svg.setAttribute('viewBox', '0 0 16 16');
  svg.setAttribute('width', '14');
  svg.setAttribute('height', '14');
  svg.setAttribute('aria-hidden', 'true');
  var path = document.createElementNS(ns, 'path');
  path.setAttribute('d', 'M1.5 3.5h4.5l1.5 1.5h7v8.5h-13z');
  path.setAttribute('fill', 'none');
  path.setAttribute('stroke', 'currentColor');
  path.setAttribute('stroke-width', '1.3');
  path.setAttribute('stroke-linejoin', 'round');
  svg.appendChild(path);
  return svg;
}

/** Builds the file row, size note, address field and SID box of an asset card into `controls`. */
export function renderAssetCardFields(controls, card, block, index) {
  var kind = assetCardKindOf(block);
  if (!kind) return;
  var spec = ASSET_CARD_KINDS[kind];
  var before = card.querySelector('.block-description-label');
  var grid = document.createElement('div');
  grid.className = 'macro-grid asset-card-grid';

  var row = document.createElement('div');
  row.className = 'incbin-file-row';
  var input = _fieldInput(spec.inputClass + ' block-operand', _acText(block[spec.nameField]), t(spec.placeholder));
  input.addEventListener('change', function () { assetTypedPath(kind, block.id, input.value); });
  row.appendChild(_fieldLabelled(t(spec.caption), input));
  var browse = document.createElement('button');
  browse.type = 'button';
  browse.className = 'icon-btn include-browse-icon';
  browse.appendChild(_acFolderIcon());
  browse.title = t(spec.browseTip);
  browse.setAttribute('aria-label', t(spec.browseTip));
  browse.addEventListener('click', function (e) { e.stopPropagation(); assetBrowse(kind, block.id); });
  row.appendChild(browse);
  grid.appendChild(row);

  if (spec.bytesField && _acText(block[spec.nameField]) && Array.isArray(block[spec.bytesField]) && block[spec.bytesField].length) {
    var size = document.createElement('p');
    size.className = 'asset-size-note';
    size.textContent = block[spec.bytesField].length + ' bytes';
    grid.appendChild(size);
  }
  grid.appendChild(_acAddressInput(kind, block, index, card));
  if (kind === 'sid' && _acText(block.sidTitle)) grid.appendChild(_acSidMeta(block));
  controls.insertBefore(grid, before);
}

// ---- browse and typed path -------------------------------------------------------------------

export function _acRedraw() {
  markTabDirty();
  views.renderProgram();
}

/** An INCLUDE answer's blocks into the block; the macro table follows them. */
export function _acWriteInclude(block, answer) {
  block.includedBlocks = _assetIncludedBlocksOf(answer);
  block.validationError = '';
}

/** The browse button of an asset card: the host's dialog, then the file's content into the block. */
export async function assetBrowse(kind, blockId) {
  var spec = ASSET_CARD_KINDS[kind];
  var choose = spec && _acBridge(spec.chooseMethod);
  if (!choose) return;
  var answer;
  try {
    answer = await choose();
  } catch (e) {
    answer = { error: _acText(e && e.message !== undefined ? e.message : e) };
  }
  if (!answer || answer.canceled) return;
  if (answer.error) {
    var alertBox = typeof window !== 'undefined' ? window.alert : null;
    if (kind === 'sid' && typeof alertBox === 'function') alertBox(_acText(answer.error));
    return;
  }
  var index = _acIndexOf(blockId);
  if (index < 0) return;
  var b = program[index];
  if (kind === 'incbin') {
    updateProgramBlock(index, 'incBinFile', _acText(answer.filePath));
    updateProgramBlock(index, 'incBinFileName', _acText(answer.fileName));
    updateProgramBlock(index, 'incBinBytes', Array.isArray(answer.bytes) ? answer.bytes : []);
  } else if (kind === 'sid') {
    [['sidFile', answer.filePath], ['sidFileName', answer.fileName], ['sidTitle', _acText(answer.title)],
      ['sidAuthor', _acText(answer.author)], ['sidLoadAddress', Number(answer.loadAddress) || 0],
      ['sidInitAddress', Number(answer.initAddress) || 0], ['sidPlayAddress', Number(answer.playAddress) || 0],
      ['sidBytes', Array.isArray(answer.bytes) ? answer.bytes : []]].forEach(function (w) {
      updateProgramBlock(index, w[0], typeof w[1] === 'number' || Array.isArray(w[1]) ? w[1] : _acText(w[1]));
    });
    b.validationError = '';
  } else {
    b.includeFile = _acText(answer.filePath);
    b.includeFileName = _acText(answer.fileName);
    _acWriteInclude(b, answer);
    parseUserMacros();
  }
  _acRedraw();
}

/** True for a path that names its place from the root: "/", "\" or a drive letter. */
export function _acIsAbsolute(path) { return /^([A-Za-z]:)?[\\/]/.test(path); }

/** The folder of the active tab's file ("" without one). */
export function _acActiveFolder() {
  var tab = _getActiveTab();
  var path = tab && tab.filePath ? String(tab.filePath) : '';
  return path.slice(0, Math.max(0, Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'))));
}

export function _acClearFile(kind, b) {
  if (kind === 'incbin') { b.incBinFile = ''; b.incBinFileName = ''; b.incBinBytes = []; }
  else if (kind === 'sid') {
    b.sidFile = ''; b.sidFileName = ''; b.sidTitle = ''; b.sidAuthor = '';
    b.sidLoadAddress = 0; b.sidInitAddress = 0; b.sidPlayAddress = 0; b.sidBytes = [];
  } else { b.includeFile = ''; b.includeFileName = ''; b.includedBlocks = []; }
  b.validationError = '';
}

/** A path typed into an asset card's file field (on commit): read through the host, or cleared. */
export async function assetTypedPath(kind, blockId, typedText) {
  var spec = ASSET_CARD_KINDS[kind];
  var index = _acIndexOf(blockId);
  if (!spec || index < 0) return;
  var typed = _acText(typedText).trim();
  var b = program[index];
  if (!typed) {
    _acClearFile(kind, b);
    if (kind === 'include') parseUserMacros();
    _acRedraw();
    return;
  }
  var reload = _acBridge(spec.reloadMethod);
  var fileField = kind === 'incbin' ? 'incBinFile' : kind === 'sid' ? 'sidFile' : 'includeFile';
  if (!reload) {
    b[fileField] = typed;
    b[spec.nameField] = typed;
    _acRedraw();
    return;
  }
  var answer;
  try {
    answer = await reload(typed, _acActiveFolder());
  } catch (e) {
    answer = { error: _acText(e && e.message !== undefined ? e.message : e) };
  }
  index = _acIndexOf(blockId);
  if (index < 0) return;
  b = program[index];
  answer = answer && typeof answer === 'object' ? answer : { error: 'No answer' };
  var absolute = _acIsAbsolute(typed);
  if (answer.error) {
    b[fileField] = typed;
    b[spec.nameField] = typed;
    if (kind === 'incbin') b.incBinBytes = [];
    if (kind === 'sid') b.sidBytes = [];
    b.validationError = _acText(answer.error);
  } else {
    var stored = absolute ? _acText(answer.filePath) || typed : typed;
    if (kind === 'incbin') {
      b.incBinFile = stored;
      b.incBinFileName = _acText(answer.fileName) || typed;
      b.incBinBytes = Array.isArray(answer.bytes) ? answer.bytes : [];
      b.validationError = validateIncBinMacro(b.incBinBytes, b.incBinAddress);
    } else if (kind === 'sid') {
      _assetWriteSid(b, answer, stored);
      b.sidFileName = _acText(answer.fileName) || typed;
    } else {
      b.includeFile = stored;
      b.includeFileName = absolute ? _acText(answer.fileName) || typed : typed;
      _acWriteInclude(b, answer);
    }
  }
  if (kind === 'include') parseUserMacros();
  _acRedraw();
}
