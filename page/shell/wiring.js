// Wiring of the page's controls to what they do: an event handler on a control found by id, and
// a control whose handler calls a page function.

import { _noteTarget } from '../editor/control-targets.js';
import { _shellEl } from './theme.js';

export function _on(target, event, handler) {
  var el = typeof target === 'string' ? _shellEl(target) : target;
  if (el) el.addEventListener(event, handler);
  return el;
}

// A handler that calls `fn` with `args` (and not with the event).
export function _callsWith(fn, args) {
  return function () { return fn.apply(null, args || []); };
}

/** Wires `event` of control `id` to the page function `fn` (with `args`); answers the element. */
export function _wireCall(id, event, fn, args) {
  var el = _on(id, event, _callsWith(fn, args));
  if (el) _noteTarget(id, [fn]);
  return el;
}
