#!/usr/bin/env bash
# package.sh: the Debian package made with CPack from the Release tree (build-release/, the one
# `make bench` builds, so neither builds it twice), then the desktop entry checked and lintian
# run on the package. The package holds the program and its files, never the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-release
bash scripts/build.sh release
rm -f "$dir"/parivox_*.deb
cpack --config "$dir/CPackConfig.cmake" -B "$dir" >/dev/null
deb=$(ls "$dir"/parivox_*.deb)

desktop-file-validate packaging/parivox.desktop
# No tag at all, the informational ones included.
lintian --fail-on error,warning,info --display-info "$deb"
echo "$deb"
