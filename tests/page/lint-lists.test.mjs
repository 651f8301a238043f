// The lint's lists of page files exempt from the layer and cycle rules only hold files that still
// need the exemption: a file that no longer imports in a cycle, or across a layer, must leave its
// list (the lists only shrink).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { ESLint } from 'eslint';
import { LAYER_ZONES, STILL_CROSSING_LAYERS, STILL_IN_CYCLES } from '../../eslint.config.mjs';
import { repoRoot } from './load-page.mjs';

test('every file exempt from the cycle or layer rule still breaks it', async () => {
  const eslint = new ESLint({
    cwd: repoRoot,
    overrideConfig: [
      { files: STILL_IN_CYCLES, rules: { 'import-x/no-cycle': 'error' } },
      { files: STILL_CROSSING_LAYERS, rules: { 'import-x/no-restricted-paths': ['error', LAYER_ZONES] } },
    ],
  });
  const listed = [...new Set([...STILL_IN_CYCLES, ...STILL_CROSSING_LAYERS])];
  const results = await eslint.lintFiles(listed.map((f) => path.join(repoRoot, f)));
  const broken = new Map(results.map((r) => [path.relative(repoRoot, r.filePath), new Set(r.messages.map((m) => m.ruleId))]));
  const stale = [
    ...STILL_IN_CYCLES.filter((f) => !broken.get(f)?.has('import-x/no-cycle')).map((f) => `${f} (cycles)`),
    ...STILL_CROSSING_LAYERS.filter((f) => !broken.get(f)?.has('import-x/no-restricted-paths')).map((f) => `${f} (layers)`),
  ];
  assert.deepEqual(stale, [], 'take these out of their list in eslint.config.mjs');
});
