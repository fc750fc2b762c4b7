# shellcheck shell=bash
# shellcheck disable=SC2154 # scratch, self, prepare, set_pairs ... are bench-sets.sh's
# bench-windows.sh, sourced by bench-sets.sh: PARIVOX_BENCH_SETS=windows, the Windows build
# under Wine against the Linux build on the medium set (windows_pairs), then the Windows
# window's phase (run_windows, windows_window_sets) on the medium and large sets, the check on.
#
# The window's phase times, in each round, `parivox.exe compare` (the check on, its report to
# nothing), the window from the press to the filled memo (bench_window_run_win32 --check) and
# the memo's control alone taking the same report as the window gives it (bench_memo_fill_win32
# edit-chunks). Under Wine the EDIT control spends some 60 to 150 microseconds on each line it
# takes, measuring it, far beyond the comparison, so the window's time is printed against its
# target and so is what remains of it without the control's own time: the window's run less
# the control's time in that run (bench_window_run_win32 times the control's handling of the
# messages it is sent), steady, and less the control alone in a run of its own, which varies
# by seconds between runs on a busy machine. Last for each set, Esc while the memo fills
# (bench_window_run_win32 --cancel-in-memo) must stop the run with the memo's former text back.
# Medium: 1 warm-up + PARIVOX_BENCH_WINDOW_ROUNDS rounds (default 3), about 3 minutes on two
# busy cores. Large: 1,044,000 report lines, a round takes 4 to 5 minutes (the window and the
# control alone about 2 each), so one round and no warm-up but the command line's;
# PARIVOX_BENCH_WINDOWS_LARGE=0 leaves it out. The whole Windows phase takes some 12 minutes.

# The window with its report in the memo, over `parivox.exe compare`.
declare -A windows_window_target=([medium]=1.5 [large]=2.0)

# --- The Windows build under Wine against the Linux build.
windows_pairs() {
  local folder=$1 exe=$2 pairs=$3 pair w_s=() w_cpu=() w_kb=() l_s=() wall_r=() cpu_r=()
  local target
  target=$(windows_path "$folder")
  # One server for every run, so that none pays for starting it: wineboot's one ended, one that
  # stays started.
  "$(dirname "$wine_exe")/wineserver" -k
  "$(dirname "$wine_exe")/wineserver" -w
  "$(dirname "$wine_exe")/wineserver" -p
  for ((pair = 0; pair <= pairs; pair++)); do
    local keep=-
    [ "$pair" -ne 0 ] || keep=
    timed "$scratch/w$pair$keep" "$wine_exe" "$exe" compare --quiet --no-check "$target"
    if [ "$T_STATUS" -gt 1 ]; then
      echo "parivox.exe compare failed (status $T_STATUS):"
      cat "$scratch/w$pair$keep.err"
      return 1
    fi
    local ws=$T_SECONDS wc=$T_CPU wk=$T_PEAK_KB
    run_parivox "$scratch/l$pair$keep" "$folder"
    local line="windows ${ws} s cpu ${wc} s ${wk} KB | linux ${T_SECONDS} s cpu $T_CPU s"
    line+=" ${T_PEAK_KB} KB | wall $(ratio "$ws" "$T_SECONDS")x cpu $(ratio "$wc" "$T_CPU")x"
    if [ "$pair" -eq 0 ]; then
      echo "   warm-up: $line"
      continue
    fi
    echo "   pair $pair: $line"
    w_s+=("$ws") w_cpu+=("$wc") w_kb+=("$wk") l_s+=("$T_SECONDS")
    wall_r+=("$(ratio "$ws" "$T_SECONDS")") cpu_r+=("$(ratio "$wc" "$T_CPU")")
  done
  local w_count l_count
  w_count=$(grep -ao '[0-9]\+' "$scratch/w0.out" | tail -n 1 || true)
  l_count=$(grep -ao '[0-9]\+' "$scratch/l0.out" | tail -n 1 || true)
  if [ -n "$w_count" ] && [ "$w_count" = "$l_count" ]; then
    echo "   both count $w_count barcodes with differing names"
  else
    echo "   WARNING: \"$w_count\" remarks on Windows, \"$l_count\" on Linux"
  fi
  echo "   parivox.exe under Wine: median $(median "${w_s[@]}") s" \
       "(cpu $(median "${w_cpu[@]}") s), peak $(mb "$(median "${w_kb[@]}")") MB;" \
       "parivox: median $(median "${l_s[@]}") s"
  echo "   pair ratios Windows under Wine / Linux: wall $(median "${wall_r[@]}")x" \
       "($(spread "${wall_r[@]}")), cpu $(median "${cpu_r[@]}")x ($(spread "${cpu_r[@]}"))"
  echo "   (no target: Wine's file calls are not Windows's; the wineserver's time is not counted)"
}

