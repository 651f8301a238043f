// Per-tab undo and redo. Editors record nothing themselves: markTabDirty schedules an observer
// that compares the whole editor state with the one it saw last and records the previous state
// when they differ. Undo and redo swap whole states.

var _historyTimer = null;
var _historyApplying = false;

/** The current state of the editor mode in use: Quendel text, expert text, or blocks and macros. */
function _historyCaptureState() {
  if (_docQuendelOn()) return { mode: 'qd', text: _tabQdText() };
  if (_docExpertOn()) return { mode: 'expert', text: _expertSourceTextOrEmpty() };
  return { mode: 'block', program: _deepCopy(program), userMacros: _deepCopy(userMacros) };
}

function _historySameState(a, b) { return JSON.stringify(a) === JSON.stringify(b); }

function _historyCancelObserve() {
  if (_historyTimer !== null) clearTimeout(_historyTimer);
  _historyTimer = null;
}

/** Called on every change: one observation after the current turn of event handling. */
function _historyScheduleObserve() {
  if (_historyApplying) return;
  _historyCancelObserve();
  _historyTimer = setTimeout(_historyObserve, 0);
}

function _historyObserve() {
  _historyTimer = null;
  var tab = _getActiveTab();
  if (!tab || _historyApplying) return;
  var state = _historyCaptureState();
  if (!tab.historyState) {
    tab.historyState = state;
    _historyUpdateButtons();
    return;
  }
  if (_historySameState(state, tab.historyState)) return;
  tab.undoStack.push(tab.historyState);
  tab.redoStack = [];
  tab.historyState = state;
  _historyUpdateButtons();
}

/** Takes what is shown as the active tab's base state; the stacks stay. */
function _historySyncCurrent() {
  var tab = _getActiveTab();
  if (!tab) return;
  tab.historyState = _historyCaptureState();
  _historyUpdateButtons();
}

/** New content in the active tab: no pending observation, empty stacks, the current state as base. */
function _historyResetCurrent() {
  _historyCancelObserve();
  var tab = _getActiveTab();
  if (!tab) return;
  tab.undoStack = [];
  tab.redoStack = [];
  tab.historyState = _historyCaptureState();
  _historyUpdateButtons();
}

function _historyApplyExpertText(text) {
  var editor = _docEl('expert-editor');
  globalThis._expertSourceText = text;
  if (editor) editor.value = text;
  _docCall('_expertRefreshProjection', 0, 0);
  _docCall('_expertValidate');
  _docCall('_expertUpdateCaret');
}

function _historyApplyQuendelText(text) {
  var editor = _tabQdEditor();
  if (editor) editor.value = text;
  if (typeof _docGlobal('_qdDirty') !== 'undefined') globalThis._qdDirty = true;
  _docCall('_qdRefreshEditor');
  _docCall('_qdUpdateCursor');
}

/** Puts a state back into its own mode's data; nothing it changes is recorded as a step. */
function _historyApplyState(state) {
  _historyApplying = true;
  try {
    if (state.mode === 'expert') {
      _historyApplyExpertText(_docText(state.text));
    } else if (state.mode === 'qd') {
      _historyApplyQuendelText(_docText(state.text));
    } else {
      program = _deepCopy(state.program || []);
      userMacros = _deepCopy(state.userMacros || {});
      clearBlockSelection();
      parseUserMacros();
      _docCall('renderProgram');
      _docCall('renderAsmOutput');
    }
  } finally {
    _historyApplying = false;
  }
}

/** One step from the `from` stack; the state left goes onto the `to` stack. */
function _historyStep(from, to) {
  if (_historyTimer !== null) {
    // A change still waiting for its observation is recorded first, so the step starts from it.
    _historyCancelObserve();
    _historyObserve();
  }
  var tab = _getActiveTab();
  if (!tab || !tab[from].length) return;
  var current = tab.historyState || _historyCaptureState();
  var target = tab[from].pop();
  tab[to].push(current);
  _historyApplyState(target);
  tab.historyState = target;
  markTabDirty();
  _historyUpdateButtons();
}

function _historyUndo() { _historyStep('undoStack', 'redoStack'); }
function _historyRedo() { _historyStep('redoStack', 'undoStack'); }

/** Enables the toolbar's undo and redo buttons by the active tab's stacks. */
function _historyUpdateButtons() {
  var tab = _getActiveTab();
  var undo = _docEl('undo-action');
  var redo = _docEl('redo-action');
  if (undo) undo.disabled = !tab || !tab.undoStack.length;
  if (redo) redo.disabled = !tab || !tab.redoStack.length;
}
