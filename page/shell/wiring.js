// Wiring of the page's controls to what they do: an event handler on a control found by id, and
// a control whose handler calls a page function by its name.

import { _noteTarget } from '../editor/control-targets.js';
import { _shellCall, _shellEl } from './theme.js';

export function _on(target, event, handler) {
  var el = typeof target === 'string' ? _shellEl(target) : target;
  if (el) el.addEventListener(event, handler);
  return el;
}

// A click handler that calls the page function `name` with `args` when it exists at click time.
export function _callsByName(name, args) {
  return function () { return _shellCall.apply(null, [name].concat(args || [])); };
}

/** Wires `event` of control `id` to the page function `name` (with `args`); answers the element. */
export function _wireCall(id, event, name, args) {
  var el = _on(id, event, _callsByName(name, args));
  if (el) _noteTarget(id, [name]);
  return el;
}
