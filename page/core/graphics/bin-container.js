// The BL-BIN1 metadata container of the tool files.
// A container file is the C64 data (the payload) followed by a footer, so a program that loads the
// file still finds its data at the start:
//   payload (n bytes) | extras, one after the other (E bytes) | manifest, compact JSON in UTF-8
//   (M bytes) | M as 32-bit little-endian | the eight ASCII bytes "BL-BIN1!"
// The manifest is {version: 1, kind, baseLength: n, settings, extras: [{id, offset, length}...]},
// offsets counted from the end of the payload. A file without the footer is all payload.
// Offers `_blBuildBinWithMeta(baseBytes, meta)` and `_blReadBinWithMeta(bytes)`.

var _BL_BIN_META_MAGIC = 'BL-BIN1!';

function _binIsBytes(value) {
  return value instanceof Uint8Array || Array.isArray(value) ||
    (typeof ArrayBuffer !== 'undefined' && ArrayBuffer.isView && ArrayBuffer.isView(value) && !(value instanceof DataView));
}

function _binUtf8(text) {
  return new TextEncoder().encode(text);
}

/** The container bytes of a payload and its meta {kind, settings, extras (a Map or object id -> bytes)}. */
function _blBuildBinWithMeta(baseBytes, meta) {
  var payload = _binIsBytes(baseBytes) ? Uint8Array.from(baseBytes) : new Uint8Array(0);
  meta = meta || {};
  var entries = [];
  var extras = meta.extras;
  if (extras && typeof extras.forEach === 'function' && typeof extras.get === 'function') extras.forEach(function (value, id) { entries.push([id, value]); });
  else if (extras && typeof extras === 'object') Object.keys(extras).forEach(function (id) { entries.push([id, extras[id]]); });
  var kept = [];
  var list = [];
  var offset = 0;
  entries.forEach(function (entry) {
    if (!_binIsBytes(entry[1]) || entry[1].length < 1) return;
    var data = Uint8Array.from(entry[1]);
    kept.push(data);
    list.push({ id: String(entry[0]), offset: offset, length: data.length });
    offset += data.length;
  });
  var manifest = _binUtf8(JSON.stringify({
    version: 1,
    kind: meta.kind || '',
    baseLength: payload.length,
    settings: meta.settings || {},
    extras: list,
  }));
  var out = new Uint8Array(payload.length + offset + manifest.length + 12);
  var at = 0;
  out.set(payload, at);
  at += payload.length;
  kept.forEach(function (data) { out.set(data, at); at += data.length; });
  out.set(manifest, at);
  at += manifest.length;
  var m = manifest.length;
  out[at] = m & 0xFF;
  out[at + 1] = (m >>> 8) & 0xFF;
  out[at + 2] = (m >>> 16) & 0xFF;
  out[at + 3] = (m >>> 24) & 0xFF;
  out.set(_binUtf8(_BL_BIN_META_MAGIC), at + 4);
  return out;
}

/** Splits a file into {payload, manifest (object or null), extras (Map id -> bytes)}; never fails. */
function _blReadBinWithMeta(bytes) {
  var data = _binIsBytes(bytes) ? Uint8Array.from(bytes) : new Uint8Array(0);
  var plain = { payload: data, manifest: null, extras: new Map() };
  var n = data.length;
  if (n < 12) return plain;
  for (var i = 0; i < 8; i++) if (data[n - 8 + i] !== _BL_BIN_META_MAGIC.charCodeAt(i)) return plain;
  var m = (data[n - 12] | (data[n - 11] << 8) | (data[n - 10] << 16) | (data[n - 9] << 24)) >>> 0;
  var start = n - 12 - m;
  if (m < 1 || start < 0) return plain;
  var manifest;
  try {
    manifest = JSON.parse(new TextDecoder('utf-8').decode(data.subarray(start, start + m)));
  } catch (e) {
    return plain;
  }
  if (!manifest || typeof manifest !== 'object' || Array.isArray(manifest)) return plain;
  var base = typeof manifest.baseLength === 'number' ? manifest.baseLength | 0 : 0;
  if (base < 0 || base > start) return plain;
  var extras = new Map();
  (Array.isArray(manifest.extras) ? manifest.extras : []).forEach(function (entry) {
    if (!entry || typeof entry !== 'object' || typeof entry.id !== 'string') return;
    var from = base + (Number(entry.offset) | 0);
    var length = Number(entry.length) | 0;
    if (length <= 0 || from < base || from + length > start) return;
    extras.set(entry.id, data.slice(from, from + length));
  });
  return { payload: data.slice(0, base), manifest: manifest, extras: extras };
}

export {
  _BL_BIN_META_MAGIC, _binIsBytes, _binUtf8, _blBuildBinWithMeta, _blReadBinWithMeta,
};
