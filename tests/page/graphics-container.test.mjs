// The BL-BIN1 container (writer and reader) and the C64 glyphs of the graphics tools.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, toHost } from './load-page.mjs';

const page = loadPage({ only: (p) => p.startsWith('i18n/') || p === 'shell/i18n.js' || p.startsWith('graphics/') });
const ascii = (s) => [...s].map((c) => c.charCodeAt(0));
const text = (bytes) => Buffer.from(bytes).toString('utf8');

function container(payload, extrasBytes, manifestText) {
  const m = Buffer.from(manifestText, 'utf8');
  return Uint8Array.from([...payload, ...extrasBytes, ...m, m.length & 255, (m.length >> 8) & 255, 0, 0, ...ascii('BL-BIN1!')]);
}

test('a character-editor save with all defaults is 2486 bytes with the documented manifest', () => {
  const charset = new Uint8Array(2048).fill(0x11);
  const colors = new Uint8Array(256).fill(14);
  const out = page._blBuildBinWithMeta(charset, {
    kind: 'ce-charset',
    settings: { multicolor: false, fg: 14, bg: 6, mc1: 5, mc2: 13 },
    extras: new Map([["charColors", colors]]),
  });
  assert.equal(out.length, 2486);
  const manifest = '{"version":1,"kind":"ce-charset","baseLength":2048,"settings":{"multicolor":false,"fg":14,"bg":6,' +
    '"mc1":5,"mc2":13},"extras":[{"id":"charColors","offset":0,"length":256}]}';
  assert.equal(manifest.length, 170);
  assert.equal(text(out.slice(2304, 2474)), manifest);
  assert.deepEqual([...out.slice(2474, 2478)], [0xAA, 0, 0, 0]);
  assert.equal(text(out.slice(2478)), 'BL-BIN1!');
  assert.deepEqual([...out.slice(2048, 2304)], [...colors]);
  const back = page._blReadBinWithMeta(out);
  assert.deepEqual([...back.payload], [...charset]);
  assert.equal(back.manifest.kind, 'ce-charset');
  assert.deepEqual([...back.extras.get('charColors')], [...colors]);
});

test('extras keep their order, empty or non-byte extras are dropped, offsets are consecutive', () => {
  const out = page._blBuildBinWithMeta([1, 2, 3], {
    kind: 'me-map',
    extras: { charset: [9, 9], empty: [], bogus: 'text', color: [7] },
  });
  const back = page._blReadBinWithMeta(out);
  assert.deepEqual(toHost(back.manifest.extras), [{ id: 'charset', offset: 0, length: 2 }, { id: 'color', offset: 2, length: 1 }]);
  assert.deepEqual([...out.slice(0, 6)], [1, 2, 3, 9, 9, 7]);
  assert.deepEqual(toHost(back.manifest.settings), {});
  // no extras: the manifest ends with an empty list; a non-byte payload counts as empty
  const bare = page._blReadBinWithMeta(page._blBuildBinWithMeta('nope', {}));
  assert.equal(bare.payload.length, 0);
  assert.equal(JSON.stringify(toHost(bare.manifest)), '{"version":1,"kind":"","baseLength":0,"settings":{},"extras":[]}');
});

