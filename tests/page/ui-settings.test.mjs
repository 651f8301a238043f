// The UI settings object: fresh profile, restore rules and clamps, modes, the host's copy.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import './page-loaded.mjs';
import { toHost } from '../support/host-values.mjs';
import { bridgeState, _bridgeCreate } from '../../page/bridge.js';
import {
  UI_SETTINGS_TABLE, _uiDefaultSettings, _uiSetVariable, _uiVariableOwner, saveUiSettings, savedUiSettings, uiSettings, uiSettingsState,
} from '../../page/documents/settings.js';
import { expertMode, quendelMode } from '../../page/documents/editor-modes.js';
import * as blocksModule from '../../page/model/blocks.js';
import { blockScale, modelState, showMemoryOverlays } from '../../page/model/blocks.js';
import { applySavedUiSettings } from '../../page/shell/ui-settings.js';
import * as expertEditorModule from '../../page/expert/editor.js';
import * as quendelPanelModule from '../../page/quendel/panel.js';

// The 51 keys in the order the object is written, with the defaults of a fresh profile.
const FRESH = {
  category: '', mnemonic: '', addressingMode: '', numberBase: 'hex', outputMode: 'asm', zoom: 0.9,
  sample: 'basic-colors', memoryPanelOpen: false, basicSys: true, showBasicStub: false, writeDebugSidecars: false,
  qdAsmSidecar: false, exomizerBorderFlash: true, expertMode: false, quendelMode: false, expertHlEnabled: true,
  expertPaletteSyncEnabled: true, expertRegionSelectionEnabled: true, expertAutocompleteEnabled: true,
  expertPaletteVisible: false, expertDisasmVisible: false, expertDisasmWidth: 340, qdDisasmWidth: 340,
  qdDisasmPaneWidth: 240, qdCommandListHeight: 220, qdProjectSymbolsHeight: 190, qdProjectVisible: true,
  qdCommandsVisible: false, qdOutputVisible: true, qdAutocompleteEnabled: true, qdExplicit: false, qdFontSize: 14,
  expertMonitorVisible: false, expertProjectVisible: false, expertProjectSymbolsHeight: 160, showMacroSource: false,
  showRegionComments: true, showMemoryOverlays: true, blockPaletteSync: true, asmOutputBase: 'hex',
  exomizerEnabled: false, debuggerJmp: true, debuggerWait: false, debuggerWaitMs: 3000, debuggerUnpause: false,
  expertFontSize: 13.44, expertLineNumbers: false, expertMinimap: false, blockMinimap: false,
  autoSnapshotEnabled: true, editorDialogPositions: {},
};

const freshBody = document.body.cloneNode(false);

/**
 * A page as a new profile finds it: empty storage, the settings and the page variables they keep at
 * their defaults, an empty body.
 */
function freshProfile() {
  localStorage.clear();
  for (const [, fallback, source] of UI_SETTINGS_TABLE) {
    if (source.startsWith('global:')) _uiSetVariable(source.slice('global:'.length), fallback !== null && typeof fallback === 'object' ? {} : fallback);
  }
  uiSettingsState.uiSettings = _uiDefaultSettings();
  uiSettingsState.savedUiSettings = {};
  document.body.replaceWith(freshBody.cloneNode(false));
}

// Lets pending promise callbacks run.
const settle = () => new Promise((resolve) => setImmediate(resolve));

// A page whose host transport records the calls and answers get_ui_settings with hostCopy.
async function startPage({ local, hostCopy = null, bridge = true } = {}) {
  freshProfile();
  const calls = [];
  const shell = {
    invoke(cmd, args) {
      const call = [cmd, toHost(args)];
      calls.push(cmd === 'save_ui_settings' ? ['save', call[1].settings] : call);
      if (cmd === 'get_ui_settings' && hostCopy instanceof Error) return Promise.reject(hostCopy);
      return Promise.resolve({ ok: true, value: cmd === 'get_ui_settings' ? hostCopy : null });
    },
  };
  bridgeState.electronAPI = bridge ? _bridgeCreate(shell) : undefined;
  if (local !== undefined) localStorage.setItem('c64-ui-settings', typeof local === 'string' ? local : JSON.stringify(local));
  const done = applySavedUiSettings().then(settle);
  return { calls, done };
}

const stored = () => JSON.parse(localStorage.getItem('c64-ui-settings'));

test('a fresh profile writes the 51 keys with their defaults to both places', async () => {
  const { calls, done } = await startPage();
  await done;
  assert.deepEqual(Object.entries(stored()), Object.entries(FRESH));
  assert.deepEqual(calls[0], ['get_ui_settings', {}], 'the host copy is asked for before anything is saved');
  assert.deepEqual(calls.at(-1), ['save', FRESH]);
  assert.deepEqual(toHost(savedUiSettings), FRESH);
});

