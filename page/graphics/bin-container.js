// Saving tool files: `_saveBinFile(bytes, fileName)` through the host, the PRG save dialog or a
// download. Their metadata container is page/core/graphics/bin-container.js.

import { electronAPI } from '../bridge.js';

export var BIN_DOWNLOAD_RELEASE_MS = 1000;

export function _binDownload(bytes, fileName) {
  var blob = new Blob([new Uint8Array(bytes)], { type: 'application/octet-stream' });
  var url = URL.createObjectURL(blob);
  var link = document.createElement('a');
  link.href = url;
  link.download = fileName || 'data.bin';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function () { URL.revokeObjectURL(url); }, BIN_DOWNLOAD_RELEASE_MS);
  return undefined;
}

/**
 * Saves bytes under a suggested file name: through the host's save command, else the PRG save
 * dialog, else as a download. Answers the answer of the route that saved.
 */
export function _saveBinFile(bytes, fileName) {
  var list = Array.prototype.slice.call(bytes || []).map(function (b) { return Number(b) & 0xFF; });
  var api = typeof electronAPI !== 'undefined' ? electronAPI : undefined;
  var viaPrg = function () {
    if (api && typeof api.savePrg === 'function') {
      return Promise.resolve().then(function () { return api.savePrg({ bytes: list }); })
        .catch(function () { return _binDownload(list, fileName); });
    }
    return Promise.resolve(_binDownload(list, fileName));
  };
  if (api && typeof api.saveBin === 'function') {
    return Promise.resolve().then(function () { return api.saveBin({ bytes: list, fileName: fileName }); })
      .catch(viaPrg);
  }
  return viaPrg();
}
