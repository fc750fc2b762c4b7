#!/usr/bin/env bash
# screenshots.sh [linux] [windows] [windows-dpi]: retakes the pictures of the window kept in
# docs/ (all without arguments): docs/screenshot.png from the Linux window's end-to-end test
# (dev preset, under Xvfb), docs/screenshot-windows.png from parivoxw.exe's end-to-end run under
# Wine (`windows.sh window`; the Windows build must be there), both with a report, and
# docs/screenshot-windows-{96,120,144}dpi.png, the window listing samples/ at each DPI, from
# the same run's last part.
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

windows_dpi() {
  PARIVOX_WINDOW_DPI_SHOTS=$PWD/docs bash scripts/windows.sh window
  ls docs/screenshot-windows-*dpi.png
}

[ $# -gt 0 ] || set -- linux windows windows-dpi
for face in "$@"; do
  case "$face" in
    linux | windows) "$face" ;;
    windows-dpi) windows_dpi ;;
    *) echo "screenshots.sh: no face $face (linux, windows, windows-dpi)" >&2; exit 2 ;;
  esac
done