run_windows() {
  local folder exe=build-windows-release/app/parivox.exe pairs
  echo "== The Windows build (build-windows-release) brought up to date ..."
  # The release preset with the window's benchmark program.
  { bash scripts/windows-deps.sh && cmake --preset windows-release -DPARIVOX_BENCH=ON &&
    cmake --build --preset windows-release -j "$(nproc)"; } \
    >"$scratch/windows-build.log" 2>&1 || { cat "$scratch/windows-build.log"; exit 1; }
  folder=$(prepare medium)
  [ -n "$folder" ] || { echo "No medium set."; exit 1; }
  pairs=${PARIVOX_BENCH_PAIRS:-${set_pairs[medium]}}
  [[ $pairs =~ ^[0-9]+$ ]] && [ "$pairs" -ge "${set_pairs[medium]}" ] || pairs=${set_pairs[medium]}
  echo
  echo "== Set medium under Wine: $folder, $(input_bytes_of "$folder" |
    awk '{ printf "%.0f", $1 / 1e6 }') MB of *.dbf; 1 warm-up + $pairs counted pairs, each" \
    "parivox.exe (the Windows build) then parivox (the Linux build)"
  echo "   (load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores)"
  # A subshell: the prefix's clean-up at its exit leaves this script's own.
  (with_wine windows_pairs "$folder" "$(realpath "$exe")" "$pairs")

  local rounds=${PARIVOX_BENCH_WINDOW_ROUNDS:-3}
  [[ $rounds =~ ^[0-9]+$ ]] && [ "$rounds" -ge 1 ] || rounds=3
  if [ -z "${DISPLAY:-}" ] && ! command -v Xvfb >/dev/null; then
    echo
    echo "No window run: no display and no Xvfb."
    return
  fi
  # SET FOLDER ROUNDS WARM-UPS
  echo "medium $folder $rounds 1" >"$scratch/window-sets"
  if [ "${PARIVOX_BENCH_WINDOWS_LARGE:-1}" != 0 ]; then
    local large
    large=$(prepare large)
    [ -z "$large" ] || echo "large $large 1 0" >>"$scratch/window-sets"
  fi
  export PARIVOX_BENCH_SCRATCH=$scratch
  echo
  echo "== The Windows window under Wine, the check on: parivox.exe compare, the window pressed," \
       "then the memo's control alone taking the same report"
  if [ -n "${DISPLAY:-}" ]; then
    bash "$self" --windows-window-phase
  else
    bash "$(dirname "$self")/xvfb.sh" bash "$self" --windows-window-phase
  fi
}