test('stored values are restored by their rules', async () => {
  const cases = [
    // stored, key, restored
    [{ zoom: 2 }, 'zoom', 1.25], [{ zoom: 0.5 }, 'zoom', 0.72], [{ zoom: 1.1 }, 'zoom', 1.1], [{ zoom: '1' }, 'zoom', 0.9],
    [{ qdFontSize: 40 }, 'qdFontSize', 28], [{ expertFontSize: 4 }, 'expertFontSize', 8],
    [{ numberBase: 'bin' }, 'numberBase', 'bin'], [{ numberBase: 'dec' }, 'numberBase', 'dec'], [{ numberBase: 'oct' }, 'numberBase', 'hex'],
    [{ outputMode: 'graph' }, 'outputMode', 'asm'], [{ outputMode: 'toolkit' }, 'outputMode', 'toolkit'],
    [{ editorDialogPositions: [1, 2] }, 'editorDialogPositions', {}], [{ editorDialogPositions: null }, 'editorDialogPositions', {}],
    [{ editorDialogPositions: { 'sprite-editor': { left: 10, top: 20 } } }, 'editorDialogPositions', { 'sprite-editor': { left: 10, top: 20 } }],
    [{ qdDisasmWidth: '300' }, 'qdDisasmWidth', 340], [{ qdDisasmWidth: 100 }, 'qdDisasmWidth', 340], [{ qdDisasmWidth: 500 }, 'qdDisasmWidth', 500],
    [{ qdCommandListHeight: 79 }, 'qdCommandListHeight', 220], [{ qdProjectSymbolsHeight: 48 }, 'qdProjectSymbolsHeight', 48],
    [{ expertProjectSymbolsHeight: 5000 }, 'expertProjectSymbolsHeight', 1200], [{ expertProjectSymbolsHeight: 1 }, 'expertProjectSymbolsHeight', 48],
    [{ debuggerWaitMs: 10 }, 'debuggerWaitMs', 3000], [{ basicSys: false }, 'basicSys', false], [{ basicSys: 0 }, 'basicSys', true],
    [{ autoSnapshotEnabled: false }, 'autoSnapshotEnabled', false], [{ exomizerBorderFlash: null }, 'exomizerBorderFlash', true],
    [{ memoryPanelOpen: 'yes' }, 'memoryPanelOpen', true], [{ showBasicStub: 1 }, 'showBasicStub', true],
    [{ asmOutputBase: 'dec' }, 'asmOutputBase', 'dec'], [{ asmOutputBase: '' }, 'asmOutputBase', 'hex'],
    [{ sample: 'sprites' }, 'sample', 'sprites'], [{ sample: '' }, 'sample', 'basic-colors'],
    [{ showRegionComments: null }, 'showRegionComments', false], [{ debuggerJmp: 0 }, 'debuggerJmp', false],
    [{ qdProjectVisible: false }, 'qdProjectVisible', false], [{ expertRegionSelectionEnabled: false }, 'expertRegionSelectionEnabled', false],
    [{ expertLineNumbers: 'on' }, 'expertLineNumbers', true], [{ blockMinimap: 1 }, 'blockMinimap', true],
    [{ category: 'Logika', mnemonic: 'AND' }, 'mnemonic', 'AND'], [{ category: 7 }, 'category', ''],
  ];
  for (const [local, key, value] of cases) {
    const { done } = await startPage({ local, bridge: false });
    await done;
    assert.deepEqual(stored()[key], value, `${JSON.stringify(local)} -> ${key}`);
  }
});

test('unreadable local settings give the defaults', async () => {
  for (const local of ['not json', '[1,2]', '"text"', 'null', '{"zoom":']) {
    const { done } = await startPage({ local, bridge: false });
    await done;
    assert.deepEqual(Object.entries(stored()), Object.entries(FRESH), local);
  }
});

