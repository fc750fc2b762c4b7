# shellcheck shell=bash
# shellcheck disable=SC2154 # scratch, self, prepare, set_pairs ... are bench-sets.sh's
# bench-windows.sh, sourced by bench-sets.sh: PARIVOX_BENCH_SETS=windows, the Windows build
# under Wine against the Linux build on the medium set (windows_pairs), then the Windows
# window's phase (run_windows).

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
  echo "medium $folder" >"$scratch/window-sets"
  export PARIVOX_BENCH_SCRATCH=$scratch PARIVOX_BENCH_WINDOW_ROUNDS=$rounds
  echo
  echo "== The Windows window under Wine: parivox.exe compare, then the window pressed"
  if [ -n "${DISPLAY:-}" ]; then
    bash "$self" --windows-window-phase
  else
    bash "$(dirname "$self")/xvfb.sh" bash "$self" --windows-window-phase
  fi
}
