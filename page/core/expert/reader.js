// The expert text reader: every line form the writer produces (and a few other spellings) back to
// block records; lines of no known form go to the assembly line reader. Records the source line
// of every block and folds a line's trailing comment into its block (split off by
// `_splitAsmLineComment`, line-text.js).

import { t, tf } from '../i18n/lookup.js';
import { opcodeMap } from '../model/catalogue.js';
import { _blockIdStem, _makeBlockRecord } from '../model/blocks.js';
import { _evalAsmExpression } from '../asm/expression.js';
import { _splitAsmLineComment } from './line-text.js';
import { _formPicker } from './form-heads.js';
import {
  _importBlock, _importMakeComment, _importMakeIncBin, _importMakeConst, _importMakeExpressionConst, _importMakeUnread,
  _importIsExpression, _importMakeVar, _importMakeRegion, _importMakeEndRegion, _importMakeDefine, _importMakeIf,
  _importMakeElse, _importMakeEndIf, _importMakeEndMacro, _importMakeMacroDefStart, _importMakeMacroDefEnd,
  _importNormalizeAddressToken, _importNormalizeSizeToken, _importLineBlocks, _importDetectListBase, _importMakeByte,
  _importOpcodeNameAt, _importOperandReading, _importInstructionFields, _importLabelFields, _importConstFields, _importNameByteFields,
  _importCommentFields,
} from './asm-lines.js';

// ---- item patterns ---------------------------------------------------------------------------

var _XP_NAME = '[A-Za-z_][A-Za-z0-9_]*';
var _XP_SEP = '\\s*,\\s*';
// A quoted text: a backslash makes the next character ordinary (so a text can hold a quote).
var _XP_QUOTED = '"(?<q>(?:[^"\\\\]|\\\\.)*)"';
var _XP_HEX4 = '\\$?([0-9A-Fa-f]{1,4})';
var _XP_ZP = '(?:#?\\$)?(' + _XP_NAME + '|[0-9A-Fa-f]{1,2})';
// An address item: "$" and digits, or a name with an optional number added or taken away.
var _XP_ADDRESS = '(\\$[0-9A-Fa-f]{1,4}|' + _XP_NAME + '(?:\\s*[+-]\\s*(?:\\$[0-9A-Fa-f]+|[0-9]+))?)';
var _XP_MACRO_LABEL = '(?:\\s*:\\s*(' + _XP_NAME + '))?';
var _XP_CONDITION = '(?:_([AXYaxy])\\s+|\\s+([AXYaxy])\\s+)(==|!=|<=|>=|=|<|>)\\s+(.+)';

function _xp(directive, items) {
  return new RegExp('^' + directive + (items === undefined ? '' : items) + '$', 'i');
}

function _xpPad(text, width) {
  var s = String(text === undefined || text === null ? '' : text).toUpperCase();
  while (s.length < width) s = '0' + s;
  return s;
}

/** A $-address item as "$" and four digits, or a name unchanged. */
function _xpAddressField(item) { return item.charAt(0) === '$' ? '$' + _xpPad(item.slice(1), 4) : item; }

/** A zero-page style item: hexadecimal digits upper case and padded to 2, a name upper case. */
function _xpZpField(item) { return /^[0-9A-Fa-f]{1,2}$/.test(item) ? _xpPad(item, 2) : item.toUpperCase(); }