test('a stored mode is switched on; the expert toolbar keys follow only the expert mode', async () => {
  const expertKeys = { expertDisasmVisible: true, expertPaletteVisible: 1, expertDisasmWidth: 420, expertMonitorVisible: true,
    expertProjectVisible: true, expertHlEnabled: false, expertPaletteSyncEnabled: false };
  {
    const { done } = await startPage({ local: { expertMode: true, ...expertKeys } });
    await done;
    assert.deepEqual([expertMode, quendelMode], [true, false]);
    const s = stored();
    assert.deepEqual([s.expertMode, s.expertDisasmVisible, s.expertPaletteVisible, s.expertDisasmWidth, s.expertMonitorVisible,
      s.expertProjectVisible, s.expertHlEnabled, s.expertPaletteSyncEnabled], [true, true, true, 420, true, true, false, false]);
    assert.ok(document.body.classList.contains('expert-show-palette'));
  }
  {
    const { done } = await startPage({ local: { expertMode: false, ...expertKeys } });
    await done;
    const s = stored();
    assert.deepEqual([s.expertMode, s.expertDisasmVisible, s.expertPaletteVisible, s.expertDisasmWidth, s.expertHlEnabled],
      [false, false, false, 340, true]);
  }
  {
    const { done } = await startPage({ local: { expertMode: true, quendelMode: true, expertDisasmVisible: true } });
    await done;
    assert.deepEqual([expertMode, quendelMode, document.body.classList.contains('qd-mode')], [false, true, true]);
    assert.deepEqual([stored().quendelMode, stored().expertMode, stored().expertDisasmVisible], [true, false, false]);
  }
});

test("the host's copy wins when it is a non-empty object", async () => {
  const local = { zoom: 1, qdFontSize: 16 };
  {
    const { calls, done } = await startPage({ local, hostCopy: { zoom: 1.2, expertMode: true, qdFontSize: 20 } });
    await done;
    const s = stored();
    assert.deepEqual([s.zoom, s.expertMode, s.qdFontSize], [1.2, true, 20]);
    assert.deepEqual(toHost(savedUiSettings), s);
    assert.deepEqual(calls.at(-1), ['save', s], 'the host is sent the same object');
  }
  for (const hostCopy of [null, {}, [], 'text', new Error('host failed')]) {
    const { done } = await startPage({ local, hostCopy });
    await done;
    assert.deepEqual([stored().zoom, stored().qdFontSize], [1, 16], String(hostCopy));
  }
});

test('controls and page variables are restored and read back on save', async () => {
  freshProfile();
  bridgeState.electronAPI = undefined;
  const doc = document;
  doc.body.insertAdjacentHTML('beforeend', `
    <input type="checkbox" id="basic-sys-toggle" checked>
    <input type="checkbox" id="memory-overlays-toggle" checked>
    <input type="radio" name="number-base" value="hex" checked><input type="radio" name="number-base" value="bin">
    <button class="view-mode-tab active" data-mode="asm"></button><button class="view-mode-tab" data-mode="monitor"></button>
    <details class="global-memory-panel"></details>
    <div id="qd-panel"></div>`);
  localStorage.setItem('c64-ui-settings', JSON.stringify({ basicSys: false, showMemoryOverlays: false, numberBase: 'bin',
    memoryPanelOpen: true, qdDisasmWidth: 400, zoom: 1.1 }));
  await applySavedUiSettings();
  assert.equal(doc.getElementById('basic-sys-toggle').checked, false);
  assert.equal(doc.getElementById('memory-overlays-toggle').checked, false);
  assert.equal(doc.querySelector('input[value="bin"]').checked, true);
  assert.equal(doc.querySelector('.global-memory-panel').open, true);
  assert.equal(doc.body.getAttribute('data-memory-overlays'), '0');
  assert.equal(doc.getElementById('qd-panel').style.getPropertyValue('--qd-disasm-width'), '400px');
  assert.equal(blockScale, 1.1);
  assert.equal(showMemoryOverlays, false);

  doc.getElementById('basic-sys-toggle').checked = true;
  modelState.showMemoryOverlays = true;
  modelState.blockScale = 0.8;
  uiSettings.expertDisasmWidth = 500;
  for (const tab of doc.querySelectorAll('.view-mode-tab')) tab.classList.toggle('active', tab.dataset.mode === 'monitor');
  saveUiSettings();
  const s = stored();
  assert.deepEqual([s.basicSys, s.showMemoryOverlays, s.zoom, s.numberBase, s.outputMode, s.expertDisasmWidth],
    [true, true, 0.8, 'bin', 'monitor', 500]);
});

test('every setting kept in a page variable has the module that holds it, read and written there', async () => {
  const rows = UI_SETTINGS_TABLE.filter((row) => /^global:/.test(row[2]));
  assert.ok(rows.length > 10);
  const missing = rows.map((row) => row[2].slice('global:'.length)).filter((name) => !_uiVariableOwner(name));
  assert.deepEqual([...missing], []);
  // a value set through the settings' look-up is the module's own variable (its exported binding)
  for (const [module, name, value] of [[quendelPanelModule, '_qdFontSize', 21], [expertEditorModule, '_expertFontSize', 17], [blocksModule, 'blockScale', 1.1]]) {
    _uiSetVariable(name, value);
    assert.equal(module[name], value, name);
  }
});
