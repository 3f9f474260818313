#!/usr/bin/env bash
# Sets everything up and builds the instrument and its tests (Release, in build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

bash scripts/setup.sh
configure_and_build build/release -DCMAKE_BUILD_TYPE=Release
