// Label pickers: a drop-down of program names under a card input. Each picker belongs to the
// render that made it; the next render removes its drop-down and document listeners.

import { program } from '../model/blocks.js';

export var _labelPickerCleanups = [];

/** Ends every picker of the previous render. */
export function removeLabelPickers() {
  _labelPickerCleanups.splice(0).forEach(function (fn) { fn(); });
}

export function _pickerNames(flag, field) {
  return program.filter(function (b) { return b[flag] && b[field]; }).map(function (b) { return String(b[field]); });
}

/** Names an instruction operand may use: only CONST names in immediate mode. */
export function instructionOperandNames(mode) {
  var consts = _pickerNames('isConstMacro', 'constName');
  if (mode === 'immediate') return consts;
  var macroLabels = program.filter(function (b) { return b.macroLabel && String(b.macroLabel).trim(); })
    .map(function (b) { return String(b.macroLabel).trim(); });
  return _pickerNames('isLabel', 'labelName').concat(macroLabels, consts, _pickerNames('isVarMacro', 'varName'),
    _pickerNames('isTableMacro', 'tableName'));
}

/** Attaches a picker to an input; names() gives the list on each opening. */
export function attachLabelPicker(input, names) {
  var wrap = document.createElement('span');
  wrap.className = 'label-picker-wrap';
  input.parentNode.insertBefore(wrap, input);
  wrap.appendChild(input);
  input.classList.add('has-label-picker');
  var drop = document.createElement('div');
  drop.className = 'label-picker-dropdown';
  drop.hidden = true;
  document.body.appendChild(drop);
  var over = false;
  var place = function () {
    var r = input.getBoundingClientRect();
    drop.style.position = 'absolute';
    drop.style.left = (r.left + window.scrollX) + 'px';
    drop.style.top = (r.bottom + window.scrollY + 4) + 'px';
    drop.style.width = r.width + 'px';
  };
  var close = function () {
    drop.hidden = true;
    window.removeEventListener('scroll', place, true);
  };
  var outside = function (e) { if (!drop.hidden && e.target !== input && !drop.contains(e.target)) close(); };
  input.addEventListener('focus', function () {
    var list = names();
    if (!list.length) return;
    drop.textContent = '';
    list.forEach(function (name) {
      var item = document.createElement('div');
      item.className = 'label-picker-item';
      item.textContent = name;
      item.addEventListener('mousedown', function (e) {
        e.preventDefault();
        input.value = name;
        input.dispatchEvent(new Event('input'));
        close();
      });
      drop.appendChild(item);
    });
    place();
    drop.hidden = false;
    window.addEventListener('scroll', place, true);
  });
  drop.addEventListener('mouseenter', function () { over = true; });
  drop.addEventListener('mouseleave', function () { over = false; });
  input.addEventListener('blur', function () { if (!over) close(); });
  input.addEventListener('keydown', function (e) { if (e.key === 'Escape') close(); });
  document.addEventListener('mousedown', outside, true);
  _labelPickerCleanups.push(function () {
    close();
    document.removeEventListener('mousedown', outside, true);
    drop.remove();
  });
}
