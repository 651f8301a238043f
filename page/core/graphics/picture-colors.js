// Pictures brought into the bitmap and sprite editors, once decoded: the nearest of the sixteen
// display colours of an RGB value, and the hires cell reduction (two colours per 8 x 8 cell).

import { _CE_COLORS } from './palette.js';

/** The display colour `index` (0-15) as [r, g, b]. */
function _pictureColorRgb(index) {
  var c = _CE_COLORS[index & 15];
  if (Array.isArray(c)) return c;
  var hex = String(c).replace('#', '');
  return [parseInt(hex.slice(0, 2), 16), parseInt(hex.slice(2, 4), 16), parseInt(hex.slice(4, 6), 16)];
}

/** Squared distance between an RGB value and the display colour `index`. */
function _pictureDistance(r, g, b, index) {
  var p = _pictureColorRgb(index);
  return (r - p[0]) * (r - p[0]) + (g - p[1]) * (g - p[1]) + (b - p[2]) * (b - p[2]);
}

/** The display colour nearest to an RGB value; on a tie the lower index. */
function _hgNearestColor(r, g, b) {
  var best = 0, bestDist = Infinity;
  for (var i = 0; i < 16; i++) {
    var d = _pictureDistance(r, g, b, i);
    if (d < bestDist) { best = i; bestDist = d; }
  }
  return best;
}

/**
 * Reduces a 320 x 200 picture to hires cells. `rgbAt(x, y)` gives [r, g, b]; the answer is
 * {bits (64000 values 0/1), fg (1000 colours), bg (1000 colours)}. Per cell the most frequent
 * nearest colour is the background and the second the foreground; a pixel is set when it is
 * strictly nearer to the foreground than to the background.
 */
function _hgHiresFromRGB(rgbAt) {
  var bits = new Uint8Array(64000), fg = new Uint8Array(1000), bg = new Uint8Array(1000);
  var rgb = new Array(64);
  for (var cy = 0; cy < 25; cy++) {
    for (var cx = 0; cx < 40; cx++) {
      var counts = new Array(16).fill(0);
      for (var i = 0; i < 64; i++) {
        var px = rgbAt(cx * 8 + (i & 7), cy * 8 + (i >> 3));
        rgb[i] = px;
        counts[_hgNearestColor(px[0], px[1], px[2])]++;
      }
      var c0 = 0, c1 = -1;
      for (var c = 1; c < 16; c++) if (counts[c] > counts[c0]) c0 = c;
      for (c = 0; c < 16; c++) {
        if (c === c0) continue;
        if (c1 < 0 || counts[c] > counts[c1]) c1 = c;
      }
      var cell = cy * 40 + cx;
      var fore = c1 >= 0 && counts[c1] > 0 ? c1 : c0;
      bg[cell] = c0;
      fg[cell] = fore;
      for (i = 0; i < 64; i++) {
        var p = rgb[i];
        if (_pictureDistance(p[0], p[1], p[2], fore) < _pictureDistance(p[0], p[1], p[2], c0)) {
          bits[(cy * 8 + (i >> 3)) * 320 + cx * 8 + (i & 7)] = 1;
        }
      }
    }
  }
  return { bits: bits, fg: fg, bg: bg };
}

/** True for a file the picture importers take as an image rather than C64 bytes. */
function _pictureIsImageFile(file) {
  var type = String(file && file.type || '');
  var name = String(file && file.name || '').toLowerCase();
  if (/^image\//.test(type)) return true;
  return /\.(png|jpe?g|gif|webp|bmp|avif|tiff?)$/.test(name);
}

export {
  _pictureColorRgb, _pictureDistance, _hgNearestColor, _hgHiresFromRGB, _pictureIsImageFile,
};
