// The page's SID player component: plays PSID/RSID tunes with the host's reSIDfp renderer.
//
// The host renders a tune to PCM on a worker thread of its own, ahead of playback; the component
// fetches the samples in chunks (sid_render_open answers with the first tenth of a second,
// sid_render_read with what was rendered since) and schedules them back to back on its own audio
// context, keeping about a second and a half queued. Pausing suspends that context, so the
// position stays exactly where it was; loading another tune closes the previous session.
//
//   SidPlayer.isAvailable()                      the host bridge and Web Audio are there
//   SidPlayer.init(backend, onEnd)               once; onEnd runs when a tune's emulation stops
//                                                and its last samples have played, with the
//                                                host's error text when it failed ('' otherwise)
//   SidPlayer.createTuneURL(bytes) / releaseTuneURL(url)
//                                                an object URL for a tune's bytes; the component
//                                                keeps the bytes, so a tune it made needs no
//                                                read back
//   SidPlayer.loadMusicFromURL(url, options, onLoaded, onFail)
//                                                the tune's bytes (kept for its URL, otherwise
//                                                fetched) to the host, which starts rendering;
//                                                answers a promise
//   SidPlayer.resume() / pause() / setVolume(v) / isPaused()
//   SidPlayer.release()                          ends the tune's session and the host's render
//                                                process kept for the next tune, and closes the
//                                                audio context; the next init makes new ones

import { electronAPI } from '../bridge.js';

