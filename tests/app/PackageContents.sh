#!/usr/bin/env bash
# PackageContents.sh BUILD_DIR [hardened|plain]: makes the Debian package from the built tree
# (no compiling) and checks what it installs, its dependencies and that the packaged program
# runs; a hardened tree (every build but the sanitizer and fuzz builds) also its hardening and
# lintian's silence.
set -euo pipefail
build=$1
kind=${2:-hardened}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
deb=$(ls "$work"/parivox_*.deb)
contents=$(dpkg-deb --contents "$deb")
status=0
for path in ./usr/bin/parivox ./usr/libexec/parivox/parivox-window \
            ./usr/share/applications/parivox.desktop \
            ./usr/share/icons/hicolor/scalable/apps/parivox.svg \
            ./usr/share/icons/hicolor/48x48/apps/parivox.png \
            ./usr/share/man/man1/parivox.1.gz ./usr/share/doc/parivox/changelog.gz; do
  if ! grep -q " $path\$" <<<"$contents"; then
    echo "missing from the package: $path" >&2
    status=1
  fi
done
depends=$(dpkg-deb --field "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 libx11-6 libc6 fonts-wine fonts-liberation \
               qt6-translations-l10n; do
  if ! grep -Eq "(^|, )$package( |,|\$)" <<<"$depends"; then
    echo "not among the dependencies: $package ($depends)" >&2
    status=1
  fi
done
dpkg-deb --extract "$deb" "$work/root"
version=$("$work/root/usr/bin/parivox" --version)
if [ "$version" != "parivox $(dpkg-deb --field "$deb" Version)" ]; then
  echo "the packaged program says: $version" >&2
  status=1
fi
man=$(zcat "$work/root/usr/share/man/man1/parivox.1.gz")
for section in 'SH SYNOPSIS' 'SH "EXIT STATUS"' 'SH FILES' 'SH EXAMPLES' 'SS "parivox rows' \
               "Parivox $(dpkg-deb --field "$deb" Version)"; do
  if ! grep -qF "$section" <<<"$man"; then
    echo "the man page lacks: $section" >&2
    status=1
  fi
done
# What the man page sends its reader to is installed: each path it names, and a README.
for named in $(grep -oE '/usr/[A-Za-z0-9_./-]*[A-Za-z0-9_-]' <<<"$man" | sort -u); do
  if [ ! -e "$work/root$named" ]; then
    echo "the man page names $named, which the package does not install" >&2
    status=1
  fi
done
if grep -q 'README' <<<"$man" && ! grep -q '/README' <<<"$contents"; then
  echo "the man page names a README, which the package does not install" >&2
  status=1
fi
[ "$kind" = hardened ] || exit $status
# Built hardened, as Debian builds its own, without the compilers' notes, and lintian finds
# nothing to say.
# (readelf's output is taken whole first: grep -q leaving early would fail the pipe.)
for program in "$work/root/usr/bin/parivox" "$work/root/usr/libexec/parivox/parivox-window"; do
  dynamic=$(readelf -d "$program")
  segments=$(readelf -l "$program")
  symbols=$(readelf --dyn-syms --wide "$program")
  sections=$(readelf -S --wide "$program")
  if ! grep -q 'BIND_NOW' <<<"$dynamic"; then
    echo "$program is not linked with -z now" >&2
    status=1
  fi
  if ! grep -q 'GNU_RELRO' <<<"$segments"; then
    echo "$program has no read-only relocations" >&2
    status=1
  fi
  if ! grep -Eq '__[a-z]+_chk@' <<<"$symbols"; then
    echo "$program calls no fortified function (-D_FORTIFY_SOURCE)" >&2
    status=1
  fi
  if grep -q ' \.comment ' <<<"$sections"; then
    echo "$program keeps its .comment section" >&2
    status=1
  fi
done
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning,info --display-info "$deb" 2>&1 | grep -v 'root privileges' >&2 ||
    true
  lintian --fail-on error,warning,info --display-info "$deb" >/dev/null 2>&1 || status=1
fi
exit $status
