// The product's own pieces: the splash screen, the one-time customer message,
// the about and what's-new dialogs.

import { electronAPI } from '../bridge.js';
import { t, tf } from '../core/i18n/lookup.js';
import { currentLanguage } from '../documents/language.js';
import { _shellAll, _shellEl, _shellStorageGet, _shellStorageSet } from './theme.js';
import { showToast } from '../documents/notices.js';
import { appVersionText, getAppVersionText } from '../documents/app-version.js';
import { PAGE_LOADED_AGAIN } from '../documents/recovery.js';
import { _shellCloseDialog, _shellShowModal } from '../editor/dialogs.js';

export var CUSTOMER_MESSAGE_SEEN_KEY = 'customerMessageSeen';
export var PRODUCT_SITE_URL = 'https://brightloom.example.org/';
export var SPLASH_READY_TEXT = 'READY.';

export var _splashHidden = false;

// Texts of the message that follows the splash once; a new id shows it again to every user.
export var CUSTOMER_MESSAGE = {
  enabled: true,
  id: 'welcome-introduction-1',
  hu: {
    eyebrow: 'Újdonság', title: 'Üdvözöl a Brightloom', dismiss: 'Ne jelenjen meg többé', close: 'Bezárás',
    body: '<p>A Quendel egy modern, fordított BASIC nyelv a C64-re, és mostantól közvetlenül az IDE-ben érhető el a teljes értékű Quendel szerkesztő módban.</p>' +
      '<ul><li><b>Mire jó?</b> Gyors C64 program-, játék- és demófejlesztésre anélkül, hogy mindent alacsony szintű assemblyben kellene írni.</li>' +
      '<li><b>Mit tartalmaz?</b> Szintaxiskiemelést, kiegészítést, parancs súgót, projekteket, formázást, fordítást és hibajelzést.</li>' +
      '<li><b>Futtatási célok:</b> PRG vagy D64 a VICE-ban és C64 Ultimate-en, valamint RetroDebugger támogatás szimbólumokkal.</li>' +
      '<li><b>Hibakereső kimenet:</b> KickAssembler <code>.sym</code>, C64Debugger <code>.dbg</code> és VICE <code>.vs</code> címkék.</li></ul>' +
      '<p>A Quendel önálló, nyílt forráskódú projektként is elérhető.</p>',
  },
  en: {
    eyebrow: 'New', title: 'Welcome to Brightloom', dismiss: 'Don\'t show again', close: 'Close',
    body: '<p>Quendel is a modern compiled BASIC language for the C64, and it is now available directly inside the IDE through the full-featured Quendel editor mode.</p>' +
      '<ul><li><b>What is it for?</b> Rapid C64 program, game and demo development without writing everything in low-level assembly.</li>' +
      '<li><b>What is included?</b> Syntax highlighting, completion, command help, projects, formatting, compilation and error reporting.</li>' +
      '<li><b>Run targets:</b> PRG or D64 in VICE and on C64 Ultimate, plus RetroDebugger support with symbols.</li>' +
      '<li><b>Debug output:</b> KickAssembler <code>.sym</code>, C64Debugger <code>.dbg</code> and VICE <code>.vs</code> labels.</li></ul>' +
      '<p>Quendel is also available as a standalone open-source project.</p>',
  },
  es: {
    eyebrow: 'Novedad', title: 'Bienvenido a Brightloom', dismiss: 'No volver a mostrar', close: 'Cerrar',
    body: '<p>Quendel es un lenguaje BASIC compilado y moderno para el C64, y ya está disponible dentro del IDE con el modo de edición Quendel completo.</p>' +
      '<ul><li><b>¿Para qué sirve?</b> Para desarrollar rápidamente programas, juegos y demos de C64 sin escribirlo todo en ensamblador de bajo nivel.</li>' +
      '<li><b>¿Qué incluye?</b> Resaltado de sintaxis, autocompletado, ayuda de comandos, proyectos, formato, compilación e informe de errores.</li>' +
      '<li><b>Destinos de ejecución:</b> PRG o D64 en VICE y en C64 Ultimate, además de RetroDebugger con símbolos.</li>' +
      '<li><b>Salida de depuración:</b> etiquetas <code>.sym</code> de KickAssembler, <code>.dbg</code> de C64Debugger y <code>.vs</code> de VICE.</li></ul>' +
      '<p>Quendel también está disponible como proyecto independiente de código abierto.</p>',
  },
  de: {
    eyebrow: 'Neu', title: 'Willkommen bei Brightloom', dismiss: 'Nicht mehr anzeigen', close: 'Schließen',
    body: '<p>Quendel ist eine moderne, kompilierte BASIC-Sprache für den C64 und steht jetzt direkt in der IDE im vollwertigen Quendel-Editormodus bereit.</p>' +
      '<ul><li><b>Wofür?</b> Schnelle Entwicklung von C64-Programmen, Spielen und Demos, ohne alles in Low-Level-Assembler zu schreiben.</li>' +
      '<li><b>Was ist enthalten?</b> Syntaxhervorhebung, Vervollständigung, Befehlshilfe, Projekte, Formatierung, Kompilierung und Fehlermeldungen.</li>' +
      '<li><b>Ausführungsziele:</b> PRG oder D64 in VICE und auf dem C64 Ultimate, dazu RetroDebugger mit Symbolen.</li>' +
      '<li><b>Debug-Ausgabe:</b> KickAssembler-<code>.sym</code>, C64Debugger-<code>.dbg</code> und VICE-<code>.vs</code>-Labels.</li></ul>' +
      '<p>Quendel gibt es auch als eigenständiges Open-Source-Projekt.</p>',
  },
  nl: {
    eyebrow: 'Nieuw', title: 'Welkom bij Brightloom', dismiss: 'Niet meer weergeven', close: 'Sluiten',
    body: '<p>Quendel is een moderne, gecompileerde BASIC-taal voor de C64 en is nu direct in de IDE beschikbaar via de volledige Quendel-editormodus.</p>' +
      '<ul><li><b>Waarvoor?</b> Snel C64-programma\'s, games en demo\'s maken zonder alles in low-level assembly te schrijven.</li>' +
      '<li><b>Wat zit erin?</b> Syntaxismarkering, aanvulling, opdrachthulp, projecten, opmaak, compilatie en foutmeldingen.</li>' +
      '<li><b>Uitvoerdoelen:</b> PRG of D64 in VICE en op de C64 Ultimate, plus RetroDebugger met symbolen.</li>' +
      '<li><b>Debuguitvoer:</b> KickAssembler-<code>.sym</code>, C64Debugger-<code>.dbg</code> en VICE-<code>.vs</code>-labels.</li></ul>' +
      '<p>Quendel is ook beschikbaar als zelfstandig opensourceproject.</p>',
  },
};

