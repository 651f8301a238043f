// Which page functions each control of the window calls: noted where a handler is attached, read
// by the wiring check.

// Control id -> the page functions its handler calls: the first is its own operation, the others
// the operations it routes to in the expert or Quendel mode.
export var SHELL_CONTROL_TARGETS = {};

export function _noteTarget(id, names) {
  var list = SHELL_CONTROL_TARGETS[id] || (SHELL_CONTROL_TARGETS[id] = []);
  names.forEach(function (name) { if (list.indexOf(name) < 0) list.push(name); });
}
