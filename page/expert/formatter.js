// The expert editor's Format command and the origin field of its status bar (the formatter and
// the origin of a text are page/core/expert/formatter.js).

// ---- the formatter ----------------------------------------------------------------------------

function _expertFormatSource() {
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
    if (typeof markTabDirty === 'function') markTabDirty();
    if (_expertParseTimer) clearTimeout(_expertParseTimer);
    _expertParseTimer = setTimeout(function () {
      _expertParseTimer = null;
      _expertRunValidation();
    }, 0);
    _expertSetStatus(t('formatted'), 'ok');
  } catch (e) {
    _expertSetStatus('Format error: ' + (e && e.message ? e.message : String(e)), 'error');
    console.error('Format error:', e);
  }
}

// ---- the origin field ---------------------------------------------------------------------------

function renderExpertOriginInfo() {
  var el = _xedEl('expert-origin-info');
  if (!el) return;
  var box = _xedEl('basic-sys-toggle');
  var info = _expertOriginInfo(_expertOriginOf(_expertGetSourceText()), !box || box.checked);
  el.textContent = info.text;
  el.className = 'expert-origin-info' + (info.warn ? ' expert-origin-info--warn' : '');
}
