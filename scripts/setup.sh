#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12, as root, and unpacks JUCE 8
# from Debian 13's source package into a cache outside the clone. Safe to run again: work that
# is already done is skipped.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config dpkg-dev ccache ca-certificates
  libwebkit2gtk-4.1-dev libgtk-3-dev libasound2-dev
  libfreetype-dev libfontconfig1-dev libx11-dev libxcomposite-dev libxcursor-dev libxext-dev
  libxinerama-dev libxrandr-dev libxrender-dev libjpeg-dev libpng-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev libstk-dev libjack-jackd2-dev xvfb xauth
  liblilv-dev lv2-dev sordi
  clang libclang-rt-14-dev
  patch
  dbus dbus-x11 xdotool imagemagick fonts-dejavu-core fonts-liberation2
)

PATCH_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/patches"
CACHE_ROOT="${TAVREN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavren}"
JUCE_DIR="$CACHE_ROOT/juce"

log() { printf '[setup] %s\n' "$*"; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    log "Debian packages already installed"
    return
  fi
  log "installing: ${missing[*]}"
  as_root apt-get update -q
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The mirror this machine's own apt sources use, so the setup works behind whatever mirror or
# proxy the machine is configured for.
archive_url() {
  local url
  url=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/*.sources 2>/dev/null \
        | tr ' ' '\n' | grep -v security | head -n 1 || true)
  if [ -z "$url" ]; then
    url=$(awk '/^deb / && $0 !~ /security/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' \
          /etc/apt/sources.list 2>/dev/null || true)
  fi
  [ -n "$url" ] || { echo "setup: cannot find the Debian archive URL in /etc/apt/sources*" >&2; exit 1; }
  printf '%s\n' "$url"
}

archive_keyring() {
  local key
  for key in /usr/share/keyrings/debian-archive-keyring.gpg /usr/share/keyrings/debian-archive-trixie-stable.gpg; do
    [ -f "$key" ] && { printf '%s\n' "$key"; return; }
  done
  echo "setup: no Debian archive keyring found (package debian-archive-keyring)" >&2
  exit 1
}

juce_version_of() {
  sed -n 's/^project(JUCE VERSION \([0-9.]*\).*/\1/p' "$1/CMakeLists.txt" 2>/dev/null | head -n 1
}

fetch_juce() {
  if [ -f "$JUCE_DIR/CMakeLists.txt" ]; then
    log "JUCE $(juce_version_of "$JUCE_DIR") already unpacked in $JUCE_DIR"
    return
  fi
  local work="$CACHE_ROOT/apt-work"
  rm -rf "$work" && mkdir -p "$work/lists/partial" "$work/download"
  printf 'deb-src [signed-by=%s] %s trixie main\n' "$(archive_keyring)" "$(archive_url)" > "$work/trixie-src.list"
  local aptopts=(-o "Dir::Etc::SourceList=$work/trixie-src.list" -o Dir::Etc::SourceParts=/nonexistent
                 -o "Dir::State::Lists=$work/lists")
  log "fetching the JUCE source package from Debian 13"
  apt-get "${aptopts[@]}" update -q
  (cd "$work/download" && apt-get "${aptopts[@]}" source --download-only juce/trixie)
  local dsc
  dsc=$(ls "$work"/download/juce_*.dsc | head -n 1)
  rm -rf "$JUCE_DIR.tmp"
  dpkg-source -x "$dsc" "$JUCE_DIR.tmp"
  local version
  version=$(juce_version_of "$JUCE_DIR.tmp")
  case "$version" in
    8.0.*) ;;
    *) echo "setup: expected JUCE 8.0.x from Debian 13, got '${version:-unknown}'" >&2; exit 1 ;;
  esac
  mv "$JUCE_DIR.tmp" "$JUCE_DIR"
  rm -rf "$work"
  log "JUCE $version unpacked in $JUCE_DIR"
}

# Our own fixes to JUCE, on top of Debian's patches. Every run checks every patch, so trees
# unpacked before a patch was added get it too; exact matches only (no fuzz), so a patch that
# neither applies nor is applied stops the setup instead of half-patching the tree.
patch_juce() {
  local p name
  for p in "$PATCH_DIR"/*.patch; do
    name=$(basename "$p")
    if patch -d "$JUCE_DIR" -p1 -R --dry-run -F0 -s -f < "$p" >/dev/null 2>&1; then
      log "JUCE patch $name already applied"
    elif patch -d "$JUCE_DIR" -p1 -N --dry-run -F0 -s -f < "$p" >/dev/null 2>&1; then
      patch -d "$JUCE_DIR" -p1 -N -F0 -s -f --no-backup-if-mismatch < "$p"
      log "JUCE patch $name applied"
    else
      echo "setup: JUCE patch $name neither applies to nor is applied in $JUCE_DIR" >&2
      exit 1
    fi
  done
}

mkdir -p "$CACHE_ROOT"
install_packages
fetch_juce
patch_juce
printf '%s\n' "$JUCE_DIR" > "$CACHE_ROOT/juce-path"
