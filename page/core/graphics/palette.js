// The sixteen C64 colours, shared by every graphics and sound tool.
// - `_C64_COLORS`: names and the swatch colours of the Toolkit tab; the names also label the colour
//   drop-downs of the editors (`_c64ColorOptionText`).
// - `_CE_COLORS`: the colours the editors paint C64 pixels with, and from which picture import
//   picks the nearest colour.

var _C64_COLORS = [
  { name: 'Black', hex: '#000000' }, { name: 'White', hex: '#FFFFFF' }, { name: 'Red', hex: '#9F4E44' },
  { name: 'Cyan', hex: '#6ABFC6' }, { name: 'Purple', hex: '#A057A3' }, { name: 'Green', hex: '#5CAB5E' },
  { name: 'Blue', hex: '#50459B' }, { name: 'Yellow', hex: '#C9D487' }, { name: 'Orange', hex: '#A1683C' },
  { name: 'Brown', hex: '#6D5412' }, { name: 'Light Red', hex: '#CB7E75' }, { name: 'Dark Grey', hex: '#626262' },
  { name: 'Med. Grey', hex: '#898989' }, { name: 'Light Green', hex: '#9AE29B' }, { name: 'Light Blue', hex: '#887ECB' },
  { name: 'Light Grey', hex: '#ADADAD' },
];

var _CE_COLORS = ['#000000', '#ffffff', '#68372b', '#70a4b2', '#6f3d86', '#588d43', '#352879', '#b8c76f',
  '#6f4f25', '#433900', '#9a6759', '#444444', '#6c6c6c', '#9ad284', '#6c5eb5', '#959595'];

/** The text of colour drop-down option i: the index, " · " and the colour name. */
function _c64ColorOptionText(i) {
  return i + ' · ' + _C64_COLORS[i].name;
}

/** The red, green and blue parts of a "#rrggbb" colour. */
function _c64HexToRgb(hex) {
  var n = parseInt(String(hex).slice(1), 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

export {
  _C64_COLORS, _CE_COLORS, _c64ColorOptionText, _c64HexToRgb,
};
