// Paths of project members as the build of a project's startup file compares them, and the remove
// button of a member row.

import { t } from '../core/i18n/lookup.js';

/** A path with "\" read as "/" for comparison; the empty text for nothing. Case is kept. */
export function _normFilePath(path) {
  if (path === undefined || path === null) return '';
  return String(path).replace(/\\/g, '/');
}

/** The remove button of a project list row: "✕", labelled, runs `action` without passing the click on. */
export function _makeProjDelBtn(action) {
  var btn = document.createElement('button');
  btn.type = 'button';
  btn.className = 'expert-project-del';
  btn.textContent = '\u2715';
  btn.setAttribute('aria-label', t('projRemove'));
  btn.addEventListener('click', function (event) {
    event.stopPropagation();
    action();
  });
  return btn;
}
