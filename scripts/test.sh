#!/usr/bin/env bash
# The whole test run (the default, what CI runs): dependencies, a warnings-as-errors build, every
# test, the benchmarks once as a smoke check, then everything and its tests once more under
# AddressSanitizer + UndefinedBehaviorSanitizer.
#
#   scripts/test.sh --quick   the edit-run loop: one warnings-as-errors build (build-quick/, or
#                             $BUILD_DIR), unit, integration and window tests; no benchmarks, no
#                             sanitizers, no dependency check.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-2}
export QT_QPA_PLATFORM=offscreen
# Compiler cache keyed on paths relative to the tree, so a fresh clone anywhere reuses it.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1

if [ "${1:-}" = "--quick" ]; then
  dir=${BUILD_DIR:-build-quick}
  echo "== quick build ($dir)"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWGCONF_WERROR=ON -DWGCONF_BENCH=OFF
  cmake --build "$dir" -j"$JOBS"
  echo "== tests"
  ctest --test-dir "$dir" --output-on-failure -j"$JOBS" -L unit
  ctest --test-dir "$dir" --output-on-failure -j1 -L integration
  ctest --test-dir "$dir" --output-on-failure -j1 -L gui
  echo "== quick run green"
  exit 0
elif [ $# -gt 0 ]; then
  echo "usage: scripts/test.sh [--quick]" >&2
  exit 2
fi

./scripts/deps.sh

echo "== build (warnings are errors)"
cmake -S . -B build-ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWGCONF_WERROR=ON
cmake --build build-ci -j"$JOBS"

echo "== tests"
ctest --test-dir build-ci --output-on-failure -j"$JOBS" -L unit
ctest --test-dir build-ci --output-on-failure -j1 -L integration
ctest --test-dir build-ci --output-on-failure -j1 -L gui

echo "== benchmarks (smoke)"
for b in build-ci/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "-- $(basename "$b")"
  WG_BENCH_QUICK=1 timeout 300 "$b"
done

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWGCONF_WERROR=ON -DWGCONF_SANITIZE=ON -DWGCONF_BENCH=OFF
cmake --build build-asan -j"$JOBS"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j"$JOBS" -L unit
ctest --test-dir build-asan --output-on-failure -j1 -L integration
ctest --test-dir build-asan --output-on-failure -j1 -L gui
echo "== all green"
