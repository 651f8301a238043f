// The module preload links of page/index.html follow the page's imports.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { preloadModules, preloadedModules, withPreloads } from '../../tools/page-preloads.mjs';

test('index.html preloads every module the entry script reaches, each once, in the order the imports meet them', () => {
  const want = preloadModules();
  assert.ok(want.includes('core/asm/assemble.js') && want.includes('shell/startup.js'));
  assert.ok(!want.includes('main.js'), 'the entry script has its own script tag');
  assert.deepEqual(preloadedModules(), want, 'run node tools/page-preloads.mjs --write');
});

test('writing the links replaces the old block and keeps the rest of the page', () => {
  const page = '<head>\n<link rel="stylesheet" href="a.css">\n</head>';
  const once = withPreloads(page, ['a.js', 'b/c.js']);
  assert.deepEqual(preloadedModules(once), ['a.js', 'b/c.js']);
  const again = withPreloads(once, ['d.js']);
  assert.deepEqual(preloadedModules(again), ['d.js']);
  assert.equal(again.replace(/<!--[\s\S]*?-->\n?|<link rel="modulepreload"[^>]*>\n/g, ''), page);
});