export var SidPlayer = (function () {
  var QUEUE_AHEAD = 1.5;  // seconds of sound scheduled ahead of the audio clock
  var START_DELAY = 0.02;
  var state = {
    inited: false, onEnd: null, ctx: null, gain: null, volume: 1,
    session: null, rate: 44100, generation: 0, broken: false, ended: false, error: '',
    pending: [], sources: [], nextTime: 0, reading: false, paused: true, timer: null, tunes: {},
  };

  function createTuneURL(bytes) {
    var url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    state.tunes[url] = Array.from(bytes);
    return url;
  }

  function releaseTuneURL(url) {
    if (!url) return;
    delete state.tunes[url];
    URL.revokeObjectURL(url);
  }

  function tuneBytes(url) {
    if (state.tunes[url]) return Promise.resolve(state.tunes[url]);
    return fetch(url).then(function (response) { return response.arrayBuffer(); })
      .then(function (buffer) { return Array.from(new Uint8Array(buffer)); });
  }

  function api() {
    return typeof electronAPI !== 'undefined' && electronAPI && typeof electronAPI.sidRenderOpen === 'function'
      ? electronAPI : null;
  }

  function audioClass() {
    return typeof window !== 'undefined' ? window.AudioContext || window.webkitAudioContext || null : null;
  }

  function isAvailable() { return !!(api() && audioClass()); }

  // A PSID whose init and play routines are one RTS at $1000. The tune loader takes a file
  // with less than two bytes of data for a truncated one, so a zero follows the RTS.
  function silentTune() {
    var bytes = new Array(126).fill(0);
    [0x50, 0x53, 0x49, 0x44, 0, 2, 0, 0x7C, 0x10, 0, 0x10, 0, 0x10, 0, 0, 1, 0, 1].forEach(function (b, i) { bytes[i] = b; });
    bytes[124] = 0x60;
    return bytes;
  }

  function init(backend, onEnd) {
    if (!isAvailable()) return false;
    state.onEnd = typeof onEnd === 'function' ? onEnd : null;
    // made while the user opens the editor, so the web view lets it play later
    try { ensureContext(); } catch (e) { /* no audio output: resume() answers false */ }
    if (!state.inited) {
      // The host's first tune builds the emulation's tables (about half a second); a silent tune
      // does that now, so the first real one starts at once.
      api().sidRenderOpen(silentTune()).then(function (answer) {
        if (answer && answer.ok) return api().sidRenderClose(answer.session);
        return null;
      }).catch(function () { /* a failed warm-up only costs the first tune its start time */ });
    }
    state.inited = true;
    return true;
  }

  function ensureContext() {
    if (state.ctx) return state.ctx;
    var Ctx = audioClass();
    state.ctx = new Ctx();
    state.gain = state.ctx.createGain();
    state.gain.gain.value = state.volume;
    state.gain.connect(state.ctx.destination);
    return state.ctx;
  }

  // 16-bit little-endian samples in base64 -> floats.
  function decode(b64) {
    var text = atob(b64 || '');
    var n = text.length >> 1;
    var out = new Float32Array(n);
    for (var i = 0; i < n; i++) {
      var v = text.charCodeAt(2 * i) | (text.charCodeAt(2 * i + 1) << 8);
      out[i] = (v >= 0x8000 ? v - 0x10000 : v) / 32768;
    }
    return out;
  }

  function schedule(samples) {
    if (!samples.length) return;
    var ctx = ensureContext();
    var buffer = ctx.createBuffer(1, samples.length, state.rate);
    buffer.getChannelData(0).set(samples);
    var src = ctx.createBufferSource();
    src.buffer = buffer;
    src.connect(state.gain);
    var at = Math.max(state.nextTime, ctx.currentTime + START_DELAY);
    src.start(at);
    state.nextTime = at + buffer.duration;
    state.sources.push(src);
    src.onended = function () {
      var i = state.sources.indexOf(src);
      if (i >= 0) state.sources.splice(i, 1);
      if (state.ended && !state.sources.length && !state.pending.length) finish();
    };
  }

  function finish() {
    stopTimer();
    var onEnd = state.onEnd;
    if (onEnd) onEnd(state.error);
  }

  // The emulation stopped (its last answer said so, or the host could not answer): what is
  // queued still plays, and with nothing queued the tune ends at once.
  function end(error) {
    state.ended = true;
    state.error = error ? String(error) : '';
    if (!state.paused) while (state.pending.length) schedule(state.pending.shift());
    if (!state.sources.length && !state.pending.length) finish();
  }

  function stopTimer() {
    if (state.timer) clearInterval(state.timer);
    state.timer = null;
  }

  // Keeps QUEUE_AHEAD seconds scheduled while playing.
  function pump() {
    if (state.paused || !state.session || !state.ctx) return;
    while (state.pending.length) schedule(state.pending.shift());
    if (state.ended && !state.sources.length) { finish(); return; }
    if (state.reading || state.ended || state.nextTime - state.ctx.currentTime > QUEUE_AHEAD) return;
    var generation = state.generation;
    state.reading = true;
    api().sidRenderRead(state.session).then(function (answer) {
      if (generation !== state.generation) return;
      state.reading = false;
      if (!answer || !answer.ok) { end(answer && answer.error); return; }
      state.pending.push(decode(answer.pcm));
      if (answer.ended) { end(answer.error); return; }
      pump();
    }, function (e) {
      if (generation !== state.generation) return;
      state.reading = false;
      end(e && e.message ? e.message : e);
    });
  }

  function closeSession() {
    state.generation++;
    stopTimer();
    state.sources.forEach(function (src) { try { src.stop(); } catch (e) { /* already ended */ } });
    state.sources = [];
    state.pending = [];
    state.reading = false;
    state.ended = false;
    state.error = '';
    state.broken = false;
    if (state.session && api()) api().sidRenderClose(state.session).catch(function () { /* the host forgot it already */ });
    state.session = null;
    if (state.ctx) state.nextTime = state.ctx.currentTime;
  }

  function loadMusicFromURL(url, options, onLoaded, onFail) {
    var fail = function (text) { if (typeof onFail === 'function') onFail(text); return false; };
    if (!state.inited) return Promise.resolve(fail('not initialised'));
    closeSession();
    state.paused = true;
    var generation = state.generation;
    return tuneBytes(url).then(function (bytes) {
      return api().sidRenderOpen(bytes);
    }).then(function (answer) {
      if (generation !== state.generation) return false;
      if (!answer || !answer.ok) {
        // a tune whose code fails at once loads, but does not play
        if (answer && answer.stage === 'play') {
          state.broken = true;
          if (typeof onLoaded === 'function') onLoaded();
          return true;
        }
        return fail(answer && answer.error ? String(answer.error) : '');
      }
      state.session = answer.session;
      state.rate = answer.sampleRate || 44100;
      state.pending.push(decode(answer.pcm));
      state.ended = !!answer.ended;
      state.error = answer.ended && answer.error ? String(answer.error) : '';
      if (typeof onLoaded === 'function') onLoaded();
      return true;
    });
  }

  function resume() {
    if (!state.inited || state.broken || !state.session) return false;
    var ctx;
    try {
      ctx = ensureContext();
    } catch (e) {
      return false;  // no audio output
    }
    if (ctx.state === 'suspended' && ctx.resume) ctx.resume();
    if (state.paused) state.nextTime = Math.max(state.nextTime, ctx.currentTime);
    state.paused = false;
    pump();
    if (!state.timer) state.timer = setInterval(pump, 200);
    return true;
  }

  function pause() {
    state.paused = true;
    stopTimer();
    if (state.ctx && state.ctx.state === 'running' && state.ctx.suspend) state.ctx.suspend();
  }

  // Nothing plays until the next init: the host forgets the session and ends the render process it
  // keeps ready, the audio context (and with it every scheduled buffer) is closed.
  function release() {
    closeSession();
    if (api() && typeof api().sidRenderRelease === 'function') api().sidRenderRelease().catch(function () { /* nothing was kept */ });
    state.paused = true;
    if (state.ctx && state.ctx.close) state.ctx.close().catch(function () { /* already closed */ });
    state.ctx = null;
    state.gain = null;
    state.nextTime = 0;
  }

  function setVolume(v) {
    state.volume = Math.max(0, Number(v) || 0);
    if (state.gain) state.gain.gain.value = state.volume;
  }

  return {
    isAvailable: isAvailable, init: init, createTuneURL: createTuneURL, releaseTuneURL: releaseTuneURL,
    loadMusicFromURL: loadMusicFromURL, resume: resume, pause: pause, release: release,
    setVolume: setVolume, isPaused: function () { return state.paused; },
    // for the benchmark and tests: seconds of sound scheduled so far on the component's clock
    scheduledUntil: function () { return state.nextTime; },
  };
})();
