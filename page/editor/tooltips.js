// Tooltips drawn from aria-label: the style sheet draws them, so a control's `title` moves into
// its `aria-label` and the web view's own tooltip never shows as well.

export var EDITOR_TOOLTIP_DIALOGS = ['c64-chrrom-dialog', 'char-editor-dialog', 'map-editor-dialog', 'hires-editor-dialog',
  'sprite-editor-dialog', 'sid-editor-dialog'];

function _tooltipAll(selector, root) {
  if (!root) return [];
  return Array.prototype.slice.call(root.querySelectorAll(selector));
}

// Moves every `title` of the given elements into `aria-label`.
export function _shellTitlesToLabels(elements) {
  elements.forEach(function (el) {
    var title = el.getAttribute('title');
    if (title === null) return;
    if (el.getAttribute('aria-label') !== title) el.setAttribute('aria-label', title);
    el.removeAttribute('title');
  });
}

export function syncMainToolbarTooltips() {
  if (typeof document === 'undefined') return;
  _shellTitlesToLabels(_tooltipAll('.main-toolbar [title]', document));
}

export function syncEditorDialogTooltips() {
  if (typeof document === 'undefined') return;
  EDITOR_TOOLTIP_DIALOGS.forEach(function (id) {
    var dialog = document.getElementById(id);
    if (dialog) _shellTitlesToLabels(_tooltipAll('button[title]', dialog));
  });
}
