#!/usr/bin/env bash
# windows-deps.sh [DIR]: cross-builds the libraries the Windows build links that Debian ships
# for Linux only — libxlsxwriter — into DIR/prefix (default build-windows-deps/prefix), from
# Debian's own source package of the version the Linux build uses, so that both builds write
# the same workbook bytes. The source comes through apt (which checks it against the signed
# index and the .dsc's checksums) into DIR/source and is unpacked by dpkg-source (which checks
# it again); it is built static with its bundled minizip, against Debian's MinGW zlib
# (libz-mingw-w64-dev), its numbers printed by MinGW's C99 printf as glibc prints them rather
# than by the system's older one. Does nothing when that version is already built there.
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$0")/.."
root=$PWD
deps=$(realpath -m "${1:-build-windows-deps}")
prefix=$deps/prefix

package=libxlsxwriter
version=$(dpkg-query -W -f='${source:Version}' libxlsxwriter-dev 2>/dev/null || true)
if [ -z "$version" ]; then
  echo "windows-deps: libxlsxwriter-dev is not installed (make deps installs it)" >&2
  exit 1
fi
# Rebuilt when the version or this script changes.
stamp=$prefix/.built-$package-$version-$(sha1sum "$self" | cut -c1-12)
[ -f "$stamp" ] && exit 0

echo "windows-deps: $package $version for Windows (x86_64-w64-mingw32), in $deps" >&2
source=$deps/source
rm -rf "$source" "$deps/build-$package"
mkdir -p "$source/apt/lists/partial"

# A source list of its own: the system's sources and lists are left as they are.
. /etc/os-release
cat >"$source/apt/debian-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
apt_options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$source/apt"
             -o "Dir::State::Lists=$source/apt/lists" -o "Dir::Cache=$source/apt/cache"
             -o "APT::Sandbox::User=root")
# quietly LOG COMMAND...: runs COMMAND with its output in DIR/LOG, shown only when it fails.
quietly() {
  local log=$deps/$1
  shift
  "$@" >"$log" 2>&1 || { cat "$log" >&2; echo "windows-deps: failed: $*" >&2; exit 1; }
}
quietly apt.log apt-get "${apt_options[@]}" update
(cd "$source" && quietly apt.log apt-get "${apt_options[@]}" source --download-only "$package=$version")
# The uploader's signature is not checkable without debian-keyring; the archive's signed index
# apt has checked already covers the .dsc.
(cd "$source" && quietly unpack.log dpkg-source --require-strong-checksums -x ./*.dsc tree)
# The library's Windows code (a file opened by its UTF-8 name turned wide, the zip written through
# CreateFileW) is kept from MinGW by an #undef of _WIN32, and its narrow fopen reads a UTF-8 name
# in the ANSI code page: a workbook in a Cyrillic user's folder could not be made. Build it as
# for MSVC.
python3 - "$source/tree" <<'PATCH'
import pathlib, sys
tree = pathlib.Path(sys.argv[1])
for name in ("src/utility.c", "src/packager.c"):
    path = tree / name
    text = path.read_text()
    guard = "#ifdef __MINGW32__\n#undef _WIN32\n#endif\n"
    if guard not in text:
        sys.exit(f"windows-deps: no MinGW guard in {name}")
    path.write_text(text.replace(guard, ""))
cmake = tree / "CMakeLists.txt"
text = cmake.read_text()
line = "    if(MSVC)\n        list(APPEND LXW_SOURCES third_party/minizip/iowin32.c)"
if line not in text:
    sys.exit("windows-deps: no iowin32.c line in CMakeLists.txt")
cmake.write_text(text.replace(line, line.replace("MSVC", "WIN32")))
PATCH

quietly build.log cmake -S "$source/tree" -B "$deps/build-$package" -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DPARIVOX_WINDOWS_DEPS="$prefix" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_C_FLAGS=-D__USE_MINGW_ANSI_STDIO=1 \
  -DBUILD_SHARED_LIBS=OFF -DUSE_SYSTEM_MINIZIP=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
quietly build.log cmake --build "$deps/build-$package" -j "$(nproc)"
rm -rf "$prefix"
quietly build.log cmake --install "$deps/build-$package"
touch "$stamp"