# windows_window_sets BUILD: each set of $scratch/window-sets (SET FOLDER ROUNDS WARM-UPS) in
# rounds of `parivox.exe compare`, the window (window_run) and the control alone; in a Wine
# prefix with a display.
windows_window_sets() {
  local build=$1 set folder rounds warm round
  # One server for every run, as in the pairs.
  "$(dirname "$wine_exe")/wineserver" -k
  "$(dirname "$wine_exe")/wineserver" -w
  "$(dirname "$wine_exe")/wineserver" -p
  while read -r set folder rounds warm; do
    local target=${windows_window_target[$set]} target_folder report run memo shown alone
    target_folder=$(windows_path "$folder")
    report=$scratch/report-$set.txt
    echo
    echo "== Set $set: $warm warm-up + $rounds counted round(s), each parivox.exe compare, the" \
         "window, the control alone"
    [ "$warm" -ne 0 ] || echo "   (one round: the large report's window run and its control" \
                               "alone take minutes each)"
    # The report the control alone takes; this run is the command line's warm-up as well.
    timed "$scratch/wr-" "$wine_exe" "$build/app/parivox.exe" compare --quiet \
      --output "$(windows_path "$report")" "$target_folder"
    [ "$T_STATUS" -le 1 ] || { echo "parivox.exe compare failed:"; cat "$scratch/wr-.err"; exit 1; }
    local c_s=() w_s=() a_s=() w_r=() r_r=() rest_s=() e_s=() own_s=() own_r=()
    for ((round = 1 - warm; round <= rounds; round++)); do
      timed "$scratch/wc-" "$wine_exe" "$build/app/parivox.exe" compare --quiet "$target_folder"
      [ "$T_STATUS" -le 1 ] || { echo "parivox.exe compare failed:"; cat "$scratch/wc-.err"; exit 1; }
      local cs=$T_SECONDS in_control own
      window_run "$target_folder"
      in_control=$(awk '/^window control:/ { print $3 }' "$scratch/w.out")
      own=$(awk '/^window control:/ { print $(NF - 3) }' "$scratch/w.out")
      timed "$scratch/wa" "$wine_exe" "$build/bench/win32/bench_memo_fill_win32.exe" \
        "$(windows_path "$report")" edit-chunks
      sed -i 's/\r$//' "$scratch/wa.out"
      alone=$(sed -n 's/^memo fill: .* \([0-9.]*\) s (cpu .*/\1/p' "$scratch/wa.out")
      if [ "$T_STATUS" -ne 0 ] || [ -z "$alone" ]; then
        echo "bench_memo_fill_win32 failed (status $T_STATUS):"
        cat "$scratch/wa.out" "$scratch/wa.err"
        exit 1
      fi
      local rest
      rest=$(awk -v a="$shown" -v b="$alone" 'BEGIN { printf "%.3f", a - b }')
      local name="round $round"
      [ "$round" -ge 1 ] || name="warm-up"
      echo "   $name: parivox.exe compare $cs s; the window $shown s from the press to the filled" \
           "memo ($run s comparison + $memo s memo), $in_control s of it in the control, $own s" \
           "the window's own; the control alone $alone s"
      [ "$round" -ge 1 ] || continue
      c_s+=("$cs") w_s+=("$shown") a_s+=("$alone") rest_s+=("$rest")
      w_r+=("$(ratio "$shown" "$cs")") r_r+=("$(ratio "$rest" "$cs")")
      e_s+=("$in_control") own_s+=("$own") own_r+=("$(ratio "$own" "$cs")")
    done
    local wm rest_median
    wm=$(median "${w_r[@]}")
    rest_median=$(median "${r_r[@]}")
    echo "   $set: parivox.exe compare median $(median "${c_s[@]}") s;" \
         "$(grep -c '' "$report") report lines"
    echo "   the window, press to filled memo: median $(median "${w_s[@]}") s, ${wm}x compare" \
         "($(spread "${w_r[@]}"); target <= ${target}x: $(verdict "$wm" "$target"))"
    echo "   the memo's control: median $(median "${e_s[@]}") s in the window's run (its own" \
         "handling of the messages it was sent); alone, the same report in the same parts, median" \
         "$(median "${a_s[@]}") s ($(spread "${a_s[@]}"))"
    local own_median
    own_median=$(median "${own_r[@]}")
    echo "   the window less the control's own time in the same run: median" \
         "$(median "${own_s[@]}") s, ${own_median}x compare ($(spread "${own_r[@]}"); target <=" \
         "${target}x: $(verdict "$own_median" "$target"))"
    echo "   the window less the control alone (another run; the control's time varies by" \
         "seconds from run to run): median $(median "${rest_s[@]}") s, ${rest_median}x compare" \
         "($(spread "${r_r[@]}"); target <= ${target}x: $(verdict "$rest_median" "$target"))"
    # Esc while the memo fills: the run stops, the memo's former text comes back.
    timed "$scratch/wx" "${window_command[@]}" --cancel-in-memo "$target_folder"
    sed -i 's/\r$//' "$scratch/wx.out"
    echo "   $(cat "$scratch/wx.out")"
    [ "$T_STATUS" -eq 0 ] || { echo "   THE CANCEL FAILED:"; cat "$scratch/wx.err"; }
  done <"$scratch/window-sets"
}
