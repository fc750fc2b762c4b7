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
# Without a licence file the package has no copyright file yet; every other error fails.
suppress=()
if [ ! -f LICENSE ]; then
  echo "note: no LICENSE in the project, so the package has no copyright file" >&2
  suppress=(--suppress-tags no-copyright-file)
fi
lintian --fail-on error "${suppress[@]}" "$deb"
echo "$deb"
