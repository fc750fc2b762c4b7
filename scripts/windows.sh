#!/usr/bin/env bash
# windows.sh STAGE...: the Windows build (cross-compiled with MinGW-w64) and its checks under
# Wine, stage by stage:
#   build    the libraries it needs (scripts/windows-deps.sh), then the windows preset
#   test     every test program of build-windows/ under Wine, less tests/windows-skips.txt
#   window   parivoxw.exe under Wine driven through X (scripts/windows-window-test.sh)
#   compare  `parivox.exe compare` under Wine against the Linux build's `parivox compare`, byte
#            for byte in every form, on samples/ and on a generated folder (the time lines aside)
#   package  parivox-VERSION-win64.zip and parivox-VERSION-win64-setup.exe from the
#            windows-release preset; the installer installed, run and uninstalled under Wine
# Wine runs in a prefix of its own made for the stage (quiet; a display only for the tests, which
# open the progress window), removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

# wine_exe, with_wine and windows_path.
# shellcheck source=scripts/wine-prefix.sh
. scripts/wine-prefix.sh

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

# has_version_resource EXE VERSION: whether the program carries a version resource (its fixed
# part's signature, the texts Windows shows in its properties) naming the product and VERSION.
has_version_resource() {
  python3 - "$1" "$2" <<'PY' || { echo "windows: $1 has no version resource naming Parivox $2" >&2; return 1; }
import sys
data = open(sys.argv[1], "rb").read()
texts = ["VS_VERSION_INFO", "ProductName", "Parivox", "ProductVersion", "FileDescription",
         "LegalCopyright", sys.argv[2]]
sys.exit(0 if (0xFEEF04BD).to_bytes(4, "little") in data
         and all(t.encode("utf-16-le") in data for t in texts) else 1)
PY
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
      [ -s "$log" ] || echo "    (no output at all: the program did not reach its main)"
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
    bash scripts/xvfb.sh env PARIVOX_WINE_DISPLAY=1 bash scripts/windows.sh test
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
    bash scripts/xvfb.sh env PARIVOX_WINE_DISPLAY=1 bash scripts/windows.sh window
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

# deep_folder WORK: a folder inside WORK whose Windows path is over 300 characters, past the
# 260 of the system's old limit, with samples/ in it: listed, compared and saved into as any
# other, the report the same bytes as the Linux build's.
deep_folder() {
  local work=$1 deep part=0 status=0 windows_status=0 listed shown
  deep=$work
  # Characters, not bytes: the stage runs in a UTF-8 locale.
  while shown=$(windows_path "$deep") && [ "${#shown}" -le 300 ]; do
    part=$((part + 1))
    deep="$deep/Выгрузки отделов автозаправочной станции $part"
  done
  mkdir -p "$deep"
  cp samples/*.dbf "$deep/"
  listed=$("$wine_exe" build-windows/app/parivox.exe list "$shown" 2>&1) || status=$?
  if [ "$status" -ne 0 ] || [ "$listed" != "$(cd samples && ls -- *.dbf)" ]; then
    echo "long path: parivox.exe list: status $status: $listed"
    return 1
  fi
  build/app/parivox compare --quiet --output "$work/deep.linux" samples || status=$?
  "$wine_exe" build-windows/app/parivox.exe compare --quiet --output "$shown\\report.txt" "$shown" ||
    windows_status=$?
  if [ "$status" -ne "$windows_status" ]; then
    echo "long path: exit status $windows_status on Windows, $status on Linux"
    return 1
  fi
  python3 scripts/same-report.py text-utf8 "$work/deep.linux" "$deep/report.txt" || return 1
  # The workbook names its folder, which differs from the Linux run's: written is enough.
  "$wine_exe" build-windows/app/parivox.exe compare --quiet --format xlsx \
    --output "$shown\\report.xlsx" "$shown" || true
  [ "$(head -c 2 "$deep/report.xlsx" 2>/dev/null)" = PK ] ||
    { echo "long path: no workbook written into $shown"; return 1; }
  echo "long path (${#shown} characters): listed, compared and saved into, same bytes"
}

run_comparison() {
  # The Linux program of the dev tree, the generator of the release tree (the benchmarks').
  cmake --preset dev >/dev/null
  cmake --build --preset dev --target parivox >/dev/null
  cmake --preset release >/dev/null
  cmake --build --preset release --target gen_exports >/dev/null
  local work
  # Folders named as a Russian office names them: Cyrillic letters and spaces.
  work=$(mktemp -d "build-windows/Сверка выгрузок.XXXXXX")
  # A few thousand rows: four departments of 1500 rows, a share of them conflicting or not EAN.
  build-release/bench/gen_exports "$work/Отделы АЗС 12" 4 1500 20261216 0.05 0.02 >/dev/null
  local status=0
  compare_reports build/app/parivox build-windows/app/parivox.exe "$work" samples \
    "$work/Отделы АЗС 12" || status=$?
  deep_folder "$work" || status=1
  [ "$status" -ne 0 ] || rm -rf "$work"
  return "$status"
}

compare_stage() { with_wine run_comparison; }

# --- The zip and the installer.

# unix_path PATH: a Windows path of the prefix as a path of this machine.
unix_path() { "$wine_exe" winepath -u "$1" | tr -d '\r'; }

# windows_folder VARIABLE: the folder Windows's environment VARIABLE names. Read as UTF-16
# (/u): the console's code page has no letters for a Cyrillic user's folders.
windows_folder() { "$wine_exe" cmd /u /c echo "%$1%" | iconv -f UTF-16LE -t UTF-8 | tr -d '\r'; }

# reg_value KEY NAME: the text of a registry value, through an export file, which is UTF-16
# whatever the console's code page.
reg_value() {
  local file status=0
  file=$(mktemp --suffix=.reg)
  "$wine_exe" reg export "$1" "$(windows_path "$file")" /y >/dev/null 2>&1 || status=$?
  [ "$status" -ne 0 ] ||
    iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' | sed -n "s/^\"$2\"=\"\(.*\)\"\$/\1/p" |
      sed 's/\\\\/\\/g'
  rm -f "$file"
  return "$status"
}

# The installer's registry keys, under HKCU or HKLM.
installer_keys=(
  'Software\Microsoft\Windows\CurrentVersion\Uninstall\Parivox'
  'Software\Classes\Applications\parivoxw.exe'
  'Software\Classes\.dbf\OpenWithList\parivoxw.exe'
)

# The ways of installing: the mode's switch, the folder given with /D= (empty: the mode's own),
# the registry root, the mode's own folder (its first part a variable of Windows's) and the
# variable naming the Start menu's parent.
per_user="CurrentUser||HKCU|LOCALAPPDATA\Programs\Parivox|APPDATA"
per_user_given="CurrentUser|C:\Tools\Parivox|HKCU||APPDATA"
all_users="AllUsers||HKLM|ProgramW6432\Parivox|ProgramData"

# read_mode LINE: the mode's fields into switch, given, root, folder (Windows's), menu (this
# machine's path of its Start menu folder) and what (its name in messages).
read_mode() {
  local own menu_var
  IFS='|' read -r switch given root own menu_var <<<"$1"
  folder=$given
  [ -n "$folder" ] || folder="$(windows_folder "${own%%\\*}")\\${own#*\\}"
  menu="$(unix_path "$(windows_folder "$menu_var")")/Microsoft/Windows/Start Menu/Programs/Parivox"
  what="/$switch${given:+ /D=$given}"
}

# installed MODE: the installation of MODE is where it should be, runs, and has its shortcuts
# and registry keys (setup_version and setup_window: the package's version and whether it
# holds parivoxw.exe).
installed() {
  local switch given root folder menu what location ran shortcuts=2 key failed=0
  read_mode "$1"
  location=$(reg_value "$root\\${installer_keys[0]}" InstallLocation || true)
  [ "$location" = "$folder" ] ||
    { echo "installer $what: installed into \"$location\", not \"$folder\""; return 1; }
  ran=$("$wine_exe" "$folder\\parivox.exe" --version 2>&1 | tr -d '\r') || true
  [ "$ran" = "parivox $setup_version" ] ||
    { echo "installer $what: parivox.exe --version: $ran"; failed=1; }
  [ "$setup_window" -eq 0 ] || shortcuts=3
  [ "$(find "$menu" -name '*.lnk' 2>/dev/null | wc -l)" -eq "$shortcuts" ] ||
    { echo "installer $what: not $shortcuts shortcuts in $menu"; failed=1; }
  # Programs and Features shows the size (KB): at least the programs' own.
  local size
  size=$("$wine_exe" reg query "$root\\${installer_keys[0]}" /v EstimatedSize 2>/dev/null |
    tr -d '\r' | awk '$1 == "EstimatedSize" { print $3 }')
  [[ "$size" =~ ^0x[0-9a-fA-F]+$ ]] && [ $((size)) -ge 100 ] ||
    { echo "installer $what: EstimatedSize \"$size\""; failed=1; }
  for key in "${installer_keys[@]}"; do
    [ "$setup_window" -eq 1 ] || [[ "$key" != *parivoxw* ]] || continue
    "$wine_exe" reg query "$root\\$key" >/dev/null 2>&1 ||
      { echo "installer $what: no $root\\$key"; failed=1; }
  done
  [ "$failed" -ne 0 ] ||
    echo "installed $what: into $folder, \"$ran\", $shortcuts shortcuts, $((size)) KB"
  return "$failed"
}

# install MODE: the installer ($setup) run silently in MODE.
install() {
  local switch given root folder menu what args
  read_mode "$1"
  args=(/S "/$switch")
  [ -z "$given" ] || args+=("/D=$given")
  "$wine_exe" "$setup" "${args[@]}" || { echo "installer $what: exit status $?"; return 1; }
  "$(dirname "$wine_exe")/wineserver" -w
  installed "$1"
}

# uninstall MODE: the uninstaller started silently as a user starts it (no switch: it finds its
# mode itself); nothing of MODE's installation is left.
uninstall() {
  local switch given root folder menu what path key failed=0
  read_mode "$1"
  # The uninstaller goes on in a copy of itself once the first ends: wait for every process.
  "$wine_exe" "$folder\\Uninstall.exe" /S || { echo "uninstaller $what: exit status $?"; failed=1; }
  "$(dirname "$wine_exe")/wineserver" -w
  for path in "$(unix_path "$folder")" "$menu"; do
    [ ! -e "$path" ] || { echo "uninstaller $what: left" && find "$path"; failed=1; }
  done
  for key in "${installer_keys[@]}" 'Software\Classes\.dbf' 'Software\Parivox'; do
    ! "$wine_exe" reg query "$root\\$key" >/dev/null 2>&1 ||
      { echo "uninstaller $what: left $root\\$key"; failed=1; }
  done
  [ "$failed" -ne 0 ] || echo "uninstalled $what: nothing left"
  return "$failed"
}

# check_installer: per user, for all users beside it (whose uninstaller must leave the per-user
# installation alone), and per user into a folder given with /D=.
check_installer() {
  local failed=0
  install "$per_user" || failed=1
  install "$all_users" || failed=1
  uninstall "$all_users" || failed=1
  installed "$per_user" || failed=1
  uninstall "$per_user" || failed=1
  install "$per_user_given" || failed=1
  uninstall "$per_user_given" || failed=1
  return "$failed"
}

package_stage() {
  bash scripts/windows-deps.sh
  bash scripts/build.sh windows-release
  local dir=build-windows-release
  rm -f "$dir"/parivox-*-win64.zip "$dir"/parivox-*-win64-setup.exe
  cpack --config "$dir/CPackConfig.cmake" -B "$dir" >/dev/null
  local zip top window=0 expected=(LICENSE.txt README.txt parivox.exe)
  stands_alone "$dir/app/parivox.exe"
  if [ -f "$dir/app/parivoxw.exe" ]; then
    window=1
    expected+=(parivoxw.exe)
  fi
  zip=$(ls "$dir"/parivox-*-win64.zip)
  # Exactly the programs and the two texts, in a folder named as the zip.
  top=$(basename "$zip" .zip)
  diff <(cmake -E tar tf "$zip" | sort) <(printf "$top/%s\n" "${expected[@]}" | sort)
  setup=$(realpath "$dir/$top-setup.exe") setup_window=$window setup_version=${top#parivox-}
  setup_version=${setup_version%-win64}
  # Each program and the installer say who they are, as Windows shows in their properties.
  local program
  for program in "$dir/app/parivox.exe" "$dir/app/parivoxw.exe" "$setup"; do
    [ -f "$program" ] || continue
    has_version_resource "$program" "$setup_version"
  done
  echo "version resources: parivox.exe$([ "$window" -eq 0 ] || echo ", parivoxw.exe"), the installer"
  with_wine check_installer
  echo "$zip"
  echo "$dir/$top-setup.exe"
}

[ $# -gt 0 ] || { echo "usage: windows.sh build|test|window|compare|package..." >&2; exit 2; }
for stage in "$@"; do
  case "$stage" in
    build | test | window | compare | package) (set -e; "${stage}_stage") ;;
    *) echo "windows.sh: no stage $stage" >&2; exit 2 ;;
  esac
done
