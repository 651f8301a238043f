// The CONST-name picker of card text fields: a drop-down list of the program's CONST names.

import { getProgramConstNames } from '../core/asm/expression.js';

export function setupProgramConstPicker(input) {
  var doc = input.ownerDocument;
  var win = doc.defaultView;
  var wrap = doc.createElement('span');
  wrap.className = 'label-picker-wrap';
  if (input.parentNode) input.parentNode.insertBefore(wrap, input);
  wrap.appendChild(input);
  input.classList.add('has-label-picker');
  var dropdown = doc.createElement('div');
  dropdown.className = 'label-picker-dropdown';
  dropdown.hidden = true;
  doc.body.appendChild(dropdown);
  var pointerOver = false;

  function place() {
    var r = input.getBoundingClientRect();
    dropdown.style.position = 'fixed';
    dropdown.style.left = r.left + 'px';
    dropdown.style.top = (r.bottom + 4) + 'px';
    dropdown.style.width = r.width + 'px';
  }
  function closeDropdown() {
    dropdown.hidden = true;
    pointerOver = false;
    win.removeEventListener('scroll', place, true);
  }
  function open() {
    var names = getProgramConstNames();
    if (!names.length) { closeDropdown(); return; }
    dropdown.textContent = '';
    names.forEach(function (name) {
      var item = doc.createElement('div');
      item.className = 'label-picker-item';
      item.textContent = name;
      item.addEventListener('mousedown', function (e) {
        e.preventDefault();
        input.value = name;
        input.dispatchEvent(new win.Event('input', { bubbles: true }));
        closeDropdown();
      });
      dropdown.appendChild(item);
    });
    place();
    dropdown.hidden = false;
    win.addEventListener('scroll', place, true);
  }
  input.addEventListener('focus', open);
  input.addEventListener('blur', function () { if (!pointerOver) closeDropdown(); });
  input.addEventListener('keydown', function (e) { if (e.key === 'Escape') closeDropdown(); });
  dropdown.addEventListener('mouseenter', function () { pointerOver = true; });
  dropdown.addEventListener('mouseleave', function () { pointerOver = false; });
  doc.addEventListener('mousedown', function (e) {
    if (!dropdown.hidden && !dropdown.contains(e.target) && e.target !== input) closeDropdown();
  });
  return { closeDropdown: closeDropdown, dropdown: dropdown };
}
