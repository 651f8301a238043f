// C64 character glyphs and the character-ROM viewer.
// The C64's screen codes are drawn from the project's own 8x8 bitmaps (`_C64_GLYPH_ART` and the
// block and line shapes of `_c64ShapeRows`), looked up by each code's display string
// (`_C64_ROM_CHARS` for character set 1, upper case and graphics; `_C64_ROM_CHARS_SET2` for set 2,
// lower and upper case). Codes 128-255 are the glyph of code - 128 reversed.
// Offers: `_c64RomBitmapData(code, set)` (the 64 glyph bits, row by row from the top, each row
// from the left), `_c64GlyphBytes(code, set)` (the 8 row bytes, leftmost pixel in bit 7),
// `_c64DrawGlyph` (paints a glyph on a canvas), and the viewer dialog `c64-chrrom-dialog`
// (`setupC64CharRom`, `_buildC64CharRomGrid`, `_c64RomSelect`, ...).

var _C64_ROM_CHARS = [
  '@', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O',
  'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '[', '\u00A3', ']', '\u2191', '\u2190',
  ' ', '!', '"', '#', '$', '%', '&', "'", '(', ')', '*', '+', ',', '-', '.', '/',
  '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ':', ';', '<', '=', '>', '?',
  '\u2500', '\u2660', '\u2502', '\u256E', '\u2570', '\u256F', '\u2572', '\u2571',
  '\u251C', '\u2592', '\u2514', '\u2510', '\u250C', '\u253C', '\u2594', '\u2597',
  '\u2581', '\u2582', '\u2583', '\u2584', '\u2585', '\u2586', '\u2587', '\u2588',
  '\u258F', '\u258E', '\u258D', '\u258C', '\u258B', '\u258A', '\u2589', '\u2594',
  '\u2572', '\u2663', '\u2524', '\u2500', '\u258A', '\u2551', '\u253C', '\u2593',
  '\u2500', '\u2592', '\u25CF', '\u2588', '\u25CB', '\u25BA', '\u25C4', '\u25B2',
  '\u25BC', '\u253C', '\u2502', '\u251C', '\u2500', '\u256E', '\u2592', '\u250C',
  '\u2518', '\u256F', '\u2500', '\u2571', '\u25CF', '\u256D', '\u2500', '\u03C0',
];

var _C64_ROM_CHARS_SET2 = (function () {
  var set = _C64_ROM_CHARS.slice();
  for (var i = 1; i <= 26; i++) {
    set[i] = String.fromCharCode(96 + i);
    set[64 + i] = String.fromCharCode(64 + i);
  }
  set[91] = '[';
  set[92] = '\u00A3';
  set[93] = ']';
  set[94] = '\u2191';
  set[95] = '\u2190';
  return set;
})();

