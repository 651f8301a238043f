// C64 hardware sprites as data: frames of 24 x 21 pixel values (hires 0/1; multicolour the pair
// value of each pixel, written to both columns of the pair) and the sprite file.
//
// Sprite file ("sprite.bin"), 64 bytes per frame: row y at bytes 3y, 3y + 1, 3y + 2. Hires: byte b
// of a row holds pixels 8b to 8b + 7, the leftmost in bit 7. Multicolour: byte b holds four pixel
// pairs, the leftmost pair in bits 7-6; pair values 01 multicolour 1 ($D025), 10 the sprite's own
// colour ($D027 + n), 11 multicolour 2 ($D026), 00 transparent. Byte 63 is 0.

var SP_W = 24;
var SP_H = 21;

function _spEmptyFrame() { return new Uint8Array(SP_W * SP_H); }

/** The 64 sprite-file bytes of a frame, hires or multicolour (`multi`). */
function _spEncodeFrame(f, multi) {
  var out = new Uint8Array(64);
  for (var y = 0; y < SP_H; y++) {
    for (var b = 0; b < 3; b++) {
      var byte = 0;
      if (multi) {
        for (var j = 0; j < 4; j++) byte = (byte << 2) | (f[y * SP_W + 2 * (4 * b + j)] & 3);
      } else {
        for (var i = 0; i < 8; i++) byte = (byte << 1) | (f[y * SP_W + 8 * b + i] ? 1 : 0);
      }
      out[y * 3 + b] = byte;
    }
  }
  return out;
}

/** Decodes 63 sprite-file bytes from `offset` (missing ones 0) into a frame, hires or multicolour. */
function _spDecodeFrame(bytes, offset, multi) {
  var f = _spEmptyFrame();
  for (var y = 0; y < SP_H; y++) {
    for (var b = 0; b < 3; b++) {
      var k = offset + y * 3 + b;
      var byte = k < bytes.length ? bytes[k] : 0;
      for (var i = 0; i < 8; i++) {
        var x = 8 * b + i;
        f[y * SP_W + x] = multi ? (byte >> (6 - 2 * (i >> 1))) & 3 : (byte >> (7 - i)) & 1;
      }
    }
  }
  return f;
}

export { SP_W, SP_H, _spEmptyFrame, _spEncodeFrame, _spDecodeFrame };
