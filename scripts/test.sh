#!/usr/bin/env bash
# Installs what is needed, builds and runs every test: C++ (CTest), page scripts and tools
# (node --test), browser and window tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

status=0
echo "== C++ tests (ctest)"
(cd build && ctest --output-on-failure --parallel "$(nproc)") || status=1

echo "== page lint (imports follow the layers with no cycles; no file uses a global the web view lacks)"
npx --no-install eslint page || status=1

echo "== fuzzing (libFuzzer, a minute for each harness)"
bash scripts/fuzz.sh || status=1

echo "== page, tool and browser tests (node --test)"
BL_BUILD_DIR="$PWD/build" bash scripts/node-tests.sh || status=1
exit $status
