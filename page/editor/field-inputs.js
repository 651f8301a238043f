// The plain inputs the editors on block and asset cards are built from: a text input, a caption
// around a control, and an input that writes one field of a block as it is typed.

import { updateProgramBlock } from '../model/editing.js';

export function _fieldWire(input, index, field, upper) {
  input.addEventListener('input', function () {
    updateProgramBlock(index, field, upper ? input.value.toUpperCase() : input.value);
  });
}

export function _fieldLabelled(captionText, control, cls) {
  var label = document.createElement('label');
  label.className = cls || 'mini-field';
  var span = document.createElement('span');
  span.textContent = captionText;
  label.appendChild(span);
  label.appendChild(control);
  return label;
}

export function _fieldInput(cls, value, placeholder) {
  var input = document.createElement('input');
  input.type = 'text';
  input.className = cls;
  input.spellcheck = false;
  input.value = value === undefined || value === null ? '' : String(value);
  input.placeholder = placeholder || '';
  return input;
}
