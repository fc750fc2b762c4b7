#!/usr/bin/env bash
# bench-sets.sh BUILD_DIR: the comparison on the medium and large export sets against the
# yardstick (`reference_compare --flat`, ../shared/bench beside the repository), then the
# window's run against the command line's, then the file-list refresh; a summary table last.
# Figures are printed beside their targets; a missed target does not fail the run.
#
# Phase 1, the pairs: `parivox compare --quiet --no-check` and the yardstick alone, run as
# pairs A B A B ... after a warm-up pair, nothing else of the benchmark running beside them.
# A pair's ratio compares two runs taken seconds apart, so the median of the pair ratios
# holds while the machine's mood drifts; its spread (min-max) is printed with it.
# Then, for each set, the runs users make (scripts/bench-user-paths.sh): the check on, writing
# the report to a file in each form, against --no-check; and on the large set's largest file,
# `parivox rows` in text, CSV and JSON against `ogr2ogr -f CSV`.
# Phase 2, the window: a display is started for this phase only; each round runs the command
# line and the window once with the check off, then once each with the check on (the command
# line writing the text report to a file), as the window starts.
# Phase 3, the refresh of the file list.
# Times are wall clock (ms resolution) and user + system CPU; peak memory is /usr/bin/time's
# maximum resident set.
#
# PARIVOX_BENCH_SETS=scale runs the scale sets instead: 1M, 10M and 50M rows of 500,000-row
# files with a barcode pool of a tenth of the rows, written by build/bench/gen_exports (8 GB
# of disk for the largest), and prints time per million rows and peak memory per input byte.
#
# PARIVOX_BENCH_SETS=windows times the Windows build under Wine on the medium set instead:
# `parivox.exe compare --quiet --no-check` (build-windows-release, brought up to date first)
# against the Linux build's, in pairs as above, in a Wine prefix made for the run (no target:
# Wine's file calls are not Windows's, and the wineserver's own time is not counted); then, on
# the medium and large sets with the barcode check on, `parivox.exe compare`, the Windows window
# from the press to the filled memo and the memo's control alone taking the same report, on a
# display and in a prefix of their own, against the window's targets (scripts/bench-windows.sh).
#
# Environment:
#   PARIVOX_BENCH_DATA    cache of the generated sets (default /tmp/parivox-bench-data); a set
#                         is generated once and reused while its stamp holds the same command
#   PARIVOX_BENCH_SETS    the sets to run: "medium large" (default), or "scale", or any of
#                         medium, large, 1M, 10M, 50M; or "windows"
#   PARIVOX_BENCH_PAIRS   counted pairs per set (default and least: 7 medium, 5 large); also
#                         the rounds of the check on and of `rows`
#   PARIVOX_BENCH_WINDOW_ROUNDS  counted rounds of the window phase (default 3; the Windows
#                         window's on the medium set)
#   PARIVOX_BENCH_WINDOWS_LARGE  0 leaves the large set out of the Windows window's phase
#   PARIVOX_BENCH_SCALE_RUNS     runs per scale set (default 2)
#   PARIVOX_BENCH_SHARED  the yardstick's folder (default ../shared/bench from the repository)
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$0")/.."
# shellcheck source=scripts/bench-user-paths.sh
. scripts/bench-user-paths.sh
# shellcheck source=scripts/bench-windows.sh
. scripts/bench-windows.sh
phase=all
case "${1:-}" in
  --window-phase) phase=window ;;
  --windows-window-phase) phase=windows-window ;;
esac
[ "$phase" = all ] || shift
build=$(realpath "${1:-build-release}")
data=${PARIVOX_BENCH_DATA:-/tmp/parivox-bench-data}
sets=${PARIVOX_BENCH_SETS:-medium large}
[ "$sets" != scale ] || sets="1M 10M 50M"
shared=${PARIVOX_BENCH_SHARED:-../shared/bench}
parivox=$build/app/parivox
window=$build/bench/bench_window_run
refresh=$build/bench/bench_refresh
generator=$build/bench/gen_exports
reference=$build/reference_compare
if [ "$phase" != all ]; then
  scratch=$PARIVOX_BENCH_SCRATCH
