#!/usr/bin/env bash
# windows-window-test.sh WINE [SCREENSHOT]: parivoxw.exe end to end under Wine, driven through
# X with xdotool and read back through the X clipboard (xclip). Run by `windows.sh window` in a
# fresh Wine prefix on a display of its own; the release tree's generator writes the large
# folder. The window starts on samples/ and lists and ticks its files; the compare button fills
# the memo with the report, which the copy button puts on the clipboard as the command line
# writes it; the save dialog starts in the user's Documents, and the workbook type chosen there
# writes a workbook named .xlsx whatever extension the name was typed with; given a file name,
# it writes the command line's cp1251 bytes; Esc on the progress window cancels a run on a
# large folder with the error box's message and leaves the memo as it was. All under a window
# manager (openbox), which gives the keyboard to the window it activates, as a desktop does.
# First, parivox.exe started as Explorer starts it (on a console of its own) opens the window;
# parivoxw.exe given an export file ("Open with") lists its folder with that file selected.
# Last, the window at 96, 120 and 144 DPI. With SCREENSHOT, the window with the samples' report
# is saved there.
set -euo pipefail
cd "$(dirname "$0")/.."
wine_exe=$1
screenshot=${2:-}

caption="Программа для поиска товаров с одинаковым штрих-кодом"
box_title=Parivox
save_title="Укажите имя файла"
progress_name=ProgressWnd

# Folders named as a Russian office names them: Cyrillic letters and spaces.
work=$(realpath "$(mktemp -d "build-windows/Окно на выгрузках.XXXXXX")")
# The folders as drive D: of the prefix, so that the window shows short paths.
ln -s "$work" "$WINEPREFIX/dosdevices/d:"
samples='D:\Выгрузка АЗС 7'
cp -r samples "$work/Выгрузка АЗС 7"
# Eight departments of 100,000 rows: a run long enough under Wine to be cancelled.
build-release/bench/gen_exports "$work/large" 8 100000 20261216 0.05 0.02 >/dev/null

fail() {
  echo "window: $*" >&2
  exit 1
}

# wait_for WHAT SECONDS COMMAND...: polls COMMAND until it succeeds, failing after SECONDS.
wait_for() {
  local what=$1 seconds=$2 deadline=$((EPOCHSECONDS + $2))
  shift 2
  until "$@"; do
    [ "$EPOCHSECONDS" -lt "$deadline" ] || fail "no $what within ${seconds}s"
    sleep 0.1
  done
}

# The visible window whose name is exactly NAME, into $found.
find_window() {
  found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
  [ -n "$found" ]
}
gone() { ! find_window "$1"; }

# close_box BOX: Enter on the box (OK), until it is gone; a box just shown may miss the first.
close_box() {
  xdotool mousemove --window "$1" 10 10 key Return 2>/dev/null || true
  gone "$box_title"
}

