// Zoom of the block editor: the program list's block scale, kept with the saved UI settings.

import { saveUiSettings } from '../documents/settings.js';
import { provideViews } from '../documents/views.js';
import { blockScale, modelState } from '../model/blocks.js';
import { _shellEl } from './theme.js';

export var ZOOM_MIN = 0.72;
export var ZOOM_MAX = 1.25;
export var ZOOM_STEP = 0.08;

export function applyZoom() {
  var list = _shellEl('program-list');
  if (list) list.style.setProperty('--block-scale', String(blockScale));
}

export function adjustZoom(delta) {
  var next = Math.round((blockScale + delta) * 100) / 100;
  modelState.blockScale = Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, next));
  applyZoom();
  saveUiSettings();
}

// What the documents layer calls in this file without importing it.
provideViews({
  applyZoom,
});
