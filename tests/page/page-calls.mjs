// The names page scripts call through their call-by-name helpers (`_shellCall('x')` and the like):
// the check that every such name is a function some page script defines, or a feature that
// page/shell/not-built.js declares not built yet.
import { pageScriptTexts } from '../../tools/page-globals.mjs';

// Helpers whose first argument names a page global: each calls or reads it when it exists.
export const CALL_HELPERS = ['_shellCall', '_callsByName', '_shellRunRouted', '_shellFlag', '_lsCall', '_cardCall',
  '_palCall', '_i18nCallIfPresent', '_qdCallIfPresent', '_docCall', '_docGlobal', '_uiCall', '_uiGlobal', '_modeCall'];

/** [{ script, name }] for every string literal a helper receives as the name of a global. */
export function namesCalledByHelpers() {
  const out = [];
  const helper = CALL_HELPERS.join('|');
  const direct = new RegExp(`\\b(?:${helper})\\(\\s*'([A-Za-z_$][\\w$]*)'`, 'g');
  const wired = /\b_wireCall\(\s*'[^']*'\s*,\s*'[^']*'\s*,\s*'([A-Za-z_$][\w$]*)'/g;
  const typeofWindow = /typeof\s+(?:window|globalThis)\[\s*'([A-Za-z_$][\w$]*)'\s*\]/g;
  for (const { name: script, text } of pageScriptTexts()) {
    for (const re of [direct, wired, typeofWindow]) {
      for (const m of text.matchAll(re)) out.push({ script, name: m[1] });
    }
  }
  return out;
}
