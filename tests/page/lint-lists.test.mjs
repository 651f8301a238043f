// The lint holds every page file to the cycle rule, with no file exempt; and it turns away by-name
// look-ups on the global object.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { ESLint } from 'eslint';
import { repoRoot } from '../support/paths.mjs';

test('the cycle rule is on for every page file', async () => {
  const eslint = new ESLint({ cwd: repoRoot });
  const files = fs.readdirSync(path.join(repoRoot, 'page'), { recursive: true })
    .filter((f) => f.endsWith('.js')).map((f) => path.join('page', f));
  const exempt = [];
  for (const file of files) {
    const config = await eslint.calculateConfigForFile(path.join(repoRoot, file));
    const rule = config.rules['import-x/no-cycle'];
    if (!rule || (rule[0] !== 2 && rule[0] !== 'error')) exempt.push(file);
  }
  assert.ok(files.length > 100, 'the page files are found');
  assert.deepEqual(exempt, []);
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
  // the one file that puts the host's names there, as it stands
  const [own] = await eslint.lintFiles([path.join(repoRoot, 'page/globals.js')]);
  assert.deepEqual(own.messages.filter((m) => m.ruleId === 'no-restricted-syntax'), []);
});
