#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the full suite with the host tests of the
# built plug-in, the processor's tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# the thread stress tests under ThreadSanitizer, then each fuzz target for a bounded time. Exits
# non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

bash scripts/setup.sh

configure_and_build build/release -DCMAKE_BUILD_TYPE=Release
run_ctest build/release

configure_and_build build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREN_SANITIZER=address
ASAN_OPTIONS="halt_on_error=1 detect_stack_use_after_return=1" \
UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" run_ctest build/asan

configure_and_build build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREN_SANITIZER=thread
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/ThreadSanitizer.supp" \
  run_ctest build/tsan

configure_and_build build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREN_SANITIZER=fuzzer \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
run_fuzzer build/fuzz preset_parser_fuzz preset_parser 60
run_fuzzer build/fuzz plugin_state_fuzz plugin_state 60
run_fuzzer build/fuzz tuning_file_fuzz tuning_files 60

echo "[test] all tests passed"
