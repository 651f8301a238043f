// The frame shared by the graphics and sound tool dialogs.
// Offers:
// - `_toolBuild(parent, spec)`: builds markup from nested arrays [tag, {attributes}, children...]
//   (strings become text nodes; the attribute `on` maps event names to handlers) and appends it;
//   answers the element.
// - `_toolOpenDialog(dialog)`: closes the main menu and opens the dialog modally.
// - `_toolLazyDialog(dialogId, buttonId, build, open)`: a tool dialog whose markup is made the
//   first time it opens, not at start-up, and whose canvases hold no pixels while it is closed.
// - "Files ▾" menus (`.ed-file` holding `.ed-file-btn` and `.ed-file-menu`): `_setupFileMenus`
//   wires every one of the page, also those built later.
// - `_toolFrame()`, `_toolFrameImage(frame, w, h)`, `_toolFramePut(frame)`, `_toolFrameRelease(frame)`:
//   a picture at one pixel per pixel in an off-screen canvas, for scaling onto a tool's canvas;
//   every redraw fills the same canvas and image, a closed tool gives back their pixels.
// - `_toolWireFileInput(input, onBytes)`: a hidden file input whose chosen file is read whole as a
//   Uint8Array; the input is reset so the same file can be chosen again.
// - `_toolKeepEditKeys(dialog)`: Ctrl/Cmd editing keys in the dialog do not reach the page's shortcuts.
// - `_toolCopyText`, `_toolFlashText` (a control's text for a while, e.g. "Copied!").
// - `_toolDropdownSetOpen`, `_toolDropdownSyncActive`: the tools' drop-down menus.
// - `_registerToolDialogTexts(textRows, labelRows)` and `_applyToolDialogTranslations`: the tool
//   dialogs' translated texts (text writes and label writes; a label write sets aria-label and
//   removes title), written at start-up, on every language change and when a dialog opens.

import { _CE_COLORS } from '../core/graphics/palette.js';
import { t } from '../core/i18n/lookup.js';
import { setupDraggableEditorDialogs } from '../editor/context-menu.js';
import { syncEditorDialogTooltips } from '../editor/tooltips.js';

export function _toolBuild(parent, spec) {
  var node;
  if (typeof spec === 'string') {
    node = document.createTextNode(spec);
  } else {
    node = document.createElement(spec[0]);
    var attrs = spec[1] || {};
    Object.keys(attrs).forEach(function (name) {
      if (name === 'on') Object.keys(attrs.on).forEach(function (type) { node.addEventListener(type, attrs.on[type]); });
      else if (attrs[name] === true) node.setAttribute(name, '');
      else if (attrs[name] !== false && attrs[name] !== null && attrs[name] !== undefined) node.setAttribute(name, String(attrs[name]));
    });
    for (var i = 2; i < spec.length; i++) if (spec[i]) _toolBuild(node, spec[i]);
  }
  if (parent) parent.appendChild(node);
  return node;
}

export var _toolTextRows = [];
export var _toolLabelRows = [];

/** Adds rows [selector, key] of text writes and of label writes to the tool dialogs' pass. */
export function _registerToolDialogTexts(textRows, labelRows) {
  (textRows || []).forEach(function (row) { _toolTextRows.push(row); });
  (labelRows || []).forEach(function (row) { _toolLabelRows.push(row); });
  _applyToolDialogTranslations();
}

/** Writes the current language's texts into the tool dialogs. */
export function _applyToolDialogTranslations() {
  if (typeof document === 'undefined') return;
  _toolTextRows.forEach(function (row) {
    Array.prototype.forEach.call(document.querySelectorAll(row[0]), function (el) { el.textContent = t(row[1]); });
  });
  _toolLabelRows.forEach(function (row) {
    Array.prototype.forEach.call(document.querySelectorAll(row[0]), function (el) {
      el.setAttribute('aria-label', t(row[1]));
      el.removeAttribute('title');
    });
  });
  // every dialog's "×" button
  Array.prototype.forEach.call(document.querySelectorAll('.tool-close'), function (el) { el.setAttribute('aria-label', t('close')); });
  Array.prototype.forEach.call(document.querySelectorAll('.ed-file-btn'), function (el) {
    if (!el.hasAttribute('data-flash')) el.textContent = t('edFilesBtn');
  });
}

/** Closes the main menu and opens `dialog` modally (with its texts in the current language). */
export function _toolOpenDialog(dialog) {
  var menu = document.querySelector('.control-menu');
  if (menu) menu.removeAttribute('open');
  _applyToolDialogTranslations();
  syncEditorDialogTooltips();
  if (!dialog.open) {
    try { dialog.showModal(); } catch (e) { dialog.setAttribute('open', ''); }
  }
}

