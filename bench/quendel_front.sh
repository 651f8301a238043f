#!/usr/bin/env bash
# Lex-and-parse benchmark of the Quendel front end over a generated 5,000-line program.
# Uses the compiler library of a configured build (BL_BUILD_DIR, default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BL_BUILD_DIR:-build}"
cmake --build "$build" --target quendel >/dev/null
out="$build/bench"
mkdir -p "$out"
g++ -std=c++20 -O2 -Isrc bench/quendel_front_bench.cpp "$build/src/compiler/libquendel.a" -licuuc -o "$out/quendel_front_bench"
"$out/quendel_front_bench"