// Drawn glyphs: rows from the top separated by "|", "#" a lit pixel; short rows and missing rows
// are unlit.
var _C64_GLYPH_ART = {
  'A': '.#####.|##...##|##...##|#######|##...##|##...##|##...##',
  'B': '######.|##...##|##...##|######.|##...##|##...##|######.',
  'C': '.#####.|##...##|##.....|##.....|##.....|##...##|.#####.',
  'D': '#####..|##..##.|##...##|##...##|##...##|##..##.|#####..',
  'E': '#######|##.....|##.....|#####..|##.....|##.....|#######',
  'F': '#######|##.....|##.....|#####..|##.....|##.....|##.....',
  'G': '.#####.|##...##|##.....|##.####|##...##|##...##|.######',
  'H': '##...##|##...##|##...##|#######|##...##|##...##|##...##',
  'I': '.####..|..##...|..##...|..##...|..##...|..##...|.####..',
  'J': '...####|....##.|....##.|....##.|##..##.|##..##.|.####..',
  'K': '##...##|##..##.|##.##..|####...|##.##..|##..##.|##...##',
  'L': '##.....|##.....|##.....|##.....|##.....|##.....|#######',
  'M': '##...##|###.###|#######|##.#.##|##...##|##...##|##...##',
  'N': '##...##|###..##|####.##|##.####|##..###|##...##|##...##',
  'O': '.#####.|##...##|##...##|##...##|##...##|##...##|.#####.',
  'P': '######.|##...##|##...##|######.|##.....|##.....|##.....',
  'Q': '.#####.|##...##|##...##|##...##|##.#.##|##..##.|.###.##',
  'R': '######.|##...##|##...##|######.|##.##..|##..##.|##...##',
  'S': '.#####.|##...##|##.....|.#####.|.....##|##...##|.#####.',
  'T': '######.|..##...|..##...|..##...|..##...|..##...|..##...',
  'U': '##...##|##...##|##...##|##...##|##...##|##...##|.#####.',
  'V': '##...##|##...##|##...##|##...##|.##.##.|..###..|...#...',
  'W': '##...##|##...##|##...##|##.#.##|#######|###.###|##...##',
  'X': '##...##|##...##|.##.##.|..###..|.##.##.|##...##|##...##',
  'Y': '##..##.|##..##.|##..##.|.####..|..##...|..##...|..##...',
  'Z': '#######|....##.|...##..|..##...|.##....|##.....|#######',
  'a': '|.|.#####.|.....##|.######|##...##|.######',
  'b': '##.....|##.....|######.|##...##|##...##|##...##|######.',
  'c': '|.|.#####.|##.....|##.....|##.....|.#####.',
  'd': '.....##|.....##|.######|##...##|##...##|##...##|.######',
  'e': '|.|.#####.|##...##|#######|##.....|.#####.',
  'f': '...###.|..##...|######.|..##...|..##...|..##...|..##...',
  'g': '|.|.######|##...##|##...##|.######|.....##|.#####.',
  'h': '##.....|##.....|######.|##...##|##...##|##...##|##...##',
  'i': '..##...|.|.###...|..##...|..##...|..##...|.####..',
  'j': '....##.|.|...###.|....##.|....##.|....##.|##..##.|.####..',
  'k': '##.....|##.....|##..##.|##.##..|####...|##.##..|##..##.',
  'l': '.###...|..##...|..##...|..##...|..##...|..##...|.####..',
  'm': '|.|##.##..|#######|##.#.##|##.#.##|##...##',
  'n': '|.|######.|##...##|##...##|##...##|##...##',
  'o': '|.|.#####.|##...##|##...##|##...##|.#####.',
  'p': '|.|######.|##...##|##...##|######.|##.....|##.....',
  'q': '|.|.######|##...##|##...##|.######|.....##|.....##',
  'r': '|.|##.###.|###..##|##.....|##.....|##.....',
  's': '|.|.######|##.....|.#####.|.....##|######.',
  't': '..##...|..##...|######.|..##...|..##...|..##...|...###.',
  'u': '|.|##...##|##...##|##...##|##...##|.######',
  'v': '|.|##...##|##...##|##...##|.##.##.|..###..',
  'w': '|.|##...##|##.#.##|##.#.##|#######|.##.##.',
  'x': '|.|##...##|.##.##.|..###..|.##.##.|##...##',
  'y': '|.|##...##|##...##|##...##|.######|.....##|.#####.',
  'z': '|.|#######|....##.|..###..|.##....|#######',
  '0': '.#####.|##...##|##..###|##.#.##|###..##|##...##|.#####.',
  '1': '..##...|.###...|..##...|..##...|..##...|..##...|.####..',
  '2': '.#####.|##...##|.....##|...###.|.###...|##.....|#######',
  '3': '.#####.|##...##|.....##|..####.|.....##|##...##|.#####.',
  '4': '...###.|..####.|.##.##.|##..##.|#######|....##.|....##.',
  '5': '#######|##.....|######.|.....##|.....##|##...##|.#####.',
  '6': '.#####.|##.....|##.....|######.|##...##|##...##|.#####.',
  '7': '#######|.....##|....##.|...##..|..##...|..##...|..##...',
  '8': '.#####.|##...##|##...##|.#####.|##...##|##...##|.#####.',
  '9': '.#####.|##...##|##...##|.######|.....##|.....##|.#####.',
  ' ': '',
  '!': '..##...|..##...|..##...|..##...|.|..##...|..##...',
  '"': '.##.##.|.##.##.|.#..#..',
  '#': '.##.##.|.##.##.|#######|.##.##.|#######|.##.##.|.##.##.',
  '$': '...#...|.######|##.#...|.#####.|...#.##|######.|...#...',
  '%': '##...##|##..##.|...##..|..##...|.##....|##..##.|#...##.',
  '&': '.###...|##.##..|.###...|.###.##|##.###.|##..##.|.###.##',
  "'": '..##...|..##...|.##....',
  '(': '...##..|..##...|.##....|.##....|.##....|..##...|...##..',
  ')': '.##....|..##...|...##..|...##..|...##..|..##...|.##....',
  '*': '.|.##.##.|..###..|#######|..###..|.##.##.',
  '+': '.|..##...|..##...|######.|..##...|..##...',
  ',': '.|.|.|.|..##...|..##...|.##....',
  '-': '.|.|.|######.',
  '.': '.|.|.|.|.|..##...|..##...',
  '/': '.....##|....##.|...##..|..##...|.##....|##.....|#......',
  ':': '.|..##...|..##...|.|..##...|..##...',
  ';': '.|..##...|..##...|.|..##...|..##...|.##....',
  '<': '....##.|...##..|..##...|.##....|..##...|...##..|....##.',
  '=': '.|.|######.|.|######.',
  '>': '.##....|..##...|...##..|....##.|...##..|..##...|.##....',
  '?': '.#####.|##...##|....##.|...##..|..##...|.|..##...',
  '@': '.#####.|##...##|##.####|##.##.#|##.####|##.....|.#####.',
  '[': '.####..|.##....|.##....|.##....|.##....|.##....|.####..',
  ']': '.####..|...##..|...##..|...##..|...##..|...##..|.####..',
  '\u00A3': '..####.|.##..##|.##....|#####..|.##....|.##...#|######.',
  '\u2191': '..##...|.####..|######.|..##...|..##...|..##...|..##...',
  '\u2190': '.|..#....|.##....|#######|.##....|..#....',
  '\u2660': '...#...|..###..|.#####.|#######|#######|...#...|..###..',
  '\u2663': '..###..|..###..|##.#.##|#######|##.#.##|...#...|..###..',
  '\u25CF': '.|..####.|.######.|.######.|.######.|.######.|..####.',
  '\u25CB': '.|..####.|.##..##.|.#....#.|.#....#.|.##..##.|..####.',
  '\u25BA': '##......|####....|######..|########|######..|####....|##......',
  '\u25C4': '......##|....####|..######|########|..######|....####|......##',
  '\u25B2': '...##...|...##...|..####..|..####..|.######.|.######.|########|########',
  '\u25BC': '########|########|.######.|.######.|..####..|..####..|...##...|...##...',
  '\u03C0': '.|.|#######|.##.##.|.##.##.|.##.##.|.##..##',
  '\u256E': '.|.|.|####....|#####...|...##...|...##...|...##...',
  '\u256D': '.|.|.|....####|...#####|...##...|...##...|...##...',
  '\u2570': '...##...|...##...|...##...|...#####|....####',
  '\u256F': '...##...|...##...|...##...|#####...|####....',
};

