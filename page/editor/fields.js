// Editors on a block card by kind: the inline field, extra text inputs, the number-format
// group and the addressing-mode selector. Every editor writes one field through
// updateProgramBlock.

// Inline field by kind: [kind flag, caption key or literal, value of the block, placeholder, field written].
var INLINE_FIELD_ROWS = [
  ['isAnonymousLabel', '-', function () { return '-'; }, '', null],
  ['isLabel', 'Label', function (b) { return b.labelName; }, 'forExampleStartLoop', 'labelName'],
  ['isComment', 'fieldComment', function (b) { return b.rawOperand; }, 'forExampleBorderScrollDemo', 'rawOperand'],
  ['isDefineMacro', 'symbol', function (b) { return b.defineSymbol; }, '=DEBUG', 'rawOperand'],
  ['isIfMacro', 'condition', function (b) { return b.ifCondition; }, '=DEBUG', 'rawOperand'],
  ['isTextMacro', 'fieldText', function (b) { return b.rawOperand; }, 'forExampleHelloC64', 'rawOperand'],
  ['isByteMacro', 'fieldBytes', function (b) { return b.rawOperand; }, ['forExampleFf008D20D0', 'forExample169014132208'], 'rawOperand'],
  ['isStringMacro', 'fieldText', function (b) { return b.rawOperand; }, 'forExampleHello', 'rawOperand'],
  ['isDataMacro', 'fieldBytes', function (b) { return b.rawOperand; }, ['forExampleFf008D20D0', 'forExample169014132208'], 'rawOperand'],
  ['isRawBytesMacro', 'fieldBytes', function (b) { return b.rawOperand; }, ['forExampleFf008D20D0', 'forExample169014132208'], 'rawOperand'],
  ['isRawTextMacro', 'fieldText', function (b) { return b.rawOperand; }, 'forExampleHello', 'rawOperand'],
  ['isPetsciiMacro', 'fieldText', function (b) { return b.rawOperand; }, 'forExampleHello', 'rawOperand'],
  ['isWordMacro', 'sixteenBitValues', function (b) { return b.rawOperand; }, ['forExample03E807D00Bb8', 'forExample100020003000'], 'rawOperand'],
  ['isFillMacro', 'countValue', function (b) { return b.rawOperand; }, ['forExample10000', 'forExample2560'], 'rawOperand'],
  ['isAlignMacro', 'boundary', function (b) { return b.rawOperand; }, ['forExample40641002562000', 'forExample642568192'], 'rawOperand'],
  ['isPrintMacro', '=Text', function (b) { return b.rawOperand; }, '=HELLO', 'rawOperand'],
  ['isRegionMacro', 'regionName', function (b) { return _capText(b.regionName, 'region'); }, 'forExampleInitSection', 'regionName'],
];

