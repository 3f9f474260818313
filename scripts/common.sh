# Shared by build.sh and test.sh.

# JUCE builds its juceaide tool in every build folder during configure, with debug info: let ccache
# share those objects across folders, and let that nested build use every core.
export CCACHE_NOHASHDIR=true
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"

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
