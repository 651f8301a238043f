// The tutorial dialog: the lessons of TUTORIAL_DATA by category, a lesson's steps with buttons that
// load sample programs, the start of guided tours, and the progress of completed lessons (kept in
// local storage as {lesson id: {completed: true}}).

import { t } from '../core/i18n/lookup.js';
import { _sampleLoadWithData } from '../samples/samples.js';
import { currentLanguage } from '../documents/language.js';
import { _shellCloseDialog, _shellShowModal } from '../editor/dialogs.js';
import { closeShellMenu } from '../editor/shell-actions.js';
import { TUTORIAL_DATA } from './data.js';

// The guided tour (its module imports this file) hands over how a lesson's tour starts when it loads.
var _tutStartTour = function () {};

export function provideTutorialTour(startTour) { _tutStartTour = startTour; }

export var TUTORIAL_PROGRESS_KEY = 'c64-tutorial-progress';
export var _tutProgress = {};
export var _tutSelectedId = '';

// Level words of the difficulty badge, per language (any other language uses "other").
export var TUTORIAL_LEVEL_WORDS = {
  hu: ['Kezdő', 'Közepes', 'Haladó'],
  es: ['Principiante', 'Intermedio', 'Avanzado'],
  de: ['Anfänger', 'Mittel', 'Fortgeschritten'],
  nl: ['Beginner', 'Gemiddeld', 'Gevorderd'],
  other: ['Beginner', 'Intermediate', 'Advanced'],
};

export var _TUT_SUFFIXES = { hu: 'Hu', en: 'En', es: 'Es', de: 'De', nl: 'Nl' };

export function _tutData() {
  var data = typeof TUTORIAL_DATA !== 'undefined' && TUTORIAL_DATA ? TUTORIAL_DATA : {};
  return {
    categories: Array.isArray(data.categories) ? data.categories : [],
    lessons: Array.isArray(data.lessons) ? data.lessons : [],
  };
}

export function _tutLanguage() { return typeof currentLanguage === 'string' ? currentLanguage : 'en'; }

/** A text field of a lesson, step or category in the current language (`field` + Hu, En, ...). */
export function _tutText(record, field) {
  if (!record) return '';
  var lang = _tutLanguage();
  var en = record[field + 'En'];
  if (lang === 'hu') return String(record[field + 'Hu'] || '');
  var suffix = _TUT_SUFFIXES[lang];
  if (suffix && suffix !== 'En') {
    var own = record[field + suffix];
    if (typeof own === 'string' && own !== '') return own;
  }
  return String(en || '');
}

// ---- progress ------------------------------------------------------------------------------------

export function _tutLoadProgress() {
  _tutProgress = {};
  try {
    var parsed = JSON.parse(localStorage.getItem(TUTORIAL_PROGRESS_KEY) || '{}');
    if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) _tutProgress = parsed;
  } catch (e) {
    _tutProgress = {};
  }
}

export function _tutSaveProgress() {
  try {
    localStorage.setItem(TUTORIAL_PROGRESS_KEY, JSON.stringify(_tutProgress));
  } catch (e) {
    // A storage that refuses the write keeps the progress for this session only.
  }
}

export function _tutIsDone(id) { return !!(_tutProgress[id] && _tutProgress[id].completed === true); }

export function _tutMarkDone(id) {
  if (!id) return;
  _tutProgress[id] = { completed: true };
  _tutSaveProgress();
}

// ---- the dialog ------------------------------------------------------------------------------------

export function _tutEl(tag, className, text) {
  var el = document.createElement(tag);
  if (className) el.className = className;
  if (text !== undefined) el.textContent = text;
  return el;
}

export function _tutLesson(id) {
  var lessons = _tutData().lessons;
  for (var i = 0; i < lessons.length; i++) if (lessons[i].id === id) return lessons[i];
  return null;
}

export function _tutBadgeText(lesson) {
  var level = Number(lesson.difficulty) || 0;
  if (level < 1 || level > 3) return 'Tour';
  var words = TUTORIAL_LEVEL_WORDS[_tutLanguage()] || TUTORIAL_LEVEL_WORDS.other;
  return words[level - 1] + ' (' + level + '/3)';
}

/** The lesson list: each category that has lessons, with one button per lesson. */
export function _tutRenderDialog() {
  var title = document.getElementById('tutorial-dialog-title');
  if (title) title.textContent = t('tutorialDialogTitle');
  var hint = document.getElementById('tutorial-select-hint');
  if (hint) hint.textContent = t('tutorialSelectHint');
  var list = document.getElementById('tutorial-lesson-list');
  if (!list) return;
  list.textContent = '';
  var data = _tutData();
  data.categories.forEach(function (category) {
    var lessons = data.lessons.filter(function (l) { return l.category === category.id; });
    if (!lessons.length) return;
    var group = _tutEl('div', 'tutorial-category');
    group.appendChild(_tutEl('h4', 'tutorial-category-label', _tutText(category, 'label')));
    lessons.forEach(function (lesson) {
      var done = _tutIsDone(lesson.id);
      var button = _tutEl('button', 'tutorial-lesson-item' + (done ? ' tutorial-lesson-item--done' : '') +
        (lesson.id === _tutSelectedId ? ' tutorial-lesson-item--selected' : ''));
      button.type = 'button';
      button.setAttribute('data-lesson-id', lesson.id);
      button.appendChild(_tutEl('span', 'tutorial-lesson-check', done ? '✓' : ''));
      button.appendChild(_tutEl('span', 'tutorial-lesson-title', _tutText(lesson, 'title')));
      button.addEventListener('click', function () { _tutSelect(lesson.id); });
      group.appendChild(button);
    });
    list.appendChild(group);
  });
}

