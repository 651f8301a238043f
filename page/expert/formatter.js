// The expert editor's Format command and the origin field of its status bar (the formatter and
// the origin of a text are page/core/expert/formatter.js).

import { _expertFormatText, _expertOriginInfo, _expertOriginScan } from '../core/expert/formatter.js';
import { t } from '../core/i18n/lookup.js';
import { markTabDirty } from '../documents/tabs.js';
import { _expertSetStatus, _xedEl } from './editor.js';
import { _expertDisplayPosToSourcePos, _expertGetSourceText, _expertSetSourceText } from './folding.js';
import { _expertApplyHighlight } from './highlight.js';
import { provideViews, views } from '../documents/views.js';

// ---- the formatter ----------------------------------------------------------------------------

export function _expertFormatSource() {
  var editor = _xedEl('expert-editor');
  if (!editor) return;
  try {
    var source = _expertGetSourceText();
    var result = _expertFormatText(source);
    if (result === source) {
      _expertSetStatus(t('alreadyFormatted'), 'ok');
      return;
    }
    var start = Math.min(_expertDisplayPosToSourcePos(editor.selectionStart), result.length);
    var end = Math.min(_expertDisplayPosToSourcePos(editor.selectionEnd), result.length);
    _expertSetSourceText(result, start, end);
    _expertApplyHighlight();
    markTabDirty();
    views._expertScheduleValidation(0);
    _expertSetStatus(t('formatted'), 'ok');
  } catch (e) {
    _expertSetStatus('Format error: ' + (e && e.message ? e.message : String(e)), 'error');
    console.error('Format error:', e);
  }
}

// ---- the origin field ---------------------------------------------------------------------------

// The part of the text that decided the origin field, and what the field shows.
export var _xfmOriginSeen = { prefix: null, origin: 0, text: null, warn: false };

/** The origin of a text, read again only when the text changed before the end of its origin line. */
export function _xfmOriginOfText(text) {
  var seen = _xfmOriginSeen;
  if (seen.prefix !== null && text.length >= seen.prefix.length && text.startsWith(seen.prefix)) return seen.origin;
  var scan = _expertOriginScan(text);
  seen.prefix = scan.end <= text.length ? text.slice(0, scan.end) : null;
  seen.origin = scan.origin;
  return scan.origin;
}

export function renderExpertOriginInfo() {
  var el = _xedEl('expert-origin-info');
  if (!el) return;
  var box = _xedEl('basic-sys-toggle');
  var info = _expertOriginInfo(_xfmOriginOfText(_expertGetSourceText()), !box || box.checked);
  // an unchanged field is not written: the status bar is laid out only when what it shows changes
  if (info.text === _xfmOriginSeen.text && info.warn === _xfmOriginSeen.warn && el.textContent === info.text) return;
  _xfmOriginSeen.text = info.text;
  _xfmOriginSeen.warn = info.warn;
  el.textContent = info.text;
  el.className = 'expert-origin-info' + (info.warn ? ' expert-origin-info--warn' : '');
}

// What the expert editor's lower modules call in this file without importing it.
provideViews({ renderExpertOriginInfo });
