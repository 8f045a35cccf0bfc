#!/usr/bin/env bash
# Sets up the machine, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs each fuzz target for 20 seconds, then runs every test; then runs every test without the
# GUI again in a ThreadSanitizer build. Any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=build/ci
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEXLUNE_SANITIZE=ON -DVEXLUNE_BENCH=ON \
  -DVEXLUNE_MAKER_URL=http://127.0.0.1:28080 \
  -DVEXLUNE_BLOG_URL=http://127.0.0.1:28081 \
  -DVEXLUNE_SEARCH_URL=http://127.0.0.1:28082
cmake --build "$build" -j2
bash scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
# One D-Bus session for the whole run: GTK's accessibility bridge finds its bus there.
dbus-run-session -- ctest --test-dir "$build" --output-on-failure -j2

# ThreadSanitizer: clang, every test that runs without a display (all the workers' tests).
tsan=build/tsan
CC=clang CXX=clang++ cmake -S . -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEXLUNE_TSAN=ON -DVEXLUNE_GUI=OFF
cmake --build "$tsan" -j2
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir "$tsan" --output-on-failure -j2

# The install tree and the Debian packages: validated, installed, removed and purged.
bash scripts/package_check.sh
