// The D64 dialog: typed names and addresses, remembered settings, checks, crunching and the three
// confirm modes; and the C64 Ultimate settings with the connection test.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { exportPage, finish, quendelEditor, settle } from './export-fixtures.mjs';
import { chooseLanguage } from '../../page/documents/language.js';
import { uiSettings } from '../../page/documents/settings.js';
import { _tabActiveOrNew, tabState } from '../../page/documents/tab-list.js';
import { confirmD64Export, d64ExportState, openD64ExportDialog, pickD64ExtraFile, saveD64ToFile, setupD64ExportDialog } from '../../page/export/d64-dialog.js';
import { exportUltimateState, setupUltimateSettings, testUltimateConnection, ultimatePassword } from '../../page/export/ultimate.js';
import { modelState } from '../../page/model/blocks.js';
import { quendelProjectState } from '../../page/quendel/project.js';

const PRG = [0x01, 0x08, 0x60];

function type(input, text) {
  input.value = text;
  input.dispatchEvent(new Event('input'));
  return input.value;
}

async function withExtra(extra, options = {}) {
  const ctx = await exportPage(options);
  d64ExportState.extras = [Object.assign({ name: 'DATA', sourcePath: '/d/data.bin', bytes: [1, 2],
    loadAddress: '', decompressAddress: '', crunch: false }, extra)];
  setupD64ExportDialog();
  return ctx;
}

test('typed names and addresses are cleaned as they are typed', async () => {
  const { $ } = await withExtra({});
  await openD64ExportDialog(PRG);
  const row = $('d64-export-extras-list').firstChild;
  const name = row.querySelector('.d64-extra-name');
  const addr = row.querySelector('.d64-extra-addr');
  const cases = [[name, 'a/b:c', 'ABC'], [name, 'x'.repeat(20), 'X'.repeat(16)], [name, 'é"q*?<>|,\\1', 'Q1'],
    [addr, 'c0:00', 'c000'], [addr, '$1234', '1234'], [addr, '12345', '1234']];
  for (const [input, text, want] of cases) assert.equal(type(input, text), want, text);
  assert.equal(d64ExportState.extras[0].name, 'Q1');
  assert.equal(d64ExportState.extras[0].loadAddress, '1234');
  row.querySelector('.d64-extra-remove').click();
  assert.equal(d64ExportState.extras.length, 0);
  assert.equal($('d64-export-extras-list').children.length, 0);
});

test('opening: default names from the document, not the sample list; remembered settings, pending extras read once', async () => {
  const { calls, $ } = await exportPage({
    answers: { readBinFile: (p) => (p.includes('gone') ? { ok: false, error: 'x' } : { ok: true, bytes: [7] }) },
    storage: { d64LastSettings: JSON.stringify({ diskName: 'SAVED', progName: '', extras: [{ name: 'M', sourcePath: '/abs/m.bin' }] }) },
  });
  $('sample-select').value = 'basic-colors';
  _tabActiveOrNew().filePath = '/docs/border.json';
  d64ExportState._pendingExtras = [{ name: 'A', sourcePath: 'a.bin', loadAddress: 'C000' }, { name: 'G', sourcePath: 'gone.bin' },
    { name: 'N' }, { name: 'W', sourcePath: 'D:\\x\\w.bin', crunch: true }];
  d64ExportState._pendingExtrasBaseDir = '/docs';
  await openD64ExportDialog(PRG);
  assert.equal($('d64-export-diskname').value, 'BORDER');
  assert.equal($('d64-export-progname').value, 'BORDER');
  assert.deepEqual(calls.map((c) => c[1]), ['/docs/a.bin', '/docs/gone.bin', 'D:\\x\\w.bin']);
  assert.deepEqual(JSON.parse(JSON.stringify(d64ExportState.extras)), [
    { name: 'A', sourcePath: '/docs/a.bin', bytes: [7], loadAddress: 'C000', decompressAddress: '', crunch: false },
    { name: 'W', sourcePath: 'D:\\x\\w.bin', bytes: [7], loadAddress: '', decompressAddress: '', crunch: true },
  ]);
  assert.equal(d64ExportState._pendingExtras, null);
  d64ExportState.extras = [];
  await openD64ExportDialog(PRG);
  assert.equal($('d64-export-diskname').value, 'SAVED', 'remembered name when the state has none');
  assert.equal($('d64-export-progname').value, 'BORDER');
  assert.equal(d64ExportState.extras[0].sourcePath, '/abs/m.bin');
});

test('an unreadable remembered value is ignored', async () => {
  const { $ } = await exportPage({ storage: { d64LastSettings: '{oops' } });
  await openD64ExportDialog(PRG);
  assert.equal($('d64-export-diskname').value, 'DISK');
  assert.ok($('d64-export-dialog').hasAttribute('open'));
});

