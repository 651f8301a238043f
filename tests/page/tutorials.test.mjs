// The tutorial data and the lesson dialog in jsdom with the page's markup: every lesson opens and
// shows its steps in the five languages, sample buttons hand their ids to the sample loader, the
// badge and the progress; and the tour's pure rules (card placement, value matching).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { installDom } from '../support/dom.mjs';
import { waitUntil, repoRoot } from '../browser/window-driver.mjs';
import { bridgeState } from '../../page/bridge.js';
import { mnemonicLibrary } from '../../page/core/model/catalogue.js';
import { translations } from '../../page/core/i18n/translations.js';
import { makeDefaultOrgBlock } from '../../page/core/model/blocks.js';
import { languageState, currentLanguage } from '../../page/documents/language.js';
import { addSelectedBlock, createBlockFromMnemonic } from '../../page/editor/palette.js';
import { modelState, program } from '../../page/model/blocks.js';
import { initPalette } from '../../page/shell/startup.js';
import { TUTORIAL_DATA } from '../../page/tutorials/data.js';
import { openTutorialDialog, _tutCloseDialog, _tutLoadProgress, _tutText } from '../../page/tutorials/dialog.js';
import {
  _tourActive, _tourCardPlace, _tourShowStep, _tourStart, _tourTargetValueMatches,
} from '../../page/tutorials/tour.js';
// Every page module, as the page loads them, before its start-up.
import '../../page/modules.js';
import { editorModesState } from '../../page/documents/editor-modes.js';
import { setQuendelMode } from '../../page/quendel/panel.js';

const LANGUAGES = { hu: 'Hu', en: 'En', es: 'Es', de: 'De', nl: 'Nl' };

installDom({ markup: true });
initPalette();
const startLanguage = currentLanguage;

/**
 * The page as its start-up leaves it: the tutorial dialog closed, the progress read from a storage
 * holding only `storage`, the language it started in and the program of one ORG block.
 */
function startedPage({ storage = {} } = {}) {
  _tutCloseDialog();
  localStorage.clear();
  for (const [k, v] of Object.entries(storage)) localStorage.setItem(k, v);
  _tutLoadProgress();
  languageState.currentLanguage = startLanguage;
  modelState.program = [makeDefaultOrgBlock()];
}

const click = (el) => el.dispatchEvent(new MouseEvent('click', { bubbles: true }));
const lessonButtons = () => [...document.querySelectorAll('#tutorial-lesson-list .tutorial-lesson-item')];
const setLanguage = (lang) => { languageState.currentLanguage = lang; };

test('the lesson table: sixteen lessons in order, with their categories, kinds, levels, step counts and samples', () => {
  startedPage();
  const data = TUTORIAL_DATA;
  assert.deepEqual(data.categories.map((c) => [c.id, c.labelEn]),
    [['featured', 'Featured'], ['tour', 'Tour'], ['basics', 'Beginners'], ['fundamentals', 'Fundamentals'], ['advanced', 'Advanced']]);
  const rows = data.lessons.map((l) => [l.id, l.category, l.type, l.difficulty, l.steps.length,
    l.steps.filter((s) => s.loadSample).map((s) => s.loadSample).join()]);
  assert.deepEqual(rows, [
    ['guided-first-text', 'basics', 'lesson', 0, 28, ''],
    ['app-tour', 'tour', 'tour', 0, 9, ''],
    ['setup-emulators-tour', 'tour', 'tour', 0, 8, ''],
    ['first-program', 'basics', 'lesson', 1, 4, 'basic-colors'],
    ['registers', 'basics', 'lesson', 1, 4, ''],
    ['loops', 'basics', 'lesson', 1, 4, 'loop-demo'],
    ['macros-intro', 'fundamentals', 'lesson', 2, 4, ''],
    ['text-macro', 'fundamentals', 'lesson', 2, 3, 'text-demo'],
    ['petscii-macro', 'fundamentals', 'lesson', 2, 3, 'scroll-text-demo'],
    ['loop-next-macro', 'fundamentals', 'lesson', 2, 3, 'hello-loop-demo'],
    ['org-macro', 'fundamentals', 'lesson', 1, 3, 'basic-colors'],
    ['label-macro', 'fundamentals', 'lesson', 1, 3, 'label-border'],
    ['table-macro', 'fundamentals', 'lesson', 2, 3, 'hello-loop-demo'],
    ['sprites', 'fundamentals', 'lesson', 2, 4, 'sprite-macro-demo'],
    ['sound-sid', 'advanced', 'lesson', 3, 3, 'sid-demo'],
    ['irq-raster', 'advanced', 'lesson', 3, 3, 'irq-demo'],
  ]);
  assert.equal(data.lessons.filter((l) => l.interactive === true).map((l) => l.id).join(), 'guided-first-text');
  // Every sample a lesson offers is one of the Examples list.
  const sampleIds = [...document.querySelectorAll('#sample-select option')].map((o) => o.value);
  for (const l of data.lessons) for (const s of l.steps) if (s.loadSample) assert.ok(sampleIds.includes(s.loadSample), s.loadSample);
});