// Extra text inputs by kind: [kind flag, [class, caption key, field, default, placeholder]...].
var EXTRA_FIELD_ROWS = [
  ['isTextMacro', ['macro-x', '=X', 'textX', 0, '=0 / CONST'], ['macro-y', '=Y', 'textY', 0, '=0 / CONST'], ['macro-label', 'labelOptional', 'macroLabel', '', 'eGMytext']],
  ['isStringMacro', ['macro-address', 'fieldAddress', 'stringAddress', 'C000', '=$C000'], ['macro-label', 'labelOptional', 'macroLabel', '', 'eGMystr']],
  ['isDataMacro', ['macro-address', 'fieldAddress', 'dataAddress', 'C000', '=$C000'], ['macro-label', 'labelOptional', 'macroLabel', '', 'eGMydata']],
  ['isRawBytesMacro', ['macro-address', 'fieldAddress', 'rawBytesAddress', 'C000', '=$C000'], ['macro-label', 'labelOptional', 'macroLabel', '', 'eGMyraw']],
  ['isRawTextMacro', ['macro-address', 'fieldAddress', 'rawTextAddress', 'C000', '=$C000'], ['macro-label', 'labelOptional', 'macroLabel', '', 'eGMytext']],
  ['isPetsciiMacro', ['macro-address', 'fieldAddress', 'petsciiAddress', 'C000', '=$C000'], ['macro-label', 'labelOptional', 'macroLabel', '', 'eGMypetscii']],
  ['isOrgMacro', ['org-address', 'newOrigin', 'orgAddress', '0900', '=0900']],
  ['isConstMacro', ['const-name', 'name', 'constName', 'MY_CONST', '=MY_CONST'], ['const-value', 'value', 'rawOperand', '0000', '=0400']],
  ['isVarMacro', ['var-name', 'name', 'varName', 'my_var', '=my_var'], ['var-size', 'sizeBytes', 'varSize', 1, '=1 / CONST']],
  ['isTableMacro', ['table-name', 'tableName', 'tableName', 'table1', '=table1'], ['table-address', 'address', 'tableAddress', 'C000', '=C000']],
  ['isMacroDefStart', ['macro-def-name', 'macroName', 'macroName', '', '=my_macro'], ['macro-def-params', 'paramsCommaSep', 'macroParams', '', '=color, addr']],
  ['isPushMacro', ['push-regs', 'fieldPushRegs', 'pushRegs', 'A', '=AXY']],
  ['isPullMacro', ['pull-regs', 'fieldPullRegs', 'pullRegs', 'A', '=AXY']],
];

// Kinds whose card shows the common format group: [kind flag, with BIN].
var FORMAT_GROUP_KINDS = [['isByteMacro', true], ['isDataMacro', true], ['isRawBytesMacro', true], ['isFillMacro', true],
  ['isWordMacro', false], ['isAlignMacro', false], ['isOrgMacro', false], ['isConstMacro', true]];

// A caption or placeholder: "=text" is literal, anything else a translation key.
function _fieldText(spec) { return String(spec).charAt(0) === '=' ? String(spec).slice(1) : (spec === '-' ? '-' : t(spec)); }

function _fieldPlaceholder(spec, base) {
  if (Array.isArray(spec)) return t(base === 'hex' ? spec[0] : spec[1]);
  return spec ? _fieldText(spec) : '';
}

function _fieldRow(rows, block) {
  for (var i = 0; i < rows.length; i++) if (block[rows[i][0]]) return rows[i];
  return null;
}

function _fieldWire(input, index, field, upper) {
  input.addEventListener('input', function () {
    updateProgramBlock(index, field, upper ? input.value.toUpperCase() : input.value);
  });
}

function _fieldLabelled(captionText, control, cls) {
  var label = document.createElement('label');
  label.className = cls || 'mini-field';
  var span = document.createElement('span');
  span.textContent = captionText;
  label.appendChild(span);
  label.appendChild(control);
  return label;
}

function _fieldInput(cls, value, placeholder) {
  var input = document.createElement('input');
  input.type = 'text';
  input.className = cls;
  input.spellcheck = false;
  input.value = value === undefined || value === null ? '' : String(value);
  input.placeholder = placeholder || '';
  return input;
}

function _fieldIsInstruction(block) { return isOpcodeMnemonic(block.mnemonic) && !BLOCK_KIND_FLAGS.some(function (f) { return block[f]; }); }

/** Name of the matching REGION of an ENDREGION at index ("" when none). */
function _fieldEndRegionName(index) {
  var depth = 0;
  for (var i = index - 1; i >= 0; i--) {
    var b = program[i];
    if (b.isEndRegionMacro) depth++;
    else if (b.isRegionMacro) { if (depth === 0) return _capText(b.regionName, 'region'); depth--; }
  }
  return '';
}