// Lines through the cell's middle (rows 3-4, columns 3-4): which arms each box character has.
var _C64_BOX_ARMS = {
  '\u2500': 'lr', '\u2502': 'ud', '\u253C': 'lrud', '\u251C': 'udr', '\u2524': 'udl', '\u2514': 'ur',
  '\u2510': 'ld', '\u250C': 'rd', '\u2518': 'lu',
};

function _c64BoxRows(arms) {
  var rows = [0, 0, 0, 0, 0, 0, 0, 0];
  for (var r = 0; r < 8; r++) {
    if ((arms.indexOf('u') >= 0 && r <= 4) || (arms.indexOf('d') >= 0 && r >= 3)) rows[r] |= 0x18;
  }
  var across = (arms.indexOf('l') >= 0 ? 0xF8 : 0) | (arms.indexOf('r') >= 0 ? 0x1F : 0);
  rows[3] |= across;
  rows[4] |= across;
  return rows;
}

// The 8 row bytes of the block, shade and line characters, or null for any other string.
function _c64ShapeRows(ch) {
  var rows = [0, 0, 0, 0, 0, 0, 0, 0];
  var r;
  if (_C64_BOX_ARMS[ch]) return _c64BoxRows(_C64_BOX_ARMS[ch]);
  var code = ch.charCodeAt(0);
  if (code >= 0x2581 && code <= 0x2588) { // lower n/8 blocks
    for (r = 8 - (code - 0x2580); r < 8; r++) rows[r] = 0xFF;
    return rows;
  }
  if (code >= 0x2589 && code <= 0x258F) { // left n/8 blocks, seven eighths down to one eighth
    var cols = 0x2590 - code;
    for (r = 0; r < 8; r++) rows[r] = (0xFF00 >> cols) & 0xFF;
    return rows;
  }
  for (r = 0; r < 8; r++) {
    switch (ch) {
      case '\u2594': rows[r] = r === 0 ? 0xFF : 0; break;
      case '\u2597': rows[r] = r >= 4 ? 0x0F : 0; break;
      case '\u2592': rows[r] = r % 2 ? 0x55 : 0xAA; break;
      case '\u2593': rows[r] = r % 2 ? 0x77 : 0xDD; break;
      case '\u2551': rows[r] = 0x66; break;
      case '\u2572': rows[r] = 0xC0 >> r; break;
      case '\u2571': rows[r] = (0x03 << r) & 0xFF; break;
      default: return null;
    }
  }
  return rows;
}

