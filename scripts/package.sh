#!/usr/bin/env bash
# package.sh: builds the program alone in Release (build-package/) and the Debian package
# from it with CPack, then checks the desktop entry and runs lintian on the package.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-package
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
        -DPARIVOX_TESTS=OFF -DPARIVOX_BENCH=OFF -DPARIVOX_FUZZ=OFF >/dev/null
fi
cmake --build "$dir" -- -j"$(nproc)"
rm -f "$dir"/parivox_*.deb
cpack --config "$dir/CPackConfig.cmake" -B "$dir" >/dev/null
deb=$(ls "$dir"/parivox_*.deb)

desktop-file-validate packaging/parivox.desktop
lintian --fail-on error "$deb"
echo "$deb"
