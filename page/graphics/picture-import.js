// Pictures brought into the bitmap and sprite editors: image files decoded by the web view itself
// (never by a decoder of ours) and scaled onto a small canvas; their colours are reduced by
// page/core/graphics/picture-colors.js.

import { tf } from '../core/i18n/lookup.js';
import { showToast } from '../documents/notices.js';

/**
 * Decodes an image file with the web view's decoder and draws it scaled to width x height:
 * smooth false draws without smoothing, true with high-quality smoothing. Resolves to the
 * ImageData, or null when the file does not decode.
 */
export function _pictureDecodeScaled(file, width, height, smooth) {
  if (typeof createImageBitmap !== 'function') return Promise.resolve(null);
  return createImageBitmap(file).then(function (bitmap) {
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    var ctx = canvas.getContext('2d', { willReadFrequently: true });
    ctx.imageSmoothingEnabled = !!smooth;
    if (smooth) ctx.imageSmoothingQuality = 'high';
    ctx.clearRect(0, 0, width, height);
    ctx.drawImage(bitmap, 0, 0, width, height);
    if (bitmap.close) bitmap.close();
    return ctx.getImageData(0, 0, width, height);
  }).catch(function () { return null; });
}

/** Reads a picked file whole; resolves to its bytes (Uint8Array). */
/** Says that `file` is no picture the web view can decode (the import leaves the editor as it was). */
export function _pictureNotDecoded(file) {
  showToast(tf('pictureNotDecoded', { name: String((file && file.name) || '') }), true);
}

export function _pictureReadBytes(file) {
  return file.arrayBuffer().then(function (buf) { return new Uint8Array(buf); });
}
