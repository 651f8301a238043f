// The colour controls of the graphics and sound tools (the colours: page/core/graphics/palette.js).
// - `_c64FillColorSelect`: a colour drop-down of the editors;
// - `_buildToolkitPalette`: the Toolkit tab's swatch grid; a click copies the colour index.

import { _C64_COLORS, _c64ColorOptionText } from '../core/graphics/palette.js';

/** Fills a select with the sixteen colour options and selects `value`. */
export function _c64FillColorSelect(select, value) {
  if (!select) return;
  select.textContent = '';
  for (var i = 0; i < 16; i++) {
    var option = document.createElement('option');
    option.value = String(i);
    option.textContent = _c64ColorOptionText(i);
    select.appendChild(option);
  }
  select.value = String(value & 15);
}

export function _copyPaletteIndex(index) {
  try {
    var done = navigator.clipboard.writeText(String(index));
    if (done && typeof done.catch === 'function') done.catch(function () { /* a refused clipboard is ignored */ });
  } catch (e) {
    // no clipboard in this web view: nothing to copy to
  }
}

/** Fills the Toolkit tab's swatch grid once; later calls leave it as it is. */
export function _buildToolkitPalette() {
  var grid = document.getElementById('toolkit-palette');
  if (!grid || grid.children.length > 0) return;
  _C64_COLORS.forEach(function (color, index) {
    var label = index + ': ' + color.name;
    var item = document.createElement('div');
    item.className = 'toolkit-swatch-item';
    var swatch = document.createElement('div');
    swatch.className = 'toolkit-swatch';
    swatch.style.background = color.hex;
    swatch.setAttribute('role', 'button');
    swatch.setAttribute('tabindex', '0');
    swatch.setAttribute('aria-label', label);
    swatch.addEventListener('click', function () { _copyPaletteIndex(index); });
    swatch.addEventListener('keydown', function (event) {
      if (event.key !== 'Enter' && event.key !== ' ') return;
      event.preventDefault();
      _copyPaletteIndex(index);
    });
    var text = document.createElement('span');
    text.className = 'toolkit-swatch-label';
    text.textContent = label;
    item.appendChild(swatch);
    item.appendChild(text);
    grid.appendChild(item);
  });
}