function _xpValueBase(value) {
  if (/^#?%/.test(value)) return 'bin';
  if (/^#?[0-9]+$/.test(value)) return 'dec';
  return 'hex';
}

function _xpMake(mnemonic, flag, fields) { return _importBlock(mnemonic, 'Makrok', flag, fields); }

/** A blank line's block (as _xpMake('BLANK', 'isBlankLine') makes it, for the many blank lines of a text). */
function _xpBlank() {
  var b = _makeBlockRecord('BLANK', 'Makrok', '');
  b.isBlankLine = true;
  return b;
}

function _xpOrigin(m) {
  var digits = m[1] !== undefined ? m[1] : parseInt(m[2], 10).toString(16);
  return _xpMake('ORG', 'isOrgMacro', { orgAddress: _xpPad(digits, 4) });
}

function _xpCount(item) {
  return item.charAt(0) === '$' ? _xpPad(item.slice(1), 2) : _xpPad(parseInt(item, 10).toString(16), 2);
}

function _xpStringLike(mnemonic, flag, field) {
  return function (m) {
    var fields = { operand: m[2], rawOperand: m[2], charOffset: m[3] ? _xpPad(m[3], 2) : '00',
      textCharset: m[4] ? 'lower' : 'upper', macroLabel: m[5] || '' };
    fields[field] = _xpAddressField(m[1]);
    return _xpMake(mnemonic, flag, fields);
  };
}

/** A data list's number base and list: a list of decimal or of "%" numbers is a block of that base. */
function _xpDataList(text) {
  var list = text.trim();
  var r = _importDetectListBase(list);
  return r.base === 'hex' ? { base: 'hex', list: list } : { base: r.base, list: r.normalized };
}

function _xpDataLike(mnemonic, flag, field) {
  return function (m) {
    var data = _xpDataList(m[2]);
    var fields = { operand: data.list, rawOperand: data.list, base: data.base, macroLabel: m[3] || '' };
    fields[field] = _xpAddressField(m[1]);
    return _xpMake(mnemonic, flag, fields);
  };
}

function _xpLoopLike(mnemonic, flag) {
  return function (m) {
    return _xpMake(mnemonic, flag, { loopReg: m[1].toUpperCase(), loopCount: _xpCount(m[2]), loopLabel: m[3] });
  };
}

function _xpIncludeBlock(name, address) {
  var text = name || '';
  var file = text === '' ? '' : (/\.(json|inc|asm|s)$/i.test(text) ? text : text + '.json');
  return _xpMake('INCLUDE', 'isIncludeMacro', {
    includeFileName: text, includeFile: file, includeAddress: address ? address.toUpperCase() : '', includeCollapsed: false,
    includedBlocks: [], validationError: text.trim() === '' ? t('includeMacroNeedsFile') : '',
  });
}

function _xpSidBlock(name, address) {
  var text = name || '';
  return _xpMake('SID', 'isSidMacro', {
    sidFile: text, sidFileName: text, sidTitle: '', sidAuthor: '', sidLoadAddress: 0, sidInitAddress: 0, sidPlayAddress: 0,
    sidBytes: [], sidCustomAddress: address ? address.toUpperCase() : '', validationError: text.trim() === '' ? t('sidMacroNeedsFile') : '',
  });
}

function _xpCondition(mnemonic, flag, m) {
  var reg = (m[1] || m[2]).toUpperCase();
  var value = m[4].trim();
  return _xpMake(mnemonic + '_' + reg, flag, {
    runtimeIfReg: reg, runtimeIfOp: m[3] === '=' ? '==' : m[3], operand: value, rawOperand: value, base: _xpValueBase(value),
  });
}

function _xpColor(mnemonic, flag, other, m) {
  var value = /^[0-9A-Fa-f]{1,2}$/.test(m[1]) ? _xpPad(m[1], 2) : m[1];
  var fields = { operand: value, rawOperand: value, colorValue: value };
  fields[other] = false;
  return _xpMake(mnemonic, flag, fields);
}

// The line forms in order: a pattern and a maker (match, state) giving a block, or null for none.
var EXPERT_LINE_FORMS = [
  [/^\*\s*=\s*(?:\$([0-9A-Fa-f]{1,4})|([0-9]{1,5}))(?:\s+"[^"]*")?$/, _xpOrigin],
  [/^\.pc\s*=\s*(?:\$([0-9A-Fa-f]{1,4})|([0-9]{1,5}))(?:\s+"[^"]*")?$/i, _xpOrigin],
  // An origin given by an expression over numbers and the constants read so far.
  [/^(?:\*|\.pc)\s*=\s*(.+?)(?:\s+"[^"]*")?$/i, function (m, state) { return _xpExpressionOrigin(m[0], m[1], state); }],
  [_xp('\\.text\\s+', '(' + _XP_NAME + '|[0-9]+)' + _XP_SEP + '(' + _XP_NAME + '|[0-9]+)' + _XP_SEP + _XP_QUOTED +
    '(?:' + _XP_SEP + '(lower|[0-9A-Fa-f]{1,2}))?'), function (m) {
    var last = m[4] || '';
    var lower = last.toLowerCase() === 'lower';
    return _xpMake('TEXT', 'isTextMacro', { operand: m[3], rawOperand: m[3], textX: m[1], textY: m[2],
      textCharset: lower ? 'lower' : 'upper', charOffset: last && !lower ? _xpPad(last, 2) : '00' });
  }],
  [_xp('\\.string\\s+', _XP_ADDRESS + _XP_SEP + _XP_QUOTED + '(?:' + _XP_SEP + '([0-9A-Fa-f]{1,2}))?(?:' + _XP_SEP + '(lower))?' + _XP_MACRO_LABEL),
    _xpStringLike('STRING', 'isStringMacro', 'stringAddress')],
  [_xp('\\.rawtext\\s+', _XP_ADDRESS + _XP_SEP + _XP_QUOTED + '(?:' + _XP_SEP + '([0-9A-Fa-f]{1,2}))?(?:' + _XP_SEP + '(lower))?' + _XP_MACRO_LABEL),
    _xpStringLike('RAWTEXT', 'isRawTextMacro', 'rawTextAddress')],
  [_xp('\\.data\\s+', _XP_ADDRESS + _XP_SEP + '(.*?)' + _XP_MACRO_LABEL), _xpDataLike('DATA', 'isDataMacro', 'dataAddress')],
  [_xp('\\.rawbytes\\s+', _XP_ADDRESS + _XP_SEP + '(.*?)' + _XP_MACRO_LABEL), _xpDataLike('RAWBYTES', 'isRawBytesMacro', 'rawBytesAddress')],
  [_xp('\\.petscii\\s+', _XP_ADDRESS + _XP_SEP + _XP_QUOTED + '(?:' + _XP_SEP + '(lower))?(?:' + _XP_SEP + '(null))?' + _XP_MACRO_LABEL),
    function (m) {
      return _xpMake('PETSCII', 'isPetsciiMacro', {
        petsciiAddress: m[1].charAt(0) === '$' ? _xpPad(m[1].slice(1), 4) : m[1], operand: m[2], rawOperand: m[2],
        petsciiCharset: m[3] ? 'lower' : 'upper', petsciiNullTerminated: !!m[4], macroLabel: m[5] || '',
      });
    }],
  [_xp('\\.charset\\s+', '(lower|upper)'), function (m) { return _xpMake('CHARSET', 'isCharsetMacro', { charsetMode: m[1].toLowerCase() }); }],
  [_xp('\\.chardef\\s+', _XP_HEX4 + _XP_SEP + '([0-9]{1,3})' + _XP_SEP + '(.*)'), function (m) {
    var data = _xpDataList(m[3]);
    return _xpMake('CHARDEF', 'isCharDefMacro', { charDefBase: '$' + _xpPad(m[1], 4), charDefIndex: m[2], operand: data.list,
      rawOperand: data.list, base: data.base });
  }],
  [_xp('\\.box_hit\\s+', '\\$?([0-9A-Fa-f]{1,2})' + _XP_SEP + '\\$?([0-9A-Fa-f]{1,2})'), function (m) {
    return _xpMake('BOX_HIT', 'isBoxHitMacro', { boxHitBox1ZP: '$' + _xpPad(m[1], 2), boxHitBox2ZP: '$' + _xpPad(m[2], 2) });
  }],
  [_xp('\\.table\\s+', '(' + _XP_NAME + ')(?:\\s*\\$([0-9A-Fa-f]{1,4}))?'), function (m) {
    return _xpMake('TABLE', 'isTableMacro', { tableName: m[1], tableAddress: m[2] ? _xpPad(m[2], 4) : '' });
  }],
  [_xp('\\.loadfile\\s+', _XP_QUOTED + _XP_SEP + '(' + _XP_NAME + '|[0-9]+|\\$[0-9A-Fa-f]{1,4})(?:' + _XP_SEP + '\\$([0-9A-Fa-f]{1,4}))?(?:' +
    _XP_SEP + '(' + _XP_NAME + '))?'), function (m) {
    return _xpMake('LOADFILE', 'isLoadFileMacro', { loadFileName: m[1].toUpperCase(), loadFileDevice: m[2],
      loadFileAddress: m[3] ? m[3].toUpperCase() : '', loadFileErrorLabel: m[4] || '' });
  }],
  [_xp('\\.exodecrunch', '(?:\\s+depacker\\s*=\\s*\\$?([0-9A-Fa-f]{1,4}))?'), function (m) {
    return _xpMake('EXODECRUNCH', 'isExoDecrunchMacro', { exoDepackerAddr: m[1] ? m[1].toUpperCase() : 'B000' });
  }],
  [_xp('\\.incbin\\s+', _XP_QUOTED + '(?:' + _XP_SEP + '\\$([0-9A-Fa-f]{1,4}))?'), function (m) {
    return _importMakeIncBin(m[1], m[2] ? m[2].toUpperCase() : '');
  }],
  [_xp('\\.sid\\s+', _XP_QUOTED + '(?:' + _XP_SEP + '\\$([0-9A-Fa-f]{1,4}))?'), function (m) { return _xpSidBlock(m[1], m[2]); }],
  [_xp('\\.include\\s+', _XP_QUOTED + '(?:' + _XP_SEP + '\\$([0-9A-Fa-f]{1,4}))?'), function (m) { return _xpIncludeBlock(m[1], m[2]); }],
  [/^\.(include|incbin|sid)(?:\s.*)?$/i, function (m) {
    var kind = m[1].toLowerCase();
    if (kind === 'include') return _xpIncludeBlock('', '');
    if (kind === 'incbin') return _importMakeIncBin('', '');
    return _xpSidBlock('', '');
  }],
  [_xp('\\.loop\\s+', '([XY])' + _XP_SEP + '(\\$[0-9A-Fa-f]+|[0-9]+)' + _XP_SEP + '(' + _XP_NAME + ')'), _xpLoopLike('LOOP', 'isLoopMacro')],
  [_xp('\\.next\\s+', '(' + _XP_NAME + ')'), function (m, state) {
    var loop = state.lastLoop[m[1]];
    return _xpMake('NEXT', 'isNextMacro', { nextLabel: m[1], nextReg: loop ? loop.loopReg : 'X' });
  }],
  [_xp('\\.for\\s+', '([XY])' + _XP_SEP + '(\\$[0-9A-Fa-f]+|[0-9]+)' + _XP_SEP + '(' + _XP_NAME + ')'), _xpLoopLike('FOR', 'isForMacro')],
  [_xp('\\.endf\\s+', '(' + _XP_NAME + ')'), function (m, state) {
    var loop = state.lastFor[m[1]];
    return _xpMake('ENDF', 'isEndfMacro', { nextLabel: m[1], nextReg: loop ? loop.loopReg : 'X', nextCount: loop ? loop.loopCount : '0A' });
  }],
  [_xp('\\.sprite_init\\s+', '(' + _XP_NAME + '|[0-9])' + _XP_SEP + '(' + _XP_NAME + '|[0-9]{1,2})' + _XP_SEP + _XP_ZP +
    '(?:' + _XP_SEP + '(multicolor|mc|mono|off|on|true|false|1|0))?'), function (m) {
    var mode = (m[4] || '').toLowerCase();
    return _xpMake('SPRITE_INIT', 'isSpriteInitMacro', { spriteNum: m[1], spriteColor: m[2], spriteDataPage: _xpZpField(m[3]),
      spriteMulticolor: mode !== '' && ['mono', 'off', 'false', '0'].indexOf(mode) < 0 });
  }],
  [_xp('\\.sprite_pos\\s+', '(' + _XP_NAME + '|[0-9])' + _XP_SEP + '(' + _XP_NAME + '|[0-9]+)' + _XP_SEP + '(' + _XP_NAME + '|[0-9]+)'), function (m) {
    return _xpMake('SPRITE_POS', 'isSpritePosMacro', { spriteNum: m[1], spriteX: m[2], spriteY: m[3] });
  }],
  [_xp('\\.?(?:delay|wait)\\s+', '(?:frames\\s*=\\s*)?(' + _XP_NAME + '|\\$[0-9A-Fa-f]{1,4}|[0-9]+)'), function (m) {
    return _xpMake('DELAY', 'isDelayMacro', { base: 'dec', delayFrames: m[1] });
  }],
  [_xp('\\.wait_raster\\s+', _XP_ZP), function (m) { return _xpMake('WAIT_RASTER', 'isWaitRasterMacro', { rasterLine: _xpZpField(m[1]) }); }],
  [_xp('\\.turbo_set\\s+', '(' + _XP_NAME + '|[0-9]{1,2})' + _XP_SEP + '(' + _XP_NAME + '|0|1)'), function (m) {
    return _xpMake('TURBO_SET', 'isTurboSetMacro', { turboSpeed: m[1], turboBadline: m[2] });
  }],
  [_xp('\\.supercpu_detect'), function () { return _xpMake('SUPERCPU_DETECT', 'isSuperCpuDetectMacro'); }],
  [_xp('\\.turbo_enable\\s+', '(on|off)'), function (m) { return _xpMake('TURBO_ENABLE', 'isTurboEnableMacro', { turboEnableMode: m[1].toLowerCase() }); }],
  [_xp('\\.joystick\\s+', '(1|2|' + _XP_NAME + ')' + _XP_SEP + '(' + _XP_NAME + '|[0-9])'), function (m) {
    return _xpMake('JOYSTICK', 'isJoystickMacro', { joyPort: m[1], joySpriteNum: m[2] });
  }],
  [_xp('\\.mouse\\s+', '(1|2|' + _XP_NAME + ')' + _XP_SEP + '(' + _XP_NAME + '|[0-9])' + _XP_SEP + _XP_ZP + _XP_SEP + _XP_ZP), function (m) {
    return _xpMake('MOUSE', 'isMouseMacro', { mousePort: m[1], mouseSpriteNum: m[2], mousePotXZP: m[3].toUpperCase(), mousePotYZP: m[4].toUpperCase() });
  }],
  [_xp('\\.sprite_col\\s+', '(' + _XP_NAME + '|[0-9])' + _XP_SEP + '(sprite|background)'), function (m) {
    return _xpMake('SPRITE_COL', 'isSpriteColMacro', { spriteNum: m[1], colType: m[2].toLowerCase() });
  }],
  [_xp('\\.map_copy\\s+', _XP_HEX4 + _XP_SEP + _XP_HEX4 + _XP_SEP + '([0-9]+)(?:' + _XP_SEP + '(auto|\\$?[0-9A-Fa-f]{1,4})' + _XP_SEP + _XP_HEX4 + ')?'),
    function (m) {
      var auto = !!m[4] && m[4].toLowerCase() === 'auto';
      return _xpMake('MAP_COPY', 'isMapCopyMacro', { mapCopySrc: m[1].toUpperCase(), mapCopyDst: m[2].toUpperCase(), mapCopySize: parseInt(m[3], 10),
        mapCopyCombined: auto, mapCopyColorSrc: m[4] && !auto ? m[4].replace(/^\$/, '').toUpperCase() : '',
        mapCopyColorDst: m[5] ? m[5].toUpperCase() : 'D800' });
    }],
  [_xp('\\.map_copy16x16\\s+', _XP_HEX4 + _XP_SEP + '([0-9]{1,2})' + _XP_SEP + '([0-9]{1,2})(?:' + _XP_SEP + _XP_HEX4 + '(?:' + _XP_SEP + _XP_HEX4 +
    '(?:' + _XP_SEP + _XP_HEX4 + ')?)?)?'), function (m) {
    return _xpMake('MAP_COPY16X16', 'isMapCopy16Macro', { map16Src: m[1].toUpperCase(), map16Col: parseInt(m[2], 10), map16Row: parseInt(m[3], 10),
      map16ScreenDst: m[4] ? m[4].toUpperCase() : '0400', map16ColorSrc: m[5] ? m[5].toUpperCase() : '',
      map16ColorDst: m[6] ? m[6].toUpperCase() : 'D800' });
  }],
  [_xp('\\.sprite_anim\\s+', '(' + _XP_NAME + '|[0-9])' + _XP_SEP + '(?:#?\\$)?(' + _XP_NAME + '|[0-9A-Fa-f]{1,4})' + _XP_SEP + '(' + _XP_NAME +
    '|[0-9]+)' + _XP_SEP + _XP_ZP), function (m) {
    return _xpMake('SPRITE_ANIM', 'isSpriteAnimMacro', { animSpriteNum: m[1], animFrameListAddr: m[2].toUpperCase(), animFrameCount: m[3],
      animFrameZP: m[4].toUpperCase() });
  }],
  [_xp('\\.score_bcd\\s+', _XP_HEX4 + _XP_SEP + '([246])' + _XP_SEP + '([0-9]+)' + _XP_SEP + _XP_HEX4), function (m) {
    return _xpMake('SCORE_BCD', 'isScoreBcdMacro', { scoreBcdAddr: m[1].toUpperCase(), scoreDigits: parseInt(m[2], 10), scoreAddPoints: m[3],
      scoreScreenAddr: m[4].toUpperCase() });
  }],
  [_xp('\\.reu_check'), function () { return _xpMake('REU_CHECK', 'isReuCheckMacro'); }],
  [_xp('\\.(reu_stash|reu_fetch|reu_swap)\\s+', _XP_HEX4 + _XP_SEP + _XP_HEX4 + _XP_SEP + '([0-7])' + _XP_SEP + _XP_HEX4), function (m) {
    return _xpMake(m[1].toUpperCase(), 'isReuTransferMacro', { reuC64Addr: _xpPad(m[2], 4), reuExpAddr: _xpPad(m[3], 4), reuBank: m[4],
      reuLength: _xpPad(m[5], 4) });
  }],
  [_xp('\\.(push|pull)\\s+', '([AXY]+)'), function (m) {
    var regs = m[2].toUpperCase();
    var push = m[1].toLowerCase() === 'push';
    var fields = { operand: regs, rawOperand: regs };
    fields[push ? 'pushRegs' : 'pullRegs'] = regs;
    return _xpMake(push ? 'PUSH' : 'PULL', push ? 'isPushMacro' : 'isPullMacro', fields);
  }],
  [_xp('\\.(?:const|label)\\s+', '(' + _XP_NAME + ')\\s*=\\s*(.+)'), function (m) {
    // A number (also bare hexadecimal digits that start with a digit) by the scalar rule; a value
    // that starts with a letter or holds an operator is a name or an expression, kept as written.
    var value = m[2].trim();
    if (/^(?:\$[0-9A-Fa-f]+|0[xX][0-9A-Fa-f]+|%[01]+|[0-9][0-9A-Fa-f]*)$/.test(value)) return _importMakeConst(m[1], value);
    if (!_importIsExpression(value)) return _importMakeUnread(m[0], 'unreadableValue', { text: value });
    return _importMakeExpressionConst(m[1], value.replace(/^\*$/, '* + 0'));
  }],
  [_xp('\\.var\\s+', '(' + _XP_NAME + ')(?:' + _XP_SEP + '(' + _XP_NAME + '|[0-9]+|\\$[0-9A-Fa-f]+))?'), function (m) {
    return _importMakeVar(m[1], m[2] || '1');
  }],
  [_xp('\\.define\\s+', '(.*)'), function (m) { return _importMakeDefine(m[1].trim()); }],
  [_xp('\\.memcpy\\s+', 'src\\s*=\\s*([^,]+?)' + _XP_SEP + 'dst\\s*=\\s*([^,]+?)' + _XP_SEP + 'size\\s*=\\s*([^,]+?)'), function (m) {
    return _xpMake('MEMCPY', 'isMemCpyMacro', { memcpySrc: _importNormalizeAddressToken(m[1]), memcpyDst: _importNormalizeAddressToken(m[2]),
      memcpySize: _importNormalizeSizeToken(m[3]) });
  }],
  [_xp('\\.memset\\s+', '(?:addr|dst)\\s*=\\s*([^,]+?)' + _XP_SEP + 'value\\s*=\\s*([^,]+?)' + _XP_SEP + 'size\\s*=\\s*([^,]+?)'), function (m) {
    return _xpMake('MEMSET', 'isMemSetMacro', { memsetDst: _importNormalizeAddressToken(m[1]),
      memsetValue: _importNormalizeSizeToken(m[2].trim().replace(/^#/, '')), memsetSize: _importNormalizeSizeToken(m[3]) });
  }],
  [_xp('\\.print\\s+', _XP_QUOTED + '(?:' + _XP_SEP + '(lower))?'), function (m) {
    return _xpMake('PRINT', 'isPrintMacro', { operand: m[1], rawOperand: m[1], printCharset: m[2] ? 'lower' : 'upper' });
  }],
  [_xp('\\.print_char\\s+', '(.*)'), function (m) {
    var v = m[1].trim();
    return _xpMake('PRINT_CHAR', 'isPrintCharMacro', { operand: v, rawOperand: v });
  }],
  [_xp('\\.print_hex\\s+', '([AXY])'), function (m) {
    var r = m[1].toUpperCase();
    return _xpMake('PRINT_HEX', 'isPrintHexMacro', { operand: r, rawOperand: r, printReg: r });
  }],
  [_xp('\\.clear_screen'), function () { return _xpMake('CLEAR_SCREEN', 'isClearScreenMacro'); }],
  [_xp('\\.wait_key'), function () { return _xpMake('WAIT_KEY', 'isWaitKeyMacro'); }],
  [_xp('\\.set_border\\s+', _XP_ZP), function (m) { return _xpColor('SET_BORDER', 'isSetBorderMacro', 'isSetBgMacro', m); }],
  [_xp('\\.set_bg\\s+', _XP_ZP), function (m) { return _xpColor('SET_BG', 'isSetBgMacro', 'isSetBorderMacro', m); }],
  [_xp('\\.irq_setup\\s+', 'handler\\s*=\\s*(' + _XP_NAME + ')' + _XP_SEP + 'raster\\s*=\\s*' + _XP_ZP), function (m) {
    return _xpMake('IRQ_SETUP', 'isIrqSetupMacro', { irqHandler: m[1], irqRaster: _xpZpField(m[2]) });
  }],
  [_xp('\\.rand', '(?:\\s+(' + _XP_NAME + '|\\$[0-9A-Fa-f]{1,4}|[0-9A-Fa-f]{1,4}))?'), function (m) {
    return _xpMake('RAND', 'isRandMacro', { randSeed: m[1] || '$FB' });
  }],
  [_xp('\\.while', _XP_CONDITION), function (m, state) {
    var b = _xpCondition('WHILE', 'isRuntimeWhileMacro', m);
    b.whileStartLabel = '_while_start_' + _blockIdStem(b.id);
    b.whileEndLabel = '_while_end_' + _blockIdStem(b.id);
    state.whiles.push({ startLabel: b.whileStartLabel, endLabel: b.whileEndLabel });
    return b;
  }],
  [_xp('\\.endw'), function (m, state) {
    var open = state.whiles.pop();
    if (!open) return null;
    return _xpMake('ENDW', 'isRuntimeEndwMacro', { whileStartLabel: open.startLabel, whileEndLabel: open.endLabel });
  }],
  [_xp('\\.repeat'), function (m, state) {
    var b = _xpMake('REPEAT', 'isRuntimeRepeatMacro');
    b.repeatStartLabel = '_repeat_start_' + _blockIdStem(b.id);
    state.repeats.push({ startLabel: b.repeatStartLabel });
    return b;
  }],
  [_xp('\\.until', _XP_CONDITION), function (m, state) {
    var b = _xpCondition('UNTIL', 'isRuntimeUntilMacro', m);
    var open = state.repeats.pop();
    b.repeatStartLabel = open ? open.startLabel : '';
    return b;
  }],
  [_xp('\\.if', _XP_CONDITION), function (m, state) {
    var b = _xpCondition('IF', 'isRuntimeIfMacro', m);
    b.runtimeIfElseLabel = '_if_else_' + _blockIdStem(b.id);
    b.runtimeIfEndLabel = '_if_end_' + _blockIdStem(b.id);
    state.ifs.push({ elseLabel: b.runtimeIfElseLabel, endLabel: b.runtimeIfEndLabel, hasElse: false });
    return b;
  }],
  [_xp('\\.if\\s+', '(.*)'), function (m, state) { return _xpConditionalIf(m[0], m[1], state); }],
  [_xp('\\.else'), function (m, state) {
    var open = state.ifs[state.ifs.length - 1];
    if (!open) return _importMakeElse();
    open.hasElse = true;
    return _xpMake('ELSE', 'isRuntimeElseMacro', { runtimeIfElseLabel: open.elseLabel, runtimeIfEndLabel: open.endLabel });
  }],
  [_xp('\\.endif'), function (m, state) {
    var open = state.ifs.pop();
    if (!open) return _importMakeEndIf();
    return _xpMake('ENDIF', 'isRuntimeEndIfMacro', { runtimeIfElseLabel: open.elseLabel, runtimeIfEndLabel: open.endLabel, hasElse: open.hasElse });
  }],
  [_xp('\\.region\\s+', '(.*)'), function (m) { return _importMakeRegion(m[1].trim()); }],
  [_xp('\\.endregion', '(?:\\s.*)?'), function () { return _importMakeEndRegion(); }],
  [_xp('\\.macro\\s+', '(' + _XP_NAME + ')(?:\\(([^)]*)\\)|\\s+(.*?))?(?:\\s*\\{)?'), function (m) {
    return _importMakeMacroDefStart(m[1], (m[2] !== undefined ? m[2] : m[3] || '').trim(), m[2] !== undefined || /\{$/.test(m[0]));
  }],
  [/^(?:\.endm|\})$/i, function () { return _importMakeMacroDefEnd(); }],
  [_xp('\\.end'), function () { return _importMakeEndMacro(); }],
  [_xp('(?:\\.?:\\s*|\\.(invoke|call)\\s+)', '(' + _XP_NAME + ')(?:\\(([^)]*)\\)|\\s+(.*))?'), function (m) {
    return _xpInvoke(m[2], m[3] !== undefined ? m[3] : m[4], m[1] ? m[1].toLowerCase() : ':');
  }],
  [_xp('(' + _XP_NAME + ')', '\\(([^)]*)\\)'), function (m) {
    if (Object.prototype.hasOwnProperty.call(opcodeMap, m[1].toUpperCase())) return undefined;
    return _xpInvoke(m[1], m[2], ':');
  }],
];

/** The ORG of "* = expression", or an error when the expression has no value here. */
function _xpExpressionOrigin(code, expression, state) {
  var text = expression.trim();
  var v = text.charAt(0) === '*' ? null : _evalAsmExpression(text, _xpConstValues(state));
  if (typeof v !== 'number' || !isFinite(v) || v !== Math.floor(v) || v < 0 || v > 0xFFFF) {
    return _importMakeUnread(code, 'unreadableOrigin', { text: text });
  }
  return _xpMake('ORG', 'isOrgMacro', { orgAddress: _xpPad(v.toString(16), 4) });
}

/**
 * A conditional IF on a symbol (one pair of parentheses around it allowed): it holds when a DEFINE
 * names the symbol or when the symbol is a constant whose value is not 0. A condition that is no
 * symbol, or a constant given by an expression (its value is not known while the program is laid
 * out), cannot be evaluated and is an error.
 */
function _xpConditionalIf(code, condition, state) {
  var text = condition.trim();
  var inner = /^\((.*)\)$/.exec(text);
  var symbol = inner ? inner[1].trim() : text;
  if (!/^[A-Za-z_.@][A-Za-z0-9_.@]*$/.test(symbol) || _xpExpressionConstNamed(symbol, state)) {
    return _importMakeUnread(code, 'unreadableCondition', { text: text });
  }
  return _importMakeIf(symbol);
}

/** True when a constant read so far of that name (in any case) has an expression for its value. */
function _xpExpressionConstNamed(name, state) {
  // the names of the constants read since the last question (most texts never ask)
  for (; state.expressionConstsDone < state.constBlocks.length; state.expressionConstsDone++) {
    var b = state.constBlocks[state.expressionConstsDone];
    if (typeof b.constValue !== 'number') state.expressionConsts.add(String(b.constName).toLowerCase());
  }
  return state.expressionConsts.has(name.toLowerCase());
}

/** The error block of a line that is read as a comment although it is not one. */
function _xpUnread(code, comment) {
  var text = comment ? code + ' ; ' + comment : code;
  var directive = /^\.([A-Za-z_][A-Za-z0-9_]*)/.exec(code);
  if (directive && EXPERT_DIRECTIVE_NAMES.indexOf(directive[1].toLowerCase()) < 0) {
    return _importMakeUnread(text, 'unknownDirective', { directive: '.' + directive[1] });
  }
  return _importMakeUnread(text, 'unreadableLine', { text: code });
}

/**
 * Lines that open or close a block with braces: ".if symbol {" (its "}" is the ENDIF, "} else {"
 * its ELSE), ".macro name {" (its "}" is the ENDM) and any other line ending in "{" (a scope, a
 * loop, a block of another assembler), which is an error, as is the "}" that closes it. Answers
 * the line's blocks, or null for a line that is none of these.
 */
function _xpBraceBlocks(code, comment, state) {
  var braces = state.braces;
  var top = braces.length ? braces[braces.length - 1] : '';
  if (code === '}') {
    if (top === 'if') { braces.pop(); return [_importMakeEndIf()]; }
    if (top === 'other') { braces.pop(); return [_importMakeUnread(comment ? code + ' ; ' + comment : code, 'unmatchedBrace')]; }
    // the "}" of a ".macro name {", and one with no brace open: an ENDM
    if (top === 'macro') braces.pop();
    return null;
  }
  if (code.charAt(code.length - 1) !== '{') return null;
  if (/^\}\s*else\s*\{$/i.test(code)) {
    if (top === 'if') return [_importMakeElse()];
    if (top !== 'other') braces.push('other');
    return [_xpUnread(code, comment)];
  }
  if (/^\.macro\s/i.test(code)) { braces.push('macro'); return null; }
  var conditional = /^\.if\s+(.*?)\s*\{$/i.exec(code);
  if (conditional && !_xp('\\.if', _XP_CONDITION).test(code.slice(0, -1).trim())) {
    var block = _xpConditionalIf(code, conditional[1], state);
    braces.push(block.isIfMacro ? 'if' : 'other');
    return [block];
  }
  braces.push('other');
  return [_xpUnread(code, comment)];
}

// The mnemonics of the blocks that define something: macros, conditionals, labels and constants.
var _XP_DEFINING_KINDS = { MACRO: true, ENDM: true, IF: true, ENDIF: true, LABEL: true, CONST: true };

/**
 * Notes what a block of the text defines: macro names, the values of constants (for origins given
 * by an expression), and labels, where a label defined a second time at the top level of the text
 * (outside macros and conditionals) carries an error.
 */
function _xpNoteDefinition(b, state) {
  // only these kinds define anything (instructions, data and comments, most of a text, do not)
  if (_XP_DEFINING_KINDS[b.mnemonic] !== true) return;
  if (b.isMacroDefStart) { state.macroDepth++; state.macros[b.macroName] = true; state.anyMacro = true; return; }
  if (b.isMacroDefEnd) { if (state.macroDepth > 0) state.macroDepth--; return; }
  if (b.isIfMacro) { if (state.macroDepth === 0) state.condDepth++; } else if (b.isEndIfMacro) {
    if (state.macroDepth === 0 && state.condDepth > 0) state.condDepth--;
  } else if (b.isLabel) _xpNoteLabel(b, state);
  else if (b.isConstMacro) _xpNoteConst(b, state);
}

/** Notes a label of the text: one defined a second time at the top level carries an error. */
function _xpNoteLabel(b, state) {
  if (state.macroDepth > 0 || state.condDepth > 0) return;
  // one look-up: a name the set already holds leaves its size as it was
  var name = String(b.labelName);
  var known = state.labels.size;
  if (state.labels.add(name).size === known) b.validationError = tf('duplicateLabel', { name: name });
}

/** Notes a constant of the text (outside macros), whose value an origin given by an expression may need. */
function _xpNoteConst(b, state) {
  if (state.macroDepth === 0 && b.constName) state.constBlocks.push(b);
}

/** The values of the constants read so far (worked out when an origin needs them, each once). */
function _xpConstValues(state) {
  for (; state.constsDone < state.constBlocks.length; state.constsDone++) {
    var b = state.constBlocks[state.constsDone];
    var v = typeof b.constValue === 'number' ? b.constValue
      : (/^\s*\*/.test(String(b.rawOperand)) ? null : _evalAsmExpression(String(b.rawOperand), state.consts));
    if (typeof v === 'number' && isFinite(v)) state.consts[b.constName] = v;
  }
  return state.consts;
}

function _xpInvoke(name, args, syntax) {
  return _xpMake('INVOKE', 'isMacroInvoke', { operand: name, rawOperand: name, invokeMacroName: name,
    invokeArgs: (args || '').trim(), invokeSyntax: syntax });
}

/** The number of the capturing group that holds the quoted text of a form's pattern. */
function _xpQuotedGroup(re) {
  var src = re.source;
  var count = 0;
  var inClass = false;
  for (var i = 0; i < src.length; i++) {
    var c = src.charAt(i);
    if (c === '\\') { i++; continue; }
    if (inClass) { if (c === ']') inClass = false; continue; }
    if (c === '[') { inClass = true; continue; }
    if (c !== '(') continue;
    if (src.slice(i, i + 5) === '(?<q>') return count + 1;
    if (src.charAt(i + 1) !== '?') count++;
  }
  return -1;
}

// The forms that may match a line, by its directive word or first character and the characters it holds.
var _xpForms = _formPicker(EXPERT_LINE_FORMS);

/** The blocks of one matched form: {blocks} or null when no form matches. */
function _xpMatchForm(code, state) {
  var picked = _xpForms.pick(code);
  for (var k = 0; k < picked.length; k++) {
    var i = picked[k];
    if (!_xpForms.fits(i, code)) continue;
    var form = EXPERT_LINE_FORMS[i];
    var m = form[0].exec(code);
    if (!m) continue;
    if (m.groups && m.groups.q !== undefined) m[_xpQuotedGroup(form[0])] = m.groups.q.replace(/\\(.)/g, '$1');
    var made = form[1](m, state);
    if (made === undefined) continue;
    return { blocks: made ? [made] : [] };
  }
  return null;
}

// An instruction line: a mnemonic of the opcode table alone or followed by white space and an
// operand (not "=" or ".equ", which make an equate of the name). No other form reads such a line,
// so it is read at once, without trying the others (most lines of a program are instructions).
// The line is taken apart as /^([A-Za-z]{2,4})(?:\s+(?!=|\.equ\s)(.*))?$/i would, by hand: a
// pattern's match would be made for every line.

/**
 * The operand of an instruction line (the code of `text` from `start` to `end`) whose mnemonic
 * ends at `from`: the text after the white space that follows it, or, when that starts with "="
 * or ".equ" and white space, from the last of two or more white space characters; "" for none;
 * null when the line is no instruction line (a line break character in the operand, or "=" after
 * one space).
 */
function _xpInstructionOperand(text, from, end) {
  if (from === end) return '';
  var at = from;
  while (at < end && _xpIsSpaceAt(text, at)) at++;
  if (at === from) return null;
  var first = text.charCodeAt(at);
  if (first === 61 || (first === 46 && /^\.equ\s/i.test(text.slice(at, at + 5)))) {
    if (at - from < 2) return null;
    at--;
  }
  var operand = text.slice(at, end);
  return /[\n\r\u2028\u2029]/.test(operand) ? null : operand;
}

/** True for a white space character of a pattern's "\s" at `at` of `text`. */
function _xpIsSpaceAt(text, at) {
  var c = text.charCodeAt(at);
  return c === 32 || c === 9 || ((c < 32 || c > 127) && /\s/.test(text.charAt(at)));
}

// Lines that start with a word (a letter or "_"): most lines of a program are instructions,
// labels alone and equates of a number or an expression. No form but the instruction line, the
// label and the equate reads such a line (unless a macro has its name, or it holds characters the
// forms of other assemblers read: ":", "(", "@", "."), so they are read at once, by their
// characters, exactly as those forms read them; so is ".byte" with one name. Any other line goes
// the long way. They are read where they stand in the text (from `start` to `end`, the code of the
// line without blanks either side), without a text of the line, and their blocks are made in one
// place, whatever their kind (the engine compiles the making of a block once, not once a kind).

// The kinds of line `_xpLineBlock` reads, and the mnemonic and category of their blocks (an
// instruction's are its own).
var _XP_INSTRUCTION = 0;
var _XP_LABEL = 1;
var _XP_CONST = 2;
var _XP_NAME_BYTE = 3;
var _XP_COMMENT = 4;
var _XP_BLANK = 5;
var _XP_KIND_MNEMONICS = ['', 'LABEL', 'CONST', 'BYTE', 'COMMENT', 'BLANK'];
var _XP_KIND_CATEGORIES = ['', 'Szerkezet', 'Makrok', 'Makrok', 'Szerkezet', 'Makrok'];

/**
 * The block of a line that starts with a letter, "_" or "." (".byte"), of a comment line (";" or
 * "//" first) or of a blank line (`start` is `end`), or null to read the line the long way.
 */
function _xpLineBlock(text, start, end, state) {
  var kind = _XP_BLANK;
  var reading = null;
  var name = '';
  var operand = '';
  var base = 'dec';
  var value = null;
  var at = start;
  var first = start < end ? text.charCodeAt(start) : 0;
  if (start === end) {
    kind = _XP_BLANK;
  } else if (first === 59 || (first === 47 && text.charCodeAt(start + 1) === 47)) {
    // a comment line: its text after ";" or "//" (a comment's text is all the rest of its line)
    name = text.slice(first === 59 ? start + 1 : start + 2, end).trim();
    kind = name ? _XP_COMMENT : _XP_BLANK;
  } else if (first === 46) {
    // ".byte" (in any case), blanks and a name
    if (end - start < 7 || (text.charCodeAt(start + 1) | 32) !== 98 || (text.charCodeAt(start + 2) | 32) !== 121 ||
      (text.charCodeAt(start + 3) | 32) !== 116 || (text.charCodeAt(start + 4) | 32) !== 101 || !_xpIsBlankCode(text.charCodeAt(start + 5))) {
      return null;
    }
    at = start + 6;
    while (_xpIsBlankCode(text.charCodeAt(at))) at++;
    var item = at;
    if (_xpIsWordStartCode(text.charCodeAt(at))) while (at < end && _xpIsWordCode(text.charCodeAt(at))) at++;
    if (at === item || at < end) return _xpByteLine(text, start, end);
    kind = _XP_NAME_BYTE;
    name = text.slice(item, end);
  } else {
    var letters = 0;
    while (start + letters < end && letters < 5 && _xpIsLetterCode(text.charCodeAt(start + letters))) letters++;
    var mnemonic = letters >= 2 && letters <= 4 ? _importOpcodeNameAt(text, start, letters) : null;
    if (mnemonic !== null) {
      reading = _xpInstructionReading(text, start, end, letters, mnemonic, state);
      if (reading === null) return null;
      kind = _XP_INSTRUCTION;
      name = mnemonic;
    } else {
      at = start + letters;
      while (at < end && _xpIsWordCode(text.charCodeAt(at))) at++;
      name = text.slice(start, at);
      if (at === end) {
        // a name alone: a label, unless a macro of the text has that name
        if (state.anyMacro && state.macros[name]) return null;
        kind = _XP_LABEL;
      } else {
        // "name = value": a number ("$" and hexadecimal digits, or decimal digits) or names and such
        // numbers joined by + - * / (no name a function's, which needs its parentheses), as
        // `_importIsExpression` reads it; the value's other spellings are read below
        var from = _xpEquateValueAt(text, at, end);
        if (from < 0) return null;
        var valueKind = _xpValueKind(text, from, end);
        if (valueKind === _XP_OTHER_VALUE) return _xpEquateLine(text, start, at, end);
        kind = _XP_CONST;
        if (valueKind === _XP_EXPRESSION_VALUE) {
          operand = text.slice(from, end);
        } else {
          // a number, as the scalar rule reads it: hexadecimal digits in capitals, or decimal digits
          var hex = text.charCodeAt(from) === 36;
          operand = hex ? text.slice(from + 1, end).toUpperCase() : text.slice(from, end);
          base = hex ? 'hex' : 'dec';
          value = parseInt(operand, hex ? 16 : 10);
          if (!isFinite(value)) value = null;
        }
      }
    }
  }
  var instruction = kind === _XP_INSTRUCTION;
  var b = _makeBlockRecord(instruction ? name : _XP_KIND_MNEMONICS[kind], instruction ? reading.category : _XP_KIND_CATEGORIES[kind],
    instruction ? reading.description : '');
  if (instruction) return _importInstructionFields(b, reading);
  if (kind === _XP_LABEL) return _importLabelFields(b, name);
  if (kind === _XP_CONST) return _importConstFields(b, operand, base, name, value);
  if (kind === _XP_NAME_BYTE) return _importNameByteFields(b, name);
  if (kind === _XP_COMMENT) return _importCommentFields(b, name);
  b.isBlankLine = true;
  return b;
}

/** The reading of an instruction line's operand (see _importOperandReading), or null to read the line the long way. */
function _xpInstructionReading(text, start, end, letters, mnemonic, state) {
  var operandText = _xpInstructionOperand(text, start + letters, end);
  if (operandText === null) return null;
  // a macro of the text named alone on its line is its invocation, even with an instruction's name
  if (operandText === '' && state.anyMacro && state.macros[text.slice(start, end)]) return null;
  return _importOperandReading(mnemonic, operandText);
}

// The kinds of an equate's value `_xpValueKind` tells.
var _XP_OTHER_VALUE = 0;
var _XP_NUMBER_VALUE = 1;
var _XP_EXPRESSION_VALUE = 2;

/**
 * The kind of the value of `text` from `at` to `end` (no blanks at either end): a number ("$" and
 * hexadecimal digits, or decimal digits), an expression (names and such numbers joined by + - * /,
 * no name a function's) or another value.
 */
function _xpValueKind(text, at, end) {
  var terms = 0;
  var number = false;
  for (;;) {
    var term = at;
    var c = text.charCodeAt(at++);
    if (c === 36) {
      while (at < end && _xpIsHexCode(text.charCodeAt(at))) at++;
      if (at === term + 1) return _XP_OTHER_VALUE;
      number = terms === 0 && at === end;
    } else if (_xpIsDigitCode(c)) {
      while (at < end && _xpIsDigitCode(text.charCodeAt(at))) at++;
      number = terms === 0 && at === end;
    } else if (_xpIsWordStartCode(c)) {
      while (at < end && _xpIsWordCode(text.charCodeAt(at))) at++;
      if (at - term <= 5 && _XP_FUNCTION_WORDS[text.slice(term, at).toLowerCase()] === true) return _XP_OTHER_VALUE;
    } else {
      return _XP_OTHER_VALUE;
    }
    terms++;
    if (at === end) return number ? _XP_NUMBER_VALUE : _XP_EXPRESSION_VALUE;
    while (_xpIsBlankCode(text.charCodeAt(at))) at++;
    c = text.charCodeAt(at++);
    if (c !== 43 && c !== 45 && c !== 42 && c !== 47) return _XP_OTHER_VALUE;
    while (at < end && _xpIsBlankCode(text.charCodeAt(at))) at++;
    if (at === end) return _XP_OTHER_VALUE;
  }
}

// The names of the expressions' functions (in any case), which need their parentheses.
var _XP_FUNCTION_WORDS = { round: true, sin: true, cos: true, max: true, min: true, abs: true, lo: true, hi: true };

function _xpIsDigitCode(c) { return c >= 48 && c <= 57; }
function _xpIsHexCode(c) { return (c >= 48 && c <= 57) || ((c | 32) >= 97 && (c | 32) <= 102); }

/**
 * The block of "name = value" (the name from `start` to `nameEnd`) whose value is numbers, names,
 * "*" and operators, as the equate forms read it: a constant of a number or of an expression;
 * null for any other line.
 */
function _xpEquateLine(text, start, nameEnd, end) {
  var at = _xpEquateValueAt(text, nameEnd, end);
  if (at < 0) return null;
  for (var i = at; i < end; i++) if (!_xpIsValueCode(text.charCodeAt(i))) return null;
  var name = text.slice(start, nameEnd);
  var value = text.slice(at, end);
  if (_XP_EQUATE_NUMBER_RE.test(value)) return _importMakeConst(name, value);
  // (a value no expression has is an error the long way reads, with the line's comment)
  if (!_importIsExpression(value)) return null;
  return _importMakeExpressionConst(name, value === '*' ? '* + 0' : value);
}

/** Where the value of "name = value" starts (the name ends at `nameEnd`), or -1 for no "=" or no value after it. */
function _xpEquateValueAt(text, nameEnd, end) {
  var at = nameEnd;
  while (at < end && _xpIsBlankCode(text.charCodeAt(at))) at++;
  if (at === end || text.charCodeAt(at) !== 61) return -1;
  at++;
  while (at < end && _xpIsBlankCode(text.charCodeAt(at))) at++;
  return at === end ? -1 : at;
}

// The value of an equate that is a number: a constant of that value (else an expression).
var _XP_EQUATE_NUMBER_RE = /^(?:\$[0-9A-Fa-f]+|0[xX][0-9A-Fa-f]+|%[01]+|[0-9]+)$/;

function _xpIsWordStartCode(c) { return _xpIsLetterCode(c) || c === 95; }
function _xpIsLetterCode(c) { c |= 32; return c >= 97 && c <= 122; }
function _xpIsWordCode(c) { return _xpIsLetterCode(c) || (c >= 48 && c <= 57) || c === 95; }
function _xpIsBlankCode(c) { return c === 32 || c === 9; }

/** True for a character of an equate's value read at once: letters, digits, "_", "$", "%", "+", "-", "*", "/", blanks. */
function _xpIsValueCode(c) {
  return _xpIsWordCode(c) || c === 36 || c === 37 || c === 43 || c === 45 || c === 42 || c === 47 || _xpIsBlankCode(c);
}

/**
 * Reads the line of `text` from `start` to `end` (without its line break). A line that starts with
 * a word or is a ".byte" line, without a comment and with printable characters at either end of
 * its code, is read where it stands; any other line is cut from the text and read the long way.
 */
function _xpReadLine(text, start, end, state, out, line) {
  var from = start;
  var to = end;
  while (from < to && _xpIsTrimCode(text.charCodeAt(from))) from++;
  while (to > from && _xpIsTrimCode(text.charCodeAt(to - 1))) to--;
  var first = text.charCodeAt(from);
  var last = text.charCodeAt(to - 1);
  // a blank line, a comment line, or a line that starts with a word or "." (".byte"), without a
  // comment and with printable characters at either end (a line that ends in "{" opens a block of its own)
  if (from === to || first === 59 || (first === 47 && text.charCodeAt(from + 1) === 47) ||
    ((_xpIsWordStartCode(first) || first === 46) && last > 32 && last < 127 && last !== 123 && !_xpHoldsComment(text, from, to, state))) {
    var made = _xpLineBlock(text, from, to, state);
    if (made !== null) {
      if (made.mnemonic === 'LABEL') _xpNoteLabel(made, state);
      else if (made.mnemonic === 'CONST') _xpNoteConst(made, state);
      _xpAdd(out, made, line);
      return;
    }
  }
  _xpLineBlocks(text.slice(start, end), state, out, line);
}

/** True for the blanks trimmed from either side of a line (space, tab, carriage return). */
function _xpIsTrimCode(c) { return c === 32 || c === 9 || c === 13; }

/**
 * True when the text from `from` to `to` holds ";" or "/" (which may start a comment). The next
 * of each in the text is looked for once and kept until the lines read pass it (the lines are
 * read in their order), so the text is searched for each once in all.
 */
function _xpHoldsComment(text, from, to, state) {
  if (state.nextSemicolon < from) state.nextSemicolon = _xpNextAt(text, ';', from);
  if (state.nextSlash < from) state.nextSlash = _xpNextAt(text, '/', from);
  return state.nextSemicolon < to || state.nextSlash < to;
}

/** Where the next `c` of the text is from `from` on, or past the end when there is none. */
function _xpNextAt(text, c, from) {
  var at = text.indexOf(c, from);
  return at < 0 ? text.length + 1 : at;
}

/**
 * The BYTE block of ".byte" (in any case), blanks and a list of printable characters, as the
 * line forms of other assemblers read it (no form of the expert text reads such a line); null for
 * any other line.
 */
function _xpByteLine(text, from, to) {
  if (to - from < 7 || (text.charCodeAt(from + 1) | 32) !== 98 || (text.charCodeAt(from + 2) | 32) !== 121 ||
    (text.charCodeAt(from + 3) | 32) !== 116 || (text.charCodeAt(from + 4) | 32) !== 101 || !_xpIsBlankCode(text.charCodeAt(from + 5))) {
    return null;
  }
  var at = from + 6;
  while (_xpIsBlankCode(text.charCodeAt(at))) at++;
  var list = text.slice(at, to);
  return /[^\x20-\x7e]/.test(list) ? null : _importMakeByte(list);
}

/**
 * Adds the blocks of one line to `out`, each stamped with the line's index, and handles the
 * line's comment: the comment of a line that made one block becomes that block's inline comment;
 * after several blocks (or none) it is a comment block of its own; a line that could not be read
 * keeps it in its own text.
 */
function _xpLineBlocks(rawLine, state, out, line) {
  var code = rawLine;
  var comment = '';
  if (rawLine.indexOf(';') >= 0 || rawLine.indexOf('/') >= 0) {
    var parts = _splitAsmLineComment(rawLine);
    code = parts.code;
    comment = parts.commentText;
  }
  code = code.trim();
  if (!code) {
    _xpAdd(out, comment ? _importMakeComment(comment) : _xpBlank(), line);
    return;
  }
  var blocks = _xpBraceBlocks(code, comment, state);
  if (!blocks && _xpIsWordStartCode(code.charCodeAt(0))) {
    var made = _xpLineBlock(code, 0, code.length, state);
    if (made !== null) {
      if (comment) made.inlineComment = comment;
      // an instruction defines nothing: its comment is all there is to add
      if (made.mnemonic === 'LABEL' || made.mnemonic === 'CONST') _xpNoteDefinition(made, state);
      _xpAdd(out, made, line);
      return;
    }
  }
  if (!blocks) {
    var matched = _xpMatchForm(code, state);
    // a macro of the text named alone on its line is its invocation
    if (matched) blocks = matched.blocks;
    else if (state.anyMacro && /^@?[A-Za-z_][A-Za-z0-9_]*$/.test(code) && state.macros[code]) blocks = [_xpInvoke(code, '', ':')];
    else {
      // the line forms of other assemblers; a line of none of them is an error
      blocks = _importLineBlocks(code);
      if (!blocks) blocks = [_xpUnread(code, comment)];
    }
  }
  var unread = blocks.length === 1 && blocks[0].isComment && blocks[0].validationError ? blocks[0] : null;
  if (comment) {
    if (unread) {
      if (unread.rawOperand === code) unread.operand = unread.rawOperand = unread.commentText = code + ' ; ' + comment;
    } else if (blocks.length === 1) {
      blocks[0].inlineComment = comment;
    } else {
      blocks.push(_importMakeComment(comment));
    }
  }
  for (var i = 0; i < blocks.length; i++) {
    var b = blocks[i];
    _xpNoteDefinition(b, state);
    // the last LOOP and FOR of each label, for the NEXT and ENDF that close them
    if (b.mnemonic === 'LOOP' && b.isLoopMacro) state.lastLoop[b.loopLabel] = b;
    if (b.mnemonic === 'FOR' && b.isForMacro) state.lastFor[b.loopLabel] = b;
    _xpAdd(out, b, line);
  }
}

/** Adds a block made from line `line` to the blocks read so far, and the line to their lines. */
function _xpAdd(out, b, line) {
  b._srcLine = line;
  out.blocks[out.count] = b;
  out.lines[out.count++] = line;
}

// The line numbers of the last text read, so that stamping the same text's blocks needs no second reading.
var _xpLastRead = { text: null, lines: null };

/**
 * A reading of a text a number of lines at a time, for a caller that does other work in between:
 * `readLines(count)` reads up to that many further lines and answers whether the text is done;
 * `lineCount` (counted when first asked for: a whole reading needs no count) and `linesRead` tell
 * how far it is; once done, `read` holds the blocks, each stamped with the index of the line it
 * came from (`_srcLine`), and, index for index, those lines, and `blocks()` answers what
 * parseExpertText answers for the whole text.
 */
function expertTextReading(text) {
  var state = { ifs: [], whiles: [], repeats: [], lastLoop: Object.create(null), lastFor: Object.create(null), braces: [],
    labels: null,
    consts: Object.create(null), constBlocks: [], constsDone: 0, expressionConsts: null, expressionConstsDone: 0, nextSemicolon: -1, nextSlash: -1, macros: Object.create(null), anyMacro: false, macroDepth: 0, condDepth: 0 };
  // (the sets are put in after: a field made holding a set is taken by the engine for a field of
  // that one kind of set, and a later reading's set, not of it, had the reader compiled anew)
  state.labels = new Set();
  state.expressionConsts = new Set();
  var source = String(text === undefined || text === null ? '' : text);
  // the lines are cut from the text one at a time as they are read (a list of them all would be
  // kept until the end, and the collector would copy every one of them along with the blocks)
  var lineCount = -1;
  var next = 0;
  var out = { blocks: [], lines: [], count: 0 };
  var reading = {
    get lineCount() {
      if (lineCount < 0) lineCount = _xpLineCount(source);
      return lineCount;
    },
    linesRead: 0,
    read: null,
    readLines: function (count) {
      var end = reading.linesRead + count;
      var index = reading.linesRead;
      for (; index < end && next <= source.length; index++) {
        var lineEnd = source.indexOf('\n', next);
        if (lineEnd < 0) lineEnd = source.length;
        _xpReadLine(source, next, lineEnd, state, out, index);
        next = lineEnd + 1;
      }
      reading.linesRead = index;
      if (next <= source.length) return false;
      if (!reading.read) {
        reading.read = { blocks: out.blocks, lines: out.lines };
        _xpLastRead = { text: source, lines: reading.read.lines };
      }
      return true;
    },
    blocks: function () { return _xpStampedBlocks(reading.read); },
  };
  return reading;
}

/** The number of lines of a text (its line breaks and one). */
function _xpLineCount(text) {
  var count = 1;
  for (var at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) count++;
  return count;
}

/** The blocks of a text and, index for index, the line each came from. */
function _xpReadLines(text) {
  var reading = expertTextReading(text);
  reading.readLines(Infinity);
  return reading.read;
}

function _xpStampedBlocks(read) {
  if (!read.blocks.length) return [_xpMake('BLANK', 'isBlankLine')];
  return read.blocks;
}

function parseExpertText(text) {
  return _xpStampedBlocks(_xpReadLines(text));
}

function _addSrcLineToBlocks(text, blocks) {
  if (!Array.isArray(blocks) || !blocks.length) return;
  var source = String(text === undefined || text === null ? '' : text);
  var lines = _xpLastRead.text === source ? _xpLastRead.lines : _xpReadLines(source).lines;
  // (the blocks of a reading were stamped as they were read: a look costs less than a store)
  for (var i = 0; i < blocks.length && i < lines.length; i++) if (blocks[i]._srcLine !== lines[i]) blocks[i]._srcLine = lines[i];
}

// Every directive word the expert text knows (its own forms and the assembly line reader's).
var EXPERT_DIRECTIVE_NAMES = ['pc', 'text', 'string', 'rawtext', 'data', 'rawbytes', 'petscii', 'charset', 'chardef', 'box_hit',
  'table', 'loadfile', 'exodecrunch', 'incbin', 'sid', 'include', 'loop', 'next', 'for', 'endf', 'sprite_init', 'sprite_pos',
  'delay', 'wait', 'wait_raster', 'turbo_set', 'supercpu_detect', 'turbo_enable', 'joystick', 'mouse', 'sprite_col', 'map_copy',
  'map_copy16x16', 'sprite_anim', 'score_bcd', 'reu_check', 'reu_stash', 'reu_fetch', 'reu_swap', 'push', 'pull', 'const',
  'label', 'var', 'define', 'memcpy', 'memset', 'print', 'print_char', 'print_hex', 'clear_screen', 'wait_key', 'set_border',
  'set_bg', 'irq_setup', 'rand', 'while', 'endw', 'repeat', 'until', 'if', 'else', 'endif', 'region', 'endregion', 'macro',
  'endm', 'end', 'invoke', 'call', 'byte', 'word', 'fill', 'align'];

export { EXPERT_LINE_FORMS, EXPERT_DIRECTIVE_NAMES, _xpMake, parseExpertText, expertTextReading, _addSrcLineToBlocks };
