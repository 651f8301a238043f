// The monitor view: rows of eight bytes, segments split by gaps over 256, and the program's image.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installDom } from '../support/dom.mjs';
// Every module of the page, as it loads before its start-up: each hands the others what it provides
// (the page's program as the assembler's input, the views a redraw of the listing draws).
import '../../page/modules.js';
import * as core from '../../page/core/index.js';
import { buildAutostartPrgForEmulator } from '../../page/asm/autostart.js';
import { renderAsmOutput } from '../../page/editor/listing.js';
import { _formatMonitorMemory } from '../../page/editor/monitor.js';
import { setOutputMode } from '../../page/editor/palette-extras.js';
import { toHost } from '../support/host-values.mjs';
import { blocks, useProgram } from './asm-tools.mjs';

const { document: doc } = installDom({ markup: true });
const B = blocks(core);
const format = (pairs, fallback) => _formatMonitorMemory(new Map(pairs), fallback);

test('rows, characters, segments and the empty map', () => {
  assert.equal(format([], 0x0801), '>$0801');
  assert.equal(format([[0xC001, 0x41], [0xC002, 0x00], [0xC003, 0xFF]]), '>$C000  .. 41 00 FF .. .. .. ..  | A..    |');
  const split = format([[0xC000, 1], [0xC101, 2]]).split('\n');
  assert.deepEqual(split, ['>$C000  01 .. .. .. .. .. .. ..  |.       |', '', '>$C100  .. 02 .. .. .. .. .. ..  | .      |']);
  const joined = format([[0xC000, 1], [0xC100, 2]]).split('\n');
  assert.equal(joined.length, 33);
  assert.ok(joined.every((row) => row.startsWith('>$C')));
});

test('the program image: code, remote data in its own segment, and the BASIC stub', () => {
  doc.getElementById('basic-sys-toggle').checked = true;
  doc.getElementById('show-basic-stub-toggle').checked = true;
  useProgram([B.raw('LDA', 'immediate', '41'), B.make('DATA', { rawOperand: '01, 02', dataAddress: 'C000', base: 'hex' }), B.raw('RTS', 'implied')]);
  setOutputMode('monitor');
  renderAsmOutput();
  const rows = doc.getElementById('monitor-output').textContent.split('\n');
  const prg = toHost(buildAutostartPrgForEmulator(true)).bytes;
  const image = new Map(prg.slice(2).map((v, i) => [0x0801 + i, v]));
  const shown = new Map();
  rows.filter((r) => r).forEach((r) => {
    const at = parseInt(r.slice(2, 6), 16);
    r.slice(8, 31).split(' ').forEach((c, k) => { if (c !== '..') shown.set(at + k, parseInt(c, 16)); });
  });
  assert.ok(rows[0].startsWith('>$0800  .. '), 'the stub row starts at $0800 with an empty first byte');
  assert.deepEqual([shown.get(0xC000), shown.get(0xC001)], [1, 2]);
  assert.equal(rows[rows.length - 1].slice(0, 6), '>$C000');
  assert.equal(rows[rows.length - 2], '');
  for (const [a, v] of shown) if (a < 0xC000) assert.equal(v, image.get(a), `byte at ${a.toString(16)}`);
  assert.equal([...shown.keys()].filter((a) => a < 0xC000).length, image.size, 'every PRG byte is shown');
});
