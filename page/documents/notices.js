// What the page tells the user about work on its documents: the status paragraph, the bottom
// toast, and opening and closing a modal dialog. Elements are looked up when a function runs; a
// missing element makes that function do nothing.

export var _viceToastTimer = null;

export function _exportEl(id) {
  return typeof document !== 'undefined' && document && document.getElementById ? document.getElementById(id) : null;
}

/** Writes a short text into the status paragraph "emulator-status" (as text). */
export function setEmulatorStatus(text) {
  var el = _exportEl('emulator-status');
  if (el) el.textContent = text === undefined || text === null ? '' : String(text);
}

/** The toast with a plain message: an error (✕, 4 s) or a report of something done (▶, 3 s). */
export function showToast(text, isError) {
  var toast = _exportEl('vice-toast');
  var label = _exportEl('vice-toast-text');
  if (!toast || !label) return;
  var error = isError === true;
  var icon = toast.querySelector ? toast.querySelector('.vice-toast-icon') : null;
  if (icon) icon.textContent = error ? '✕' : '▶';
  label.textContent = String(text);
  toast.setAttribute('data-error', error ? '1' : '');
  toast.hidden = false;
  if (_viceToastTimer !== null) clearTimeout(_viceToastTimer);
  _viceToastTimer = setTimeout(function () {
    _viceToastTimer = null;
    toast.hidden = true;
  }, error ? 4000 : 3000);
}

/** A failure the user must see: in the status paragraph and as an error toast. */
export function reportFailure(text) {
  setEmulatorStatus(text);
  showToast(text, true);
}

export function _exportIsOpen(dialog) {
  return !!dialog && (dialog.open === true || dialog.hasAttribute('open'));
}

export function exportOpenModal(dialog) {
  if (!dialog || _exportIsOpen(dialog)) return;
  if (typeof dialog.showModal === 'function') dialog.showModal();
  else dialog.setAttribute('open', '');
}

export function exportCloseModal(dialog) {
  if (!dialog || !_exportIsOpen(dialog)) return;
  if (typeof dialog.close === 'function') dialog.close();
  else {
    dialog.removeAttribute('open');
    if (typeof Event === 'function') dialog.dispatchEvent(new Event('close'));
  }
}

// This file's variable by name, with a getter and a setter.
export const noticesState = {
  get _viceToastTimer() { return _viceToastTimer; }, set _viceToastTimer(value) { _viceToastTimer = value; },
};
