// The SID tracker's playback: the row timer, the audio preview of each row, the page's SID player
// component on the song (the player text assembled, wrapped as PSID, so what plays is what the
// C64 plays), pause, stop, metronome and master volume; outside .sid files; the export actions.

import { assembleProgramToPrg } from '../core/asm/prg.js';
import { parseExpertText } from '../core/expert/reader.js';
import { t } from '../core/i18n/lookup.js';
import { _buildPsidBytes } from '../core/sound/exports.js';
import { SID_ROWS, SID_VOICES } from '../core/sound/song.js';
import { exportAsmToBlocks } from '../expert/sync.js';
import { showViceToast } from '../export/dialogs.js';
import { _toolCopyText } from '../graphics/tool-dialog.js';
import { program } from '../model/blocks.js';
import { parseUserMacros, withProgram } from '../model/macros.js';
import { SidPlayer } from './sid-player.js';
import {
  _sidAudioCtx, _sidCurInst, _sidCurPat, _sidEnsureAudio, _sidExportAsmPlayable, _sidExportDataOnly,
  _sidInstruments, _sidMasterGain, _sidMasterVolume, _sidPatterns, _sidPlayInst, _sidPlayMode, _sidSpeed,
  soundSongState,
} from './song.js';

export var _sidRowTimer = null;
export var _sidPlayPattern = 0;
export var _sidPlayRow = 0;
export var _sidPaused = false;
export var _sidWebSidPlaying = false;   // the component carries the current playback
export var _webSidActive = false;       // the component holds a tune and plays or may resume
export var _webSidReady = false;        // the component was initialised
export var _webSidUrl = null;
export var _sidMetronome = false;
export var _sidClickCtx = null;

// The tracker grid follows the pattern being played; the tracker (which imports this file) hands
// over how it shows a pattern when it loads.
var _sidShowPattern = function () {};

export function provideSidPatternView(showPattern) { _sidShowPattern = showPattern; }

/** Marks the row being played in the tracker grid (none for a negative row). */
export function _sidHighlightPlayRow(row) {
  Array.prototype.forEach.call(document.querySelectorAll('#sid-tracker tr.sid-playing'), function (tr) { tr.classList.remove('sid-playing'); });
  if (row < 0) return;
  var tr = document.querySelector('#sid-tracker tbody tr[data-row="' + row + '"]');
  if (!tr) return;
  tr.classList.add('sid-playing');
  if (tr.scrollIntoView) tr.scrollIntoView({ block: 'nearest' });
}

export function _sidRowTime() { return Math.max(0.04, _sidSpeed / 50); }

export function _sidIsPlaying() { return !!_sidRowTimer; }

/** Starts playback from the song's beginning (also after a play-mode or speed change while playing). */
export function _sidPlay() {
  if (_sidRowTimer) clearInterval(_sidRowTimer);
  _sidRowTimer = null;
  _webSidPause();
  _sidPlayPattern = 0;
  _sidShowPattern(0);
  _sidPlayRow = 0;
  _sidPaused = false;
  var generation = ++_sidPlayGeneration;
  var start = function (carried) {
    // a later start or a stop while the tune was being built wins
    if (generation !== _sidPlayGeneration) {
      if (carried) _webSidPause();
      return;
    }
    _sidWebSidPlaying = carried;
    _sidStartRowTimer();
  };
  if (_sidPlayMode === 'all') return _webSidPlayCurrent().then(start);
  start(false);
  return Promise.resolve();
}

export var _sidPlayGeneration = 0;

export function _sidStartRowTimer() {
  if (_sidRowTimer) clearInterval(_sidRowTimer);
  _sidRowTick();
  _sidRowTimer = setInterval(_sidRowTick, _sidRowTime() * 1000);
  _sidUpdatePauseButton();
}

