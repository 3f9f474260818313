#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the full suite with the host tests of the
# built plug-in, the processor's tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# each fuzz target and the LV2 soak for a bounded time, then the thread stress tests under
# ThreadSanitizer. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

timed setup bash scripts/setup.sh

configure_and_build build/release -DCMAKE_BUILD_TYPE=Release
run_ctest build/release

# The web-view scenarios spend most of their time waiting on a page: they run beside the next
# build, which yields the processor to them.
run_beside build/web-scenarios.log run_web_scenarios build/release

# One clang build holds the address sanitizer's tests and the fuzz targets.
configure_and_build --yield build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREN_SANITIZER=address \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
finish_beside
ASAN_OPTIONS="halt_on_error=1 detect_stack_use_after_return=1" \
UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" run_ctest build/asan

# Each fuzzer, then the LV2 soak, takes one core for its time, beside the thread sanitizer build.
run_beside build/searches.log run_searches build/asan build/release 60
configure_and_build --yield build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREN_SANITIZER=thread
finish_beside
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/ThreadSanitizer.supp" \
  run_ctest build/tsan

echo "[test] all tests passed"