else
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
fi

# The sets: generator arguments (gen_exports.py for the two named sets, the C++ generator's
# FILES ROWS SEED CONFLICT INVALID BARCODES for the scale sets) and the least counted pairs.
declare -A set_args=(
  [medium]="--files 200 --rows-per-file 10000 --distinct-barcodes 50000"
  [large]="--files 20 --rows-per-file 500000 --distinct-barcodes 1000000"
  [1M]="2 500000 7 0.02 0.003 100000"
  [10M]="20 500000 7 0.02 0.003 1000000"
  [50M]="100 500000 7 0.02 0.003 5000000"
)
set_args[medium]+=" --conflict-rate 0.02 --seed 2"
set_args[large]+=" --conflict-rate 0.02 --seed 3"
declare -A set_pairs=([medium]=7 [large]=5)
declare -A set_rows=([1M]=1 [10M]=10 [50M]=50) # millions of rows of a scale set
wall_target=1.0   # parivox / reference, wall clock, two cores against one
cpu_target=2.0    # parivox / reference, CPU seconds
memory_target=0.35 # peak resident memory over the input's bytes
# The window's comparison (press to the report handed to the memo) over the command line's
# run, and with the memo's own filing of the report.
window_target=1.10
memo_target=1.20
scale_flat=1.25 # per-row time and per-byte memory from 10M to 50M rows
scale_peak_gb=24

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
  END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
spread() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 }
  END { print lo "-" hi }'; }
# ratio A B: A/B to two places; verdict R TARGET: "met" or "MISSED".
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.0f", k * 1024 / 1e6 }'; } # KB (of 1024) in MB
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t) ? "met" : "MISSED" }'; }

# timed OUT_PREFIX CMD...: runs CMD with its messages to OUT_PREFIX.err and its output to
# OUT_PREFIX.out, or to /dev/null when the prefix ends in "-"; sets T_SECONDS, T_CPU (user and
# system seconds), T_PEAK_KB and T_STATUS.
timed() {
  local out=$1 stdout=$1.out
  shift
  [ "${out: -1}" != - ] || stdout=/dev/null
  local start=$EPOCHREALTIME
  set +e
  /usr/bin/time -f "%e %M %U %S" -o "$out.time" "$@" >"$stdout" 2>"$out.err"
  T_STATUS=$?
  set -e
  local end=$EPOCHREALTIME
  T_SECONDS=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
  T_PEAK_KB=$(tail -n 1 "$out.time" | awk '{ print $2 }')
  T_CPU=$(tail -n 1 "$out.time" | awk '{ printf "%.2f", $3 + $4 }')
}

# run_parivox OUT_PREFIX FOLDER: the command line's timed run; a failure ends the benchmark.
run_parivox() {
  timed "$1" "${cli_command[@]}" "$2"
  if [ "$T_STATUS" -gt 1 ]; then
    echo "${cli_command[*]} failed (status $T_STATUS):"
    cat "$1.err"
    exit 1
  fi
}
# The programs of the window phase; the Windows window's phase sets its own window.
cli_command=("$parivox" compare --quiet --no-check)
window_command=("$window")

# window_run [--check] FOLDER: the window's timed run; sets run, memo and shown (seconds).
window_run() {
  timed "$scratch/w" "${window_command[@]}" "$@"
  if [ "$T_STATUS" -ne 0 ]; then
    echo "The window's run failed (status $T_STATUS):"
    cat "$scratch/w.err"
    exit 1
  fi
  sed -i 's/\r$//' "$scratch/w.out" # a Windows program's lines end in CR LF
  shown=$(awk '/^window run:/ { print $3 }' "$scratch/w.out")
  run=$(sed -n 's/.* the comparison \([0-9.]*\) s, the memo [0-9.]* s$/\1/p' "$scratch/w.out")
  memo=$(sed -n 's/.* the memo \([0-9.]*\) s$/\1/p' "$scratch/w.out")
}

