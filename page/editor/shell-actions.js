// What an editor or a tool asks of the window's shell around it: closing the control menu, showing
// the emulator path a run found. The shell provides them while it loads (provideShellActions);
// without it the menu is left alone and a found path is only kept.

import { modelState } from '../model/blocks.js';

var _shellActions = {
  closeMenu: function () {},
  showVicePath: function (path) { modelState.vicePath = path; },
};

/** Sets the shell's side of the named actions ({ closeMenu, showVicePath }). */
export function provideShellActions(actions) {
  Object.keys(actions).forEach(function (name) {
    if (Object.prototype.hasOwnProperty.call(_shellActions, name)) _shellActions[name] = actions[name];
  });
}

/** Closes the control menu at once. */
export function closeShellMenu() {
  _shellActions.closeMenu();
}

/** Keeps `path` as the emulator's path and shows it in the tool settings. */
export function showFoundVicePath(path) {
  _shellActions.showVicePath(path);
}