/** Fills the card's controls area with the editors of its block's kind. */
function renderBlockFields(card, block, index) {
  var controls = card.querySelector('.block-controls');
  var inline = card.querySelector('.inline-field');
  var caption = inline.querySelector('span');
  var input = inline.querySelector('.block-operand');
  var base = block.base || 'hex';
  var row = _fieldRow(INLINE_FIELD_ROWS, block);
  var instruction = _fieldIsInstruction(block);
  var mode = addressingModes[block.addressingMode];
  var needsOperand = !!(mode && mode.needsOperand);
  inline.hidden = true;
  input.disabled = true;
  if (instruction) {
    caption.textContent = t('fieldOperand');
    input.value = _capText(block.rawOperand);
    input.placeholder = getOperandPlaceholder(block.addressingMode, base);
    inline.hidden = !needsOperand;
    input.disabled = !needsOperand;
    if (needsOperand) {
      _fieldWire(input, index, 'rawOperand');
      attachLabelPicker(input, function () { return instructionOperandNames(program[index] && program[index].addressingMode); });
    }
  } else if (block.isEndRegionMacro) {
    caption.textContent = t('region');
    input.value = _fieldEndRegionName(index);
    inline.hidden = false;
  } else if (row) {
    caption.textContent = _fieldText(row[1]);
    input.value = _capText(row[2](block));
    input.placeholder = _fieldPlaceholder(row[3], base);
    inline.hidden = false;
    input.disabled = !row[4];
    if (row[4]) _fieldWire(input, index, row[4]);
  }
  var extras = _fieldRow(EXTRA_FIELD_ROWS, block);
  if (extras) {
    var grid = document.createElement('div');
    grid.className = 'macro-grid';
    extras.slice(1).forEach(function (e) {
      var value = block[e[2]];
      var el = _fieldInput(e[0], value === undefined || value === null || value === '' ? e[3] : value, _fieldText(e[4]));
      _fieldWire(el, index, e[2], e[2] === 'pushRegs' || e[2] === 'pullRegs');
      grid.appendChild(_fieldLabelled(_fieldText(e[1]), el));
    });
    controls.insertBefore(grid, card.querySelector('.block-description-label'));
  }
  var group = _fieldRow(FORMAT_GROUP_KINDS, block);
  var withBin = group ? group[1] : (instruction && needsOperand && shouldShowBinForBlock(block));
  if (group || (instruction && needsOperand)) _fieldFormatGroup(controls, card, block, index, withBin);
  if (instruction && getMnemonicModes(block.mnemonic).length > 1) _fieldModeSelect(controls, card, block, index);
}

function _fieldFormatGroup(controls, card, block, index, withBin) {
  var box = document.createElement('fieldset');
  box.className = 'block-format';
  var legend = document.createElement('legend');
  legend.textContent = t('fieldFormat');
  box.appendChild(legend);
  ['hex', 'dec', 'bin'].forEach(function (value) {
    if (value === 'bin' && !withBin) return;
    var radio = document.createElement('input');
    radio.type = 'radio';
    radio.className = 'block-base';
    radio.name = 'block-base-' + block.id;
    radio.value = value;
    radio.checked = (block.base || 'hex') === value;
    radio.addEventListener('change', function () {
      if (!radio.checked) return;
      updateProgramBlock(index, 'base', value);
      var first = card.querySelector('.block-operand');
      if (first && program[index]) first.value = _capText(program[index].rawOperand);
    });
    box.appendChild(_fieldLabelled(value.toUpperCase(), radio, 'mini-checkbox'));
  });
  controls.insertBefore(box, card.querySelector('.block-description-label'));
}

function _fieldModeSelect(controls, card, block, index) {
  var select = document.createElement('select');
  select.className = 'block-mode';
  getMnemonicModes(block.mnemonic).forEach(function (mode) {
    var o = document.createElement('option');
    o.value = mode;
    o.textContent = modeText(mode, 'label');
    select.appendChild(o);
  });
  select.value = block.addressingMode;
  select.addEventListener('change', function () { updateProgramBlock(index, 'addressingMode', select.value); });
  controls.insertBefore(_fieldLabelled(t('addressingMode'), select), card.querySelector('.block-description-label'));
}
