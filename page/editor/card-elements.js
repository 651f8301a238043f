// The small elements block and region cards are built from: a card part and a card button.

import { t } from '../core/i18n/lookup.js';

export function _cardButton(cls, text, labelKey, onClick) {
  var b = document.createElement('button');
  b.type = 'button';
  b.className = cls;
  b.textContent = text;
  b.setAttribute('aria-label', t(labelKey));
  b.addEventListener('click', function (e) { e.stopPropagation(); onClick(e, b); });
  return b;
}

export function _cardEl(tag, cls, text) {
  var el = document.createElement(tag);
  el.className = cls;
  if (text !== undefined) el.textContent = text;
  return el;
}
