// Magic Desk cartridge image (CRT hardware type 19): eight 8 KiB banks at $8000, bank 0 opening
// with the autostart header and a loader that copies the program into RAM and starts it.

import { buildAutostartPrgForEmulator } from '../asm/autostart.js';
import { formatAddress } from '../core/asm/expression.js';
import { t, tf } from '../core/i18n/lookup.js';
import { _getActiveTab } from '../documents/tab-list.js';
import { reportSaveAnswer, showCompileErrorDialog, showViceToast } from './dialogs.js';
import { exportBridgeHas, exportCall } from '../documents/host-calls.js';
import { setEmulatorStatus } from '../documents/notices.js';
import { buildRunPrgForCurrentMode } from './run-prg.js';
import { quendelMode } from '../documents/editor-modes.js';

export var MAGIC_DESK_BANK_SIZE = 0x2000;
export var MAGIC_DESK_BANK_COUNT = 8;
export var MAGIC_DESK_LOADER_SIZE = 0x80;
export var MAGIC_DESK_MAX_PAYLOAD = MAGIC_DESK_BANK_COUNT * MAGIC_DESK_BANK_SIZE - MAGIC_DESK_LOADER_SIZE;
export var MAGIC_DESK_DEFAULT_NAME = 'BL CART';

// Memory the loader cannot fill: the CPU port, its own zero-page pointers and exit stub, and the
// I/O area, where a write reaches the chips (at $DE00 the bank register) instead of RAM.
export var MAGIC_DESK_UNFILLABLE = [[0x0000, 0x0107], [0xD000, 0xDFFF]];

// Cold and warm start vectors ($8009) and the "CBM80" signature.
export var MAGIC_DESK_HEADER = [0x09, 0x80, 0x09, 0x80, 0xC3, 0xC2, 0xCD, 0x38, 0x30];

/**
 * The loader placed at $8009. Zero page: $FB/$FC source, $FD/$FE destination, $02/$03 bytes left,
 * $04 bank; the exit stub at $8078 runs from $0100 after the cartridge is switched off.
 */
export function _magicDeskLoader(loadAddr, payloadLen, entryAddr) {
  var lo = function (v) { return v & 0xFF; };
  var hi = function (v) { return (v >> 8) & 0xFF; };
  return [
    0x78, 0xA2, 0xFF, 0x9A, 0xD8,                     // SEI / LDX #$FF / TXS / CLD
    0x20, 0xA3, 0xFD, 0x20, 0x50, 0xFD,               // JSR IOINIT / JSR RAMTAS
    0x20, 0x15, 0xFD, 0x20, 0x5B, 0xFF,               // JSR RESTOR / JSR CINT
    0xA9, 0x80, 0x85, 0xFB, 0xA9, 0x80, 0x85, 0xFC,   // source = $8080
    0xA9, lo(loadAddr), 0x85, 0xFD, 0xA9, hi(loadAddr), 0x85, 0xFE,
    0xA9, lo(payloadLen), 0x85, 0x02, 0xA9, hi(payloadLen), 0x85, 0x03,
    0xA9, 0x00, 0x85, 0x04,                           // bank = 0
    0xA5, 0x02, 0x05, 0x03, 0xF0, 0x2E,               // $8036: done when nothing is left
    0xA0, 0x00, 0xB1, 0xFB, 0x91, 0xFD,               // copy one byte
    0xE6, 0xFB, 0xD0, 0x02, 0xE6, 0xFC,               // source + 1
    0xA5, 0xFC, 0xC9, 0xA0, 0xD0, 0x0B,               // at $A000?
    0xE6, 0x04, 0xA5, 0x04, 0x8D, 0x00, 0xDE,         // next bank
    0xA9, 0x80, 0x85, 0xFC,                           // source = $8000
    0xE6, 0xFD, 0xD0, 0x02, 0xE6, 0xFE,               // $8059: destination + 1
    0xA5, 0x02, 0xD0, 0x02, 0xC6, 0x03, 0xC6, 0x02,   // bytes left - 1
    0x4C, 0x36, 0x80,                                 // JMP $8036
    0xA2, 0x07, 0xBD, 0x78, 0x80, 0x9D, 0x00, 0x01,   // $806A: copy the exit stub to $0100
    0xCA, 0x10, 0xF7, 0x4C, 0x00, 0x01,
    0xA9, 0x80, 0x8D, 0x00, 0xDE,                     // $8078: cartridge off
    0x4C, lo(entryAddr), hi(entryAddr),               // start the program
  ];
}

export function _magicDeskBytes(payload) {
  if (payload instanceof Uint8Array) return payload;
  return Uint8Array.from(Array.from(payload || [], function (v) { return Number(v) & 0xFF; }));
}

export function buildMagicDeskLoaderBank0(loadAddr, payloadLen, entryAddr, payload) {
  var head = MAGIC_DESK_HEADER.concat(_magicDeskLoader(loadAddr, payloadLen, entryAddr));
  if (head.length !== MAGIC_DESK_LOADER_SIZE) {
    throw new Error('Magic Desk loader size mismatch: ' + head.length + ' != ' + MAGIC_DESK_LOADER_SIZE);
  }
  var bank = new Uint8Array(MAGIC_DESK_BANK_SIZE);
  bank.set(head, 0);
  var data = _magicDeskBytes(payload);
  var consumed = Math.min(payloadLen, data.length, MAGIC_DESK_BANK_SIZE - MAGIC_DESK_LOADER_SIZE);
  bank.set(data.subarray(0, consumed), MAGIC_DESK_LOADER_SIZE);
  return { bank: bank, consumed: consumed };
}

