# Shared by build.sh and test.sh.

# Build folders in different clones share ccache's objects.
export CCACHE_NOHASHDIR=true

build_jobs() {
  local n
  n=$(nproc 2>/dev/null || echo 2)
  printf '%s\n' "$n"
}

# Runs a command with a display: the plug-in builds' manifest steps load the plug-in and open its
# editor, and so do some tests. CI has no display, so it gets a virtual one.
with_display() {
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a "$@"
  else
    "$@"
  fi
}

# Runs a command and reports how long it took, in wall-clock time and in processor time (which
# a busy machine does not inflate), so that CI logs show where the time goes.
timed() {
  local what=$1; shift
  local TIMEFORMAT="[time] $what: %0R s, cpu %0U s user + %0S s system" status=0
  time "$@" || status=$?
  return "$status"
}

# configure_and_build [--yield] <build folder> <cmake options...>
# With --yield the build runs at a lower priority, so that a phase running beside it (see
# run_beside) gets the processor whenever it wants it.
configure_and_build() {
  local priority=()
  if [ "$1" = --yield ]; then priority=(nice -n 10); shift; fi
  local dir=$1; shift
  timed "configure $dir" "${priority[@]}" cmake -S . -B "$dir" "$@"
  timed "build $dir" with_display "${priority[@]}" cmake --build "$dir" --parallel "$(build_jobs)"
}

# run_beside <log> <command...> starts a phase that mostly waits (a web page loading, a fuzzer on
# one core) in the background, with its output in a log of its own; finish_beside waits for it,
# shows that log and returns its status.
run_beside() {
  beside_log=$1; shift
  echo "[test] beside the next phase: $*"
  "$@" >"$beside_log" 2>&1 &
  beside_pid=$!
}

finish_beside() {
  local status=0
  wait "$beside_pid" || status=$?
  cat "$beside_log"
  return "$status"
}

run_ctest() {
  local dir=$1
  timed "tests $dir" with_display ctest --test-dir "$dir" --output-on-failure --parallel "$(build_jobs)" \
    --label-exclude editor-harness
}

# The web-view scenarios (release build only) drive a real WebKit process with real pointer input
# on a virtual screen. Each waits for what the page has seen, so a loaded machine slows them but
# does not fail them; a scenario that fails anyway is run again, up to three times in all, and the
# summary line names every scenario that needed another attempt, so that none hides.
run_web_scenarios() {
  local dir=$1 attempt=1 status=0 failed retried=""
  local failures="$dir/Testing/Temporary/LastTestsFailed.log"
  rm -f "$failures"
  timed "web-view scenarios $dir" with_display ctest --test-dir "$dir" --output-on-failure \
    --label-regex editor-harness || status=$?
  while [ "$status" -ne 0 ] && [ "$attempt" -lt 3 ] && [ -s "$failures" ]; do
    failed=$(cut -d: -f2 "$failures" | tr '\n' ' ')
    retried="$retried attempt $((attempt + 1)): $failed;"
    attempt=$((attempt + 1))
    echo "[test] web-view scenarios failed, running them again (attempt $attempt): $failed"
    status=0
    timed "web-view scenarios $dir, attempt $attempt" with_display ctest --test-dir "$dir" --output-on-failure \
      --label-regex editor-harness --rerun-failed || status=$?
  done
  if [ -z "$retried" ]; then
    echo "[test] web-view scenarios: every one passed at its first attempt"
  elif [ "$status" -eq 0 ]; then
    echo "[test] web-view scenarios: passed, but RETRIED:$retried"
  else
    echo "[test] web-view scenarios: FAILED after three attempts; retried:$retried"
  fi
  return "$status"
}

# Runs one libFuzzer target of a fuzzer build for a bounded time, starting from its seed corpus
# tests/fuzz/corpus/<corpus> (read only) and keeping what it finds in the build folder. A crash
# leaves its input there and fails the run; the fuzzer's log is shown only then.
run_fuzzer() {
  local dir=$1 target=$2 corpus=$3 seconds=$4
  local work="$dir/corpus/$corpus" log="$dir/$target.log"
  mkdir -p "$work"
  echo "[fuzz] $target for ${seconds}s"
  if ! "$dir/tests/fuzz/$target" -max_total_time="$seconds" -artifact_prefix="$dir/" \
       "$work" "tests/fuzz/corpus/$corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "[fuzz] $target failed; the input that broke it is in $dir/" >&2
    return 1
  fi
  tail -n 1 "$log"
}

run_fuzzers() {
  local dir=$1 seconds=$2
  run_fuzzer "$dir" preset_parser_fuzz preset_parser "$seconds" &&
  run_fuzzer "$dir" plugin_state_fuzz plugin_state "$seconds" &&
  run_fuzzer "$dir" tuning_file_fuzz tuning_files "$seconds"
}

# The bounded searches for faults, one after another on one core: each fuzzer, then the LV2 soak.
run_searches() {
  local fuzzer_dir=$1 release_dir=$2 seconds=$3
  run_fuzzers "$fuzzer_dir" "$seconds" && run_lv2_soak "$release_dir" "$seconds"
}

# Drives the LV2 bundle of a release build as a hostile host does for a bounded time, from a seed
# of its own (tests/hosts/Lv2SoakTest.cpp); a failure names the seed and the case that replay it.
run_lv2_soak() {
  local dir=$1 seconds=$2
  echo "[soak] the built LV2 for ${seconds}s"
  TAVREN_LV2_SOAK_SECONDS=$seconds with_display "$dir/tests/hosts_tests" --gtest_filter='Lv2Soak.*' --gtest_brief=1
}
