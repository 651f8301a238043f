// Seeded random numbers for tests that make their cases at random: a failure names its seed, and
// the same seed makes the same cases again.

/** Seeded random numbers (mulberry32): random() in [0, 1) and a few choosers: int(n), pick(list), chance(p). */
export function seeded(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (n) => Math.floor(next() * n);
  return { random: next, int, pick: (list) => list[int(list.length)], chance: (p) => next() < p };
}
