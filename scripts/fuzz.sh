#!/usr/bin/env bash
# Runs the fuzz harnesses of tests/fuzz (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer), each for a bounded time.
#
#   scripts/fuzz.sh [SECONDS] [NAME...]
#
# SECONDS for each harness (default: $BL_FUZZ_SECONDS, else 60); NAMEs of harnesses
# (host_json_fuzz, compile_fuzz, sid_render_fuzz, ...), all of tests/fuzz/*_fuzz.cpp when none is given.
# A longer run: scripts/fuzz.sh 3600 host_json_fuzz
#
# Builds with clang into build-fuzz/. Each harness starts from its seeds (tests/fuzz/corpus/NAME/)
# and the inputs earlier runs kept (build-fuzz/corpus/NAME/). A crash, a leak, undefined behaviour
# or an input slower than 30 s fails the script; the input is left in build-fuzz/crashes/NAME/ and
# the harness's output in build-fuzz/logs/NAME.log. Rerun one input: build-fuzz/tests/fuzz/NAME FILE
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-${BL_FUZZ_SECONDS:-60}}"
[ $# -gt 0 ] && shift
names=("$@")
if ((${#names[@]} == 0)); then
  for source in tests/fuzz/*_fuzz.cpp; do names+=("$(basename "$source" .cpp)"); done
fi

if [ ! -f build-fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBL_FUZZ=ON -DBL_BUILD_TESTS=OFF >/dev/null
fi
mkdir -p build-fuzz/logs
if ! cmake --build build-fuzz --target "${names[@]}" --parallel "$(nproc)" >build-fuzz/logs/build.log 2>&1; then
  grep -E 'error|FAILED' build-fuzz/logs/build.log | head -n 40
  echo "!! the fuzz harnesses did not build; see build-fuzz/logs/build.log"
  exit 1
fi

status=0
for name in "${names[@]}"; do
  work="build-fuzz/corpus/$name" crashes="build-fuzz/crashes/$name" log="build-fuzz/logs/$name.log"
  mkdir -p "$work" "$crashes"
  options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=65536
           -artifact_prefix="$crashes/" -print_final_stats=1)
  [ -f "tests/fuzz/$name.dict" ] && options+=(-dict="tests/fuzz/$name.dict")
  seeds=()
  [ -d "tests/fuzz/corpus/$name" ] && seeds+=("tests/fuzz/corpus/$name")
  echo "== fuzzing $name for ${seconds} s"
  if "build-fuzz/tests/fuzz/$name" "${options[@]}" "$work" "${seeds[@]}" >"$log" 2>&1; then
    grep -E '^(stat::number_of_executed_runs|stat::new_units_added|stat::peak_rss_mb|Done)' "$log" || true
  else
    status=1
    echo "!! $name failed; the input is in $crashes/; the end of $log:"
    tail -n 60 "$log"
  fi
done
exit $status
