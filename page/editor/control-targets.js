// Which page functions each control of the window calls: noted where a handler is attached, read
// by the wiring check.

// Control id -> the names of the page functions its handler calls: the first is its own
// operation, the others the operations it routes to in the expert or Quendel mode.
export var SHELL_CONTROL_TARGETS = {};

/** Notes that control `id` calls the functions `fns`. */
export function _noteTarget(id, fns) {
  var list = SHELL_CONTROL_TARGETS[id] || (SHELL_CONTROL_TARGETS[id] = []);
  fns.forEach(function (fn) { if (list.indexOf(fn.name) < 0) list.push(fn.name); });
}
