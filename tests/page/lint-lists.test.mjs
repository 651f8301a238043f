// The lint's list of page files exempt from the cycle rule only holds files that still need the
// exemption: a file that no longer imports in a cycle must leave the list (it only shrinks).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { ESLint } from 'eslint';
import { STILL_IN_CYCLES } from '../../eslint.config.mjs';
import { repoRoot } from './load-page.mjs';

test('every file exempt from the cycle rule still imports in a cycle', async () => {
  const eslint = new ESLint({
    cwd: repoRoot,
    overrideConfig: [{ files: STILL_IN_CYCLES, rules: { 'import-x/no-cycle': 'error' } }],
  });
  const results = await eslint.lintFiles(STILL_IN_CYCLES.map((f) => path.join(repoRoot, f)));
  const broken = new Map(results.map((r) => [path.relative(repoRoot, r.filePath), new Set(r.messages.map((m) => m.ruleId))]));
  const stale = STILL_IN_CYCLES.filter((f) => !broken.get(f)?.has('import-x/no-cycle'));
  assert.deepEqual(stale, [], 'take these out of STILL_IN_CYCLES in eslint.config.mjs');
});

test('the lint turns away a page file that looks a page name up on the global object', async () => {
  const eslint = new ESLint({ cwd: repoRoot });
  const cases = [
    // text, whether the lint turns it away
    ['globalThis.renderProgram();', true],
    ["var fn = globalThis['renderProgram'];", true],
    ['var name = "x"; window[name] = 1;', true],
    ['window.expertMode = true;', true],
    ['var g = window; g.x = 1;', true],
    ["window.addEventListener('resize', function () {});", false],
    ['var shell = window.__brightloomShell;', false],
  ];
  const lookups = [];
  for (const [text] of cases) {
    const [result] = await eslint.lintText(text + '\n', { filePath: path.join(repoRoot, 'page/editor/probe.js') });
    lookups.push(result.messages.some((m) => m.ruleId === 'no-restricted-syntax'));
  }
  assert.deepEqual(lookups, cases.map((c) => c[1]));
  // the one file that puts the host's names there
  const [own] = await eslint.lintText("window.handleWindowCloseRequest = function () {};\n", { filePath: path.join(repoRoot, 'page/globals.js') });
  assert.deepEqual(own.messages.filter((m) => m.ruleId === 'no-restricted-syntax'), []);
});
