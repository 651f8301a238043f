// The program's version text ("v2.3.7"), as the host tells it; shown in the dialogs and written
// into exported files.

import { electronAPI } from '../bridge.js';

// "v?" until the host has answered.
export var appVersionText = 'v?';
export var _appVersionRequest = null;

/** The version text ("v2.3.7"), asked of the host once per page load; "v?" without an answer. */
export function getAppVersionText() {
  if (!_appVersionRequest) {
    var api = typeof electronAPI !== 'undefined' && electronAPI ? electronAPI : null;
    _appVersionRequest = Promise.resolve()
      .then(function () { return api && typeof api.getAppVersion === 'function' ? api.getAppVersion() : null; })
      .then(function (answer) {
        var text = typeof answer === 'string' ? answer.trim() : '';
        appVersionText = !text ? 'v?' : text.charAt(0) === 'v' ? text : 'v' + text;
        return appVersionText;
      }, function () { return 'v?'; });
  }
  return _appVersionRequest;
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const appVersionState = {
  get appVersionText() { return appVersionText; }, set appVersionText(value) { appVersionText = value; },
  get _appVersionRequest() { return _appVersionRequest; }, set _appVersionRequest(value) { _appVersionRequest = value; },
};
