// Paths of project members, as the build of a project's startup file compares them.

import { t } from '../core/i18n/lookup.js';

/** A path with "\" read as "/" for comparison; the empty text for nothing. Case is kept. */
export function _normFilePath(path) {
  if (path === undefined || path === null) return '';
  return String(path).replace(/\\/g, '/');
}

/** A project member path made absolute against the open project's folder. */
export function _projResolveAbsPath(memberPath) {
  var p = memberPath === undefined || memberPath === null ? '' : String(memberPath);
  if (!p) return p;
  var slashed = p.replace(/\\/g, '/');
  if (/^[A-Za-z]:\//.test(slashed) || slashed.charAt(0) === '/') return slashed;
  var proj = typeof globalThis._expertProjectData === 'object' && globalThis._expertProjectData ? globalThis._expertProjectData : null;
  if (!proj || !proj._projPath) return p;
  var folder = String(proj._projPath).replace(/\\/g, '/').replace(/\/[^\/]*$/, '');
  return folder + '/' + slashed;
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
