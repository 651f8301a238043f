// Themes and the CRT screen look, and the shell's small page helpers.
// The theme is the root's data-theme ("light", "dark" or "oled"), kept under "c64-block-theme";
// the CRT look is the body class crt-mode, kept under "c64-crt-mode" as "1" or "0".

import { t } from '../core/i18n/lookup.js';
import { saveUiSettings } from '../documents/settings.js';
import { _blockScheduleMinimapRedraw, _expertScheduleMinimapRedraw } from '../expert/minimap.js';
import { _qdDrawMinimap } from '../quendel/panel.js';
import { syncMainToolbarTooltips } from '../editor/tooltips.js';

export var THEME_STORAGE_KEY = 'c64-block-theme';
export var CRT_STORAGE_KEY = 'c64-crt-mode';

export function _shellStorageGet(key) {
  try {
    return typeof localStorage !== 'undefined' ? localStorage.getItem(key) : null;
  } catch (e) {
    return null;
  }
}

export function _shellStorageSet(key, value) {
  try {
    if (typeof localStorage !== 'undefined') localStorage.setItem(key, value);
  } catch (e) {
    // A storage that refuses the write keeps the choice for this session only.
  }
}

export function _shellEl(id) {
  return typeof document !== 'undefined' ? document.getElementById(id) : null;
}

export function _shellAll(selector, root) {
  if (typeof document === 'undefined') return [];
  return Array.prototype.slice.call((root || document).querySelectorAll(selector));
}

export function _shellCurrentTheme() {
  return document.documentElement.getAttribute('data-theme') || 'light';
}

export function applySavedTheme() {
  document.documentElement.setAttribute('data-theme', _shellStorageGet(THEME_STORAGE_KEY) || 'light');
  updateThemeToggleLabel();
}

export function setTheme(theme) {
  document.documentElement.setAttribute('data-theme', theme);
  _shellStorageSet(THEME_STORAGE_KEY, theme);
  updateThemeToggleLabel();
  saveUiSettings();
  var redraw = function () {
    _expertScheduleMinimapRedraw();
    _blockScheduleMinimapRedraw();
    _qdDrawMinimap();
  };
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(redraw);
  else setTimeout(redraw, 0);
}

export function updateThemeToggleLabel() {
  var theme = _shellCurrentTheme();
  _shellAll('.theme-option').forEach(function (option) {
    if (option.getAttribute('data-theme-opt') === theme) option.setAttribute('data-active', '');
    else option.removeAttribute('data-active');
  });
  var toggle = _shellEl('theme-toggle');
  if (toggle) {
    toggle.setAttribute('aria-label', t('themeToggle'));
    toggle.removeAttribute('title');
  }
  syncMainToolbarTooltips();
}

export function applySavedCrtMode() {
  if (_shellStorageGet(CRT_STORAGE_KEY) === '1') document.body.classList.add('crt-mode');
}

export function toggleCrtMode() {
  var on = document.body.classList.toggle('crt-mode');
  _shellStorageSet(CRT_STORAGE_KEY, on ? '1' : '0');
}
