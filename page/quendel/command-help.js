// The Command help view of the Quendel editor: the command reference (page/core/quendel) as a
// searchable list with a detail card for the chosen entry.

import { t } from '../core/i18n/lookup.js';
import { _qdCommandMatches } from '../core/quendel/reference.js';

export var _qdSelectedCommand = 'print';

export function _qdRefEl(tag, cls, text) {
  var el = document.createElement(tag);
  if (cls) el.className = cls;
  if (text !== undefined) el.textContent = text;
  return el;
}

/** Redraws the list and the detail card from the search field. */
export function _qdRenderCommandReference() {
  var list = document.getElementById('qd-command-list');
  var detail = document.getElementById('qd-command-detail');
  var search = document.getElementById('qd-command-search');
  if (!list || !detail) return;
  var term = search ? String(search.value || '').trim().toLowerCase() : '';
  var matches = _qdCommandMatches(term);
  list.textContent = '';
  detail.textContent = '';
  if (!matches.length) {
    list.appendChild(_qdRefEl('p', 'qd-command-empty', 'No matching commands'));
    detail.appendChild(_qdRefEl('code', 'qd-command-detail-title', 'No command selected'));
    detail.appendChild(_qdRefEl('p', '', 'Try a different search term.'));
    return;
  }
  var selected = null;
  for (var i = 0; i < matches.length; i++) if (matches[i][0] === _qdSelectedCommand) selected = matches[i];
  if (!selected) {
    selected = matches[0];
    _qdSelectedCommand = selected[0];
  }
  matches.forEach(function (entry) {
    var active = entry === selected;
    var btn = _qdRefEl('button', 'qd-command-item palette-item' + (active ? ' qd-command-item--active palette-item--active' : ''));
    btn.type = 'button';
    btn.appendChild(_qdRefEl('strong', 'qd-command-name', entry[0]));
    btn.appendChild(_qdRefEl('span', 'qd-command-syntax', entry[1].split('\n')[0]));
    btn.addEventListener('click', function () {
      _qdSelectedCommand = entry[0];
      _qdRenderCommandReference();
    });
    list.appendChild(btn);
  });
  detail.appendChild(_qdRefEl('h4', 'qd-command-detail-title', selected[0].toUpperCase()));
  detail.appendChild(_qdRefEl('span', 'qd-command-detail-label', t('qdDescriptionLabel')));
  detail.appendChild(_qdRefEl('p', 'qd-command-detail-text', selected[2]));
  detail.appendChild(_qdRefEl('span', 'qd-command-detail-label', t('qdSyntaxLabel')));
  detail.appendChild(_qdRefEl('pre', 'qd-command-detail-syntax', selected[1]));
  detail.appendChild(_qdRefEl('span', 'qd-command-detail-label', t('qdUsageLabel')));
  var hint = selected[1].indexOf('\n') >= 0 ? 'qdBlockCommandHint' : 'qdSingleCommandHint';
  detail.appendChild(_qdRefEl('p', 'qd-command-detail-text', t(hint)));
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const quendelCommandHelpState = {
  get _qdSelectedCommand() { return _qdSelectedCommand; }, set _qdSelectedCommand(value) { _qdSelectedCommand = value; },
};
