// The assembly export of the page (the export text itself is page/core/expert/asm-export.js): of
// the live program, or in expert mode of the editor's text, and its copy to the clipboard. Also the
// copy of the disassembly views.

import { asmInput } from '../core/asm/input.js';
import { asmExportText } from '../core/expert/asm-export.js';
import { t } from '../core/i18n/lookup.js';
import { _withExpertProgram, rowWindowText } from '../editor/output-views.js';
import { expertMode } from '../documents/editor-modes.js';
import { appVersionText } from '../documents/app-version.js';

export function _exportVersionText() { return typeof appVersionText === 'string' ? appVersionText : 'v?'; }

/** The export text of the live program (or of the program being built when a build runs). */
export function _buildUniversalAsmExportText() { return asmExportText(asmInput(), _exportVersionText()); }

export function _getKickAsmExportText() {
  var editor = typeof document !== 'undefined' && document ? document.getElementById('expert-editor') : null;
  if (!(typeof expertMode !== 'undefined' && expertMode && editor)) return _buildUniversalAsmExportText();
  return _withExpertProgram(_buildUniversalAsmExportText);
}

// ---- clipboard ---------------------------------------------------------------------------------

export function _exportClipboardWrite(text) {
  var clip = typeof navigator !== 'undefined' && navigator && navigator.clipboard;
  if (!clip || typeof clip.writeText !== 'function') return Promise.reject(new Error('no clipboard'));
  return Promise.resolve().then(function () { return clip.writeText(text); });
}

export function copyAsmToClipboard() {
  var button = typeof document !== 'undefined' && document ? document.getElementById('copy-asm') : null;
  if (!button) return Promise.resolve();
  function show(key, ms) {
    button.textContent = t(key);
    setTimeout(function () { button.textContent = t('copyAsm'); }, ms);
  }
  return Promise.resolve().then(function () { return _exportClipboardWrite(_getKickAsmExportText()); })
    .then(function () { show('asmCopied', 1400); }, function () { show('copyFailed', 1800); });
}

export function _getDisasmSourceText(forExpert, outputElement) {
  var el = outputElement || (typeof document !== 'undefined' && document
    ? document.getElementById(forExpert ? 'expert-disasm-output' : 'disasm-output') : null);
  if (!el) return '';
  // A long view draws only the rows in sight; its whole text comes from the rows it holds.
  var whole = rowWindowText(el);
  return String(whole !== null ? whole : el.textContent || '').replace(/\u00A0/g, ' ');
}

export function copyDisasmSourceToClipboard(forExpert, outputElement) {
  return _exportClipboardWrite(_getDisasmSourceText(forExpert, outputElement)).catch(function (e) {
    console.error('copy failed', e);
  });
}