test('the tours name their targets, menu steps, delays and actions', () => {
  startedPage();
  const lessons = TUTORIAL_DATA.lessons;
  const tour = (id) => lessons.find((l) => l.id === id).steps;
  assert.deepEqual(tour('app-tour').map((s) => [s.target, !!s.openMenu]), [
    [null, false], ['.palette-panel', false], ['#category-select', false], ['#mnemonic-select', false], ['#palette-list', false],
    ['.program-panel', false], ['.output-panel', false], ['#sample-programs-group', true], ['#run-emulator', false]]);
  assert.deepEqual(tour('setup-emulators-tour').map((s) => [s.target, !!s.openMenu, s.onEnterActionId || '', s.positionDelay || 0, !!s.centerCard]), [
    [null, false, '', 0, false], ['.control-menu-trigger', false, '', 0, false], ['#hardware-settings-btn', true, '', 0, false],
    ['#choose-vice', false, 'open-settings-dialog', 300, false], ['#vice-path', false, '', 0, false],
    ['#choose-debugger', false, '', 0, false], ['#debugger-path', false, '', 0, false], [null, false, 'close-settings-dialog', 0, true]]);
  const guided = tour('guided-first-text').map((s) => {
    const how = s.advanceOnTargetClick ? 'click' : s.advanceOnTargetChange ? 'change' : s.advanceOnTargetInput ? 'input' : 'next';
    return [s.target, s.onEnterActionId || '', how, s.targetValue || ''];
  });
  assert.deepEqual(guided.slice(0, 8), [
    [null, 'prepare-guided-color-text', 'next', ''], ['#mnemonic-select', 'prep-sei', 'change', 'SEI'], ['#add-selected', '', 'click', ''],
    ['#mnemonic-select', 'prep-lda-black', 'change', 'LDA'], ['#operand-input', '', 'input', '00'], ['#add-selected', '', 'click', ''],
    ['#mnemonic-select', 'prep-sta-border', 'change', 'STA'], ['#operand-input', '', 'input', 'D020']]);
  assert.deepEqual(guided.slice(15, 28), [
    ['#mnemonic-select', 'prep-text-hello-c64', 'change', 'TEXT'], ['#operand-input', '', 'input', 'hello c64'], ['#add-selected', '', 'click', ''],
    ['#mnemonic-select', 'prep-text-brightloom', 'change', 'TEXT'], ['#operand-input', '', 'input', 'brightloom'], ['#add-selected', '', 'click', ''],
    ['#mnemonic-select', 'prep-rts-block', 'change', 'RTS'], ['#add-selected', '', 'click', ''],
    ['[data-index="6"] .collapse-toggle', '', 'click', ''], ['[data-index="6"] .macro-grid', '', 'next', ''],
    ['[data-index="7"] .collapse-toggle', '', 'click', ''], ['[data-index="7"] .macro-grid', '', 'next', ''], ['#run-emulator', '', 'next', '']]);
});

