// Saving a tool file: the host's save_bin command first, then the PRG save dialog.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { bridgeState } from '../../page/bridge.js';
import { _saveBinFile } from '../../page/graphics/bin-container.js';
import { toHost } from '../support/host-values.mjs';

test('saving goes through save_bin, then the PRG save dialog when that call fails, and answers the route\'s answer', async () => {
  const calls = [];
  bridgeState.electronAPI = {
    saveBin: (payload) => { calls.push(['saveBin', toHost(payload)]); return Promise.resolve({ canceled: true }); },
    savePrg: (payload) => { calls.push(['savePrg', toHost(payload)]); return Promise.resolve({ ok: true, filePath: '/x.prg' }); },
  };
  assert.deepEqual(toHost(await _saveBinFile(Uint8Array.from([1, 258]), 'a.bin')), { canceled: true });
  assert.deepEqual(calls, [['saveBin', { bytes: [1, 2], fileName: 'a.bin' }]]);
  calls.length = 0;
  bridgeState.electronAPI.saveBin = () => Promise.reject(new Error('no such command'));
  assert.deepEqual(toHost(await _saveBinFile([7], 'b.bin')), { ok: true, filePath: '/x.prg' });
  assert.deepEqual(calls, [['savePrg', { bytes: [7] }]], 'the PRG dialog gets the bytes alone');
  bridgeState.electronAPI = undefined;
});
