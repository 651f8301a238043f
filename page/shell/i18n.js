// The UI language in the window: shown at start-up, and changed by the language select, which
// redraws every text. The language itself and its stored form are in page/documents/language.js.
// Nothing here touches the page while the script loads; the DOM work happens only when the
// start-up or the language select calls in.

import { expertMode, quendelMode } from '../documents/editor-modes.js';
import { _expertRenderProjectTree } from '../documents/project.js';
import { _qdRenderProjectFiles } from '../quendel/project.js';
import { _qdRenderCommandReference } from '../quendel/command-help.js';
import { _qdRenderProjectSymbols } from '../quendel/panel.js';
import { _qdRedrawBuildOutput } from '../quendel/views.js';
import { saveUiSettings } from '../documents/settings.js';
import { chooseLanguage, useStoredLanguage } from '../documents/language.js';
import { applyTranslations } from './translate.js';
import { updateEmulatorStatus } from '../export/dialogs.js';
import { relabelAddressingModes, renderMnemonicDescription, renderPaletteItems } from '../editor/palette.js';
import { renderEmulatorRunHint, renderOriginPreview } from '../asm/autostart.js';
import { renderProgram } from '../editor/cards.js';
import { renderTabBar } from '../documents/tabs.js';

export function _i18nShowLanguage(code) {
  if (typeof document === 'undefined') return;
  if (document.documentElement) document.documentElement.lang = code;
  var select = document.getElementById('language-select');
  if (select) select.value = code;
}

// Start-up: applies the stored language without writing anything back.
export function applySavedLanguage() {
  _i18nShowLanguage(useStoredLanguage());
}

// Change handler of the language select: stores the new language and redraws what shows texts.
export function handleLanguageChange() {
  var select = typeof document !== 'undefined' ? document.getElementById('language-select') : null;
  var language = chooseLanguage(select ? select.value : '');
  if (typeof document !== 'undefined' && document.documentElement) document.documentElement.lang = language;
  var redraw = [applyTranslations, updateEmulatorStatus, renderPaletteItems, relabelAddressingModes, renderMnemonicDescription,
    renderOriginPreview, renderEmulatorRunHint, renderProgram, renderTabBar];
  redraw.forEach(function (fn) { fn(); });
  if (typeof expertMode !== 'undefined' && expertMode) _expertRenderProjectTree();
  if (typeof quendelMode !== 'undefined' && quendelMode) {
    _qdRenderProjectFiles();
    _qdRenderCommandReference();
    _qdRenderProjectSymbols();
  }
  _qdRedrawBuildOutput();
  saveUiSettings();
}
