// The tour of the program's tools that the tool lifecycle test and bench/window-startup.mjs take:
// each toolbar button with the dialog it opens and what is done while it is open ('play': a note
// played in the SID editor; 'lesson': a tutorial lesson opened). Each dialog closes with its own
// close button.
export const TOOL_TOUR = [
  ['c64-chrrom-btn', 'c64-chrrom-dialog'],
  ['char-editor-btn', 'char-editor-dialog'],
  ['charset-canvas-btn', 'charset-canvas-dialog'],
  ['map-editor-btn', 'map-editor-dialog'],
  ['hires-editor-btn', 'hires-editor-dialog'],
  ['sprite-editor-btn', 'sprite-editor-dialog'],
  ['sid-editor-btn', 'sid-editor-dialog', 'play'],
  ['curve-gen-btn', 'curve-gen-dialog'],
  ['tutorial-btn', 'tutorial-dialog', 'lesson'],
];

// The close button of a tour dialog.
export const closeButton = (dialog) => `#${dialog} .tool-close, #${dialog} #tutorial-dialog-close`;