test('the reader turns every broken footer into a plain payload and drops single bad extras', () => {
  const plain = new Uint8Array(2048).fill(3);
  const cases = [
    ['plain charset', plain],
    ['shorter than a footer', Uint8Array.from(ascii('BL-BIN1!'))],
    ['length past the file', Uint8Array.from([1, 2, 0xFF, 0xFF, 0, 0, ...ascii('BL-BIN1!')])],
    ['zero manifest length', Uint8Array.from([1, 2, 0, 0, 0, 0, ...ascii('BL-BIN1!')])],
    ['bad JSON', container([1, 2], [], '{"version":1,')],
    ['JSON array', container([1, 2], [], '[1,2]')],
    ['payload length past the manifest', container([1, 2], [], '{"baseLength":3}')],
    ['negative payload length', container([1, 2], [], '{"baseLength":-1}')],
    ['wrong magic', Uint8Array.from([...container([1], [], '{}')].map((b, i, a) => (i === a.length - 1 ? 0x3F : b)))],
  ];
  for (const [name, bytes] of cases) {
    const r = page._blReadBinWithMeta(bytes);
    assert.equal(r.manifest, null, name);
    assert.deepEqual([...r.payload], [...bytes], name);
    assert.equal(r.extras.size, 0, name);
  }
  // a missing baseLength gives payload length 0
  assert.equal(page._blReadBinWithMeta(container([1, 2], [], '{"kind":"x"}')).payload.length, 0);
  const r = page._blReadBinWithMeta(container([1, 2, 3, 4], [5, 6, 7],
    '{"baseLength":4,"extras":[{"id":"neg","offset":-1,"length":2},{"id":"into","offset":2,"length":5},' +
    '{"id":"zero","offset":0,"length":0},{"id":"ok","offset":1,"length":2},{"offset":0,"length":1},' +
    '{"id":"ok2","offset":0,"length":1},{"id":"ok2","offset":2,"length":1}]}'));
  assert.deepEqual([...r.payload], [1, 2, 3, 4]);
  assert.deepEqual([...r.extras.keys()], ['ok', 'ok2']);
  assert.deepEqual([...r.extras.get('ok')], [6, 7]);
  assert.deepEqual([...r.extras.get('ok2')], [7], 'a later entry with the same id replaces an earlier one');
});

test('glyphs: space empty, reversed space full, reversed codes inverted, letters of set 2', () => {
  const bits = (code, set) => toHost(page._c64RomBitmapData(code, set));
  assert.deepEqual(bits(32, 1), new Array(64).fill(0));
  assert.deepEqual(bits(160, 1), new Array(64).fill(1));
  assert.deepEqual(bits(128, 1), bits(0, 1).map((b) => 1 - b));
  assert.ok(bits(0, 1).some((b) => b), 'the @ glyph has pixels');
  assert.equal(page._c64RomDisplayChar(1, 1), 'A');
  assert.equal(page._c64RomDisplayChar(1, 2), 'a');
  assert.equal(page._c64RomDisplayChar(65, 2), 'A');
  assert.equal(page._c64RomDisplayChar(64, 2), '\u2500');
  assert.notDeepEqual(bits(1, 1), bits(1, 2));
  assert.deepEqual(bits(65, 2), bits(1, 1));
  // every code of both sets other than the space draws something, and distinct strings differ
  const seen = new Map();
  for (const set of [1, 2]) {
    for (let code = 0; code < 128; code++) {
      const ch = page._c64RomDisplayChar(code, set);
      const key = bits(code, set).join('');
      if (ch !== ' ') assert.ok(key.includes('1'), `set ${set} code ${code} (${ch}) has no pixels`);
      if (seen.has(key) && seen.get(key) !== ch) assert.fail(`"${ch}" draws like "${seen.get(key)}"`);
      seen.set(key, ch);
    }
  }
  const rows = toHost(page._c64GlyphBytes(87, 1));
  assert.deepEqual(rows, new Array(8).fill(0xFF), 'the full block');
});

test('PETSCII codes shown by the viewer', () => {
  const table = [[0, 64], [1, 65], [32, 32], [63, 63], [64, 96], [95, 127], [96, 192], [127, 223], [129, 65]];
  for (const [sc, petscii] of table) assert.equal(page._c64RomPetsciiCode(sc), petscii, `SC ${sc}`);
});

test('saving goes through save_bin, then the PRG save dialog when that call fails, and answers the route\'s answer', async () => {
  const calls = [];
  page.electronAPI = {
    saveBin: (payload) => { calls.push(['saveBin', toHost(payload)]); return Promise.resolve({ canceled: true }); },
    savePrg: (payload) => { calls.push(['savePrg', toHost(payload)]); return Promise.resolve({ ok: true, filePath: '/x.prg' }); },
  };
  assert.deepEqual(toHost(await page._saveBinFile(Uint8Array.from([1, 258]), 'a.bin')), { canceled: true });
  assert.deepEqual(calls, [['saveBin', { bytes: [1, 2], fileName: 'a.bin' }]]);
  calls.length = 0;
  page.electronAPI.saveBin = () => Promise.reject(new Error('no such command'));
  assert.deepEqual(toHost(await page._saveBinFile([7], 'b.bin')), { ok: true, filePath: '/x.prg' });
  assert.deepEqual(calls, [['savePrg', { bytes: [7] }]], 'the PRG dialog gets the bytes alone');
  delete page.electronAPI;
});