export function _crtPutAscii(out, offset, text) {
  for (var i = 0; i < text.length; i++) out[offset + i] = text.charCodeAt(i);
}

export function _crtPutBig(out, offset, value, size) {
  for (var i = size - 1; i >= 0; i--) { out[offset + i] = value & 0xFF; value = Math.floor(value / 256); }
}

export function buildMagicDeskCrt(payload, loadAddr, entryAddr, cartName) {
  var data = _magicDeskBytes(payload);
  if (data.length === 0) throw new Error('empty payload');
  if (data.length > MAGIC_DESK_MAX_PAYLOAD) {
    throw new Error('payload too large (' + data.length + ' > ' + MAGIC_DESK_MAX_PAYLOAD + ')');
  }
  var name = cartName === undefined || cartName === null || String(cartName) === '' ? MAGIC_DESK_DEFAULT_NAME : String(cartName);
  var packet = 16 + MAGIC_DESK_BANK_SIZE;
  var out = new Uint8Array(64 + MAGIC_DESK_BANK_COUNT * packet);
  _crtPutAscii(out, 0, 'C64 CARTRIDGE   ');
  _crtPutBig(out, 0x10, 0x40, 4);
  _crtPutBig(out, 0x14, 0x0100, 2);
  _crtPutBig(out, 0x16, 19, 2);
  out[0x18] = 0x00;
  out[0x19] = 0x01;
  var nameBytes = new TextEncoder().encode(name.toUpperCase()).subarray(0, 32);
  out.fill(0x20, 0x20, 0x40);
  out.set(nameBytes, 0x20);

  var first = buildMagicDeskLoaderBank0(loadAddr, data.length, entryAddr, data);
  var pos = first.consumed;
  for (var b = 0; b < MAGIC_DESK_BANK_COUNT; b++) {
    var at = 64 + b * packet;
    _crtPutAscii(out, at, 'CHIP');
    _crtPutBig(out, at + 4, packet, 4);
    _crtPutBig(out, at + 8, 0, 2);
    _crtPutBig(out, at + 10, b, 2);
    _crtPutBig(out, at + 12, 0x8000, 2);
    _crtPutBig(out, at + 14, MAGIC_DESK_BANK_SIZE, 2);
    if (b === 0) {
      out.set(first.bank, at + 16);
    } else {
      var chunk = data.subarray(pos, pos + MAGIC_DESK_BANK_SIZE);
      out.set(chunk, at + 16);
      pos += chunk.length;
    }
  }
  return out;
}

/** "$XXXX-$YYYY" when a program at loadAddr of length bytes cannot be loaded by the loader, else null. */
export function magicDeskRangeProblem(loadAddr, length) {
  var end = loadAddr + length - 1;
  var blocked = end > 0xFFFF || MAGIC_DESK_UNFILLABLE.some(function (r) { return loadAddr <= r[1] && end >= r[0]; });
  return blocked ? formatAddress(loadAddr) + '-' + formatAddress(end) : null;
}

/** The active tab's name without its last extension, then ".crt" ("program" without a name). */
export function _crtSuggestedFileName() {
  var tab = _getActiveTab();
  var name = tab && tab.name ? String(tab.name) : 'program';
  return name.replace(/\.[^.]*$/, '') + '.crt';
}

/** The Build menu's "Build CRT". */
export async function saveCrtToFile() {
  if (!exportBridgeHas('saveCrt')) { setEmulatorStatus(t('saveCrtFailed')); return; }
  var prg = typeof quendelMode !== 'undefined' && quendelMode
    ? await buildRunPrgForCurrentMode()
    : buildAutostartPrgForEmulator();
  if (!prg || !prg.ok) {
    if (prg && Array.isArray(prg.errors) && prg.errors.length) showCompileErrorDialog(prg.errors);
    else if (prg && prg.error) showViceToast(prg.error, true);
    else setEmulatorStatus(t('saveCrtFailed'));
    return;
  }
  var bytes = Array.from(prg.bytes || []);
  if (bytes.length <= 2) { setEmulatorStatus(t('saveCrtEmpty')); return; }
  var loadAddr = bytes[0] | (bytes[1] << 8);
  var payload = bytes.slice(2);
  var entry = typeof prg.sysAddress === 'number' && prg.sysAddress > 0 ? prg.sysAddress : loadAddr;
  if (payload.length > MAGIC_DESK_MAX_PAYLOAD) {
    var tooLarge = tf('saveCrtTooLarge', { size: payload.length, max: MAGIC_DESK_MAX_PAYLOAD });
    setEmulatorStatus(tooLarge);
    showViceToast(tooLarge, true);
    return;
  }
  var range = magicDeskRangeProblem(loadAddr, payload.length);
  if (range) {
    var unfillable = tf('saveCrtUnfillableRange', { text: range });
    setEmulatorStatus(unfillable);
    showViceToast(unfillable, true);
    return;
  }
  var image;
  try {
    image = buildMagicDeskCrt(payload, loadAddr, entry, MAGIC_DESK_DEFAULT_NAME);
  } catch (e) {
    setEmulatorStatus((e && e.message) || t('saveCrtFailed'));
    return;
  }
  var answer = await exportCall('saveCrt', { bytes: Array.from(image), fileName: _crtSuggestedFileName() });
  reportSaveAnswer(answer, 'saveCrtSuccess', 'saveCrtFailed');
}
