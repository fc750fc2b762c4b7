#!/usr/bin/env bash
# install-deps.sh [package|windows]: installs the Debian packages that building, testing and
# running need; with "package", only what building the program and its Debian package needs;
# with "windows", what that and the Windows build, its tests, its zip and its installer need.
# Idempotent: asks dpkg first and calls apt-get only for what is missing.
set -euo pipefail

# What the program and its package are built from.
BUILD=(
  build-essential cmake ninja-build pkg-config
  ccache                            # the builds compile through it when it is there (CMakeLists.txt)
  libxlsxwriter-dev                 # the workbook report (a C library made for .xlsx files)
  nlohmann-json3-dev                # JSON strings escaped, JSON read back in the tests
  qt6-base-dev qt6-base-dev-tools   # Widgets for the window, QtGui for the progress frames
  qt6-translations-l10n             # Qt's own dialogs and edit menus in Russian, like the window
  libx11-dev                        # the progress window
  desktop-file-utils                # desktop-file-validate checks the desktop entry
  lintian                           # checks the Debian package `make package` builds
)

PACKAGES=(
  "${BUILD[@]}"
  clang libclang-rt-14-dev          # libFuzzer and the sanitizer runtimes
  clang-format-14                   # scripts/format.sh (its version: another lays code out otherwise)
  libgtest-dev libgmock-dev libbenchmark-dev
  python3-openpyxl                  # an independent reader of the workbook in the tests
  libxtst-dev                       # the progress window's XTest-driven tests
  xvfb xauth                        # a display for the GUI tests and headless runs
  fonts-dejavu-core fonts-liberation  # Cyrillic faces for the Tahoma/Arial substitutes
  fonts-wine                        # Tahoma faces (metric-compatible) the window is laid out for
  x11-apps imagemagick              # screenshots of the window in the end-to-end test
  man-db groff-base                 # the man page rendered in its test
  python3 time                      # make bench: the data sets' generator, peak memory per run
  gdal-bin                          # make bench: ogr2ogr, what `parivox rows` is timed against
)

# The Windows build, its tests under Wine, its zip and its installer (`make check`,
# `make package-windows`), on top of what the program is built from.
WINDOWS=(
  g++-mingw-w64-x86-64-posix        # the cross compiler, POSIX thread model (std::thread)
  libz-mingw-w64-dev                # zlib for the cross-built libxlsxwriter (scripts/windows-deps.sh)
  dpkg-dev                          # dpkg-source unpacks and checks libxlsxwriter's source package
  googletest                        # GoogleTest's sources, compiled with the cross compiler
  wine64                            # runs the Windows tests and program
  imagemagick                       # the window program's icon, made from the package's picture
  nsis                              # makensis: the installer CPack builds beside the zip
  xdotool xclip                     # the window's end-to-end run under Wine drives X, reads the clipboard
  openbox                           # a window manager for that run: focus and activation as a desktop gives them
  openbox                           # a window manager for that run: focus as a desktop shell gives it
)

case "${1:-}" in
  package) PACKAGES=("${BUILD[@]}") ;;
  windows) PACKAGES=("${BUILD[@]}" "${WINDOWS[@]}") ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
