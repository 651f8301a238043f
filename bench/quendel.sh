#!/usr/bin/env bash
# Quendel compiler benchmarks over a generated 5,000-line program, built against the compiler
# library of a configured build (BL_BUILD_DIR, default build/).
#   bash bench/quendel.sh front     lex and parse only
#   bash bench/quendel.sh compile   the whole compile
#   bash bench/quendel.sh chain     chains of calls beside flat programs of the same size
set -euo pipefail
cd "$(dirname "$0")/.."
which="${1:-compile}"
case "$which" in front|compile|chain) ;; *) echo "usage: $0 front|compile|chain" >&2; exit 2 ;; esac
build="${BL_BUILD_DIR:-build}"
cmake --build "$build" --target quendel >/dev/null
out="$build/bench"
mkdir -p "$out"
g++ -std=c++20 -O2 -Isrc "bench/quendel_${which}_bench.cpp" "$build/src/compiler/libquendel.a" -licuuc -o "$out/quendel_${which}_bench"
"$out/quendel_${which}_bench"
