#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
#   tools/test.sh               in build/
#   tools/test.sh --sanitizers  once more under AddressSanitizer and
#                               UndefinedBehaviorSanitizer, in build-sanitizers/
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

build=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [[ ${1:-} == --sanitizers ]]; then
  build=build-sanitizers
  # Unoptimised: the sanitizers find the same faults, and it builds faster.
  options=(-DCMAKE_BUILD_TYPE=Debug -DENABLE_SANITIZERS=ON)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Leaks inside the desktop's system libraries (D-Bus, fontconfig) are not ours.
  export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers.supp:print_suppressions=0
fi

cmake -S . -B "$build" -G Ninja "${options[@]}"
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