test('every lesson opens and shows its steps in each of the five languages, each text its own', () => {
  startedPage();
  const lessons = TUTORIAL_DATA.lessons;
  for (const [lang, suffix] of Object.entries(LANGUAGES)) {
    setLanguage(lang);
    openTutorialDialog();
    assert.equal(document.getElementById('tutorial-dialog').open, true);
    assert.equal(lessonButtons().length, 16);
    for (const lesson of lessons) {
      const button = lessonButtons().find((b) => b.getAttribute('data-lesson-id') === lesson.id);
      assert.equal(button.querySelector('.tutorial-lesson-title').textContent, lesson['title' + suffix]);
      click(button);
      const view = document.getElementById('tutorial-lesson-view');
      assert.equal(view.querySelector('.tutorial-lesson-heading').textContent, lesson['title' + suffix]);
      const steps = [...view.querySelectorAll('.tutorial-step')];
      assert.equal(steps.length, lesson.steps.length, lesson.id);
      steps.forEach((el, i) => {
        const step = lesson.steps[i];
        assert.ok(step['title' + suffix] && step['desc' + suffix], `${lesson.id} step ${i} ${lang}`);
        assert.equal(el.querySelector('.tutorial-step-title').textContent, step['title' + suffix]);
        assert.equal(el.querySelector('.tutorial-step-desc').textContent, step['desc' + suffix]);
        assert.equal(el.querySelector('.tutorial-step-desc').tagName, 'PRE');
      });
      assert.equal(!!view.querySelector('.tutorial-start-tour'), lesson.type === 'tour' || !!lesson.interactive, lesson.id);
    }
    _tutCloseDialog();
  }
  // The translations of a lesson differ from each other (no language is left in English).
  const first = lessons.find((l) => l.id === 'first-program');
  assert.equal(new Set(Object.values(LANGUAGES).map((s) => first.steps[0]['desc' + s])).size, 5);
});

test('a sample button hands its id to the sample loader and closes the dialog', async (t) => {
  startedPage();
  const loaded = [];
  // the host's load_sample, answering with the sample files of resources/samples
  const host = bridgeState.electronAPI;
  t.after(() => { bridgeState.electronAPI = host; });
  bridgeState.electronAPI = {
    loadSample: async (id) => {
      loaded.push(id);
      const filePath = path.join(repoRoot, 'resources', 'samples', `${id}.json`);
      return { ok: true, filePath, sample: JSON.parse(fs.readFileSync(filePath, 'utf8')) };
    },
  };
  const lessons = TUTORIAL_DATA.lessons;
  for (const lesson of lessons) {
    for (const [i, step] of lesson.steps.entries()) {
      if (!step.loadSample) continue;
      openTutorialDialog();
      click(lessonButtons().find((b) => b.getAttribute('data-lesson-id') === lesson.id));
      const button = document.querySelectorAll('#tutorial-lesson-view .tutorial-step')[i].querySelector('.tutorial-load-sample');
      assert.equal(button.textContent, 'Load Sample Program');
      modelState.program = [makeDefaultOrgBlock()];
      click(button);
      assert.equal(document.getElementById('tutorial-dialog').open, false);
      await waitUntil(`${lesson.id}: the sample's blocks in the tab`, () => program.length > 1);
    }
  }
  assert.deepEqual(loaded, ['basic-colors', 'loop-demo', 'text-demo', 'scroll-text-demo', 'hello-loop-demo', 'basic-colors',
    'label-border', 'hello-loop-demo', 'sprite-macro-demo', 'sid-demo', 'irq-demo']);
});

test('the badge: "Tour" for tours and the interactive lesson, the level word with (n/3) otherwise', () => {
  startedPage();
  const cases = [
    ['en', 'app-tour', 'Tour'], ['en', 'guided-first-text', 'Tour'], ['en', 'sound-sid', 'Advanced (3/3)'],
    ['en', 'registers', 'Beginner (1/3)'], ['hu', 'loop-next-macro', 'Közepes (2/3)'], ['es', 'irq-raster', 'Avanzado (3/3)'],
    ['de', 'first-program', 'Anfänger (1/3)'], ['nl', 'sprites', 'Gemiddeld (2/3)'],
  ];
  for (const [lang, id, badge] of cases) {
    setLanguage(lang);
    openTutorialDialog();
    click(lessonButtons().find((b) => b.getAttribute('data-lesson-id') === id));
    assert.equal(document.querySelector('#tutorial-lesson-view .tutorial-badge').textContent, badge, `${lang} ${id}`);
    _tutCloseDialog();
  }
});

