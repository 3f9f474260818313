# Shared by build.sh and test.sh.

build_jobs() {
  local n
  n=$(nproc 2>/dev/null || echo 2)
  printf '%s\n' "$n"
}

configure_and_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@"
  cmake --build "$dir" --parallel "$(build_jobs)"
}

# Tests that open windows or plug-in editors need a display; CI has none, so give them one.
run_ctest() {
  local dir=$1
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a ctest --test-dir "$dir" --output-on-failure --parallel "$(build_jobs)"
  else
    ctest --test-dir "$dir" --output-on-failure --parallel "$(build_jobs)"
  fi
}