export function _sidRowTick() {
  var pat = _sidPatterns[_sidPlayPattern] || _sidCurPat();
  var rowTime = _sidRowTime();
  if (!_sidWebSidPlaying) {
    var ctx = _sidEnsureAudio();
    if (ctx) {
      for (var v = 0; v < SID_VOICES; v++) {
        var cell = pat[v][_sidPlayRow];
        if (cell.note === null) continue;
        _sidPlayInst(_sidInstruments[cell.inst] || _sidCurInst(), cell.note, ctx.currentTime + 0.02, rowTime);
      }
    }
  }
  if (_sidMetronome && _sidPlayRow % 4 === 0) _sidPlayMetronomeClick(_sidPlayRow === 0 || _sidPlayRow === 16);
  _sidHighlightPlayRow(_sidPlayRow);
  _sidPlayRow++;
  if (_sidPlayRow >= SID_ROWS) {
    _sidPlayRow = 0;
    if (_sidPlayMode === 'all') {
      _sidPlayPattern = (_sidPlayPattern + 1) % _sidPatterns.length;
      _sidShowPattern(_sidPlayPattern);
    }
  }
}

/** Play button while playing or paused: pause, or continue where it stopped. */
export function _sidPauseToggle() {
  if (_sidRowTimer) {
    _sidPlayGeneration++;
    clearInterval(_sidRowTimer);
    _sidRowTimer = null;
    _webSidPause();
    _sidPaused = true;
  } else if (_sidPaused) {
    _sidPaused = false;
    if (_sidPlayMode === 'all' && _sidWebSidPlaying && _webSidActive && SidPlayer.resume()) {
      _sidStartRowTimer();
    } else {
      _sidWebSidPlaying = false;
      _sidStartRowTimer();
    }
  } else {
    return _sidPlay();
  }
  _sidUpdatePauseButton();
  return Promise.resolve();
}

export function _sidStop() {
  _sidPlayGeneration++;
  if (_sidRowTimer) clearInterval(_sidRowTimer);
  _sidRowTimer = null;
  _sidPaused = false;
  _sidWebSidPlaying = false;
  _webSidPause();
  var external = document.getElementById('websid-play-dialog');
  if (external && external.open) external.close();
  _sidHighlightPlayRow(-1);
  _sidUpdatePauseButton();
}

/** The play button: pause icon while playing, play icon otherwise; its label follows. */
export function _sidUpdatePauseButton() {
  var btn = document.getElementById('sid-play');
  if (!btn) return;
  var playing = !!_sidRowTimer;
  btn.textContent = playing ? '\u275A\u275A' : '\u25B6';
  btn.setAttribute('aria-label', t(playing ? 'sidPause' : _sidPaused ? 'sidResume' : 'sidPlay'));
  btn.removeAttribute('title');
  btn.classList.toggle('active', playing);
}

export function _sidPlayMetronomeClick(accent) {
  var Ctx = window.AudioContext || window.webkitAudioContext;
  if (!Ctx) return;
  if (!_sidClickCtx) {
    try {
      _sidClickCtx = new Ctx();
    } catch (e) {
      return;  // no audio output
    }
  }
  var ctx = _sidClickCtx;
  var at = ctx.currentTime + 0.005;
  var osc = ctx.createOscillator();
  var gain = ctx.createGain();
  osc.type = 'sine';
  osc.frequency.value = accent ? 1600 : 900;
  gain.gain.setValueAtTime(0.32 * Math.max(0.2, _sidMasterVolume), at);
  gain.gain.exponentialRampToValueAtTime(0.001, at + 0.05);
  osc.connect(gain);
  gain.connect(ctx.destination);
  osc.start(at);
  osc.stop(at + 0.06);
}

/** The master volume (0-1) to the preview's gain and, 1.6 times, to the component. */
export function _sidApplyMasterVolume(value) {
  if (value !== undefined) soundSongState._sidMasterVolume = Math.max(0, Math.min(1, value));
  if (_sidMasterGain && _sidAudioCtx) _sidMasterGain.gain.setTargetAtTime(_sidMasterVolume, _sidAudioCtx.currentTime, 0.02);
  if (_webSidReady) SidPlayer.setVolume(1.6 * _sidMasterVolume);
  var label = document.getElementById('sid-master-vol-val');
  if (label) label.textContent = String(Math.round(_sidMasterVolume * 100));
}