test('a missing or empty translation falls back to English; Hungarian always uses its own field', () => {
  startedPage();
  const record = { titleHu: 'Magyar', titleEn: 'English', titleEs: '', titleDe: 'Deutsch' };
  const shown = (lang) => { setLanguage(lang); return _tutText(record, 'title'); };
  assert.deepEqual(['hu', 'en', 'es', 'de', 'nl', 'fr'].map(shown), ['Magyar', 'English', 'English', 'Deutsch', 'English', 'English']);
});

test('progress: invalid JSON shows nothing done; marking twice keeps one entry; the footer turns to Done', () => {
  startedPage({ storage: { 'c64-tutorial-progress': '{not json' } });
  openTutorialDialog();
  assert.equal(document.querySelectorAll('.tutorial-lesson-item--done').length, 0);
  click(lessonButtons().find((b) => b.getAttribute('data-lesson-id') === 'registers'));
  const footer = () => document.querySelector('#tutorial-lesson-view .tutorial-mark-done');
  assert.equal(footer().textContent, 'Mark as Completed');
  click(footer());
  click(footer());
  assert.deepEqual(JSON.parse(localStorage.getItem('c64-tutorial-progress')), { registers: { completed: true } });
  assert.equal(footer().textContent, 'Done');
  const done = document.querySelector('.tutorial-lesson-item--done');
  assert.equal(done.getAttribute('data-lesson-id'), 'registers');
  assert.equal(done.querySelector('.tutorial-lesson-check').textContent, '✓');
  assert.ok(done.classList.contains('tutorial-lesson-item--selected'), 'the lesson stays selected');
});

test('the tutorial button opens the dialog with the first lesson and its tour button focused; × closes it', () => {
  startedPage();
  const button = document.getElementById('tutorial-btn');
  assert.equal(button.disabled, false);
  click(button);
  const dialog = document.getElementById('tutorial-dialog');
  assert.equal(dialog.open, true);
  assert.equal(document.querySelector('.tutorial-lesson-item--selected').getAttribute('data-lesson-id'), 'guided-first-text');
  assert.equal(document.activeElement, document.querySelector('.tutorial-start-tour'));
  assert.equal(document.querySelector('.tutorial-start-tour').textContent, 'Start Interactive Tour');
  // Only categories that have lessons are listed ("featured" has none).
  assert.deepEqual([...document.querySelectorAll('.tutorial-category-label')].map((e) => e.textContent),
    ['Tour', 'Beginners', 'Fundamentals', 'Advanced']);
  click(document.getElementById('tutorial-dialog-close'));
  assert.equal(dialog.open, false);
});

test('card placement: right, left, below, or above the target, within the margins', () => {
  startedPage();
  const box = (left, top, width, height) => ({ left, top, width, height, right: left + width, bottom: top + height });
  const cases = [
    // [target box, card height, viewport, expected place]
    [box(100, 200, 200, 40), 180, [1600, 980], { left: 314, top: 200 }],
    [box(1400, 300, 180, 40), 180, [1600, 980], { left: 1066, top: 300 }],          // near the right edge: to its left
    [box(0, 100, 1600, 60), 180, [1600, 980], { left: 640, top: 174 }],            // full width: below
    [box(0, 800, 1600, 170), 180, [1600, 980], { left: 640, top: 606 }],           // full width, no room below: above
    [box(100, 900, 200, 40), 180, [1600, 980], { left: 314, top: 786 }],           // beside, kept inside the bottom margin
    [box(100, 200, 200, 40), 0, [1600, 980], { left: 314, top: 200 }],             // no height yet: 220 assumed
    [box(0, 5, 1600, 960), 300, [1600, 980], { left: 640, top: 14 }],              // no room anywhere: above, at the margin
  ];
  for (const [target, height, [vw, vh], expected] of cases) {
    assert.deepEqual(_tourCardPlace(target, height, vw, vh), expected, JSON.stringify(target));
  }
});

