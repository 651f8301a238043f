// The curve table generator's curves: each maps t in 0..1 to 0..1 and may be combined with a
// second curve; their names and labels, the table they sample into, and the ball sprite of the
// runnable demo.

function _cgBounceOut(t) {
  var n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) { t -= 1.5 / d; return n * t * t + 0.75; }
  if (t < 2.5 / d) { t -= 2.25 / d; return n * t * t + 0.9375; }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// Each curve maps t in 0..1 to 0..1; ph is the phase in radians.
var _CG_CURVES = {
  sine: function (t, ph) { return 0.5 - 0.5 * Math.cos(2 * Math.PI * t + ph); },
  cosine: function (t, ph) { return 0.5 + 0.5 * Math.cos(2 * Math.PI * t + ph); },
  linear: function (t) { return t; },
  easeInQuad: function (t) { return t * t; },
  easeOutQuad: function (t) { return 1 - (1 - t) * (1 - t); },
  easeInOutQuad: function (t) { return t < 0.5 ? 2 * t * t : 1 - Math.pow(2 - 2 * t, 2) / 2; },
  easeInCubic: function (t) { return t * t * t; },
  easeOutCubic: function (t) { return 1 - Math.pow(1 - t, 3); },
  easeInOutCubic: function (t) { return t < 0.5 ? 4 * t * t * t : 1 - Math.pow(2 - 2 * t, 3) / 2; },
  easeInCirc: function (t) { return 1 - Math.sqrt(1 - t * t); },
  easeOutCirc: function (t) { return Math.sqrt(1 - (t - 1) * (t - 1)); },
  triangle: function (t) { return 1 - Math.abs(2 * t - 1); },
  sawtooth: function (t) { return t; },
  square: function (t) { return t < 0.5 ? 0 : 1; },
  easeInBounce: function (t) { return 1 - _cgBounceOut(1 - t); },
  easeOutBounce: function (t) { return _cgBounceOut(t); },
  easeInOutBounce: function (t) { return t < 0.5 ? 0.5 * (1 - _cgBounceOut(1 - 2 * t)) : 0.5 + 0.5 * _cgBounceOut(2 * t - 1); },
};

var _CG_CURVE_LABELS = {
  sine: 'Sine', cosine: 'Cosine', linear: 'Linear', easeInQuad: 'Ease In (Quad)', easeOutQuad: 'Ease Out (Quad)',
  easeInOutQuad: 'Ease InOut (Quad)', easeInCubic: 'Ease In (Cubic)', easeOutCubic: 'Ease Out (Cubic)',
  easeInOutCubic: 'Ease InOut (Cubic)', easeInCirc: 'Ease In (Circ)', easeOutCirc: 'Ease Out (Circ)', triangle: 'Triangle',
  sawtooth: 'Sawtooth', square: 'Square', easeInBounce: 'Ease In Bounce', easeOutBounce: 'Ease Out Bounce',
  easeInOutBounce: 'Ease InOut Bounce',
};

var _CG_CYCLIC = ['sine', 'cosine', 'triangle', 'sawtooth', 'square'];
var _CG_PHASED = ['sine', 'cosine'];
var CG_CURVE2_CHOICES = ['sine', 'cosine', 'linear', 'triangle', 'sawtooth', 'easeOutQuad', 'easeInOutCubic'];
var CG_COMBINE_MODES = [['mix', 'cgCombMix'], ['add', 'cgCombAdd'], ['mul', 'cgCombMul'], ['min', 'cgCombMin'],
  ['max', 'cgCombMax'], ['sub', 'cgCombSub']];
var CG_SUGGESTED_LABELS = ['sinusTable', 'cosineTable', 'linearTable', 'easeInTable', 'easeOutTable', 'easeInOutTable',
  'triangleTable', 'sawtoothTable', 'squareTable', 'bounceTable', 'table'];

function _cgClamp(v, lo, hi) { return Math.min(hi, Math.max(lo, v)); }

