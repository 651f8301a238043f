// The build-info dialog: the current program (in the Quendel mode the last compile) summed up as
// tables of addresses, sizes, errors, labels, constants and macro counts. Every text taken from
// the program or the compile result is escaped before it goes into the markup.

import { compileLineBytes } from '../core/asm/encode.js';
import { parseNumberByBase } from '../core/asm/expression.js';
import { appendDelayHelperLabel } from '../core/asm/label-map.js';
import { _collectAnonLabels, addLayoutLabels } from '../core/asm/labels.js';
import { getProgramLayout } from '../core/asm/layout.js';
import { _xedEscape, _xedText } from '../core/expert/line-text.js';
import { t } from '../core/i18n/lookup.js';
import { _xedEl } from './editor.js';
import { expertMode, quendelMode } from '../documents/editor-modes.js';
import { _expertBuildProgram } from './sync.js';
import { program } from '../model/blocks.js';
import { withProgram } from '../model/macros.js';
import { _qdLastResult } from '../quendel/build.js';

// The macro kinds counted, each under its flag's name without "is" and "Macro".
export var BUILD_INFO_MACRO_FLAGS = ['isTextMacro', 'isStringMacro', 'isDataMacro', 'isRawBytesMacro', 'isRawTextMacro',
  'isLoopMacro', 'isNextMacro', 'isForMacro', 'isEndfMacro', 'isSpriteInitMacro', 'isSpritePosMacro',
  'isWaitRasterMacro', 'isDelayMacro', 'isJoystickMacro', 'isMouseMacro', 'isSpriteColMacro', 'isIncBinMacro',
  'isSidMacro', 'isLoadFileMacro', 'isExoDecrunchMacro', 'isReuCheckMacro', 'isTurboSetMacro', 'isTurboEnableMacro',
  'isSuperCpuDetectMacro', 'isMapCopyMacro', 'isMapCopy16Macro', 'isSpriteAnimMacro', 'isScoreBcdMacro',
  'isCharDefMacro', 'isBoxHitMacro'];
export var BUILD_INFO_REU_KEYS = { REU_STASH: 'ReuStash', REU_FETCH: 'ReuFetch', REU_SWAP: 'ReuSwap' };
export var BUILD_INFO_NOT_ENCODED = ['isLabel', 'isComment', 'isIncludeMacro', 'isOrgMacro'];

export function _biAddr(n, digits) {
  var hex = (Number(n) || 0).toString(16).toUpperCase();
  while (hex.length < (digits || 4)) hex = '0' + hex;
  return '$' + hex;
}

export function _biRow(key, value, note) {
  return '<tr class="build-info-row"><th class="build-info-row-key">' + _xedEscape(key) + '</th><td class="build-info-row-val">' +
    _xedEscape(value) + '</td><td class="build-info-row-note">' + _xedEscape(note || '') + '</td></tr>';
}

export function _biMessageRow(message, isError) {
  return '<tr class="build-info-row' + (isError ? ' build-info-err' : '') + '"><td class="build-info-row-val build-info-row-message" colspan="3">' +
    _xedEscape(message) + '</td></tr>';
}

/** Rows standing on their own, without a section label. */
export function _biRows(rows) {
  return '<table class="build-info-table"><tbody>' + rows.join('') + '</tbody></table>';
}

export function _biSection(label, rows) {
  if (!rows.length) return '';
  return '<section class="build-info-section"><div class="build-info-section-label">' + _xedEscape(label) +
    '</div><table class="build-info-table"><tbody>' + rows.join('') + '</tbody></table></section>';
}

/** The dialog's content for a Quendel compile result. */
export function _buildInfoQuendelHtml(result) {
  var map = result && result.map;
  if (!map) return _biRows([_biMessageRow(t('qdBuildInfoBuildFirst'), false)]);
  var load = Number(map.loadAddress) || 0;
  var size = Number(map.codeSize) || 0;
  var crunched = Array.isArray(result.outputPrg) && result.outputPrg.length ? result.outputPrg : null;
  var prgSize = crunched ? crunched.length : (result.prg || []).length || 0;
  var html = _biSection(t('qdBuildInfoSummary'), [
    _biRow(t('buildInfoOrigin'), _biAddr(load)),
    _biRow(t('buildInfoEnd'), _biAddr(load + Math.max(0, size - 1))),
    _biRow(t('buildInfoSize'), size + ' bytes'),
    _biRow(t('qdBuildInfoPrgSize'), prgSize + ' bytes', crunched ? 'Exomizer' : ''),
  ]);
  if (!result.ok) {
    var errors = Array.isArray(result.errors) && result.errors.length ? result.errors : (result.error ? [result.error] : []);
    html += _biSection(t('buildInfoErrors'), errors.map(function (e) {
      return _biMessageRow(e && typeof e === 'object' ? e.message || e.text || JSON.stringify(e) : String(e), true);
    }));
  }
  var list = function (key, items, note) {
    html += _biSection(t(key), (items || []).map(function (v) { return _biRow(v.name, _biAddr(v.address), note ? note(v) : ''); }));
  };
  list('qdBuildInfoVariables', map.variables, function (v) { return v.type || ''; });
  list('qdBuildInfoArrays', map.arrays, function (v) { return v.size + ' bytes'; });
  list('qdBuildInfoSubroutines', map.subroutines);
  list('buildInfoLabels', map.labels);
  return html;
}

