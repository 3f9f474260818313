#!/usr/bin/env bash
# Runs one scenario of the editor harness the way CTest does, on a display of its own:
#   run-scenario.sh <harness> <scenario> <artefact folder> [<VST3 bundle>]
# Each run gets its own Xvfb screen (1280x1024x24, no window manager), a fresh temporary HOME and
# XDG folders, its own D-Bus session and a font set limited to DejaVu and Liberation, so runs do
# not collide in pointer input and screenshots, and the look does not depend on the machine.
set -euo pipefail

harness=$1 scenario=$2 artefacts=$3 vst3=${4:-}

for tool in Xvfb xdotool import dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "[harness] $tool is missing: run scripts/setup.sh" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tavren-harness.XXXXXX")
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 143" TERM INT

mkdir -p "$work/home" "$work/config" "$work/cache" "$work/data" "$work/runtime" "$artefacts"
chmod 700 "$work/runtime"

# Xvfb picks a free display itself and writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "[harness] Xvfb did not start" >&2; exit 2; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "[harness] Xvfb gave no display within 10 s" >&2; exit 2; }

cat > "$work/fonts.conf" <<FONTS
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <dir>/usr/share/fonts/truetype/liberation2</dir>
  <cachedir>$work/cache/fontconfig</cachedir>
</fontconfig>
FONTS

unset WAYLAND_DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS
export DISPLAY=":$(head -n 1 "$work/display")"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work"
export FONTCONFIG_FILE="$work/fonts.conf"
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory WEBKIT_DISABLE_COMPOSITING_MODE=1

# The pointer starts in a corner, away from the editor.
xdotool mousemove 0 0

status=0
dbus-run-session -- "$harness" "$scenario" "$artefacts" "$vst3" || status=$?
# A harness that ends badly after its steps (at teardown) shows only as this status.
[ "$status" -eq 0 ] || echo "[harness] $scenario: the harness exited with status $status" >&2
exit "$status"