function _c64ArtRows(art) {
  var rows = [0, 0, 0, 0, 0, 0, 0, 0];
  String(art).split('|').forEach(function (line, r) {
    if (r > 7) return;
    for (var c = 0; c < 8 && c < line.length; c++) if (line.charAt(c) === '#') rows[r] |= 0x80 >> c;
  });
  return rows;
}

var _c64GlyphCache = {};

// The 8 row bytes of a display string (a missing entry draws a space).
function _c64GlyphRowsOf(ch) {
  if (typeof ch !== 'string' || ch === '') ch = ' ';
  if (_c64GlyphCache[ch]) return _c64GlyphCache[ch];
  var rows = _c64ShapeRows(ch);
  if (!rows) rows = _c64ArtRows(Object.prototype.hasOwnProperty.call(_C64_GLYPH_ART, ch) ? _C64_GLYPH_ART[ch] : '');
  _c64GlyphCache[ch] = rows;
  return rows;
}

/** The display string of screen code `code` (0-255) in character set `set` (1 or 2). */
function _c64RomDisplayChar(code, set) {
  var table = set === 2 ? _C64_ROM_CHARS_SET2 : _C64_ROM_CHARS;
  var ch = table[(code & 0xFF) % 128];
  return typeof ch === 'string' ? ch : ' ';
}

/** The 8 row bytes of a screen code's glyph, leftmost pixel in bit 7; codes 128-255 reversed. */
function _c64GlyphBytes(code, set) {
  var rows = _c64GlyphRowsOf(_c64RomDisplayChar(code, set));
  var reversed = (code & 0xFF) >= 128;
  return rows.map(function (b) { return reversed ? b ^ 0xFF : b; });
}

/** The 64 bits (0 or 1) of a screen code's glyph, row by row from the top, each row from the left. */
function _c64RomBitmapData(code, set) {
  var bits = [];
  _c64GlyphBytes(code, set).forEach(function (b) {
    for (var c = 0; c < 8; c++) bits.push((b >> (7 - c)) & 1);
  });
  return bits;
}

/** Paints the 8 row bytes at (x, y) with `size` pixels per glyph pixel; lit pixels in `ink`. */
function _c64DrawGlyph(ctx, rows, x, y, size, ink, paper) {
  if (paper) {
    ctx.fillStyle = paper;
    ctx.fillRect(x, y, 8 * size, 8 * size);
  }
  ctx.fillStyle = ink;
  for (var r = 0; r < 8; r++) {
    for (var c = 0; c < 8; c++) if ((rows[r] >> (7 - c)) & 1) ctx.fillRect(x + c * size, y + r * size, size, size);
  }
}

/** The PETSCII code shown for a screen code. */
function _c64RomPetsciiCode(code) {
  var b = (code & 0xFF) % 128;
  if (b < 32) return b + 64;
  if (b < 64) return b;
  if (b < 96) return b + 32;
  return b + 96;
}

