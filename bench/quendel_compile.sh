#!/usr/bin/env bash
# Whole-compile benchmark of the Quendel compiler over a generated 5,000-line program.
# Uses the compiler library of a configured build (BL_BUILD_DIR, default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BL_BUILD_DIR:-build}"
cmake --build "$build" --target quendel >/dev/null
out="$build/bench"
mkdir -p "$out"
g++ -std=c++20 -O2 -Isrc bench/quendel_compile_bench.cpp "$build/src/compiler/libquendel.a" -licuuc -o "$out/quendel_compile_bench"
"$out/quendel_compile_bench"