test('target values: trimmed and exact, hex operands ignore case', () => {
  startedPage();
  const matches = (target, expected, value) => _tourTargetValueMatches({ target, targetValue: expected }, { value });
  assert.equal(matches('#operand-input', 'D020', 'd020'), true);
  assert.equal(matches('#operand-input', 'D020', ' D020 '), true);
  assert.equal(matches('#operand-input', 'D020', 'D021'), false);
  assert.equal(matches('#operand-input', 'hello c64', 'hello C64'), false);
  assert.equal(matches('#operand-input', 'hello c64', 'hello c64 '), true);
  assert.equal(matches('#mnemonic-select', 'SEI', 'sei'), false);
  assert.equal(_tourTargetValueMatches({ target: '#x' }, { value: 'anything' }), true);
});

test('ending a tour marks its lesson done, also when skipped', () => {
  startedPage();
  const steps = TUTORIAL_DATA.lessons.find((l) => l.id === 'app-tour').steps;
  _tourStart(steps, 'app-tour', false);
  assert.equal(_tourActive, true);
  assert.equal(document.getElementById('tour-step-label').textContent, '1 / 9');
  assert.equal(document.getElementById('tour-prev').disabled, true);
  click(document.getElementById('tour-skip'));
  assert.equal(_tourActive, false);
  assert.deepEqual(JSON.parse(localStorage.getItem('c64-tutorial-progress')), { 'app-tour': { completed: true } });
  openTutorialDialog();
  assert.equal(document.querySelector('.tutorial-lesson-item--done').getAttribute('data-lesson-id'), 'app-tour');
});

test('a step that points at the Add button names it as the button reads in each language', () => {
  const steps = TUTORIAL_DATA.lessons.flatMap((l) => l.steps).filter((step) => step.target === '#add-selected');
  assert.ok(steps.length > 0);
  for (const [lang, suffix] of Object.entries(LANGUAGES)) {
    const label = translations[lang].addSelected;
    for (const step of steps) assert.ok(step['desc' + suffix].includes(`"${label}"`), `${lang}: ${step['desc' + suffix]}`);
  }
});

test('a tour started in Quendel mode shows the block mode, whose panels it points at', () => {
  startedPage();
  setQuendelMode(true);
  assert.equal(document.getElementById('qd-panel').hidden, false);
  const steps = TUTORIAL_DATA.lessons.find((l) => l.id === 'app-tour').steps;
  _tourStart(steps, 'app-tour', false);
  assert.equal(editorModesState.quendelMode, false);
  assert.equal(document.getElementById('qd-panel').hidden, true);
  click(document.getElementById('tour-skip'));
});

test('the interactive lesson clears the program once per run and presets the palette next to the asked instruction', () => {
  startedPage();
  program.push(createBlockFromMnemonic(mnemonicLibrary.Rendszer.find((i) => i.mnemonic === 'NOP')));
  assert.equal(program.length, 2);
  const steps = TUTORIAL_DATA.lessons.find((l) => l.id === 'guided-first-text').steps;
  _tourStart(steps, 'guided-first-text', true);
  assert.deepEqual(program.map((b) => b.mnemonic), ['ORG']);
  assert.equal(document.getElementById('tour-overlay').classList.contains('tour-overlay--pass-through'), true);
  click(document.getElementById('tour-next'));
  assert.equal(document.getElementById('category-select').value, 'Rendszer');
  assert.equal(document.getElementById('mnemonic-select').value, 'CLC');
  addSelectedBlock();
  assert.equal(program.length, 2);
  click(document.getElementById('tour-prev'));
  assert.equal(document.getElementById('tour-step-label').textContent, '1 / 28');
  assert.equal(program.length, 2, 'going back to the first step does not clear again');
  _tourShowStep(3);
  assert.deepEqual([document.getElementById('category-select').value, document.getElementById('mnemonic-select').value,
    document.getElementById('addressing-select').value, document.querySelector('input[name="number-base"]:checked').value,
    document.getElementById('operand-input').value], ['Adatmozgas', 'LDX', 'immediate', 'hex', '']);
  _tourShowStep(15);
  assert.deepEqual([document.getElementById('category-select').value, document.getElementById('mnemonic-select').value], ['Makrok', 'BYTE']);
  click(document.getElementById('tour-skip'));
  assert.equal(document.getElementById('tour-overlay').classList.contains('tour-overlay--pass-through'), false);
});
