// The C64 Ultimate section of the settings dialog: the device address (kept in local storage),
// the password (kept by the host in the platform's credential storage, held here in memory only)
// and the connection test.

import { t } from '../core/i18n/lookup.js';
import { _exportEl } from '../documents/notices.js';
import { exportCall, exportStorage } from '../documents/host-calls.js';

export var ULTIMATE_HOST_STORAGE_KEY = 'ultimateHost';
export var ULTIMATE_LEGACY_PASSWORD_KEY = 'ultimatePassword';


export function _ultimateStored(key) {
  var storage = exportStorage();
  try { return storage ? storage.getItem(key) : null; } catch (e) { return null; }
}

export function _ultimateRemove(key) {
  var storage = exportStorage();
  try { if (storage) storage.removeItem(key); } catch (e) { /* storage is optional */ }
}

export var ultimateHost = (_ultimateStored(ULTIMATE_HOST_STORAGE_KEY) || '');
export var ultimatePassword = '';


/** The device address of an operation: the field's text, else the stored one, trimmed. */
export function ultimateReadHost() {
  var field = _exportEl('ultimate-host');
  var text = field && field.value ? field.value : ultimateHost;
  return String(text || '').trim();
}

/** The password of an operation: the field's text, else the one held, trimmed; null when empty. */
export function ultimateReadPassword() {
  var field = _exportEl('ultimate-password');
  var text = String((field && field.value ? field.value : ultimatePassword) || '').trim();
  return text ? text : null;
}

export function _ultimateShowPassword(password) {
  ultimatePassword = password;
  var field = _exportEl('ultimate-password');
  if (field) field.value = password;
}

/**
 * The stored password: a legacy local-storage value is moved to the credential storage and the
 * key removed at once (also when the move fails; the value stays in memory); otherwise the host's.
 */
export async function _ultimateLoadPassword() {
  var legacy = _ultimateStored(ULTIMATE_LEGACY_PASSWORD_KEY);
  _ultimateRemove(ULTIMATE_LEGACY_PASSWORD_KEY);
  if (legacy) {
    _ultimateShowPassword(legacy);
    await exportCall('setUltimatePassword', legacy);
    return;
  }
  var answer = await exportCall('getUltimatePassword');
  _ultimateShowPassword(answer && answer.ok && typeof answer.password === 'string' ? answer.password : '');
}

export function setupUltimateSettings() {
  var hostField = _exportEl('ultimate-host');
  if (hostField) {
    hostField.value = ultimateHost;
    hostField.addEventListener('change', function () {
      ultimateHost = String(hostField.value || '').trim();
      var storage = exportStorage();
      try { if (storage) storage.setItem(ULTIMATE_HOST_STORAGE_KEY, ultimateHost); } catch (e) { /* optional */ }
    });
  }
  var passwordField = _exportEl('ultimate-password');
  if (passwordField) {
    passwordField.addEventListener('change', function () {
      ultimatePassword = String(passwordField.value || '').trim();
      exportCall('setUltimatePassword', ultimatePassword);
    });
  }
  var test = _exportEl('ultimate-connect-test');
  if (test) test.addEventListener('click', function () { testUltimateConnection(); });
  return _ultimateLoadPassword();
}

export function _ultimateStatus(text) {
  var el = _exportEl('ultimate-status');
  if (el) el.textContent = text;
}

/** The test button: asks the device for its identity and shows the outcome. */
export async function testUltimateConnection() {
  var host = ultimateReadHost();
  if (!host) { _ultimateStatus(t('ultimateNotConfigured')); return; }
  _ultimateStatus(t('ultimateConnecting'));
  var answer = await exportCall('testUltimateConnection', host, ultimateReadPassword());
  if (!answer || !answer.ok) {
    _ultimateStatus('✗ ' + ((answer && answer.error) || t('ultimateConnectFailed')));
    return;
  }
  var info = answer.info && typeof answer.info === 'object' ? answer.info : {};
  var text = function (v) { return v === undefined || v === null ? '' : String(v); };
  var parts = [text(info.product), text(info.firmware) || text(info.version)].filter(function (p) { return p !== ''; });
  var description = parts.join(' ').trim();
  _ultimateStatus('✓ ' + (description || t('ultimateConnected')));
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const exportUltimateState = {
  get ultimateHost() { return ultimateHost; }, set ultimateHost(value) { ultimateHost = value; },
  get ultimatePassword() { return ultimatePassword; }, set ultimatePassword(value) { ultimatePassword = value; },
};