/** The dialog's content for a block list (the assembler mode). */
export function _buildInfoProgramHtml(blocks) {
  try {
    return withProgram(blocks, function () {
      var layout = getProgramLayout();
      var labels = {};
      layout.lines.forEach(function (line) { addLayoutLabels(labels, line); });
      labels._anonAddrs = _collectAnonLabels(layout);
      appendDelayHelperLabel(labels, layout);
      var origin = layout.lines.length ? layout.lines[0].address : 0;
      var total = 0;
      var end = origin;
      var errors = [];
      var labelRows = [];
      var constRows = [];
      var counts = {};
      var order = [];
      var count = function (key) {
        if (!(key in counts)) { counts[key] = 0; order.push(key); }
        counts[key]++;
      };
      layout.lines.forEach(function (line) {
        var b = line.block;
        if (line.conditionallySkipped) return;
        if (line.size > 0) {
          total += line.size;
          end = Math.max(end, line.address + line.size);
        }
        var skipEncode = b._isSavedAddress || b._isRestoreAddress || BUILD_INFO_NOT_ENCODED.some(function (f) { return b[f] === true; });
        if (!skipEncode) {
          if (b.validationError) {
            errors.push(b.validationError);
          } else {
            var r = compileLineBytes(line, labels);
            if (!r.ok) errors.push(r.error);
          }
        }
        if (b.isLabel && b.labelName) labelRows.push(_biRow(b.labelName, _biAddr(line.address)));
        if (b.isLoopMacro && b.loopLabel) labelRows.push(_biRow(b.loopLabel, _biAddr(line.address + 2)));
        if (b.isVarMacro && b.varName && typeof b._varAddress === 'number') labelRows.push(_biRow(b.varName, _biAddr(b._varAddress, 2)));
        if (b.isConstMacro && b.constName) {
          var raw = _xedText(b.rawOperand).trim();
          var value = raw === '' ? NaN : parseNumberByBase(raw.replace(/^\$/, ''), b.base || 'hex');
          constRows.push(_biRow(b.constName, raw === '' ? '?' : (Number.isFinite(value) ? _biAddr(value) : raw)));
        }
        BUILD_INFO_MACRO_FLAGS.forEach(function (flag) { if (b[flag]) count(flag.replace(/^is/, '').replace(/Macro$/, '')); });
        if (b.isReuTransferMacro && BUILD_INFO_REU_KEYS[b.mnemonic]) count(BUILD_INFO_REU_KEYS[b.mnemonic]);
      });
      var html = _biSection(t('buildInfoTitle'), [
        _biRow(t('buildInfoOrigin'), _biAddr(origin)),
        _biRow(t('buildInfoEnd'), _biAddr(end > origin ? end - 1 : origin)),
        _biRow(t('buildInfoSize'), total + ' bytes'),
      ]);
      if (!errors.length && !labelRows.length && !constRows.length && !order.length) html += _biRows([_biMessageRow(t('buildInfoNoErrors'), false)]);
      html += _biSection(t('buildInfoErrors'), errors.map(function (e) { return _biMessageRow(e, true); }));
      html += _biSection(t('buildInfoLabels'), labelRows);
      html += _biSection(t('buildInfoConsts'), constRows);
      html += _biSection(t('buildInfoMacros'), order.map(function (key) { return _biRow(key, counts[key] + '\u00D7'); }));
      return html;
    });
  } catch (e) {
    return _biRows([_biMessageRow('Error: ' + (e && e.message ? e.message : String(e)), true)]);
  }
}

export function showBuildInfoDialog() {
  var dialog = _xedEl('build-info-dialog');
  var content = _xedEl('build-info-content');
  if (!dialog || !content) return;
  var title = _xedEl('build-info-title');
  if (title) title.textContent = t('buildInfoTitle');
  var html;
  if (typeof quendelMode !== 'undefined' && quendelMode) {
    html = _buildInfoQuendelHtml(typeof _qdLastResult !== 'undefined' ? _qdLastResult : null);
  } else {
    var blocks = expertMode && _xedEl('expert-editor') ? _expertBuildProgram() : program;
    html = _buildInfoProgramHtml(blocks);
  }
  content.innerHTML = html;
  if (!dialog.open) {
    if (typeof dialog.showModal === 'function') dialog.showModal();
    else dialog.setAttribute('open', '');
  }
}