test('confirm checks the extra files and sends nothing on a fault', async () => {
  const cases = [
    [{ name: '  ' }, 'An extra file has no name.'],
    [{ loadAddress: 'zz' }, 'Invalid load address for DATA (hex 0000-FFFF).'],
    [{ loadAddress: '10000' }, 'Invalid load address for DATA (hex 0000-FFFF).'],
    [{ crunch: true }, 'DATA: Addr field is required for EXO compression (target address is embedded into the compressed stream).'],
  ];
  for (const [extra, message] of cases) {
    const { calls, $ } = await withExtra(extra, { answers: { saveD64: () => ({ ok: true }) } });
    await openD64ExportDialog(PRG);
    await confirmD64Export();
    assert.equal($('d64-export-error').textContent, message);
    assert.equal($('d64-export-error').hidden, false);
    assert.equal(calls.length, 0);
    assert.ok($('d64-export-dialog').hasAttribute('open'));
  }
});

test('the status line counts one saved file in the singular, in every language', async () => {
  const cases = [['es', 1, 'D64 guardado', '(1 archivo)'], ['es', 3, 'D64 guardado', '(3 archivos)'],
    ['en', 1, 'D64 saved', '(1 file)'], ['de', 1, 'D64 gespeichert', '(1 Datei)'], ['nl', 2, 'D64 opgeslagen', '(2 bestanden)']];
  try {
    for (const [language, fileCount, saved, counted] of cases) {
      const { $ } = await withExtra({}, { answers: { saveD64: () => ({ ok: true, filePath: '/out/my.d64', fileCount }) } });
      chooseLanguage(language);
      await openD64ExportDialog(PRG);
      await confirmD64Export();
      const status = $('emulator-status').textContent;
      assert.ok(status.startsWith(saved) && status.endsWith(': my.d64 ' + counted), `${language}, ${fileCount}: ${status}`);
    }
  } finally {
    chooseLanguage('en');
  }
});

test('save: names, files, remembered settings and the status line', async () => {
  const { calls, $ } = await withExtra({ loadAddress: 'C000' }, {
    answers: { saveD64: () => ({ ok: true, filePath: '/out/my.d64', fileCount: 2 }) },
  });
  uiSettings.writeDebugSidecars = false;
  await openD64ExportDialog(PRG, { sym: 's' });
  $('d64-export-diskname').value = ' ';
  $('d64-export-progname').value = '';
  await confirmD64Export();
  assert.deepEqual(calls, [['saveD64', { diskName: 'disk', sidecars: { sym: 's' }, files: [
    { name: 'program', bytes: PRG, loadAddress: null }, { name: 'data', bytes: [1, 2], loadAddress: 0xC000 }] }]]);
  assert.equal($('emulator-status').textContent, 'D64 saved: my.d64 (2 files)');
  // the status line is out of sight in the Settings dialog: the success shows as a toast too
  assert.equal($('vice-toast').hidden, false);
  assert.equal($('vice-toast').getAttribute('data-error'), '');
  assert.equal($('vice-toast-text').textContent, 'D64 saved: /out/my.d64 (2 files)');
  assert.ok(!$('d64-export-dialog').hasAttribute('open'));
  assert.equal(d64ExportState.sidecars, null);
  assert.equal(d64ExportState.diskName, 'DISK');
  assert.deepEqual(JSON.parse(localStorage.getItem('d64LastSettings')), { diskName: 'DISK', progName: 'PROGRAM',
    extras: [{ name: 'DATA', sourcePath: '/d/data.bin', loadAddress: 'C000', decompressAddress: '', crunch: false }] });
});

