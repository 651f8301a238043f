// C64 bitmap pictures as files: the hires picture (64000 bits, index y * 320 + x, and a
// foreground and background colour per 8 x 8 cell) and the multicolour picture (32000 pixels of
// one colour each, index y * 160 + x, on a paper colour).
//
//   hires ("image-hires.bin", 9000 bytes): 8000 bitmap bytes, cell by cell in rows of 40 cells,
//     8 bytes per cell (one per pixel row, leftmost pixel in bit 7); then 1000 screen bytes,
//     foreground x 16 + background.
//   multicolour ("image-mc-native.bin", 10000 bytes): 8000 bitmap bytes in the same cell order,
//     4 pixels per byte as bit pairs (00 paper, 01 screen high nibble, 10 screen low nibble,
//     11 colour RAM); 1000 screen bytes; 1000 colour-RAM bytes. With the load address $6000 in
//     front and the paper behind it, this is a Koala Painter file.

/** The 9000-byte hires file of a hires picture. */
function _hgHiresFile(bits, fg, bg) {
  var out = new Uint8Array(9000);
  for (var cell = 0; cell < 1000; cell++) {
    var x0 = (cell % 40) * 8, y0 = Math.floor(cell / 40) * 8;
    for (var r = 0; r < 8; r++) {
      var byte = 0;
      for (var i = 0; i < 8; i++) byte = (byte << 1) | bits[(y0 + r) * 320 + x0 + i];
      out[cell * 8 + r] = byte;
    }
    out[8000 + cell] = ((fg[cell] & 15) << 4) | (bg[cell] & 15);
  }
  return out;
}

/**
 * The hires picture {bits, fg, bg} of a 9000-byte hires file, or of its 8000 bitmap bytes alone
 * (then white on black).
 */
function _hgHiresOfFile(bytes) {
  var bits = new Uint8Array(64000), fg = new Uint8Array(1000), bg = new Uint8Array(1000);
  var withScreen = bytes.length >= 9000;
  for (var cell = 0; cell < 1000; cell++) {
    var hx = (cell % 40) * 8, hy = Math.floor(cell / 40) * 8;
    for (var r = 0; r < 8; r++) {
      for (var i = 0; i < 8; i++) bits[(hy + r) * 320 + hx + i] = (bytes[cell * 8 + r] >> (7 - i)) & 1;
    }
    fg[cell] = withScreen ? bytes[8000 + cell] >> 4 : 1;
    bg[cell] = withScreen ? bytes[8000 + cell] & 15 : 0;
  }
  return { bits: bits, fg: fg, bg: bg };
}

/**
 * The 10000-byte multicolour file of a multicolour picture. Per cell the first three colours
 * other than the paper, in order of appearance, take bit pairs 1-3; further colours become paper.
 */
function _hgMultiFile(pix, paper) {
  var out = new Uint8Array(10000);
  for (var cell = 0; cell < 1000; cell++) {
    var x0 = (cell % 40) * 4, y0 = Math.floor(cell / 40) * 8;
    var colors = [];
    for (var r = 0; r < 8; r++) {
      for (var i = 0; i < 4; i++) {
        var c = pix[(y0 + r) * 160 + x0 + i];
        if (c !== paper && colors.length < 3 && colors.indexOf(c) < 0) colors.push(c);
      }
    }
    for (r = 0; r < 8; r++) {
      var byte = 0;
      for (i = 0; i < 4; i++) {
        var k = colors.indexOf(pix[(y0 + r) * 160 + x0 + i]);
        byte = (byte << 2) | (pix[(y0 + r) * 160 + x0 + i] === paper || k < 0 ? 0 : k + 1);
      }
      out[cell * 8 + r] = byte;
    }
    out[8000 + cell] = ((colors[0] || 0) << 4) | (colors[1] || 0);
    out[9000 + cell] = colors[2] || 0;
  }
  return out;
}

/** The 32000 pixels of a 10000-byte multicolour file on the paper colour `paper`. */
function _hgMultiOfFile(bytes, paper) {
  var pix = new Uint8Array(32000);
  for (var cell = 0; cell < 1000; cell++) {
    var x0 = (cell % 40) * 4, y0 = Math.floor(cell / 40) * 8;
    var pair = [paper, bytes[8000 + cell] >> 4, bytes[8000 + cell] & 15, bytes[9000 + cell] & 15];
    for (var r = 0; r < 8; r++) {
      for (var i = 0; i < 4; i++) pix[(y0 + r) * 160 + x0 + i] = pair[(bytes[cell * 8 + r] >> (6 - 2 * i)) & 3];
    }
  }
  return pix;
}

export { _hgHiresFile, _hgHiresOfFile, _hgMultiFile, _hgMultiOfFile };