// ---- the character-ROM viewer -------------------------------------------------------------

var _c64RomSet = 1;
var _c64RomSelected = null;

var C64_ROM_INK = '#6c5eb5';
var C64_ROM_PAPER = '#352879';

function _c64RomGlyphCanvas(code, size, ink, paper) {
  var canvas = document.createElement('canvas');
  canvas.width = 8 * size;
  canvas.height = 8 * size;
  canvas.className = 'c64-chrrom-glyph';
  var rows = _c64GlyphRowsOf(_c64RomDisplayChar(code, _c64RomSet));
  _c64DrawGlyph(canvas.getContext('2d'), rows, 0, 0, size, ink, paper);
  return canvas;
}

/** Rebuilds the 256 cells of the viewer's grid for the current set. */
function _buildC64CharRomGrid() {
  var grid = document.getElementById('c64-chrrom-grid');
  if (!grid) return;
  grid.textContent = '';
  for (var code = 0; code < 256; code++) {
    var reversed = code >= 128;
    var cell = document.createElement('button');
    cell.type = 'button';
    cell.className = 'c64-chrrom-cell' + (reversed ? ' c64-chrrom-cell--rev' : '') +
      (code === _c64RomSelected ? ' active' : '');
    cell.setAttribute('data-code', String(code));
    cell.setAttribute('aria-label', 'SC ' + code);
    // The cell shows the glyph unreversed in dark ink; the reversed style gives codes 128-255 their
    // light purple background.
    cell.appendChild(_c64RomGlyphCanvas(code & 0x7F, 2, reversed ? '#2a2250' : '#ddd8ff', null));
    grid.appendChild(cell);
  }
}

/** The 8 x 8 pixel grid of the selected glyph inside `parent`. */
function _c64RomRenderPixgrid(parent, code) {
  var grid = document.createElement('div');
  grid.id = 'c64-chrrom-pixgrid';
  grid.className = 'c64-chrrom-pixgrid';
  var bytes = _c64GlyphBytes(code, _c64RomSet);
  bytes.forEach(function (b) {
    var row = document.createElement('div');
    row.className = 'c64-chrrom-pixrow';
    for (var c = 0; c < 8; c++) {
      var px = document.createElement('span');
      px.className = 'c64-chrrom-px' + ((b >> (7 - c)) & 1 ? ' on' : '');
      row.appendChild(px);
    }
    var value = document.createElement('span');
    value.className = 'c64-chrrom-byte';
    value.textContent = '$' + _hex2(b);
    row.appendChild(value);
    grid.appendChild(row);
  });
  parent.appendChild(grid);
  return bytes;
}

function _c64RomDetailRow(parent, label, value) {
  var row = document.createElement('div');
  row.className = 'c64-chrrom-detail-row';
  var k = document.createElement('span');
  k.className = 'c64-chrrom-detail-key';
  k.textContent = label;
  var v = document.createElement('span');
  v.className = 'c64-chrrom-detail-val';
  v.textContent = value;
  row.appendChild(k);
  row.appendChild(v);
  parent.appendChild(row);
}

