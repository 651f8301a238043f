#!/usr/bin/env bash
# Installs what is needed, builds and runs every test: C++ (CTest), page scripts and tools
# (node --test), browser and window tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

status=0
echo "== C++ tests (ctest)"
(cd build && ctest --output-on-failure --parallel "$(nproc)") || status=1

echo "== page lint (no page script uses a global that no page script defines)"
npx --no-install eslint page || status=1

echo "== fuzzing (libFuzzer, a minute for each harness)"
bash scripts/fuzz.sh || status=1

echo "== page, tool and browser tests (node --test)"
export BL_BUILD_DIR="$PWD/build"
# The real-window tests (tests/browser/window*.test.mjs) wait on the window's own timing, so they
# run one at a time after the others instead of beside three other test files.
mapfile -t node_tests < <(find tests/page tests/tools tests/browser -name '*.test.mjs' ! -name 'window*.test.mjs' 2>/dev/null | sort)
mapfile -t window_tests < <(find tests/browser -name 'window*.test.mjs' 2>/dev/null | sort)
run_node() {
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1920x1200x24" node --test "$@"
  else
    node --test "$@"
  fi
}
if ((${#node_tests[@]})); then run_node --test-concurrency=4 "${node_tests[@]}" || status=1; fi
if ((${#window_tests[@]})); then run_node --test-concurrency=1 "${window_tests[@]}" || status=1; fi
exit $status
