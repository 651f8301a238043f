// The expert editor's formatter, which re-indents the source text by the format's columns, and the
// origin field of its status bar, which tells where the program will start.

var EXPERT_FORMAT_INDENT = '    ';
var EXPERT_DEFAULT_ORIGIN = 0x0801;
var EXPERT_STUB_START = 0x080D;

function _xfmHex4(n) { return ('0000' + n.toString(16).toUpperCase()).slice(-4); }

// ---- the formatter ----------------------------------------------------------------------------

/** An instruction with its mnemonic in upper case and one space before the operand. */
function _expertInstructionForm(code) {
  var m = /^([A-Za-z_][A-Za-z0-9_]*)([\s\S]*)$/.exec(code);
  if (!m) return code.trim();
  var word = _expertIsMnemonic(m[1]) ? m[1].toUpperCase() : m[1];
  var rest = m[2].trim();
  return rest ? word + ' ' + rest : word;
}

/** One line in the format's columns. */
function _expertFormatLine(line) {
  if (line.trim() === '') return '';
  var cut = _expertCommentStart(line);
  var code = (cut < 0 ? line : line.slice(0, cut)).trim();
  var comment = cut < 0 ? '' : '  ' + line.slice(cut).trim();
  if (!code) return /^\s*/.exec(line)[0] + line.slice(cut).trim();
  if (/^\*\s*=/.test(code)) return code.replace(/\s+/g, ' ') + comment;
  var label = /^[A-Za-z_][A-Za-z0-9_]*\s*:/.exec(code);
  if (label) {
    var rest = code.slice(label[0].length).trim();
    return label[0].replace(/\s+$/, '') + (rest ? ' ' + _expertInstructionForm(rest) : '') + comment;
  }
  if (code[0] === '.' || code[0] === '!') return code + comment;
  return EXPERT_FORMAT_INDENT + _expertInstructionForm(code) + comment;
}

/** The formatted form of a whole text, line for line. */
function _expertFormatText(text) {
  return _xedText(text).split('\n').map(_expertFormatLine).join('\n');
}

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

/** The address of the first origin line of a text ("* = $hhhh" or "* = ddddd"), else $0801. */
function _expertOriginOf(text) {
  var lines = _xedText(text).split('\n');
  for (var i = 0; i < lines.length; i++) {
    var cut = lines[i].indexOf(';');
    var code = (cut < 0 ? lines[i] : lines[i].slice(0, cut)).trim();
    var hex = /^\*\s*=\s*\$\s*([0-9A-Fa-f]{1,4})\b/.exec(code);
    if (hex) return parseInt(hex[1], 16);
    var dec = /^\*\s*=\s*([0-9]{1,5})\b/.exec(code);
    if (dec) return parseInt(dec[1], 10);
  }
  return EXPERT_DEFAULT_ORIGIN;
}

/** The origin field's text and whether it warns, for an origin and the BASIC stub setting. */
function _expertOriginInfo(origin, stubOn) {
  if (!stubOn) return { text: '* = $' + _xfmHex4(origin) + ' (' + origin + ') \u26A0 No BASIC SYS', warn: true };
  var start = origin === EXPERT_DEFAULT_ORIGIN ? EXPERT_STUB_START : origin;
  var stubSize = 8 + String(start).length;
  var code = Math.max(start, EXPERT_DEFAULT_ORIGIN + stubSize);
  return { text: 'SYS ' + code + ' ($' + _xfmHex4(code) + ')', warn: false };
}

function renderExpertOriginInfo() {
  var el = _xedEl('expert-origin-info');
  if (!el) return;
  var box = _xedEl('basic-sys-toggle');
  var info = _expertOriginInfo(_expertOriginOf(_expertGetSourceText()), !box || box.checked);
  el.textContent = info.text;
  el.className = 'expert-origin-info' + (info.warn ? ' expert-origin-info--warn' : '');
}
