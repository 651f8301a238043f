// Saving a tool file: the host's save_bin command first, then the PRG save dialog.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, toHost } from './load-page.mjs';

const page = await loadPage();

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
  page.electronAPI = undefined;
});
