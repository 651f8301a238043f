// Every control of the page does something: each button, menu item and key of the markup is wired
// to a function some page script defines, or declared not built yet in page/shell/not-built.js
// (and then disabled). The names page scripts call through their call-by-name helpers are checked
// the same way, and the not-built lists may hold nothing that is built.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadPage, toHost } from './load-page.mjs';
import { namesCalledByHelpers } from './page-calls.mjs';
import { notYetBuilt, pageGlobals } from '../../tools/page-globals.mjs';

// The page with its markup and the start-up run, recording which elements got an event handler.
function startedPage() {
  const page = loadPage({ dom: true, markup: true });
  const handled = new Set();
  const add = page.EventTarget.prototype.addEventListener;
  page.EventTarget.prototype.addEventListener = function (type, fn, options) {
    handled.add(this);
    return add.call(this, type, fn, options);
  };
  page.setupTabBarScrolling();
  page.initPalette();
  page.EventTarget.prototype.addEventListener = add;
  return { page, doc: page.document, handled };
}

// Buttons that their own dialog wires each time it asks, with the function that does it.
const WIRED_PER_QUESTION = { 'app-confirm-yes': '_showConfirm', 'app-confirm-no': '_showConfirm' };

const isDefined = (page, own, name) => typeof page[name] !== 'undefined' || own.has(name);

test('every button and menu item of the markup is wired or declared not built (and then disabled)', () => {
  const { page, doc, handled } = startedPage();
  const { controls } = notYetBuilt();
  const unwired = [];
  for (const el of doc.querySelectorAll('button, [role="menuitem"], .menu-item')) {
    if (el.closest('template') || el.tagName === 'SUMMARY') continue; // a summary opens its own disclosure
    const id = el.id;
    if (id && controls.includes(id)) {
      assert.equal(el.disabled, true, `${id} is not built yet and must be disabled`);
      continue;
    }
    if (id && WIRED_PER_QUESTION[id]) {
      assert.equal(typeof page[WIRED_PER_QUESTION[id]], 'function', id);
      continue;
    }
    if (!handled.has(el)) unwired.push(id || el.outerHTML.slice(0, 80));
  }
  assert.deepEqual(unwired, [], 'controls with no handler that not-built.js does not list');
  page.close();
});

test('each wired control calls a defined function; its mode routes reach a defined or declared one', () => {
  const { page } = startedPage();
  const own = new Set(pageGlobals());
  const { controls, globals } = notYetBuilt();
  const targets = toHost(page.SHELL_CONTROL_TARGETS);
  assert.ok(Object.keys(targets).length > 50, 'the wiring records its targets');
  const missing = [];
  for (const [id, names] of Object.entries(targets)) {
    if (controls.includes(id)) continue;
    const [own0, ...routes] = names;
    if (!isDefined(page, own, own0)) missing.push(`${id} -> ${own0}`);
    for (const name of routes) {
      if (!isDefined(page, own, name) && !globals.includes(name)) missing.push(`${id} -> ${name} (route)`);
    }
  }
  assert.deepEqual(missing, []);
  page.close();
});

test('a control listed as not built whose operation now exists must leave the list', () => {
  const { page } = startedPage();
  const own = new Set(pageGlobals());
  const targets = toHost(page.SHELL_CONTROL_TARGETS);
  const stale = notYetBuilt().controls.filter((id) => targets[id] && targets[id].every((name) => isDefined(page, own, name)));
  assert.deepEqual(stale, [], 'remove these from NOT_YET_BUILT_CONTROLS');
  page.close();
});

test('every name a page script calls by name is defined by a page script or declared not built', () => {
  const page = loadPage({ dom: true, markup: true });
  const own = new Set(pageGlobals());
  const { globals } = notYetBuilt();
  const missing = new Set();
  for (const { script, name } of namesCalledByHelpers()) {
    if (!isDefined(page, own, name) && !globals.includes(name)) missing.add(`${name} (${script})`);
  }
  assert.deepEqual([...missing], []);
  page.close();
});

test('no name declared not built is defined by a page script', () => {
  const page = loadPage({ dom: true, markup: true });
  const own = new Set(pageGlobals());
  const stale = notYetBuilt().globals.filter((name) => isDefined(page, own, name));
  assert.deepEqual(stale, [], 'remove these from NOT_YET_BUILT_GLOBALS');
  page.close();
});
