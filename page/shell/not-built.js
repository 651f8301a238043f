// What the page does not offer yet. Start-up disables and greys out every control listed here, so
// no control of the page silently does nothing; a test checks that every button, menu item and key of the page is either wired to a function some script
// defines or listed here. Whoever builds the function a control calls removes its entry (and the
// function's name from NOT_YET_BUILT_GLOBALS); a test fails while an entry is stale.

import { _shellEl } from './theme.js';

// Control ids whose operation no script defines yet.
export var NOT_YET_BUILT_CONTROLS = [
];

// Global functions and values of features not built yet that page code already refers to (by
// name, or guarded by a typeof test). The lint of the page counts them as defined; a test checks
// that no script defines them yet, so an entry goes as soon as its feature arrives.
export var NOT_YET_BUILT_GLOBALS = [
];

/** Disables and greys out every listed control that the page contains. */
export function disableNotBuiltControls() {
  NOT_YET_BUILT_CONTROLS.forEach(function (id) {
    var el = _shellEl(id);
    if (!el) return;
    el.disabled = true;
    el.setAttribute('aria-disabled', 'true');
    el.classList.add('not-built');
  });
}
