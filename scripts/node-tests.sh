#!/usr/bin/env bash
# Runs the page, tool and browser tests (node --test) on the programs of $BL_BUILD_DIR (default
# build/), under Xvfb when there is no display. The real-window tests (tests/browser/window*.test.mjs)
# wait on the window's own timing, so they run one at a time after the others instead of beside
# three other test files; $BL_WINDOW_ASAN_OPTIONS, when set, is their ASAN_OPTIONS (and GLib's
# objects then come from malloc). A test file that hangs fails after half an hour instead of
# holding the run (a file of page tests takes more than ten minutes on a machine as busy as ten
# times its cores).
# Xvfb runs with -noreset: by default it resets when its last client leaves, and a window test
# starting its program during that reset gets "Cannot open display".
set -uo pipefail
cd "$(dirname "$0")/.."
export BL_BUILD_DIR="${BL_BUILD_DIR:-$PWD/build}"
mapfile -t node_tests < <(find tests/core tests/page tests/tools tests/browser -name '*.test.mjs' ! -name 'window*.test.mjs' 2>/dev/null | sort)
mapfile -t window_tests < <(find tests/browser -name 'window*.test.mjs' 2>/dev/null | sort)
run_node() {
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" node --test --test-timeout=1800000 "$@"
  else
    node --test --test-timeout=1800000 "$@"
  fi
}
status=0
if ((${#node_tests[@]})); then run_node --test-concurrency=4 "${node_tests[@]}" || status=1; fi
if ((${#window_tests[@]})); then
  if [ -n "${BL_WINDOW_ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$BL_WINDOW_ASAN_OPTIONS"
    # GLib keeps its objects (GTK's widgets and dialogs among them) in slices of its own, where the
    # sanitizer never sees them freed: always-malloc hands each to malloc and free, so a freed one
    # is poisoned and kept out of reuse.
    export G_SLICE=always-malloc
  fi
  run_node --test-concurrency=1 "${window_tests[@]}" || status=1
fi
exit $status
