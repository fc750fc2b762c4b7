#!/usr/bin/env bash
# build.sh PRESET: configures and builds one of the build kinds in CMakePresets.json (dev,
# release, asan, tsan, fuzz), exactly as an IDE using the presets would.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