export function _shellBridge() {
  return typeof electronAPI !== 'undefined' && electronAPI ? electronAPI : null;
}

/**
 * Asks the host to open something with the system's handler (`method` of the bridge); a failure
 * (no program registered for it, a missing file) is shown as an error toast.
 */
export function openWithSystemHandler(method, args) {
  var api = _shellBridge();
  if (!api || typeof api[method] !== 'function') return Promise.resolve();
  return Promise.resolve().then(function () { return api[method].apply(api, args || []); }).catch(function (e) {
    var reason = e && e.message !== undefined ? e.message : e;
    showToast(tf('openWithSystemFailed', { error: reason === undefined || reason === null ? '' : String(reason) }), true);
  });
}

// Opens an address with the system's default handler; without the bridge nothing happens.
export function _shellOpenExternal(url) { openWithSystemHandler('openExternal', [url]); }

export function _shellNextFrame(fn) {
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(fn);
  else setTimeout(fn, 0);
}

export function _splashHide() {
  if (_splashHidden) return;
  var splash = _shellEl('splash-screen');
  if (!splash) return;
  _splashHidden = true;
  splash.classList.add('fade-out');
  setTimeout(function () {
    if (splash.parentNode) splash.parentNode.removeChild(splash);
    showCustomerMessageIfNeeded();
  }, 500);
}

export function _splashTypeReady(textEl, cursor) {
  var index = 0;
  var typeNext = function () {
    textEl.textContent += SPLASH_READY_TEXT.charAt(index);
    index += 1;
    if (index < SPLASH_READY_TEXT.length) setTimeout(typeNext, 80 + Math.random() * 40);
    else if (cursor) setTimeout(function () { cursor.classList.add('blink'); }, 80 + Math.random() * 40);
  };
  setTimeout(typeNext, 700);
}

export function _splashFontsReady() {
  var ready = typeof document !== 'undefined' && document.fonts && document.fonts.ready ? document.fonts.ready : null;
  var timeout = new Promise(function (resolve) { setTimeout(resolve, 1500); });
  return ready ? Promise.race([ready, timeout]) : timeout;
}

