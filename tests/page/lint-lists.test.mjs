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