# click WINDOW X Y: a left click at the client point (X, Y), the window's designed geometry.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# shows_text WINDOW X Y WIDTH HEIGHT: whether the window shows text (a dark pixel) in that
# client rectangle: the state a click needs, or the sign that it was taken.
shows_text() {
  local darkest
  darkest=$(import -window "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray \
    -format '%[fx:minima]' info: 2>/dev/null) || return 1
  awk -v d="$darkest" 'BEGIN { exit !(d < 0.5) }'
}
# The file list (221, 128, 363 x 125, rows of 16) by its names, past the check boxes: its first
# row, or its sixth; the memo (16, 328, 835 x 228).
first_file_listed() { shows_text "$main" 240 130 150 14; }
sixth_file_listed() { shows_text "$main" 240 210 150 14; }
memo_filled() { shows_text "$main" 20 332 400 60; }

# Whether the clipboard holds the text report equal to FILE's (the time lines aside).
clipboard_report_is() {
  xclip -o -selection clipboard >"$work/clipboard.txt" 2>/dev/null || return 1
  python3 scripts/same-report.py text-utf8 "$1" "$work/clipboard.txt" >/dev/null
}
# Whether the window's log holds Wine's trace of a box saying TEXT (msgbox channel; the text as
# Wine quotes wide strings: characters past ASCII as \XXXX).
box_said() {
  local quoted
  quoted=$(python3 -c 'import sys; print("".join(c if ord(c) < 128 else "\\%04x" % ord(c) for c in sys.argv[1]))' "$1")
  grep -aqF "msgbox:MSGBOX_OnInit L\"$quoted\"" "$work/window.log"
}

# The command line's reports on the same folder, as expected; status 1 tells the samples'
# remarks.
cli() {
  local status=0
  "$wine_exe" build-windows/app/parivox.exe compare --quiet "$@" || status=$?
  [ "$status" -eq 1 ] || fail "parivox.exe compare $*: exit status $status, not 1"
}
cli "$samples" >"$work/expected.txt"
cli --encoding cp1251 --newline crlf --output 'D:\expected-cp1251.txt' "$samples"
for name in shop001.dbf shop002.dbf shop003.dbf; do
  grep -q "\"$name\"" "$work/expected.txt" || fail "the command line's report names no $name"
done

# A window manager, as on every desktop: it activates windows and gives them the keyboard.
command -v openbox >/dev/null || fail "openbox is not installed (make deps-windows)"
openbox --sm-disable --startup "touch '$work/wm-ready'" >/dev/null 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null || true' EXIT
wait_for "the window manager" 30 test -e "$work/wm-ready"

# parivox.exe double-clicked: Explorer starts a console program on a console of its own, as
# `start` does; the command line then opens the window beside it.
(cd build-windows/app && "$wine_exe" start parivox.exe) >/dev/null 2>&1
wait_for "window \"$caption\" from parivox.exe started alone" 60 find_window "$caption"
"$wine_exe" taskkill /f /im parivoxw.exe >/dev/null 2>&1 || true
wait_for "the window from parivox.exe closed" 30 gone "$caption"
# From a console the command line stays the command line.
status=0
(cd build-windows/app && "$wine_exe" cmd /c parivox.exe) >"$work/console.txt" 2>&1 || status=$?
[ "$status" -eq 2 ] && grep -q "parivoxw.exe" "$work/console.txt" ||
  fail "parivox.exe in a console: status $status, $(cat "$work/console.txt")"
! find_window "$caption" || fail "parivox.exe in a console opened the window"

# "Open with": parivoxw.exe given an export lists the export's folder, the file selected (its
# row shaded across the list, past the names: the second of three, the others white), and the
# folder edit holds the folder (copied from it by the keys).
row_shade() {
  import -window "$main" -crop "120x6+440+$((134 + 16 * $1))" +repage -colorspace Gray \
    -format '%[fx:mean]' info: 2>/dev/null
}
only_second_row_selected() {
  local first second third
  first=$(row_shade 0) && second=$(row_shade 1) && third=$(row_shade 2) || return 1
  awk -v a="$first" -v b="$second" -v c="$third" 'BEGIN { exit !(a > 0.99 && c > 0.99 && b < 0.98) }'
}
folder_edit_holds() {
  click "$main" 100 140
  xdotool key ctrl+a ctrl+c
  [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]
}
(cd build-windows/app && exec "$wine_exe" parivoxw.exe "$samples\\shop002.dbf") >/dev/null 2>&1 &
wait_for "window \"$caption\" from parivoxw.exe given a file" 60 find_window "$caption"
main=$found
wait_for "samples/ listed in the window opened with a file" 60 first_file_listed
wait_for "shop002.dbf alone selected" 30 only_second_row_selected
wait_for "the file's folder in the folder edit" 30 folder_edit_holds "$samples"
"$wine_exe" taskkill /f /im parivoxw.exe >/dev/null 2>&1 || true
wait_for "the window opened with a file closed" 30 gone "$caption"

# Wine traces each box's text: the boxes' messages are read from there.
(cd build-windows/app && WINEDEBUG=trace+msgbox exec "$wine_exe" parivoxw.exe "$samples") >"$work/window.log" 2>&1 &
window_pid=$!
trap 'kill "$window_pid" "$wm_pid" 2>/dev/null || true' EXIT

wait_for "window \"$caption\"" 60 find_window "$caption"
main=$found

# copy_holds FILE: presses the copy button (16, 567, 89 x 27) and tells whether the clipboard
# then holds the text report equal to FILE's (the time lines aside).
copy_holds() {
  click "$main" 60 580
  clipboard_report_is "$1"
}

# The compare button (353, 269, 200 x 32), once the window shows the listed files: the report
# of every listed file, each ticked, fills the memo, which the copy button puts on the
# clipboard. On a busy machine the window is seen before it can take a click; each click waits
# for what it needs and is seen to take effect before its result is awaited.
wait_for "samples/ listed in the window" 60 first_file_listed
click "$main" 453 285
wait_for "report in the memo after the compare button" 60 memo_filled
wait_for "report of samples/ on the clipboard" 60 copy_holds "$work/expected.txt"
if [ -n "$screenshot" ]; then
  xdotool mousemove 1200 1000 # no hint over the window
  import -window "$main" "$screenshot"
fi

# The save button (120, 567, 97 x 27): the dialog starts in Documents; a bare name typed with
# the text extension, the workbook type chosen (Alt+T, the next entry), Enter: the workbook is
# written there, named .xlsx.
# The profile's folder read as UTF-16 (/u): the console's code page has no Cyrillic letters.
profile=$("$wine_exe" cmd /u /c echo "%USERPROFILE%" | iconv -f UTF-16LE -t UTF-8 | tr -d '\r')
documents=$("$wine_exe" winepath -u "$profile\\Documents" | tr -d '\r')
rm -f "$documents/report.txt" "$documents/report.xlsx"
click "$main" 168 580
wait_for "save dialog" 30 find_window "$save_title"
xdotool mousemove --window "$found" 10 10 key ctrl+a
xdotool type --delay 10 'report.txt'
xdotool key alt+t Down Return
wait_for "box after saving the workbook" 30 find_window "$box_title"
box=$found
wait_for "box saying the workbook is saved" 10 box_said "Файл успешно сохранен!"
[ -f "$documents/report.xlsx" ] && [ ! -e "$documents/report.txt" ] ||
  fail "the workbook chosen as report.txt is not $documents/report.xlsx:" "$(ls "$documents")"
[ "$(head -c 2 "$documents/report.xlsx")" = PK ] || fail "report.xlsx is no workbook"
rm -f "$documents/report.xlsx"
wait_for "the box closed" 30 close_box "$box"

# Again, a file name typed into the dialog, Enter; then the box telling it is saved, closed
# with Enter.
click "$main" 168 580
wait_for "save dialog" 30 find_window "$save_title"
xdotool mousemove --window "$found" 10 10 key ctrl+a
xdotool type --delay 10 'D:\saved.txt'
xdotool key Return
wait_for "box after saving" 30 find_window "$box_title"
box=$found
wait_for "box saying it is saved" 10 box_said "Файл успешно сохранен!"
python3 scripts/same-report.py text-cp1251 "$work/expected-cp1251.txt" "$work/saved.txt" \
  || fail "the saved file differs from the command line's cp1251 report"
wait_for "the box closed" 30 close_box "$box"

# The large folder typed into the folder edit (16, 128, 161 x 24), listed by the refresh button
# (12, 165, 185 x 22) and compared; Esc on the progress window stops the run.
click "$main" 100 140
xdotool key ctrl+a
xdotool type --delay 10 'D:\large'
click "$main" 104 176
wait_for "the large folder listed" 60 sixth_file_listed
click "$main" 453 285
wait_for "progress window" 60 find_window "$progress_name"
progress=$found
wait_for "the progress window drawn" 60 shows_text "$progress" 10 10 300 60
xdotool mousemove --window "$progress" 20 20 key Escape
wait_for "error box after Esc" 60 find_window "$box_title"
box=$found
wait_for "box saying the run was cancelled" 10 box_said "Прервано пользователем!"
wait_for "the box closed" 30 close_box "$box"
# The memo keeps the samples' report.
wait_for "the samples' report kept on the clipboard" 30 copy_holds "$work/expected.txt"

kill "$window_pid" 2>/dev/null || true
wait_for "the window closed" 30 gone "$caption"

# The window at 96, 120 and 144 DPI, as the prefix's LogPixels sets it for each program
# started: laid out at that scale (its height the designed one scaled; its width may be held
# to the screen), samples/ listed where the scaled list is, and its right and bottom margins
# background alone, so nothing runs past them. PARIVOX_WINDOW_DPI_SHOTS names a folder for a
# picture of each.
margin_is_background() {
  local spread
  spread=$(import -window "$main" -crop "$1" +repage -colorspace Gray \
    -format '%[fx:maxima-minima]' info: 2>/dev/null) || return 1
  awk -v s="$spread" 'BEGIN { exit !(s == 0) }'
}
for dpi in 96 120 144; do
  scaled() { echo $(($1 * dpi / 96)); }
  "$wine_exe" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    >/dev/null 2>&1
  (cd build-windows/app && exec "$wine_exe" parivoxw.exe "$samples") >/dev/null 2>&1 &
  wait_for "window \"$caption\" at $dpi DPI" 60 find_window "$caption"
  main=$found
  xdotool mousemove 1270 1020 # no hint over the window
  wait_for "samples/ listed at $dpi DPI" 60 \
    shows_text "$main" "$(scaled 240)" "$(scaled 130)" "$(scaled 150)" "$(scaled 14)"
  eval "$(xdotool getwindowgeometry --shell "$main")"
  [ $((HEIGHT - $(scaled 606))) -ge -1 ] && [ $((HEIGHT - $(scaled 606))) -le 1 ] ||
    fail "the window at $dpi DPI is ${WIDTH}x$HEIGHT, not $(scaled 606) high"
  margin="$(scaled 6)"
  margin_is_background "${margin}x$((HEIGHT - $(scaled 8)))+$((WIDTH - margin))+0" ||
    fail "at $dpi DPI something runs into the window's right margin"
  margin_is_background "$((WIDTH - $(scaled 8)))x$margin+0+$((HEIGHT - margin))" ||
    fail "at $dpi DPI something runs into the window's bottom margin"
  if [ -n "${PARIVOX_WINDOW_DPI_SHOTS:-}" ]; then
    import -window "$main" "$PARIVOX_WINDOW_DPI_SHOTS/screenshot-windows-${dpi}dpi.png"
  fi
  "$wine_exe" taskkill /f /im parivoxw.exe >/dev/null 2>&1 || true
  wait_for "the window at $dpi DPI closed" 30 gone "$caption"
done

rm -rf "$work"
echo "window: opened by parivox.exe alone; given an export, its folder listed with the file selected; lists and ticks samples/, its report copied and saved as the command line's, a workbook saved in Documents; Esc cancels under a window manager; at 96, 120 and 144 DPI laid out to scale, its margins clear"