/** Curve `name` at t (0..1); cyclic curves repeat `cycles` times, sine and cosine take the phase. */
function _cgSampleCurve(name, t, cycles, phaseDeg) {
  var f = _CG_CURVES[name] || _CG_CURVES.linear;
  var x = t;
  if (_CG_CYCLIC.indexOf(name) >= 0) {
    x = t * (Number(cycles) || 0);
    x = x - Math.floor(x);
  }
  var ph = _CG_PHASED.indexOf(name) >= 0 ? (Number(phaseDeg) || 0) * Math.PI / 180 : 0;
  return f(x, ph);
}

function _cgCombine(a, b, mode, mix) {
  var w = _cgClamp((Number(mix) || 0) / 100, 0, 1);
  switch (mode) {
    case 'add': return _cgClamp(a + b * w, 0, 1);
    case 'mul': return _cgClamp(a * (b * w + 1 - w), 0, 1);
    case 'min': return Math.min(a, b * w + a * (1 - w));
    case 'max': return Math.max(a, b * w);
    case 'sub': return _cgClamp(a - b * w, 0, 1);
    default: return a * (1 - w) + b * w;
  }
}

function _cgHexWord(v) { return '$' + ('000' + v.toString(16).toUpperCase()).slice(-4); }

function _cgBits8(v) { return ('0000000' + (v & 0xFF).toString(2)).slice(-8); }

var CG_BALL_SPRITE = [
  [0x00, 0x00, 0x00], [0x00, 0x3C, 0x00], [0x01, 0xFF, 0x80], [0x07, 0xFF, 0xE0], [0x0F, 0xFF, 0xF0], [0x1F, 0xFF, 0xF8],
  [0x3F, 0xFF, 0xFC], [0x3F, 0xFF, 0xFC], [0x7F, 0xFF, 0xFE], [0x7F, 0xFF, 0xFE], [0x7F, 0xFF, 0xFE], [0x7F, 0xFF, 0xFE],
  [0x7F, 0xFF, 0xFE], [0x3F, 0xFF, 0xFC], [0x3F, 0xFF, 0xFC], [0x1F, 0xFF, 0xF8], [0x0F, 0xFF, 0xF0], [0x07, 0xFF, 0xE0],
  [0x01, 0xFF, 0x80], [0x00, 0x3C, 0x00], [0x00, 0x00, 0x00],
];

/** The largest table value: 320 (sprite X) for 16-bit tables, else 255. */
function _cgRefMaxOf(bits) { return bits === 16 ? 320 : 255; }

/**
 * The table of the generator's settings {curve, cycles, phase, combine, curve2, curve2Cycles,
 * curve2Phase, combineMode, mix, start, end, count, bits}: {samples, samples1 (the first curve),
 * samples2 (the second curve, or null when not combined)}.
 */
function _cgSampleTable(s) {
  var n = _cgClamp(Math.round(Number(s.count) || 0), 2, 4096);
  var ref = _cgRefMaxOf(s.bits);
  var lo = _cgClamp(Number(s.start) || 0, 0, ref), hi = _cgClamp(Number(s.end) || 0, 0, ref);
  var scale = function (v) { return _cgClamp(Math.round(lo + (hi - lo) * _cgClamp(v, 0, 1)), 0, ref); };
  var out = [], one = [], two = [];
  for (var i = 0; i < n; i++) {
    var t = i / n;
    var a = _cgSampleCurve(s.curve, t, s.cycles, s.phase);
    var v = a;
    if (s.combine) {
      var b = _cgSampleCurve(s.curve2, t, s.curve2Cycles, s.curve2Phase);
      v = _cgCombine(a, b, s.combineMode, s.mix);
      two.push(scale(b));
    }
    one.push(scale(a));
    out.push(scale(v));
  }
  return { samples: out, samples1: one, samples2: s.combine ? two : null };
}

export {
  _cgBounceOut, _CG_CURVES, _CG_CURVE_LABELS, _CG_CYCLIC, _CG_PHASED, CG_CURVE2_CHOICES,
  CG_COMBINE_MODES, CG_SUGGESTED_LABELS, _cgClamp, _cgSampleCurve, _cgCombine, _cgHexWord, _cgBits8,
  CG_BALL_SPRITE, _cgRefMaxOf, _cgSampleTable,
};
