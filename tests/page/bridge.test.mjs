// The bridge script: positional arguments to keys, the bridge's defaults, the reply envelope.
// Without the host there is no electronAPI: tests/page/bridge-no-host.test.mjs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installDom } from '../support/dom.mjs';
import { toHost } from '../support/host-values.mjs';

// The host's object is on the window before the page's modules load; each test sets what its
// transport does.
let transport = null;
installDom().__brightloomShell = { invoke: (cmd, args) => transport(cmd, args) };
const { electronAPI: api } = await import('../../page/bridge.js');

// Records each call and answers with `reply(cmd, args)`; answers the list of calls.
function recordCalls(reply = () => '{"ok":true,"value":null}') {
  const calls = [];
  transport = (cmd, args) => { calls.push([cmd, toHost(args)]); return Promise.resolve(reply(cmd, args)); };
  return calls;
}

test('methods send their positional arguments under the command keys, with the defaults', async () => {
  const calls = recordCalls();
  const cases = [
    [() => api.getAppVersion(), ['get_app_version', {}]],
    [() => api.setWindowTitle(), ['set_title', {}]],
    [() => api.setWindowTitle(''), ['set_title', { title: '' }]],
    [() => api.openProjFile(), ['open_proj_file', { initialDir: '' }]],
    [() => api.chooseQdFile('/q'), ['choose_qd_file', { initialDir: '/q' }]],
    [() => api.saveProjFile('/p.proj', '{}'), ['save_proj_file', { path: '/p.proj', content: '{}', initialDir: '' }]],
    [() => api.compileQuendel('print 1'), ['compile_quendel', { source: 'print 1', explicit: false }]],
    [() => api.compileQuendel('x', '/a.qd', 1), ['compile_quendel', { source: 'x', sourcePath: '/a.qd', explicit: true }]],
    [() => api.reloadIncBinFile('/a.bin'), ['reload_incbin_file', { filePath: '/a.bin' }]],
    [() => api.runOnUltimate('c64', undefined, [1, 2]), ['run_on_ultimate', { host: 'c64', prgBytes: [1, 2] }]],
    [() => api.saveUiSettingsGlobal({ zoom: 1 }), ['save_ui_settings', { settings: { zoom: 1 } }]],
  ];
  for (const [call, expected] of cases) {
    await call();
    assert.deepEqual(calls.pop(), expected);
  }
  // the 56 commands of the application, the four of the SID player's renderer, the three that keep
  // unsaved tabs and the one that sets an unreadable snapshot history aside
  assert.equal(Object.keys(api).length, 64);
  assert.ok(Object.isFrozen(api));
});

test('answers resolve and failures reject with the error text', async () => {
  recordCalls((cmd) =>
    cmd === 'get_app_version' ? '{"ok":true,"value":"2.3.7"}' : '{"ok":false,"error":"Command x not found"}'
  );
  assert.equal(await api.getAppVersion(), '2.3.7');
  await assert.rejects(api.quitApp(), (e) => e === 'Command x not found');

  transport = () => Promise.reject(new Error('channel closed'));
  await assert.rejects(api.getAppVersion(), (e) => e === 'channel closed');
});