test('crunching: $0801 as a program, other addresses as raw data, failures in the error box', async () => {
  const extras = [
    { name: 'PRGX', bytes: [5], loadAddress: '0801', crunch: true },
    { name: 'RAW', bytes: [6], loadAddress: 'C000', decompressAddress: '$2000', crunch: true },
    { name: 'RAW2', bytes: [7], loadAddress: '1000', decompressAddress: '', crunch: true },
  ];
  const { calls, clock } = await exportPage({ answers: {
    buildExomizerPrg: () => ({ ok: true, bytes: [1, 8, 0xEE] }),
    buildExomizerRaw: () => ({ ok: true, bytes: [0, 0x20, 0xDD] }),
    runD64: () => ({ ok: true }),
  } });
  d64ExportState.extras = extras;
  await openD64ExportDialog(PRG, null, true);
  await finish(confirmD64Export(), clock);
  assert.deepEqual(calls.slice(0, 3), [
    ['buildExomizerPrg', { bytes: [1, 8, 5], fileName: 'prgx.prg' }],
    ['buildExomizerRaw', { bytes: [6], fileName: 'raw.bin', targetAddress: 'C000', decompressAddress: '2000' }],
    ['buildExomizerRaw', { bytes: [7], fileName: 'raw2.bin', targetAddress: '1000', decompressAddress: null }],
  ]);
  assert.deepEqual(calls[3][1].files.slice(1), [
    { name: 'prgx', bytes: [1, 8, 0xEE], loadAddress: null },
    { name: 'raw', bytes: [0, 0x20, 0xDD], loadAddress: null },
    { name: 'raw2', bytes: [0, 0x20, 0xDD], loadAddress: null },
  ]);
  assert.deepEqual(d64ExportState.extras[0].bytes, [5], 'the entries themselves stay uncrunched');

  const failing = await exportPage({ answers: { buildExomizerRaw: () => ({ ok: false }) } });
  d64ExportState.extras = [extras[1]];
  await openD64ExportDialog(PRG, null, true);
  await confirmD64Export();
  assert.equal(failing.$('d64-export-error').textContent, 'raw: Launching Exomizer failed.');
  assert.equal(failing.$('d64-export-confirm').disabled, false);
  assert.equal(failing.$('d64-export-confirm').textContent, 'Run in VICE');
  assert.ok(!failing.$('work-progress-dialog').hasAttribute('open'));
});

test('host answers: c1541 and VICE texts outside the device mode, dismissal', async () => {
  const cases = [
    { mode: false, answer: { ok: false, error: 'c1541 hiba: bad' }, box: 'D64 export uses VICE\'s c1541 tool. Set the VICE path in the Settings menu.' },
    { mode: true, answer: { ok: false, error: 'no vice found' }, box: 'D64 export uses VICE\'s c1541 tool. Set the VICE path in the Settings menu.' },
    { mode: 'ultimate', answer: { ok: false, error: 'c1541 hiba: bad' }, box: 'c1541 hiba: bad' },
    { mode: false, answer: { ok: false }, box: 'D64 export failed' },
    { mode: false, answer: { canceled: true }, box: '' },
  ];
  for (const c of cases) {
    const answers = { saveD64: () => c.answer, runD64: () => c.answer, runD64OnUltimate: () => c.answer };
    const { $ } = await exportPage({ answers });
    exportUltimateState.ultimateHost = '10.0.0.5';
    await openD64ExportDialog(PRG, null, c.mode);
    await confirmD64Export();
    assert.equal($('d64-export-error').textContent, c.box, JSON.stringify(c));
    assert.ok($('d64-export-dialog').hasAttribute('open'));
    assert.equal($('d64-export-confirm').disabled, false);
    assert.ok(!$('work-progress-dialog').hasAttribute('open'));
  }
});

test('device mode: host and password read at confirm time; no host stops', async () => {
  const { calls, clock, $ } = await exportPage({ answers: { runD64OnUltimate: () => ({ ok: true }) } });
  await openD64ExportDialog(PRG, null, 'ultimate');
  await confirmD64Export();
  assert.equal($('d64-export-error').textContent, 'C64 Ultimate is not configured. Enter the host IP in Settings.');
  assert.equal(calls.length, 0);
  $('ultimate-host').value = ' 10.0.0.9 ';
  $('ultimate-password').value = '';
  await finish(confirmD64Export(), clock);
  assert.deepEqual(calls[0], ['runD64OnUltimate', { host: '10.0.0.9', password: null, diskName: 'disk', files: [
    { name: 'disk', bytes: PRG, loadAddress: null }] }]);
  assert.ok(!$('d64-export-dialog').hasAttribute('open'));
});

test('the + button adds a picked file with a cleaned name', async () => {
  await exportPage({ answers: { chooseIncBinFile: () => ({ canceled: false, filePath: '/x/my sprites.v2.bin', fileName: 'my sprites.v2.bin', bytes: [1] }) } });
  await pickD64ExtraFile();
  const [extra] = JSON.parse(JSON.stringify(d64ExportState.extras));
  assert.deepEqual(extra, { name: 'MY SPRITES.V2', sourcePath: '/x/my sprites.v2.bin', bytes: [1], loadAddress: '',
    decompressAddress: '', crunch: false });
});

// ---- C64 Ultimate settings ----------------------------------------------------------------

test('the legacy password moves to the host and leaves local storage, also when the move fails', async () => {
  for (const answer of [{ ok: true }, { ok: false, error: 'no keyring' }]) {
    const { calls, $ } = await exportPage({ answers: { setUltimatePassword: () => answer, getUltimatePassword: () => ({ ok: true, password: 'x' }) },
      storage: { ultimatePassword: 'secret' } });
    await setupUltimateSettings();
    assert.equal(localStorage.getItem('ultimatePassword'), null);
    assert.deepEqual(calls, [['setUltimatePassword', 'secret']]);
    assert.equal($('ultimate-password').value, 'secret');
    assert.equal(ultimatePassword, 'secret');
  }
});

