# shellcheck shell=bash
# wine-prefix.sh, sourced: running Windows programs under Wine in a prefix of their own.
#   wine_exe              Wine's loader (empty when Wine is not installed)
#   with_wine FUNCTION    FUNCTION run with a fresh, quiet prefix, ended and removed at exit
#   windows_path PATH     a path of this machine as the Windows programs see it

wine_exe=""
for candidate in wine64 /usr/lib/wine/wine64 wine; do
  if command -v "$candidate" >/dev/null; then
    wine_exe=$(command -v "$candidate")
    break
  fi
done

# with_wine FUNCTION: runs FUNCTION with a fresh Wine prefix, ended and removed afterwards.
with_wine() {
  [ -n "$wine_exe" ] || { echo "windows: Wine is not installed (make deps-windows)" >&2; return 1; }
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/parivox-wine.XXXXXX")
  # As a Russian office's user: a name of Cyrillic letters and a space, from which Wine names
  # the profile, so the profile and TEMP are paths no ASCII code page holds. Wine passes
  # arguments and names on as UTF-8 only in a UTF-8 locale.
  export USER="Иван Петров" LC_ALL=C.UTF-8
  # No menu entries of the prefix's Start menu in this machine's desktop menus.
  export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  # The test stage keeps the display it was given: the progress window's tests open windows.
  [ -n "${PARIVOX_WINE_DISPLAY:-}" ] || unset DISPLAY WAYLAND_DISPLAY
  # shellcheck disable=SC2064
  trap "'$(dirname "$wine_exe")/wineserver' -k 2>/dev/null || true; rm -rf '$WINEPREFIX'" EXIT
  "$wine_exe" wineboot -i >/dev/null 2>&1
  "$@"
}

# A path of this machine as the Windows programs see it (Wine's drive Z: is the root).
windows_path() {
  local path
  path=$(realpath -m "$1")
  echo "Z:${path//\//\\}"
}