export function _tutSelect(id) {
  _tutSelectedId = id;
  document.querySelectorAll('#tutorial-lesson-list .tutorial-lesson-item').forEach(function (b) {
    b.classList.toggle('tutorial-lesson-item--selected', b.getAttribute('data-lesson-id') === id);
  });
  _tutShowLesson(id);
}

export function _tutCloseDialog() {
  var dialog = document.getElementById('tutorial-dialog');
  if (dialog && dialog.open) _shellCloseDialog(dialog);
}

/** The closed dialog keeps no lesson list or lesson (the next open builds them afresh). */
export function _tutReleaseDialog() {
  ['tutorial-lesson-list', 'tutorial-lesson-view'].forEach(function (id) {
    var el = document.getElementById(id);
    if (el) el.textContent = '';
  });
}

export function _tutLoadSample(sampleId) {
  _tutCloseDialog();
  return _sampleLoadWithData(sampleId);
}

/** The lesson view: badge, title, description, the tour button, the steps and the footer. */
export function _tutShowLesson(id) {
  var view = document.getElementById('tutorial-lesson-view');
  var lesson = _tutLesson(id);
  if (!view || !lesson) return;
  view.textContent = '';
  view.appendChild(_tutEl('span', 'tutorial-badge', _tutBadgeText(lesson)));
  view.appendChild(_tutEl('h3', 'tutorial-lesson-heading', _tutText(lesson, 'title')));
  view.appendChild(_tutEl('p', 'tutorial-lesson-desc', _tutText(lesson, 'desc')));
  var steps = Array.isArray(lesson.steps) ? lesson.steps : [];
  if (lesson.type === 'tour' || lesson.interactive) {
    var start = _tutEl('button', 'primary-btn tutorial-start-tour', t('tutorialStartTour'));
    start.type = 'button';
    start.addEventListener('click', function () {
      _tutCloseDialog();
      _tutStartTour(steps, lesson.id, !!lesson.interactive);
    });
    view.appendChild(start);
  }
  var list = _tutEl('ol', 'tutorial-steps');
  steps.forEach(function (step) {
    var item = _tutEl('li', 'tutorial-step');
    item.appendChild(_tutEl('h4', 'tutorial-step-title', _tutText(step, 'title')));
    item.appendChild(_tutEl('pre', 'tutorial-step-desc', _tutText(step, 'desc')));
    if (step.loadSample) {
      var load = _tutEl('button', 'secondary-btn tutorial-load-sample', t('tutorialLoadSample'));
      load.type = 'button';
      load.setAttribute('data-sample', step.loadSample);
      load.addEventListener('click', function () { _tutLoadSample(step.loadSample); });
      item.appendChild(load);
    }
    list.appendChild(item);
  });
  view.appendChild(list);
  var footer = _tutEl('div', 'dialog-actions tutorial-footer');
  var done = _tutIsDone(lesson.id);
  var mark = _tutEl('button', 'secondary-btn tutorial-mark-done', t(done ? 'tutorialMarkDoneCompleted' : 'tutorialMarkDone'));
  mark.type = 'button';
  mark.addEventListener('click', function () {
    _tutMarkDone(lesson.id);
    _tutRenderDialog();
    _tutSelect(lesson.id);
  });
  footer.appendChild(mark);
  view.appendChild(footer);
}

/** Opens the tutorial dialog with the list built afresh and the first lesson selected. */
export function openTutorialDialog() {
  var lessons = _tutData().lessons;
  _tutSelectedId = lessons.length ? lessons[0].id : '';
  _tutRenderDialog();
  if (_tutSelectedId) _tutShowLesson(_tutSelectedId);
  closeShellMenu();
  var dialog = document.getElementById('tutorial-dialog');
  if (!dialog) return;
  _shellShowModal(dialog);
  var focus = dialog.querySelector('.tutorial-start-tour') ||
    dialog.querySelector('.tutorial-lesson-item--selected');
  if (focus) focus.focus();
}

// This file's variables by name, with getters and setters, for the files and tests that assign them.
export const tutorialsDialogState = {
  get _tutProgress() { return _tutProgress; }, set _tutProgress(value) { _tutProgress = value; },
  get _tutSelectedId() { return _tutSelectedId; }, set _tutSelectedId(value) { _tutSelectedId = value; },
};