/**
 * Wires the toolbar button `buttonId` to open the tool dialog `dialogId`. `build(dialog)` makes
 * and wires the dialog's markup the first time it opens; `open(dialog)` then fills it, draws its
 * canvases and shows it. While the dialog is closed its canvases are 0 x 0 (their pixels given
 * back); they get their size back as it opens again, before `open` draws them. Answers the dialog.
 */
export function _toolLazyDialog(dialogId, buttonId, build, open) {
  var dialog = document.getElementById(dialogId);
  if (!dialog || dialog._toolMake) return dialog;
  dialog._toolMake = build;
  var button = document.getElementById(buttonId);
  if (button) button.addEventListener('click', function () { _toolEnsureBuilt(dialog); open(dialog); });
  dialog.addEventListener('close', function () { _toolReleaseCanvases(dialog); });
  return dialog;
}

/** Makes the markup of a `_toolLazyDialog` dialog when it has none yet, or gives its canvases their size back. */
export function _toolEnsureBuilt(dialog) {
  if (dialog.getAttribute('data-built') === '1') {
    _toolRestoreCanvases(dialog);
    return;
  }
  dialog.setAttribute('data-built', '1');
  dialog._toolMake(dialog);
  setupDraggableEditorDialogs();
}

// A closed dialog's canvases keep their size aside and become 0 x 0, which frees their pixels.
export function _toolReleaseCanvases(dialog) {
  Array.prototype.forEach.call(dialog.querySelectorAll('canvas'), function (canvas) {
    if (!canvas.width && !canvas.height) return;
    canvas._toolSize = [canvas.width, canvas.height];
    canvas.width = 0;
    canvas.height = 0;
  });
}

/** A tool's off-screen picture: its canvas and image are made by the first draw. */
export function _toolFrame() {
  return { canvas: null, image: null };
}

/**
 * The image of `frame` at `w` x `h` pixels for a redraw to fill whole: the one of the last draw
 * while the size stays, so a redraw makes no new canvas or image.
 */
export function _toolFrameImage(frame, w, h) {
  if (!frame.canvas) frame.canvas = document.createElement('canvas');
  if (frame.canvas.width !== w || frame.canvas.height !== h) {
    frame.canvas.width = w;
    frame.canvas.height = h;
  }
  if (!frame.image || frame.image.width !== w || frame.image.height !== h) frame.image = frame.canvas.getContext('2d').createImageData(w, h);
  return frame.image;
}

/** Puts the filled image into the frame's canvas; answers the canvas, to draw scaled. */
export function _toolFramePut(frame) {
  frame.canvas.getContext('2d').putImageData(frame.image, 0, 0);
  return frame.canvas;
}

/** Gives back the frame's pixels (its tool closed); the next draw sizes it again. */
export function _toolFrameRelease(frame) {
  if (frame.canvas) frame.canvas.width = frame.canvas.height = 0;
  frame.image = null;
}

export function _toolRestoreCanvases(dialog) {
  Array.prototype.forEach.call(dialog.querySelectorAll('canvas'), function (canvas) {
    if (!canvas._toolSize) return;
    if (!canvas.width && !canvas.height) {
      canvas.width = canvas._toolSize[0];
      canvas.height = canvas._toolSize[1];
    }
    canvas._toolSize = null;
  });
}

// Editing keys pressed in a tool dialog (Ctrl or Cmd with C, X, V, Z, Y) belong to the tool: the page's
// own shortcuts would copy or paste program blocks behind the dialog.
export function _toolKeepEditKeys(dialog) {
  dialog.addEventListener('keydown', function (event) {
    if ((event.ctrlKey || event.metaKey) && /^[cvxyz]$/i.test(String(event.key))) event.stopPropagation();
  });
}

/** A dialog header: the drag handle with its title and the close button "×". */
export function _toolHeader(headerClass, titleClass, closeId, extra) {
  var spec = ['div', { class: headerClass + ' tool-hdr' }, ['span', { class: titleClass + ' tool-title' }]];
  (extra || []).forEach(function (item) { spec.push(item); });
  spec.push(['button', { type: 'button', id: closeId, class: 'tool-close', 'aria-label': 'Close' }, '\u00D7']);
  return spec;
}

/** A "Files ▾" menu with the given items [id, extra attributes] and hidden file inputs [id, accept]. */
export function _toolFilesMenu(items, inputs) {
  var menu = ['div', { class: 'ed-file-menu', hidden: true }];
  items.forEach(function (item) {
    var attrs = Object.assign({ type: 'button', class: 'ed-file-item' }, item[1] || {});
    if (item[0]) attrs.id = item[0];
    menu.push(['button', attrs]);
  });
  var spec = ['div', { class: 'ed-file' }, ['button', { type: 'button', class: 'ed-file-btn', on: { click: _toolToggleFileMenu } },
    'Files \u25BE'], menu];
  (inputs || []).forEach(function (input) {
    spec.push(['input', { type: 'file', id: input[0], accept: input[1] || '.bin,application/octet-stream', hidden: true }]);
  });
  return spec;
}

