// The curve table generator's curves: every curve kind against its formula, and the edge cases of
// the sampling.
import test from 'node:test';
import assert from 'node:assert/strict';
import { _CG_CURVE_LABELS, _cgCombine, _cgSampleTable } from '../../page/core/index.js';

// The generator's settings when the dialog opens.
const DEFAULTS = {
  curve: 'sine', start: 0, end: 255, count: 256, cycles: 1, phase: 270, combine: false, curve2: 'cosine',
  curve2Cycles: 1, curve2Phase: 270, mix: 50, combineMode: 'mix', bits: 8,
};

const setup = (fields = {}) => _cgSampleTable({ ...DEFAULTS, ...fields }).samples;

// The formulas, written out independently: t in 0..1, ph in radians.
const bounceOut = (t) => {
  const n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) return n * (t - 1.5 / d) ** 2 + 0.75;
  if (t < 2.5 / d) return n * (t - 2.25 / d) ** 2 + 0.9375;
  return n * (t - 2.625 / d) ** 2 + 0.984375;
};
const FORMULAS = {
  sine: (t, ph) => 0.5 - 0.5 * Math.cos(2 * Math.PI * t + ph),
  cosine: (t, ph) => 0.5 + 0.5 * Math.cos(2 * Math.PI * t + ph),
  linear: (t) => t,
  easeInQuad: (t) => t ** 2,
  easeOutQuad: (t) => 1 - (1 - t) ** 2,
  easeInOutQuad: (t) => (t < 0.5 ? 2 * t ** 2 : 1 - (2 - 2 * t) ** 2 / 2),
  easeInCubic: (t) => t ** 3,
  easeOutCubic: (t) => 1 - (1 - t) ** 3,
  easeInOutCubic: (t) => (t < 0.5 ? 4 * t ** 3 : 1 - (2 - 2 * t) ** 3 / 2),
  easeInCirc: (t) => 1 - Math.sqrt(1 - t ** 2),
  easeOutCirc: (t) => Math.sqrt(1 - (t - 1) ** 2),
  triangle: (t) => 1 - Math.abs(2 * t - 1),
  sawtooth: (t) => t,
  square: (t) => (t < 0.5 ? 0 : 1),
  easeInBounce: (t) => 1 - bounceOut(1 - t),
  easeOutBounce: (t) => bounceOut(t),
  easeInOutBounce: (t) => (t < 0.5 ? 0.5 * (1 - bounceOut(1 - 2 * t)) : 0.5 + 0.5 * bounceOut(2 * t - 1)),
};
const CYCLIC = ['sine', 'cosine', 'triangle', 'sawtooth', 'square'];

test('every curve kind equals its formula at N = 1, 2 and 256', () => {
  assert.deepEqual(Object.keys(_CG_CURVE_LABELS).sort(), Object.keys(FORMULAS).sort());
  for (const [name, f] of Object.entries(FORMULAS)) {
    for (const [count, cycles, phase, start, end] of [[1, 1, 270, 0, 255], [2, 1, 270, 0, 255], [256, 1, 270, 0, 255],
      [256, 2.5, 45, 30, 200], [256, 1, 0, 255, 0]]) {
      const values = setup({ curve: name, count, cycles, phase, start, end });
      const n = Math.max(2, count);
      const expected = [];
      for (let i = 0; i < n; i++) {
        let x = i / n;
        if (CYCLIC.includes(name)) { x *= cycles; x -= Math.floor(x); }
        const ph = name === 'sine' || name === 'cosine' ? (phase * Math.PI) / 180 : 0;
        const v = Math.min(1, Math.max(0, f(x, ph)));
        expected.push(Math.min(255, Math.max(0, Math.round(start + (end - start) * v))));
      }
      assert.deepEqual(values, expected, `${name} N=${count} cycles=${cycles} phase=${phase}`);
    }
  }
});

test('the sampling edge cases', () => {
  const sine = setup();
  assert.equal(sine.length, 256);
  assert.deepEqual([sine[0], sine[64], sine[128], sine[192]], [128, 0, 127, 255]);
  assert.deepEqual(setup({ curve: 'square', count: 4 }), [0, 0, 255, 255]);
  assert.deepEqual(setup({ curve: 'triangle', count: 4 }), [0, 128, 255, 128]);
  const falling = setup({ curve: 'linear', start: 200, end: 100, count: 10 });
  assert.equal(falling[0], 200);
  assert.equal(falling[9], 110);
  assert.ok(falling.every((v, i) => i === 0 || v < falling[i - 1]));
  // combination: add with amount 100 clamps at the top
  const added = setup({ curve: 'linear', combine: true, curve2: 'linear', combineMode: 'add', mix: 100, count: 4 });
  assert.deepEqual(added, [0, 128, 255, 255]);
  assert.equal(_cgCombine(0.8, 0.5, 'min', 50), Math.min(0.8, 0.25 + 0.4));
  assert.equal(_cgCombine(0.2, 0.9, 'max', 50), 0.45);
  assert.equal(_cgCombine(0.2, 0.9, 'sub', 50), 0);
  assert.equal(_cgCombine(0.5, 0.5, 'mul', 100), 0.25);
});