test('the stored password comes from the host; field changes are stored', async () => {
  const { calls, $ } = await exportPage({ answers: { getUltimatePassword: () => ({ ok: true, password: 'pw' }), setUltimatePassword: () => ({ ok: true }) },
    storage: { ultimatePassword: '', ultimateHost: '10.0.0.1' } });
  exportUltimateState.ultimateHost = localStorage.getItem('ultimateHost');
  await setupUltimateSettings();
  assert.equal($('ultimate-password').value, 'pw');
  assert.equal($('ultimate-host').value, '10.0.0.1');
  assert.equal(localStorage.getItem('ultimatePassword'), null);
  $('ultimate-host').value = ' 10.0.0.2 ';
  $('ultimate-host').dispatchEvent(new Event('change'));
  assert.equal(localStorage.getItem('ultimateHost'), '10.0.0.2');
  $('ultimate-password').value = ' new ';
  $('ultimate-password').dispatchEvent(new Event('change'));
  await settle();
  assert.deepEqual(calls.at(-1), ['setUltimatePassword', 'new']);
  assert.equal(localStorage.getItem('ultimatePassword'), null, 'never in local storage');
});

test('the connection test shows the device or the failure', async () => {
  const cases = [
    { host: '', status: 'C64 Ultimate is not configured. Enter the host IP in Settings.' },
    { answer: { ok: true, info: { product: 'Ultimate 64', firmware: '3.11', version: '0.1' } }, status: '✓ Ultimate 64 3.11' },
    { answer: { ok: true, info: { version: '1.2' } }, status: '✓ 1.2' },
    { answer: { ok: true, info: { product: '' } }, status: '✓ Connected' },
    { answer: { ok: false, error: 'Authentication failed (wrong password?)' }, status: '✗ Authentication failed (wrong password?)' },
    { answer: null, status: '✗ Connection failed' },
  ];
  for (const c of cases) {
    const { calls, $ } = await exportPage({ answers: { testUltimateConnection: () => c.answer } });
    exportUltimateState.ultimateHost = c.host ?? '10.0.0.5';
    exportUltimateState.ultimatePassword = '';
    await testUltimateConnection();
    assert.equal($('ultimate-status').textContent, c.status);
    if (c.host !== '') assert.deepEqual(calls[0], ['testUltimateConnection', '10.0.0.5', null]);
  }
});

test('Build D64: no bridge, build failure, Quendel load addresses from the startup tab', async () => {
  const none = await exportPage();
  await saveD64ToFile();
  assert.equal(none.$('emulator-status').textContent, 'D64 export failed');

  const failed = await exportPage({ program: '* = $0801\n  rts', answers: { saveD64: () => ({ ok: true }), buildExomizerPrg: () => ({ ok: false, error: 'no exomizer' }) } });
  modelState.exomizerEnabled = true;
  modelState.exomizerPath = '/usr/bin/exomizer';
  await saveD64ToFile();
  assert.equal(failed.$('vice-toast-text').textContent, 'no exomizer');
  assert.ok(!failed.$('d64-export-dialog').hasAttribute('open'));

  const { calls, $ } = await exportPage({ answers: {
    saveD64: () => ({ ok: true }),
    compileQuendel: () => ({ ok: true, prg: PRG, map: { loadAddress: 2061 }, debug: { dbg: 'D' } }),
  } });
  quendelEditor('load "DATA", $3000');
  uiSettings.writeDebugSidecars = true;
  const extra = (name) => ({ name, sourcePath: '/d/' + name, bytes: [1], loadAddress: '', decompressAddress: '', crunch: false });
  d64ExportState.extras = [extra('DATA'), extra('OTHER')];
  tabState.tabs = [{ id: 'a', name: 'main.qd', qdText: 'load "DATA", $2000' }, { id: 'b', name: 'lib.qd' }];
  tabState.activeTabId = 'b';
  quendelProjectState._qdStartupTabId = 'a';
  await saveD64ToFile();
  assert.deepEqual(calls[0].slice(0, 2), ['compileQuendel', 'load "DATA", $2000']);
  assert.deepEqual(d64ExportState.extras.map((x) => x.loadAddress), ['2000', '']);
  assert.ok($('d64-export-dialog').hasAttribute('open'));
  assert.deepEqual(Array.from(d64ExportState.prgBytes), PRG);
  assert.deepEqual(JSON.parse(JSON.stringify(d64ExportState.sidecars)), { dbg: 'D', sym: null, vs: null, asm: null });
  assert.equal(d64ExportState.runMode, false);
});
