#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# the C++ tests and the node tests that drive the host programs (bl-cmd, quendelc, c64sim, the
# window) on that build. Any sanitizer report fails the run.
#
#   bash scripts/test-sanitizers.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${1:-$(nproc)}"
bash scripts/install-deps.sh
if [ ! -f build-asan/build.ninja ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBL_SANITIZE=ON
fi
cmake --build build-asan --parallel "$jobs"

# Undefined behaviour stops the program (-fno-sanitize-recover); a report makes a test fail.
# Leaks are checked in our own programs; the window's GTK and WebKit keep caches for the life of
# the process that LeakSanitizer would report as leaks, so the window test runs without it.
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1"

status=0
echo "== C++ tests, sanitized (ctest)"
(cd build-asan && ctest --output-on-failure --parallel "$jobs") || status=1

echo "== page, tool and browser tests on the sanitized programs (node --test)"
BL_BUILD_DIR="$PWD/build-asan" BL_WINDOW_ASAN_OPTIONS="abort_on_error=1:detect_leaks=0" bash scripts/node-tests.sh || status=1
exit $status
