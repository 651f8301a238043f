// Command bridge: electronAPI, one method per host command.
//
// The host injects its page-side API (window.__brightloomShell) before any page script runs;
// its invoke(cmd, args) carries one call to the host and resolves with the reply envelope, a
// JSON text {"ok":true,"value":ANSWER} or {"ok":false,"error":TEXT}. That object is the only
// transport: a test page plugs in another one (for example over HTTP) under the same name.
// Without it (the page opened outside the host) electronAPI stays undefined.

// [method, command, argument keys in positional order]
export const BRIDGE_COMMANDS = [
  ['getAppVersion', 'get_app_version', []],
  ['getQuendelVersion', 'get_quendel_version', []],
  ['setWindowTitle', 'set_title', ['title']],
  ['openExternal', 'open_external', ['url']],
  ['quitApp', 'quit_app', []],
  ['getViceConfig', 'get_vice_config', []],
  ['getExomizerConfig', 'get_exomizer_config', []],
  ['getWorkingFolder', 'get_working_folder', []],
  ['getUiSettings', 'get_ui_settings', []],
  ['saveUiSettingsGlobal', 'save_ui_settings', ['settings']],
  ['chooseViceExecutable', 'choose_vice_executable', []],
  ['chooseExomizerExecutable', 'choose_exomizer_executable', []],
  ['chooseWorkingFolder', 'choose_working_folder', []],
  ['chooseQdWorkingFolder', 'choose_qd_working_folder', []],
  ['buildExomizerPrg', 'build_exomizer_prg', ['payload']],
  ['buildExomizerRaw', 'build_exomizer_raw', ['payload']],
  ['launchVice', 'launch_vice', ['payload']],
  ['launchExomizer', 'launch_exomizer', ['payload']],
  ['getDebuggerConfig', 'get_debugger_config', []],
  ['chooseDebuggerExecutable', 'choose_debugger_executable', []],
  ['launchDebugger', 'launch_debugger', ['payload']],
  ['chooseIncBinFile', 'choose_incbin_file', []],
  ['loadIncBinSampleFile', 'load_incbin_sample', ['fileName']],
  ['reloadIncBinFile', 'reload_incbin_file', ['filePath', 'baseDir']],
  ['chooseSidFile', 'choose_sid_file', []],
  ['loadSidSampleFile', 'load_sid_sample', ['fileName']],
  ['reloadSidFile', 'reload_sid_file', ['filePath', 'baseDir']],
  ['chooseIncludeFile', 'choose_include_file', []],
  ['reloadIncludeFile', 'reload_include_file', ['filePath', 'baseDir']],
  ['savePrg', 'save_prg', ['payload']],
  ['saveCrt', 'save_crt', ['payload']],
  ['saveBin', 'save_bin', ['payload']],
  ['saveD64', 'save_d64', ['payload']],
  ['runD64', 'run_d64', ['payload']],
  ['saveProject', 'save_project', ['payload']],
  ['loadProject', 'load_project', []],
  ['openProjFile', 'open_proj_file', ['initialDir']],
  ['saveProjFile', 'save_proj_file', ['path', 'content', 'initialDir']],
  ['readTextFile', 'read_text_file', ['path']],
  ['saveTextFile', 'save_text_file', ['path', 'content']],
  ['getProjectSnapshotPath', 'get_project_snapshot_path', ['projectPath', 'snapshotId']],
  ['setSnapshotHistoryAside', 'set_snapshot_history_aside', ['path']],
  ['keepOpenTabs', 'keep_open_tabs', ['record']],
  ['keepTabContent', 'keep_tab_content', ['snapshotId', 'content', 'pieces']],
  ['readKeptTabs', 'read_kept_tabs', ['start']],
  ['saveAsmFile', 'save_asm_file', ['path', 'content']],
  ['chooseAsmFile', 'choose_asm_file', []],
  ['chooseQdFile', 'choose_qd_file', ['initialDir']],
  ['saveQdFile', 'save_qd_file', ['path', 'content']],
  ['compileQuendel', 'compile_quendel', ['source', 'sourcePath', 'explicit']],
  ['chooseProjMember', 'choose_proj_member', []],
  ['readBinFile', 'read_bin_file', ['path']],
  ['loadSample', 'load_sample', ['sampleName']],
  ['openManual', 'open_manual', []],
  ['openQuendelManual', 'open_quendel_manual', []],
  ['runOnUltimate', 'run_on_ultimate', ['host', 'password', 'prgBytes']],
  ['runD64OnUltimate', 'run_d64_on_ultimate', ['payload']],
  ['testUltimateConnection', 'test_ultimate_connection', ['host', 'password']],
  ['getUltimatePassword', 'get_ultimate_password', []],
  ['setUltimatePassword', 'set_ultimate_password', ['password']],
  ['sidRenderOpen', 'sid_render_open', ['bytes']],
  ['sidRenderRead', 'sid_render_read', ['session']],
  ['sidRenderClose', 'sid_render_close', ['session']],
  ['sidRenderRelease', 'sid_render_release', []],
];

// Values the bridge puts in for arguments the caller left out: method -> key -> function.
export const BRIDGE_DEFAULTS = {
  openProjFile: { initialDir: _bridgeEmptyTextDefault },
  chooseQdFile: { initialDir: _bridgeEmptyTextDefault },
  saveProjFile: { initialDir: _bridgeEmptyTextDefault },
  compileQuendel: { explicit: function (v) { return !!v; } },
};

export function _bridgeEmptyTextDefault(v) {
  return v === undefined || v === null ? '' : v;
}

// One call through the shell's transport: resolves with the answer, rejects with the error text.
export function _bridgeInvoke(shell, cmd, args) {
  return Promise.resolve()
    .then(function () { return shell.invoke(cmd, args); })
    .then(
      function (reply) {
        var envelope = typeof reply === 'string' ? JSON.parse(reply) : reply;
        if (envelope && envelope.ok) return envelope.value;
        throw String(envelope && envelope.error !== undefined ? envelope.error : 'no reply');
      },
      function (err) {
        throw String(err && err.message !== undefined ? err.message : err);
      }
    );
}

export function _bridgeMakeMethod(shell, method, cmd, keys) {
  var defaults = BRIDGE_DEFAULTS[method] || {};
  return function () {
    var args = {};
    for (var i = 0; i < keys.length; i++) {
      var value = defaults[keys[i]] ? defaults[keys[i]](arguments[i]) : arguments[i];
      if (value !== undefined) args[keys[i]] = value;
    }
    return _bridgeInvoke(shell, cmd, args);
  };
}

// Builds electronAPI over `shell` ({invoke(cmd, args)}); undefined without one.
export function _bridgeCreate(shell) {
  if (!shell || typeof shell.invoke !== 'function') return undefined;
  var api = {};
  BRIDGE_COMMANDS.forEach(function (row) {
    api[row[0]] = _bridgeMakeMethod(shell, row[0], row[1], row[2]);
  });
  return Object.freeze(api);
}

export let electronAPI = _bridgeCreate(typeof window !== 'undefined' ? window.__brightloomShell : undefined);

/** electronAPI by name with a getter and a setter (a test puts its stand-in for the host there). */
export const bridgeState = {
  get electronAPI() { return electronAPI; }, set electronAPI(value) { electronAPI = value; },
};
