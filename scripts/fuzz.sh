#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds.
# Usage: scripts/fuzz.sh SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEXLUNE_FUZZ=ON -DVEXLUNE_TESTS=OFF -DVEXLUNE_GUI=OFF >/dev/null
cmake --build "$build" -j2
shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
for target in "${targets[@]}"; do
  name=$(basename "$target")
  corpus=$(mktemp -d)
  found=$(mktemp -d)
  [[ -d fuzz/corpus/$name ]] && cp -r fuzz/corpus/"$name"/. "$corpus"/
  echo "== $name for ${seconds}s"
  status=0
  "$target" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=0 -artifact_prefix="$found/" >"$found/log" 2>&1 || status=$?
  if ((status != 0)); then
    # Enough to reproduce from the log alone: the report and the input that failed.
    tail -n 60 "$found/log"
    for input in "$found"/crash-* "$found"/timeout-* "$found"/oom-* "$found"/leak-*; do
      [[ -f $input ]] || continue
      echo "== failing input $(basename "$input"), base64:"
      head -c 65536 "$input" | base64
    done
    echo "fuzz target $name failed" >&2
    rm -rf "$corpus" "$found"
    exit "$status"
  fi
  tail -n 3 "$found/log"
  rm -rf "$corpus" "$found"
done
echo "fuzzed ${#targets[@]} targets for ${seconds}s each"
