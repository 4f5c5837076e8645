#!/bin/sh
# Installs what is needed, builds everything and runs all tests: first a normal build,
# then the same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
# Tests that need a display run under Xvfb; those that play the game under a window manager
# start openbox (installed by install-deps.sh) on an Xvfb of their own.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
jobs=$(nproc)
. tools/generator.sh

cmake -S . -B build $(generator build) -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
xvfb-run -a ctest --test-dir build -j "$jobs" --output-on-failure

cmake -S . -B build-asan $(generator build-asan) -DCMAKE_BUILD_TYPE=Debug -DVANTRIS_SANITIZE=ON -DVANTRIS_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  xvfb-run -a ctest --test-dir build-asan -j "$jobs" --output-on-failure