// ---- the SID player component ------------------------------------------------------------------

/** Initialises the component once; false when it is absent or fails. */
export function _webSidInit() {
  if (_webSidReady) return true;
  try {
    if (typeof SidPlayer === 'undefined' || !SidPlayer.isAvailable()) return false;
    if (!SidPlayer.init('reSIDfp', _webSidEnded)) return false;
    _webSidReady = true;
    return true;
  } catch (e) {
    console.warn('SID player initialisation failed:', e);
    return false;
  }
}

/**
 * The component's tune ended (its emulation stopped, failed or hung): the playback it carried
 * stops at once, and the host's error text, when there is one, shows as an error toast.
 */
export function _webSidEnded(error) {
  _webSidActive = false;
  var external = document.getElementById('websid-play-dialog');
  if (_sidWebSidPlaying || (external && external.open)) _sidStop();
  if (error) showViceToast(String(error), true);
}

export function _webSidPause() {
  if (_webSidReady) SidPlayer.pause();
}

/**
 * Gives back the sound of the SID tools once neither the editor nor the player of outside files is
 * open: the component's session and audio context, the tune's bytes, the note preview's and the
 * metronome's audio contexts. Opening the editor makes them again.
 */
export function _sidReleaseAudio() {
  var open = ['sid-editor-dialog', 'websid-play-dialog'].some(function (id) {
    var dialog = document.getElementById(id);
    return dialog && dialog.open;
  });
  if (open) return;
  if (_webSidReady) SidPlayer.release();
  _webSidReady = false;
  _webSidActive = false;
  SidPlayer.releaseTuneURL(_webSidUrl);
  _webSidUrl = null;
  [_sidAudioCtx, _sidClickCtx].forEach(function (ctx) {
    if (ctx && ctx.close) ctx.close().catch(function () { /* already closed */ });
  });
  soundSongState._sidAudioCtx = null;
  soundSongState._sidMasterGain = null;
  soundSongState._sidNoiseBuffer = null;
  _sidClickCtx = null;
}

/** The player text assembled into a PRG with the page's assembler; null on failure. */
export function _buildSidPreviewPrg() {
  try {
    return withProgram(parseExpertText(_sidExportAsmPlayable()), function () {
      var result = assembleProgramToPrg();
      if (!result || !result.ok) {
        console.warn('SID preview compile failed:', result ? result.error : '');
        return null;
      }
      return result.bytes && result.bytes.length >= 3 ? new Uint8Array(result.bytes) : null;
    });
  } catch (e) {
    console.warn('SID preview build error:', e);
    return null;
  } finally {
    parseUserMacros();
  }
}

export function _webSidLoad(bytes, onFail) {
  SidPlayer.releaseTuneURL(_webSidUrl);
  _webSidUrl = SidPlayer.createTuneURL(bytes);
  return SidPlayer.loadMusicFromURL(_webSidUrl, { track: -1, timeout: -1, traceSID: false }, null, onFail);
}

/** Starts the component on the song; resolves true when it carries the playback. */
export function _webSidPlayCurrent() {
  if (!_webSidInit()) {
    console.warn('SID player not available; the preview plays instead.');
    return Promise.resolve(false);
  }
  var prg = _buildSidPreviewPrg();
  if (!prg) return Promise.resolve(false);
  var psid = _buildPsidBytes(prg, 0xC000, 0, 'BL SID preview');
  var failed = false;
  return _webSidLoad(psid, function () { failed = true; }).then(function (loaded) {
    if (failed || !loaded || !SidPlayer.resume()) return false;
    _webSidActive = true;
    _sidApplyMasterVolume();
    return true;
  }, function () { return false; });
}