/** The splash sequence: types READY., reveals the panel, runs the bar, then hides the splash. */
export function runSplashSequence() {
  var splash = _shellEl('splash-screen');
  var panel = splash ? splash.querySelector('.splash-panel') : null;
  if (!splash || !panel) return;
  var textEl = _shellEl('splash-ready-text');
  var cursor = splash.querySelector('.splash-cursor');
  if (cursor) cursor.classList.remove('blink');
  if (textEl) _splashTypeReady(textEl, cursor);
  _splashFontsReady().then(function () {
    _shellNextFrame(function () {
      if (panel.classList.contains('ready')) return;
      panel.classList.add('ready');
      var bar = panel.querySelector('.splash-loader-bar');
      if (bar) bar.addEventListener('animationend', _splashHide);
      else setTimeout(_splashHide, 2400);
    });
  });
  setTimeout(_splashHide, 8000);
}

export function _customerMessageEntry() {
  return CUSTOMER_MESSAGE[currentLanguage] || CUSTOMER_MESSAGE.en;
}

export function showCustomerMessageIfNeeded() {
  var dialog = _shellEl('customer-message-dialog');
  // A page loaded again after its web process ended brings the user's tabs back, not a greeting.
  if (!CUSTOMER_MESSAGE.enabled || !dialog || PAGE_LOADED_AGAIN) return;
  if (_shellStorageGet(CUSTOMER_MESSAGE_SEEN_KEY) === CUSTOMER_MESSAGE.id) return;
  var entry = _customerMessageEntry();
  var set = function (id, text) { var el = _shellEl(id); if (el) el.textContent = text; };
  set('customer-message-eyebrow', entry.eyebrow);
  var body = _shellEl('customer-message-body');
  if (body) body.innerHTML = entry.body; // the page's own constant markup, never user text
  set('customer-message-dismiss', entry.dismiss);
  set('customer-message-close', entry.close);
  set('customer-message-manual', t('qdManual'));
  _shellShowModal(dialog);
  set('customer-message-title', appVersionText !== 'v?' ? entry.title + ' ' + appVersionText : entry.title);
  _shellNextFrame(function () {
    var close = _shellEl('customer-message-close');
    if (close) close.focus();
  });
}

// Links to http(s) and mailto open with the system's handler, bound once per link.
export function _aboutBindExternalLinks(dialog) {
  Array.prototype.forEach.call(dialog.querySelectorAll('a[href]'), function (link) {
    var href = link.getAttribute('href') || '';
    if (!/^(mailto:|https?:\/\/)/.test(href) || link.dataset.externalBound) return;
    link.dataset.externalBound = '1';
    link.addEventListener('click', function (event) {
      event.preventDefault();
      _shellOpenExternal(href);
    });
  });
}

export function showAboutDialog() {
  var dialog = _shellEl('about-dialog');
  if (!dialog) return;
  getAppVersionText().then(function (text) {
    var el = _shellEl('about-version');
    if (el) el.textContent = text;
  });
  var api = _shellBridge();
  var qdValue = _shellEl('about-qd-version-value');
  Promise.resolve()
    .then(function () { return api && typeof api.getQuendelVersion === 'function' ? api.getQuendelVersion() : null; })
    .then(function (answer) { return answer ? 'v' + answer : 'v?'; }, function () { return 'v?'; })
    .then(function (text) { if (qdValue) qdValue.textContent = text; });
  _aboutBindExternalLinks(dialog);
  _shellShowModal(dialog);
  _shellNextFrame(function () {
    var close = _shellEl('about-close');
    if (close) close.focus();
  });
}

// Wires the buttons of the customer message, about and what's-new dialogs.
export function setupProductDialogs() {
  var on = function (id, fn) { var el = _shellEl(id); if (el) el.addEventListener('click', fn); };
  on('about-close', function () { _shellCloseDialog(_shellEl('about-dialog')); });
  on('whats-new-close', function () { _shellCloseDialog(_shellEl('whats-new-dialog')); });
  on('customer-message-close', function () { _shellCloseDialog(_shellEl('customer-message-dialog')); });
  on('customer-message-dismiss', function () {
    _shellStorageSet(CUSTOMER_MESSAGE_SEEN_KEY, CUSTOMER_MESSAGE.id);
    _shellCloseDialog(_shellEl('customer-message-dialog'));
  });
  on('customer-message-manual', function () { openWithSystemHandler('openQuendelManual'); });
  _shellAll('.customer-message-site').forEach(function (link) {
    link.addEventListener('click', function (event) {
      event.preventDefault();
      _shellOpenExternal(PRODUCT_SITE_URL);
    });
  });
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const shellSplashState = {
  get _splashHidden() { return _splashHidden; }, set _splashHidden(value) { _splashHidden = value; },
};
