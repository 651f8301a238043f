// The runnable PRG of the open document (the project's startup file, the expert text or the
// blocks) and the compile information panel; the build itself is the core's.

import {
  BASIC_STUB_START, _basicSysCodeStart, _buildAutostartPrgCore, _noBasicTarget,
} from '../core/asm/autostart.js';
import { formatAddress } from '../core/asm/expression.js';
import { parseOriginValue } from '../core/asm/layout.js';
import { t, tf } from '../core/i18n/lookup.js';
import { _deepCopy } from '../core/model/blocks.js';
import { addressingModes, modeText } from '../core/model/catalogue.js';
import { _escapeMarkup } from '../core/model/descriptions.js';
import { _expertProjectData, _projResolveAbsPath } from '../documents/project.js';
import { _getActiveTab, tabs } from '../documents/tab-list.js';
import { expertMode } from '../documents/editor-modes.js';
import { modelState, program, userMacros } from '../model/blocks.js';
import { parseUserMacros } from '../model/macros.js';
import { _normFilePath } from '../model/project-paths.js';
import { provideViews, views } from '../documents/views.js';

/** The BASIC SYS option: the check box "basic-sys-toggle", on when the control is missing. */
export function _isBasicSysEnabled() {
  var el = typeof document !== 'undefined' && document && document.getElementById ? document.getElementById('basic-sys-toggle') : null;
  return el ? !!el.checked : true;
}

/** The blocks of the open project's startup file when the active tab belongs to it, else null. */
export function _expertGetStartupProgram() {
  var proj = typeof _expertProjectData === 'object' ? _expertProjectData : null;
  if (!proj || !proj.startupFile || !Array.isArray(proj.files)) return null;
  var norm = function (p) { return _normFilePath(_projResolveAbsPath(p)); };
  var members = proj.files.map(function (f) { return norm(f && f.path !== undefined ? f.path : f); });
  var startup = norm(proj.startupFile);
  if (members.indexOf(startup) < 0) return null;
  var list = typeof tabs !== 'undefined' && Array.isArray(tabs) ? tabs : [];
  var active = _getActiveTab();
  if (active && members.indexOf(_normFilePath(active.filePath || '')) < 0) return null;
  if (active && _normFilePath(active.filePath || '') === startup) {
    if (typeof expertMode !== 'undefined' && expertMode) return views._expertBuildProgram();
    return _deepCopy(program);
  }
  for (var i = 0; i < list.length; i++) {
    if (_normFilePath(list[i].filePath || '') === startup && Array.isArray(list[i].program) && list[i].program.length) {
      return _deepCopy(list[i].program);
    }
  }
  return null;
}

export function buildAutostartPrgForEmulator(basicSysOverride) {
  var savedProgram = program;
  var savedMacros = userMacros;
  var swapped = false;
  try {
    var startup = _expertGetStartupProgram();
    if (startup) { modelState.program = startup; swapped = true; }
    else if (typeof expertMode !== 'undefined' && expertMode) {
      modelState.program = views._expertBuildProgram();
      swapped = true;
    }
    parseUserMacros();
    return _buildAutostartPrgCore(basicSysOverride);
  } finally {
    if (swapped) {
      modelState.program = savedProgram;
      modelState.userMacros = savedMacros;
    }
  }
}

// ---- compile information panel -----------------------------------------------------------
// Element -> the markup last written into it and the markup it then held.
export var _markupWritten = new WeakMap();

/**
 * Writes markup into the element with that id unless it still holds what the same markup gave it
 * last time: a panel written anew is styled and laid out again, though nothing in it changed.
 */
export function _setMarkup(id, markup) {
  var el = typeof document !== 'undefined' && document ? document.getElementById(id) : null;
  if (!el) return;
  var last = _markupWritten.get(el);
  if (last && last.markup === markup && last.held === el.innerHTML) return;
  el.innerHTML = markup;
  _markupWritten.set(el, { markup: markup, held: el.innerHTML });
}

export function renderOriginPreview() {
  var basicSys = _isBasicSysEnabled();
  var rows = [];
  var inDef = false;
  (program || []).forEach(function (b) {
    if (b.isMacroDefStart) inDef = true;
    else if (b.isMacroDefEnd) inDef = false;
    else if (!inDef && b.isOrgMacro && b.orgAddress) rows.push(String(b.orgAddress).toUpperCase());
  });
  var lines = [];
  if (!rows.length) {
    var o = parseOriginValue();
    lines.push('<div><strong>*= ' + _escapeMarkup(o.text) + '</strong> ' + _originNote(o.text.slice(1), true, basicSys) + '</div>');
  } else {
    rows.forEach(function (text, i) {
      lines.push('<div><strong>*= $' + _escapeMarkup(text) + '</strong> ' + _originNote(text, i === 0, basicSys) + '</div>');
    });
  }
  _setMarkup('origin-preview', lines.join(''));
}

export function _originNote(text, first, basicSys) {
  if (!/^[0-9A-Fa-f]+$/.test(text)) return '';
  var value = parseInt(text, 16);
  if (first && basicSys) {
    var start = _basicSysCodeStart(value);
    return tf('basicStubInfo', { addr: start, text: formatAddress(start) });
  }
  if (first && value === BASIC_STUB_START) return '<small>' + t('autoSwitchedToC000FreeRamBrSpanStyleColo') + '</small>';
  return '<small>' + value + ' dec | $' + _escapeMarkup(text) + ' hex</small>';
}

export function renderEmulatorRunHint() {
  var origin = parseOriginValue().value;
  if (!_isBasicSysEnabled()) {
    var target = _noBasicTarget(origin);
    _setMarkup('emulator-run-hint', tf('runHintNoBasic', { text: formatAddress(target), addr: target }));
  } else {
    var start = _basicSysCodeStart(origin);
    _setMarkup('emulator-run-hint', tf('runHintSys', { addr: start, fmt: formatAddress(start) }));
  }
}

export function getOperandPlaceholder(mode, base) {
  var key = null;
  Object.keys(addressingModes).forEach(function (k) { if (addressingModes[k] === mode) key = k; });
  if (!key && typeof document !== 'undefined' && document) {
    var sel = document.getElementById('addressing-select');
    if (sel) key = sel.value;
  }
  if (!key && typeof mode === 'string' && addressingModes[mode]) key = mode;
  if (!key || !addressingModes[key].needsOperand) return key ? modeText(key, 'placeholder') : '';
  if (base === 'hex') {
    if (key === 'immediate') return t('forExample01OrFf');
    if (key === 'absolute') return t('forExampleC000OrD020');
    if (key === 'zeroPage') return t('forExample10OrA0');
  }
  if (base === 'bin') {
    if (key === 'immediate' || key === 'zeroPage') return t('forExample11111000');
    if (key === 'absolute') return t('forExample1101000000010001');
  }
  return modeText(key, 'placeholder');
}

export function shouldShowBinForBlock(block, mode) {
  if (!block) return false;
  if (block.isByteMacro || block.isDataMacro || block.isRawBytesMacro || block.isFillMacro) return true;
  if (block.isWordMacro || block.isAlignMacro) return false;
  var m = mode || block.addressingMode;
  return !!(addressingModes[m] && addressingModes[m].needsOperand && m === 'immediate');
}

// What the documents layer calls in this file without importing it.
provideViews({
  renderEmulatorRunHint, renderOriginPreview,
});
