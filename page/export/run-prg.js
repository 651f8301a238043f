// The runnable PRG of the current editor mode: the Quendel build, or the assembled program
// (crunched by Exomizer when that option is on); and the Build menu's "Build PRG", which saves it.

import { buildAutostartPrgForEmulator } from '../asm/autostart.js';
import { t } from '../core/i18n/lookup.js';
import { _getActiveTab, tabs } from '../documents/tab-list.js';
import {
  exportTempPrgName, hideWorkProgress, isWorkProgressOpen, reportBuildFailureForSave, reportSaveAnswer,
  setWorkProgressIndeterminate, showWorkProgress,
} from './dialogs.js';
import { setEmulatorStatus } from '../documents/notices.js';
import { exportBridgeHas, exportCall } from '../documents/host-calls.js';
import { exportSidecarsFor } from './sidecars.js';
import { exomizerEnabled, exomizerPath } from '../model/blocks.js';
import { _qdBuildSidecars } from '../quendel/build.js';
import { qdEditor } from '../quendel/panel-state.js';
import { quendelMode } from '../documents/editor-modes.js';
import { _qdStartupTabId } from '../quendel/project.js';
import { views } from '../documents/views.js';

export function _runQuendelStartupTab() {
  if (typeof _qdStartupTabId === 'undefined' || _qdStartupTabId === null || typeof tabs === 'undefined' || !Array.isArray(tabs)) return null;
  var active = _getActiveTab();
  for (var i = 0; i < tabs.length; i++) {
    if (tabs[i] && tabs[i].id === _qdStartupTabId) return tabs[i] === active ? null : tabs[i];
  }
  return null;
}

export async function _buildQuendelRunPrg() {
  var tab = _runQuendelStartupTab();
  var source = tab ? String(tab.qdText || '') : (typeof qdEditor !== 'undefined' && qdEditor ? String(qdEditor.value || '') : '');
  if (!source.trim()) return { ok: false, error: t('qdNothingToRun') };
  var build = tab ? await views._qdCompileSource(source, tab.qdFilePath || tab.filePath || null, tab.name)
    : await views._qdCompile();
  if (!build) return { ok: false };
  var map = build.map || {};
  return {
    ok: true,
    bytes: Array.from(build.outputPrg || build.prg || []),
    sidecars: _qdBuildSidecars(build),
    sysAddress: map.loadAddress,
  };
}

export async function _crunchRunPrg(prg) {
  if (!exomizerPath) return { ok: false, error: t('exomizerNotConfiguredMsg') };
  if (!exportBridgeHas('buildExomizerPrg')) return { ok: false, error: t('exomizerLaunchNotAvailable') };
  var opened = !isWorkProgressOpen();
  if (opened) await showWorkProgress('workProgressExomizerCompress', { indeterminate: true });
  else setWorkProgressIndeterminate('workProgressExomizerCompress');
  try {
    var answer = await exportCall('buildExomizerPrg', { bytes: Array.from(prg.bytes), fileName: exportTempPrgName() });
    if (!answer || !answer.ok) return { ok: false, error: (answer && answer.error) || t('exomizerLaunchFailed') };
    return { ok: true, bytes: answer.bytes, exomizerPath: answer.exomizerPath, filePath: answer.filePath, sysAddress: prg.sysAddress };
  } finally {
    if (opened) hideWorkProgress();
  }
}

export async function buildRunPrgForCurrentMode() {
  if (typeof quendelMode !== 'undefined' && quendelMode) return _buildQuendelRunPrg();
  var prg = buildAutostartPrgForEmulator();
  if (!prg || !prg.ok || !exomizerEnabled) return prg;
  return _crunchRunPrg(prg);
}

export async function savePrgToFile() {
  var result = await buildRunPrgForCurrentMode();
  if (!result || !result.ok) { reportBuildFailureForSave(result); return; }
  if (!exportBridgeHas('savePrg')) { setEmulatorStatus(t('savePrgFailed')); return; }
  var answer = await exportCall('savePrg', { bytes: Array.from(result.bytes || []), sidecars: exportSidecarsFor(result) });
  reportSaveAnswer(answer, 'savePrgSuccess', 'savePrgFailed');
}

