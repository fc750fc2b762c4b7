#!/usr/bin/env bash
# windows.sh STAGE...: the Windows build (cross-compiled with MinGW-w64) and its checks under
# Wine, stage by stage:
#   build    the libraries it needs (scripts/windows-deps.sh), then the windows preset
#   test     every test program of build-windows/ under Wine, less tests/windows-skips.txt
#   window   parivoxw.exe under Wine driven through X (scripts/windows-window-test.sh)
#   compare  `parivox.exe compare` under Wine against the Linux build's `parivox compare`, byte
#            for byte in every form, on samples/ and on a generated folder (the time lines aside)
#   package  parivox-VERSION-win64.zip from the windows-release preset
# Wine runs in a prefix of its own made for the stage (quiet; a display only for the tests, which
# open the progress window), removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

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
  export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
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

# stands_alone EXE: whether the program needs no DLL but Windows's own (the MinGW runtime,
# libstdc++, winpthread and zlib linked in), so that it runs wherever it is copied.
stands_alone() {
  local dlls
  dlls=$(x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p')
  if echo "$dlls" | grep -Eiq '^(lib.*|zlib.*)\.dll$'; then
    echo "windows: $1 needs DLLs that are not Windows's:" $(echo "$dlls" | grep -Ei '^(lib|zlib)') >&2
    return 1
  fi
}

build_stage() {
  bash scripts/windows-deps.sh
  bash scripts/build.sh windows
  stands_alone build-windows/app/parivox.exe
  stands_alone build-windows/app/parivoxw.exe
}

# --- The test programs.

# The tests tests/windows-skips.txt leaves out, one gtest pattern a line; each line there gives
# its reason after "#".
skip_patterns() {
  local line pattern
  while IFS= read -r line || [ -n "$line" ]; do
    pattern=${line%%#*}
    pattern=${pattern//[[:space:]]/}
    [ -n "$pattern" ] || continue
    if [[ "$line" != *#* ]] || [ -z "$(echo "${line#*#}" | tr -d '[:space:]')" ]; then
      echo "windows: tests/windows-skips.txt: no reason given for $pattern" >&2
      return 1
    fi
    echo "$pattern"
  done <tests/windows-skips.txt
}

# run_test_program PROGRAM FILTER LOG: runs it in its folder, as ctest does; its output in LOG,
# its exit status and seconds in LOG.status.
run_test_program() {
  local started=$EPOCHSECONDS status=0
  (cd "$(dirname "$1")" && "$wine_exe" "$(basename "$1")" --gtest_filter="$2") \
    >"$3" 2>&1 || status=$?
  echo "$status $((EPOCHSECONDS - started))" >"$3.status"
}

run_tests() {
  local skips filter programs=() failed=0 passed_total=0 failed_total=0 skipped_total=0
  skips=$(skip_patterns)
  filter=-$(echo "$skips" | paste -sd:)
  mapfile -t programs < <(find build-windows/tests -name '*.exe' -not -path '*/CMakeFiles/*' | sort)
  [ ${#programs[@]} -gt 0 ] || { echo "windows: no test program in build-windows/tests" >&2; return 1; }
  export PARIVOX_SOURCE_DIR PARIVOX_EXE PARIVOX_CORPUS_DIR
  PARIVOX_SOURCE_DIR=$(windows_path .)
  # The DBF corpus beside the clone, as ctest hands it on Linux; its tests skip without it.
  PARIVOX_CORPUS_DIR=$(windows_path "${PARIVOX_CORPUS_DIR:-../shared/corpus}")
  PARIVOX_EXE=$(windows_path build-windows/app/parivox.exe)
  local logs program
  logs=$(mktemp -d)
  # As many programs at once as there are cores; each waits on Wine's calls much of its time.
  for program in "${programs[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
    run_test_program "$program" "$filter" "$logs/$(basename "$program" .exe).log" &
  done
  wait
  for program in "${programs[@]}"; do
    local name log status seconds passed failed_count skipped
    name=$(basename "$program" .exe)
    log=$logs/$name.log
    read -r status seconds <"$log.status"
    passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?.*/\1/p' "$log" | tail -1)
    failed_count=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below.*/\1/p' "$log" | tail -1)
    skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?, listed below.*/\1/p' "$log" | tail -1)
    passed_total=$((passed_total + ${passed:-0}))
    failed_total=$((failed_total + ${failed_count:-0}))
    skipped_total=$((skipped_total + ${skipped:-0}))
    printf '%-24s passed %4s, failed %3s, skipped %3s, exit %d, %ds\n' "$name" "${passed:-0}" \
      "${failed_count:-0}" "${skipped:-0}" "$status" "$seconds"
    if [ "$status" -ne 0 ] || [ -z "$passed" ]; then
      failed=1
      sed 's/^/    /' "$log"
    fi
  done
  rm -rf "$logs"
  echo "Windows tests: passed $passed_total, failed $failed_total, skipped $skipped_total" \
    "(left out by tests/windows-skips.txt: $(echo "$skips" | grep -c .) patterns)"
  return "$failed"
}

# On a display of its own (Xvfb), for the tests that open the progress window.
test_stage() {
  if [ -n "${PARIVOX_WINE_DISPLAY:-}" ]; then
    with_wine run_tests
  else
    xvfb-run -a -s "-screen 0 1280x1024x24" env PARIVOX_WINE_DISPLAY=1 bash scripts/windows.sh test
  fi
}

# --- The window, end to end.

# On a display of its own, as the test stage; the large folder comes from the release tree's
# generator. PARIVOX_WINDOW_SCREENSHOT names a picture of the window with a report to keep.
window_stage() {
  if [ -n "${PARIVOX_WINE_DISPLAY:-}" ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target gen_exports >/dev/null
    with_wine bash scripts/windows-window-test.sh "$wine_exe" "${PARIVOX_WINDOW_SCREENSHOT:-}"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24" env PARIVOX_WINE_DISPLAY=1 bash scripts/windows.sh window
  fi
}

# --- The comparison with the Linux build.

# Each form: its name, then parivox compare's options.
forms=(
  "text-utf8|--format text"
  "text-cp1251|--format text --encoding cp1251"
  "csv|--format csv"
  "json|--format json"
  "xlsx|--format xlsx"
)

compare_reports() {
  local linux_exe=$1 windows_exe=$2 work=$3 failed=0
  shift 3
  local folder
  for folder in "$@"; do
    # Relative to the working folder, so that the folder's name in the report (the workbook's
    # "Папка") is the same text on both systems.
    local form
    for form in "${forms[@]}"; do
      local name=${form%%|*} options
      read -ra options <<<"${form#*|}"
      local out=$work/$(basename "$folder")-$name linux_status=0 windows_status=0
      "$linux_exe" compare --quiet "${options[@]}" --output "$out.linux" "$folder" || linux_status=$?
      "$wine_exe" "$windows_exe" compare --quiet "${options[@]}" --output "$out.windows" \
        "$folder" 2>"$out.windows.err" || windows_status=$?
      if [ "$linux_status" -ne "$windows_status" ]; then
        echo "$folder, $name: exit status $windows_status on Windows, $linux_status on Linux"
        cat "$out.windows.err"
        failed=1
      elif ! python3 scripts/same-report.py "$name" "$out.linux" "$out.windows"; then
        failed=1
      else
        echo "$folder, $name: same bytes ($(stat -c %s "$out.linux") bytes)"
      fi
    done
    # Standard output redirected to a file: the same bytes as --output.
    local out=$work/$(basename "$folder")-stdout linux_status=0 windows_status=0
    "$linux_exe" compare --quiet "$folder" >"$out.linux" || linux_status=$?
    "$wine_exe" "$windows_exe" compare --quiet "$folder" >"$out.windows" || windows_status=$?
    if [ "$linux_status" -ne "$windows_status" ]; then
      echo "$folder, text to standard output: exit status $windows_status on Windows, $linux_status on Linux"
      failed=1
    elif ! python3 scripts/same-report.py text-utf8 "$out.linux" "$out.windows"; then
      failed=1
    else
      echo "$folder, text-utf8 to standard output: same bytes"
    fi
  done
  return "$failed"
}

run_comparison() {
  # The Linux program of the dev tree, the generator of the release tree (the benchmarks').
  cmake --preset dev >/dev/null
  cmake --build --preset dev --target parivox >/dev/null
  cmake --preset release >/dev/null
  cmake --build --preset release --target gen_exports >/dev/null
  local work
  work=$(mktemp -d build-windows/compare.XXXXXX)
  # A few thousand rows: four departments of 1500 rows, a share of them conflicting or not EAN.
  build-release/bench/gen_exports "$work/generated" 4 1500 20261216 0.05 0.02 >/dev/null
  local status=0
  compare_reports build/app/parivox build-windows/app/parivox.exe "$work" samples \
    "$work/generated" || status=$?
  [ "$status" -ne 0 ] || rm -rf "$work"
  return "$status"
}

compare_stage() { with_wine run_comparison; }

# --- The zip.

package_stage() {
  bash scripts/windows-deps.sh
  bash scripts/build.sh windows-release
  local dir=build-windows-release
  rm -f "$dir"/parivox-*-win64.zip
  cpack --config "$dir/CPackConfig.cmake" -B "$dir" >/dev/null
  local zip top
  stands_alone "$dir/app/parivox.exe"
  zip=$(ls "$dir"/parivox-*-win64.zip)
  # Exactly the program and its two texts, in a folder named as the zip.
  top=$(basename "$zip" .zip)
  diff <(cmake -E tar tf "$zip" | sort) \
    <(printf '%s\n' "$top/LICENSE.txt" "$top/README.txt" "$top/parivox.exe")
  echo "$zip"
}

[ $# -gt 0 ] || { echo "usage: windows.sh build|test|window|compare|package..." >&2; exit 2; }
for stage in "$@"; do
  case "$stage" in
    build | test | window | compare | package) (set -e; "${stage}_stage") ;;
    *) echo "windows.sh: no stage $stage" >&2; exit 2 ;;
  esac
done