# The window's phase (bench-sets.sh --window-phase BUILD_DIR, on a display): each set of
# $scratch/window-sets, its figures to $scratch/window-summary.
window_phase() {
  local set folder round run memo shown rounds=${PARIVOX_BENCH_WINDOW_ROUNDS:-3}
  while read -r set folder; do
    echo
    echo "== The window on set $set: 1 warm-up + $rounds rounds, each the command line then" \
         "the window"
    local c_s=() w_run=() w_memo=() w_shown=() w_kb=() wr=() mr=()
    local k_s=() k_shown=() k_kb=() kc_kb=() kr=()
    for ((round = 0; round <= rounds; round++)); do
      run_parivox "$scratch/wc-" "$folder"
      local cs=$T_SECONDS
      window_run "$folder"
      echo "   round $round: command line $cs s, window $run s comparison + $memo s memo" \
           "(process ${T_SECONDS} s ${T_PEAK_KB} KB)"
      # Kept: the run with the check on sets run, memo and shown again.
      local wkb=$T_PEAK_KB wrun=$run wmemo=$memo wshown=$shown
      # The check on, as the window starts: the command line writes the text report to a file.
      user_run "$scratch/wk-" "$parivox" compare --quiet -o "$scratch/wk.txt" "$folder"
      local ks=$T_SECONDS kckb=$T_PEAK_KB
      window_run --check "$folder"
      local kshown=$shown kkb=$T_PEAK_KB
      echo "      the check on: command line $ks s ${kckb} KB, window $run s comparison +" \
           "$memo s memo (process ${T_SECONDS} s ${T_PEAK_KB} KB)"
      [ "$round" -ne 0 ] || continue
      c_s+=("$cs") w_run+=("$wrun") w_memo+=("$wmemo") w_shown+=("$wshown") w_kb+=("$wkb")
      wr+=("$(ratio "$wrun" "$cs")") mr+=("$(ratio "$wshown" "$cs")")
      k_s+=("$ks") k_shown+=("$kshown") k_kb+=("$kkb") kc_kb+=("$kckb")
      kr+=("$(ratio "$kshown" "$ks")")
    done
    local wm mm
    wm=$(median "${wr[@]}")
    mm=$(median "${mr[@]}")
    echo "   window: median $(median "${w_run[@]}") s from the press to the report handed to" \
         "the memo, then $(median "${w_memo[@]}") s until the memo shows it" \
         "(peak $(mb "$(median "${w_kb[@]}")") MB)"
    echo "   ratio window / command line: ${wm}x ($(spread "${wr[@]}"); target <=" \
         "${window_target}x: $(verdict "$wm" "$window_target")); with the memo ${mm}x" \
         "($(spread "${mr[@]}"); target <= ${memo_target}x: $(verdict "$mm" "$memo_target"))"
    echo "$set $(median "${w_run[@]}") $(median "${c_s[@]}") $wm $mm" >>"$scratch/window-summary"
    if [ ${#kr[@]} -gt 0 ]; then
      local km
      km=$(median "${kr[@]}")
      echo "   the check on: window median $(median "${k_shown[@]}") s to the filled memo" \
           "(peak $(mb "$(median "${k_kb[@]}")") MB), command line -o FILE median" \
           "$(median "${k_s[@]}") s (peak $(mb "$(median "${kc_kb[@]}")") MB); ratio ${km}x" \
           "($(spread "${kr[@]}"); target <= ${memo_target}x: $(verdict "$km" "$memo_target"))"
      echo "$set $(median "${k_shown[@]}") $(median "${k_s[@]}") $km" >>"$scratch/window-check"
    fi
  done <"$scratch/window-sets"
}

if [ "$phase" = window ]; then
  window_phase
  exit 0
fi

# The Windows window's phase (bench-sets.sh --windows-window-phase, on a display):
# windows_window_sets (bench-windows.sh) in a fresh Wine prefix, both programs the Windows
# build's.
if [ "$phase" = windows-window ]; then
  # shellcheck source=scripts/wine-prefix.sh
  . scripts/wine-prefix.sh
  windows_build=$(realpath build-windows-release)
  window_command=("$wine_exe" "$windows_build/bench/win32/bench_window_run_win32.exe" --check)
  PARIVOX_WINE_DISPLAY=1 with_wine windows_window_sets "$windows_build"
  exit 0
fi

# --- The yardstick, built here from its source.
have_reference=1
if [ ! -f "$shared/reference_compare.cpp" ]; then
  have_reference=0
  echo "No yardstick: $shared/reference_compare.cpp is missing; the ratios are left out."
elif [ ! -x "$reference" ] || [ "$shared/reference_compare.cpp" -nt "$reference" ]; then
  g++ -O2 -std=c++20 -o "$reference" "$shared/reference_compare.cpp"
fi

# prepare SET: the set's folder in the cache, generated unless its stamp matches; empty when
# it can neither be found nor made. A folder put there without a stamp (a copy or a link made
# by hand) is taken as it is, never deleted.
prepare() {
  local set=$1 folder=$data/$1 stamp=$data/$1.stamp command
  if [ -n "${set_rows[$set]:-}" ]; then
    command="gen_exports FOLDER ${set_args[$set]}"
  else
    command="gen_exports.py ${set_args[$set]}"
  fi
  if [ -d "$folder" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$command" ]; then
    echo "$folder"
    return
  fi
  if [ -d "$folder" ] && [ ! -e "$stamp" ]; then
    echo "Set $set: $folder has no stamp; taken as it is (expected: $command)." >&2
    echo "$folder"
    return
  fi
  echo "Set $set: generating into $folder (once; a large set takes minutes) ..." >&2
  mkdir -p "$data"
  rm -rf "$folder" "$folder.part" "$stamp"
  if [ -n "${set_rows[$set]:-}" ]; then
    if [ ! -x "$generator" ]; then
      echo "Set $set: no generator at $generator; left out." >&2
      return
    fi
    # shellcheck disable=SC2086 # the arguments are words
    "$generator" "$folder.part" ${set_args[$set]} >&2
  else
    if [ ! -f "$shared/gen_exports.py" ]; then
      echo "Set $set: not in $data and no generator at $shared/gen_exports.py; left out." >&2
      return
    fi
    # shellcheck disable=SC2086
    python3 "$shared/gen_exports.py" ${set_args[$set]} --out "$folder.part" >&2
  fi
  mv "$folder.part" "$folder"
  echo "$command" >"$stamp"
  echo "$folder"
}

input_bytes_of() {
  find -L "$1" -maxdepth 1 -iname '*.dbf' -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'
}

# --- The scale sets: how the cost grows with the rows.
scale_rows=()
run_scale() {
  local set folder bytes runs=${PARIVOX_BENCH_SCALE_RUNS:-2} s c k
  echo "== Scale sets: parivox compare --quiet --no-check, $runs runs each, the faster counted"
  for set in $sets; do
    if [ -z "${set_rows[$set]:-}" ]; then
      echo "Set $set: unknown (1M, 10M or 50M); left out."
      continue
    fi
    folder=$(prepare "$set")
    [ -n "$folder" ] || continue
    bytes=$(input_bytes_of "$folder")
    local best_s="" best_cpu="" best_kb=""
    for ((r = 0; r < runs; r++)); do
      run_parivox "$scratch/s-" "$folder"
      echo "   $set run $((r + 1)): ${T_SECONDS} s (cpu $T_CPU) ${T_PEAK_KB} KB"
      if [ -z "$best_s" ] || awk -v a="$T_SECONDS" -v b="$best_s" 'BEGIN { exit !(a < b) }'; then
        best_s=$T_SECONDS best_cpu=$T_CPU best_kb=$T_PEAK_KB
      fi
    done
    s=$(awk -v t="$best_s" -v m="${set_rows[$set]}" 'BEGIN { printf "%.3f", t / m }')
    c=$(awk -v t="$best_cpu" -v m="${set_rows[$set]}" 'BEGIN { printf "%.3f", t / m }')
    k=$(awk -v k="$best_kb" -v b="$bytes" 'BEGIN { printf "%.3f", k * 1024 / b }')
    scale_rows+=("$set $(awk -v b="$bytes" 'BEGIN { printf "%.0f", b / 1e6 }') $best_s $s $c \
$(mb "$best_kb") $k")
  done
  [ ${#scale_rows[@]} -gt 0 ] || { echo "No scale set was run."; exit 1; }
  echo
  echo "== Scale summary"
  local row='%-5s %9s %9s %13s %13s %9s %13s\n' line n m t sr cr p pk
  # shellcheck disable=SC2059 # the format is the table's
  printf "$row" rows "input MB" "wall s" "wall s/Mrow" "cpu s/Mrow" "peak MB" "peak/input"
  declare -A per_row=() per_byte=() peak_mb=()
  for line in "${scale_rows[@]}"; do
    read -r n m t sr cr p pk <<<"$line"
    # shellcheck disable=SC2059
    printf "$row" "$n" "$m" "$t" "$sr" "$cr" "$p" "${pk}x"
    per_row[$n]=$sr per_byte[$n]=$pk peak_mb[$n]=$p
  done
  if [ -n "${per_row[10M]:-}" ] && [ -n "${per_row[50M]:-}" ]; then
    local gt gm
    gt=$(ratio "${per_row[50M]}" "${per_row[10M]}")
    gm=$(ratio "${per_byte[50M]}" "${per_byte[10M]}")
    echo "   from 10M to 50M rows: time per row ${gt}x, memory per byte ${gm}x" \
         "(target <= ${scale_flat}x: $(verdict "$gt" "$scale_flat")/$(verdict "$gm" "$scale_flat"))"
    echo "   50M rows peak $(awk -v m="${peak_mb[50M]}" 'BEGIN { printf "%.1f", m / 1000 }') GB" \
         "(target < $scale_peak_gb GB: $(verdict "${peak_mb[50M]}" $((scale_peak_gb * 1000))))"
  fi
}

if [ "$sets" = windows ]; then
  # wine_exe, with_wine and windows_path.
  # shellcheck source=scripts/wine-prefix.sh
  . scripts/wine-prefix.sh
  run_windows
  exit 0
fi

case " $sets " in
  *" 1M "* | *" 10M "* | *" 50M "*)
    run_scale
    exit 0
    ;;
esac

# --- Phase 1: the pairs.
summary_sets=()
folders=()
for set in $sets; do
  if [ -z "${set_args[$set]:-}" ]; then
    echo "Set $set: unknown (medium or large); left out."
    continue
  fi
  folder=$(prepare "$set")
  [ -n "$folder" ] || continue
  folders+=("$set $folder")
  input_bytes=$(input_bytes_of "$folder")
  input_mb=$(awk -v b="$input_bytes" 'BEGIN { printf "%.0f", b / 1e6 }')
  pairs=${PARIVOX_BENCH_PAIRS:-${set_pairs[$set]}}
  [[ $pairs =~ ^[0-9]+$ ]] && [ "$pairs" -ge "${set_pairs[$set]}" ] || pairs=${set_pairs[$set]}
  echo
  echo "== Set $set: $folder, $input_mb MB of *.dbf; 1 warm-up + $pairs counted pairs"
  echo "   (load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores)"

  p_s=() p_cpu=() p_kb=() r_s=() r_cpu=() r_kb=() wall_r=() cpu_r=()
  for ((pair = 0; pair <= pairs; pair++)); do
    # The reports go to /dev/null but the warm-up's, which the count check below reads.
    keep=-
    [ "$pair" -ne 0 ] || keep=
    run_parivox "$scratch/p$pair$keep" "$folder"
    ps=$T_SECONDS pc=$T_CPU pk=$T_PEAK_KB
    line="parivox ${ps} s cpu ${pc} s ${pk} KB"
    if [ "$have_reference" -eq 1 ]; then
      timed "$scratch/r$pair$keep" "$reference" --flat "$folder"
      if [ "$T_STATUS" -ne 0 ]; then
        echo "reference_compare failed (status $T_STATUS):"
        cat "$scratch/r$pair$keep.err"
        exit 1
      fi
      pair_wall=$(ratio "$ps" "$T_SECONDS")
      pair_cpu=$(ratio "$pc" "$T_CPU")
      line+=" | reference ${T_SECONDS} s cpu $T_CPU s ${T_PEAK_KB} KB"
      line+=" | wall ${pair_wall}x cpu ${pair_cpu}x"
    fi
    if [ "$pair" -eq 0 ]; then
      echo "   warm-up: $line"
      continue
    fi
    echo "   pair $pair: $line"
    p_s+=("$ps") p_cpu+=("$pc") p_kb+=("$pk")
    if [ "$have_reference" -eq 1 ]; then
      r_s+=("$T_SECONDS") r_cpu+=("$T_CPU") r_kb+=("$T_PEAK_KB") wall_r+=("$pair_wall")
      cpu_r+=("$pair_cpu")
    fi
  done

  # The warm-up's reports: the two programs must agree on the count of differing barcodes.
  remarks=$(grep -ao '[0-9]\+' "$scratch/p0.out" | tail -n 1 || true)
  if [ "$have_reference" -eq 1 ]; then
    conflicts=$(head -n 1 "$scratch/r0.out")
    if [ "$remarks" = "$conflicts" ]; then
      echo "   both count $remarks barcodes with differing names"
    else
      echo "   WARNING: parivox reports $remarks remarks, the yardstick $conflicts conflicts"
    fi
  fi

  pm=$(median "${p_s[@]}")
  pkb=$(median "${p_kb[@]}")
  peak_frac=$(awk -v k="$pkb" -v b="$input_bytes" 'BEGIN { printf "%.2f", k * 1024 / b }')
  echo "   parivox compare   : median $pm s (cpu $(median "${p_cpu[@]}") s)," \
       "peak $(mb "$pkb") MB = ${peak_frac}x the input" \
       "(target <= ${memory_target}x: $(verdict "$peak_frac" "$memory_target"))"
  if [ "$have_reference" -eq 1 ]; then
    wm=$(median "${wall_r[@]}")
    cm=$(median "${cpu_r[@]}")
    echo "   reference_compare : median $(median "${r_s[@]}") s (cpu $(median "${r_cpu[@]}") s)," \
         "peak $(mb "$(median "${r_kb[@]}")") MB"
    echo "   pair ratios parivox / reference: wall ${wm}x ($(spread "${wall_r[@]}");" \
         "target <= ${wall_target}x: $(verdict "$wm" "$wall_target")), cpu ${cm}x" \
         "($(spread "${cpu_r[@]}"); target <= ${cpu_target}x: $(verdict "$cm" "$cpu_target"))"
    summary_sets+=("$set $pm $wm $(spread "${wall_r[@]}") $cm $(spread "${cpu_r[@]}") \
$(mb "$pkb") $peak_frac")
  else
    summary_sets+=("$set $pm - - - - $(mb "$pkb") $peak_frac")
  fi
  # The command line's median, which the window phase measures itself against.
  echo "$pm" >"$scratch/cli-$set"
  check_rounds "$set" "$folder" "$pairs"
  if [ "$set" = large ]; then
    largest=$(find -L "$folder" -maxdepth 1 -iname '*.dbf' -printf '%s %p\n' | sort -n -k1,1 |
      tail -n 1 | cut -d' ' -f2-)
    rows_rounds "$largest" "$pairs"
  fi
done
[ ${#summary_sets[@]} -gt 0 ] || { echo "No set was run."; exit 1; }

# --- Phase 2: the window, on a display of its own started for this phase.
window_lines=()
window_check_lines=()
if [ ! -x "$window" ]; then
  echo
  echo "No window run: $window was not built (the release build without the window?)."
elif [ -z "${DISPLAY:-}" ] && ! command -v Xvfb >/dev/null; then
  echo
  echo "No window run: no display and no Xvfb."
else
  for entry in "${folders[@]}"; do
    read -r set folder <<<"$entry"
    echo "$set $folder" >>"$scratch/window-sets"
  done
  rounds=${PARIVOX_BENCH_WINDOW_ROUNDS:-3}
  [[ $rounds =~ ^[0-9]+$ ]] && [ "$rounds" -ge 1 ] || rounds=3
  export PARIVOX_BENCH_SCRATCH=$scratch PARIVOX_BENCH_WINDOW_ROUNDS=$rounds
  if [ -n "${DISPLAY:-}" ]; then
    bash "$self" --window-phase "$build"
  else
    bash "$(dirname "$self")/xvfb.sh" bash "$self" --window-phase "$build"
  fi
  [ ! -f "$scratch/window-summary" ] || mapfile -t window_lines <"$scratch/window-summary"
  [ ! -f "$scratch/window-check" ] || mapfile -t window_check_lines <"$scratch/window-check"
fi

# --- Phase 3: the refresh of the file list.
summary_refresh=()
for entry in "${folders[@]}"; do
  read -r set folder <<<"$entry"
  echo
  echo "== The refresh of set $set"
  "$refresh" --refresh-only "$folder" >"$scratch/refresh.out"
  sed 's/^/   /' "$scratch/refresh.out"
  summary_refresh+=("$set $(awk '/refresh \(quick check\)/ { print $5 }' "$scratch/refresh.out")")
done
echo
echo "== A refresh of 10,000 files with memo files named as on Windows"
"$refresh" --memo-pairs 10000 >"$scratch/pairs.out"
sed 's/^/   /' "$scratch/pairs.out"
pairs_ms=$(awk '/refresh \(memo pairs\)/ { print $5 }' "$scratch/pairs.out")

echo
echo "== Summary (medians of the pair ratios, measured alone; on a shared machine compare"
echo "   ratios, not seconds)"
row='%-7s %10s %7s %11s %7s %11s %8s %10s  %s\n'
# shellcheck disable=SC2059 # the format is the table's
printf "$row" set "parivox s" wall "spread" cpu "spread" "peak MB" peak/input \
  "wall<=${wall_target} cpu<=${cpu_target} peak<=${memory_target}"
for line in "${summary_sets[@]}"; do
  read -r s p w ws c cs m f <<<"$line"
  met="$(verdict "$f" "$memory_target")"
  [ "$w" = - ] || met="$(verdict "$w" "$wall_target")/$(verdict "$c" "$cpu_target")/$met"
  # shellcheck disable=SC2059
  printf "$row" "$s" "$p" "${w}x" "$ws" "${c}x" "$cs" "$m" "${f}x" "$met"
done
if [ ${#window_lines[@]} -gt 0 ]; then
  row='%-7s %10s %10s %7s %10s  %s\n'
  # shellcheck disable=SC2059
  printf "$row" set "window s" "command s" ratio "with memo" \
    "window<=${window_target} memo<=${memo_target}"
  for line in "${window_lines[@]}"; do
    read -r s w p q m <<<"$line"
    # shellcheck disable=SC2059
    printf "$row" "$s" "$w" "$p" "${q}x" "${m}x" \
      "$(verdict "$q" "$window_target")/$(verdict "$m" "$memo_target")"
  done
fi
if [ ${#window_check_lines[@]} -gt 0 ]; then
  row='%-7s %22s %13s %7s  %s\n'
  # shellcheck disable=SC2059
  printf "$row" set "check on: window+memo s" "command -o s" ratio "memo<=${memo_target}"
  for line in "${window_check_lines[@]}"; do
    read -r s w p q <<<"$line"
    # shellcheck disable=SC2059
    printf "$row" "$s" "$w" "$p" "${q}x" "$(verdict "$q" "$memo_target")"
  done
fi
user_summary_table
row='%-7s %10s %7s %7s\n'
# shellcheck disable=SC2059
printf "$row" set "refresh ms" target met
for line in "${summary_refresh[@]}"; do
  read -r s ms <<<"$line"
  # shellcheck disable=SC2059
  printf "$row" "$s" "$ms" "<=50" "$(verdict "$ms" 50)"
done
# shellcheck disable=SC2059
printf "$row" pairs "$pairs_ms" "<=500" "$(verdict "$pairs_ms" 500)"