/** Selects a code: marks its cell and fills the detail panel. */
function _c64RomSelect(code) {
  _c64RomSelected = code;
  var cells = document.querySelectorAll('#c64-chrrom-grid .c64-chrrom-cell');
  Array.prototype.forEach.call(cells, function (cell) {
    cell.classList.toggle('active', Number(cell.getAttribute('data-code')) === code);
  });
  var hint = document.getElementById('c64-chrrom-info-hint');
  if (hint) hint.hidden = true;
  var detail = document.getElementById('c64-chrrom-detail');
  if (!detail) return;
  detail.textContent = '';
  var reversed = code >= 128;
  var preview = _c64RomGlyphCanvas(code & 0x7F, 8, reversed ? C64_ROM_PAPER : C64_ROM_INK,
    reversed ? C64_ROM_INK : C64_ROM_PAPER);
  preview.className = 'c64-chrrom-preview';
  detail.appendChild(preview);
  var name = document.createElement('div');
  name.className = 'c64-chrrom-name';
  name.textContent = _c64RomDisplayChar(code, _c64RomSet) || '?';
  detail.appendChild(name);
  var petscii = _c64RomPetsciiCode(code);
  _c64RomDetailRow(detail, 'SC', code + ' ($' + _hex2(code) + ')');
  _c64RomDetailRow(detail, 'PETSCII', petscii + ' ($' + _hex2(petscii) + ')');
  _c64RomDetailRow(detail, 'Offset', toHex((code % 128) * 8, 4));
  _c64RomDetailRow(detail, 'Rev', reversed ? 'Yes' : 'No');
  var bytes = _c64RomRenderPixgrid(detail, code);
  var copy = document.createElement('button');
  copy.type = 'button';
  copy.id = 'c64-chrrom-copy';
  copy.className = 'ed-btn';
  copy.textContent = t('chrromCopyBytes');
  copy.addEventListener('click', function () {
    var text = bytes.map(function (b) { return '$' + _hex2(b); }).join(', ');
    _toolCopyText(text).then(function () { _toolFlashText(copy, t('copied'), 1200); }, function () {});
  });
  detail.appendChild(copy);
}

function _c64RomSetSet(set) {
  _c64RomSet = set;
  ['c64-chrrom-tab1', 'c64-chrrom-tab2'].forEach(function (id, i) {
    var tab = document.getElementById(id);
    if (tab) tab.classList.toggle('active', i + 1 === set);
  });
  _buildC64CharRomGrid();
  if (_c64RomSelected !== null) _c64RomSelect(_c64RomSelected);
}

function _c64RomBuildDialog(dialog) {
  _toolBuild(dialog, ['div', { class: 'c64-chrrom-hdr tool-hdr' },
    ['span', { class: 'c64-chrrom-title tool-title' }],
    ['button', { type: 'button', id: 'c64-chrrom-close', class: 'tool-close', 'aria-label': 'Close' }, '\u00D7']]);
  _toolBuild(dialog, ['div', { class: 'c64-chrrom-tabs' },
    ['button', { type: 'button', id: 'c64-chrrom-tab1', class: 'c64-chrrom-tab active' }],
    ['button', { type: 'button', id: 'c64-chrrom-tab2', class: 'c64-chrrom-tab' }]]);
  _toolBuild(dialog, ['div', { class: 'c64-chrrom-body' },
    ['div', { id: 'c64-chrrom-grid', class: 'c64-chrrom-grid' }],
    ['div', { class: 'c64-chrrom-info' },
      ['div', { id: 'c64-chrrom-info-hint', class: 'c64-chrrom-hint' }],
      ['div', { id: 'c64-chrrom-detail', class: 'c64-chrrom-detail' }]]]);
}

/** Wires the character-ROM viewer dialog; called once at start-up. */
function setupC64CharRom() {
  var dialog = document.getElementById('c64-chrrom-dialog');
  if (!dialog || dialog.getAttribute('data-built') === '1') return;
  dialog.setAttribute('data-built', '1');
  _c64RomBuildDialog(dialog);
  _registerToolDialogTexts([
    ['.c64-chrrom-title', 'chrromTitle'], ['#c64-chrrom-tab1', 'chrromSet1'], ['#c64-chrrom-tab2', 'chrromSet2'],
    ['#c64-chrrom-info-hint', 'chrromHint'],
  ]);
  var open = document.getElementById('c64-chrrom-btn');
  if (open) {
    open.addEventListener('click', function () {
      _buildC64CharRomGrid();
      _toolOpenDialog(dialog);
    });
  }
  document.getElementById('c64-chrrom-close').addEventListener('click', function () { dialog.close(); });
  document.getElementById('c64-chrrom-tab1').addEventListener('click', function () { _c64RomSetSet(1); });
  document.getElementById('c64-chrrom-tab2').addEventListener('click', function () { _c64RomSetSet(2); });
  document.getElementById('c64-chrrom-grid').addEventListener('click', function (event) {
    var cell = event.target && event.target.closest ? event.target.closest('.c64-chrrom-cell') : null;
    if (cell) _c64RomSelect(Number(cell.getAttribute('data-code')));
  });
}
