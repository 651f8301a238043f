// scripts/build.sh on a fresh clone: it installs the packages the build uses (the manuals are
// printed through an npm package) before it configures and builds. The package tools and CMake
// are stand-ins that write what they were asked into a log.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { repoRoot } from '../browser/window-driver.mjs';

test('a fresh clone\'s build installs the npm packages before it configures and builds', () => {
  const root = mkdtempSync(path.join(tmpdir(), 'bl-build-script-'));
  try {
    const clone = path.join(root, 'clone');
    mkdirSync(path.join(clone, 'scripts'), { recursive: true });
    for (const script of ['build.sh', 'install-deps.sh']) copyFileSync(path.join(repoRoot, 'scripts', script), path.join(clone, 'scripts', script));
    writeFileSync(path.join(clone, 'package-lock.json'), '{}');
    const bin = path.join(root, 'bin');
    mkdirSync(bin);
    const log = path.join(root, 'log');
    const stand = (name, body = '') => {
      writeFileSync(path.join(bin, name), `#!/bin/sh\necho "${name} $*" >> "${log}"\n${body}\n`);
      chmodSync(path.join(bin, name), 0o755);
    };
    stand('dpkg-query', 'printf "install ok installed"');   // every Debian package is there
    stand('node');
    stand('npm', 'mkdir -p node_modules && : > node_modules/.package-lock.json');
    stand('cmake', 'case "$1" in -S) mkdir -p build && : > build/build.ninja;; esac');
    stand('nproc', 'echo 2');
    execFileSync('/bin/bash', ['scripts/build.sh'], { cwd: clone, env: { PATH: `${bin}:/usr/bin:/bin`, HOME: root }, stdio: 'pipe' });
    const calls = readFileSync(log, 'utf8').trim().split('\n').filter((line) => !line.startsWith('dpkg-query') && !line.startsWith('nproc'));
    assert.deepEqual(calls.map((line) => line.split(' ').slice(0, 2).join(' ')), ['npm ci', 'cmake -S', 'cmake --build']);
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
});
