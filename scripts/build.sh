#!/usr/bin/env bash
# Sets everything up, builds the instrument (VST3, LV2, Standalone) with its tests (Release, in
# build/release), installs the plug-ins into the user's plug-in folders (~/.vst3, ~/.lv2) and
# starts the Standalone when a display is present.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

bash scripts/setup.sh
configure_and_build build/release -DCMAKE_BUILD_TYPE=Release

artefacts=build/release/Tavren_artefacts/Release

install_bundle() {
  local bundle=$1 folder=$2
  mkdir -p "$folder"
  rm -rf "$folder/$(basename "$bundle")"
  cp -R "$bundle" "$folder/"
  echo "[build] installed $folder/$(basename "$bundle")"
}

install_bundle "$artefacts/VST3/Tavren.vst3" "$HOME/.vst3"
install_bundle "$artefacts/LV2/Tavren.lv2" "$HOME/.lv2"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "[build] starting $artefacts/Standalone/Tavren"
  setsid "$artefacts/Standalone/Tavren" >/dev/null 2>&1 < /dev/null &
else
  echo "[build] no display: the Standalone is $artefacts/Standalone/Tavren"
fi
