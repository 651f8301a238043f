// Calls to the host through the command bridge, and the page's local storage: every failure
// becomes an answer the caller reads instead of an exception.

import { electronAPI } from '../bridge.js';
import { t, tf } from '../core/i18n/lookup.js';

/** The page's local storage, or null where it cannot be reached. */
export function exportStorage() {
  try { return typeof localStorage !== 'undefined' ? localStorage : null; } catch (e) { return null; }
}

/** True when the command bridge offers the named method. */
export function exportBridgeHas(method) {
  return typeof electronAPI !== 'undefined' && !!electronAPI && typeof electronAPI[method] === 'function';
}

/** The part of a path after its last "/" or "\". */
export function exportFileNameOf(path) {
  var s = String(path === undefined || path === null ? '' : path);
  return s.slice(Math.max(s.lastIndexOf('/'), s.lastIndexOf('\\')) + 1);
}

/**
 * What to tell the user about a document the host could not open: a file it read that holds no
 * document (`notDocumentKey`, with the file's name), a file it could not read (its name and the
 * system's reason), else the answer's error or the text of `fallbackKey`.
 */
export function documentFailureText(answer, notDocumentKey, fallbackKey) {
  var name = answer && answer.filePath ? exportFileNameOf(answer.filePath) : '';
  if (!name) return (answer && answer.error) || t(fallbackKey);
  if (answer.notDocument) return tf(notDocumentKey, { name: name });
  return tf('documentNotRead', { name: name, error: answer.error || t(fallbackKey) });
}

/**
 * Calls a bridge method; a call that fails as a whole answers {ok: false, error, rejected: true}
 * instead of throwing, a missing method {ok: false} (the caller's own failure text then shows).
 */
export async function exportCall(method) {
  if (!exportBridgeHas(method)) return { ok: false };
  var args = Array.prototype.slice.call(arguments, 1);
  try {
    return await electronAPI[method].apply(electronAPI, args);
  } catch (e) {
    return { ok: false, rejected: true, error: String(e && e.message !== undefined ? e.message : e) };
  }
}
