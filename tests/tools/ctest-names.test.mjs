// The C++ tests as ctest lists them: a case of a parameterised test is named by its input or a
// short label, never by a dump of its bytes ("32-byte object <62-3D 07-99 ...>"), so that a
// failing one says which case it is.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { repoRoot } from '../browser/window-driver.mjs';

const buildDir = process.env.BL_BUILD_DIR || path.join(repoRoot, 'build');

test('every C++ test has a readable name', { skip: !existsSync(path.join(buildDir, 'CTestTestfile.cmake')) && 'no build' }, () => {
  const listing = execFileSync('ctest', ['-N'], { cwd: buildDir, encoding: 'utf8', maxBuffer: 64 << 20 });
  const names = [...listing.matchAll(/^\s*Test\s+#\d+: (.*)$/gm)].map((m) => m[1]);
  assert.ok(names.length > 100, `${names.length} tests listed`);
  const unreadable = names.filter((name) => /byte object|[<>{}]|\s/.test(name));
  assert.deepEqual(unreadable, []);
});