export function _toolCloseFileMenus(except) {
  Array.prototype.forEach.call(document.querySelectorAll('.ed-file-menu'), function (menu) {
    if (menu !== except) menu.hidden = true;
  });
}

export var _toolFileMenusWired = false;

// A "Files ▾" button: closes every other Files menu and toggles its own.
export function _toolToggleFileMenu(event) {
  var menu = event.currentTarget.parentNode.querySelector('.ed-file-menu');
  _toolCloseFileMenus(menu);
  if (menu) menu.hidden = !menu.hidden;
}

/** Wires every "Files ▾" menu of the tool dialogs (one listener for the whole page). */
export function _setupFileMenus() {
  if (_toolFileMenusWired || typeof document === 'undefined') return;
  _toolFileMenusWired = true;
  document.addEventListener('click', function (event) {
    var target = event.target && event.target.closest ? event.target : null;
    if (target && target.closest('.ed-file-btn')) return; // the button's own handler toggles its menu
    var inside = target ? target.closest('.ed-file-menu') : null;
    if (inside) {
      // a menu item runs (its own handler) and then the menu closes
      if (target.closest('button, [role="menuitem"]')) inside.hidden = true;
      return;
    }
    _toolCloseFileMenus(null);
  });
}

/** Reads the file chosen in `input` as bytes and hands them to `onBytes`; resets the input. */
export function _toolWireFileInput(input, onBytes) {
  if (!input) return;
  input.addEventListener('change', function () {
    var file = input.files && input.files[0];
    if (!file) return;
    file.arrayBuffer().then(function (buffer) {
      input.value = '';
      onBytes(new Uint8Array(buffer), file.name);
    }, function () { input.value = ''; });
  });
}

/** Copies text to the clipboard; resolves when the clipboard accepted it. */
export function _toolCopyText(text) {
  try {
    return Promise.resolve(navigator.clipboard.writeText(String(text)));
  } catch (e) {
    return Promise.reject(e);
  }
}

/** Shows `text` in `el` for `ms` milliseconds, then the text it had before. */
export function _toolFlashText(el, text, ms) {
  if (!el) return;
  if (!el.hasAttribute('data-flash')) el.setAttribute('data-flash', el.textContent);
  el.textContent = text;
  clearTimeout(el._toolFlashTimer);
  el._toolFlashTimer = setTimeout(function () {
    el.textContent = el.getAttribute('data-flash');
    el.removeAttribute('data-flash');
  }, ms);
}

/** Shows or hides a tool drop-down menu and sets its button's aria-expanded. */
export function _toolDropdownSetOpen(buttonId, menuId, open) {
  var button = document.getElementById(buttonId);
  var menu = document.getElementById(menuId);
  if (menu) menu.hidden = !open;
  if (button) button.setAttribute('aria-expanded', open ? 'true' : 'false');
}

/** Marks the item of menu `menuId` whose attribute `attr` equals `value` as active. */
export function _toolDropdownSyncActive(menuId, attr, value) {
  var menu = document.getElementById(menuId);
  if (!menu) return;
  Array.prototype.forEach.call(menu.querySelectorAll('[' + attr + ']'), function (item) {
    item.classList.toggle('active', item.getAttribute(attr) === String(value));
  });
}

/** The swatch of colour index i for a tool palette (title "Color " and the index); a click calls onPick(i) when given. */
export function _toolSwatch(i, attrs, onPick) {
  var base = { type: 'button', class: 'ed-swatch', 'data-color': i, title: 'Color ' + i, style: 'background:' + _CE_COLORS[i] };
  if (typeof onPick === 'function') base.on = { click: function () { onPick(i); } };
  return ['button', Object.assign(base, attrs || {})];
}

/** The position of a pointer event in the canvas's own pixels. */
export function _toolCanvasPoint(canvas, event) {
  var rect = canvas.getBoundingClientRect();
  var sx = rect.width ? canvas.width / rect.width : 1;
  var sy = rect.height ? canvas.height / rect.height : 1;
  return { x: (event.clientX - rect.left) * sx, y: (event.clientY - rect.top) * sy };
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const graphicsToolDialogState = {
  get _toolFileMenusWired() { return _toolFileMenusWired; }, set _toolFileMenusWired(value) { _toolFileMenusWired = value; },
};
