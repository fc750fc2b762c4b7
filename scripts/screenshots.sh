#!/usr/bin/env bash
# screenshots.sh [linux] [windows]: retakes the pictures of the window with a report kept in
# docs/ (both without arguments): docs/screenshot.png from the Linux window's end-to-end test
# (dev preset, under Xvfb), docs/screenshot-windows.png from parivoxw.exe's end-to-end run under
# Wine (`windows.sh window`; the Windows build must be there).
set -euo pipefail
cd "$(dirname "$0")/.."

linux() {
  bash scripts/build.sh dev
  bash scripts/xvfb.sh ctest --preset dev -L e2e \
    --output-on-failure
  cp build/tests/app/screenshot.png docs/screenshot.png
  echo docs/screenshot.png
}

windows() {
  PARIVOX_WINDOW_SCREENSHOT=$PWD/docs/screenshot-windows.png bash scripts/windows.sh window
  echo docs/screenshot-windows.png
}

[ $# -gt 0 ] || set -- linux windows
for face in "$@"; do
  case "$face" in
    linux | windows) "$face" ;;
    *) echo "screenshots.sh: no face $face (linux, windows)" >&2; exit 2 ;;
  esac
done