/** Plays an outside .sid file's bytes; the tracker's song stays as it is. */
export function _webSidPlayFileBytes(bytes, fileName) {
  var name = String(fileName || '');
  if (!bytes || bytes.length < 124) {
    showViceToast('A fájl túl kicsi vagy sérült .sid.', true);
    return Promise.resolve(false);
  }
  var magic = String.fromCharCode(bytes[0], bytes[1], bytes[2], bytes[3]);
  if (magic !== 'PSID' && magic !== 'RSID') {
    showViceToast('Nem PSID/RSID fájl: ' + name, true);
    return Promise.resolve(false);
  }
  _sidStop();
  if (!_webSidInit()) {
    showViceToast('WebSid nem elérhető ebben a WebView-ban.', true);
    return Promise.resolve(false);
  }
  var failed = false;
  var loading;
  try {
    loading = _webSidLoad(bytes, function () { failed = true; });
  } catch (e) {
    showViceToast('SID lejátszás hiba: ' + (e && e.message ? e.message : String(e)), true);
    return Promise.resolve(false);
  }
  return loading.then(function () {
    if (failed) {
      showViceToast('SID betöltés sikertelen: ' + name, true);
      return false;
    }
    if (!SidPlayer.resume()) {
      showViceToast('SID lejátszás hiba.', true);
      return false;
    }
    _webSidActive = true;
    _sidApplyMasterVolume();
    _sidShowExternalDialog(name);
    return true;
  }, function () {
    showViceToast('SID betöltés hiba.', true);
    return false;
  });
}

export function _sidShowExternalDialog(name) {
  var dialog = document.getElementById('websid-play-dialog');
  if (!dialog) return;
  var file = document.getElementById('websid-play-file');
  if (file) file.textContent = name;
  if (!dialog.open) {
    try { dialog.showModal(); } catch (e) { dialog.setAttribute('open', ''); }
  }
}

// ---- exports ---------------------------------------------------------------------------------

/** "Export asm": the player text to the clipboard. */
export function _sidCopyExport() {
  return _toolCopyText(_sidExportAsmPlayable()).catch(function () { /* a refused clipboard is ignored */ });
}

/** Appends the player or data text to the program; closes the editor when blocks were added. */
export function _sidExportToBlocks(withPlayer) {
  var before = program.length;
  exportAsmToBlocks(withPlayer ? _sidExportAsmPlayable() : _sidExportDataOnly());
  if (program.length > before) {
    _sidStop();
    var dialog = document.getElementById('sid-editor-dialog');
    if (dialog && dialog.open) dialog.close();
  }
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const soundPlaybackState = {
  get _sidClickCtx() { return _sidClickCtx; }, set _sidClickCtx(value) { _sidClickCtx = value; },
  get _sidMetronome() { return _sidMetronome; }, set _sidMetronome(value) { _sidMetronome = value; },
  get _sidPaused() { return _sidPaused; }, set _sidPaused(value) { _sidPaused = value; },
  get _sidPlayGeneration() { return _sidPlayGeneration; }, set _sidPlayGeneration(value) { _sidPlayGeneration = value; },
  get _sidPlayPattern() { return _sidPlayPattern; }, set _sidPlayPattern(value) { _sidPlayPattern = value; },
  get _sidPlayRow() { return _sidPlayRow; }, set _sidPlayRow(value) { _sidPlayRow = value; },
  get _sidRowTimer() { return _sidRowTimer; }, set _sidRowTimer(value) { _sidRowTimer = value; },
  get _sidWebSidPlaying() { return _sidWebSidPlaying; }, set _sidWebSidPlaying(value) { _sidWebSidPlaying = value; },
  get _webSidActive() { return _webSidActive; }, set _webSidActive(value) { _webSidActive = value; },
  get _webSidReady() { return _webSidReady; }, set _webSidReady(value) { _webSidReady = value; },
  get _webSidUrl() { return _webSidUrl; }, set _webSidUrl(value) { _webSidUrl = value; },
};
