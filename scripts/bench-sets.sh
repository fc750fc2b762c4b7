#!/usr/bin/env bash
# bench-sets.sh BUILD_DIR: the comparison on the medium and large export sets against the
# yardstick (`reference_compare --flat`, ../shared/bench beside the repository), the window's
# run against the command line's, and the file-list refresh; a summary table last. Figures are
# printed beside their targets; a missed target does not fail the run.
#
# Each round runs the command line, the yardstick and the window once, in that order, so the
# three alternate and share the machine's moods; the first round warms up and is not counted.
# Times are wall clock (ms resolution), peak memory is /usr/bin/time's maximum resident set.
# The window runs need a display: run this under xvfb-run (scripts/bench.sh does).
#
# Environment:
#   PARIVOX_BENCH_DATA    cache of the generated sets (default /tmp/parivox-bench-data); a set
#                         is generated once and reused while its stamp holds the same command
#   PARIVOX_BENCH_SETS    the sets to run (default "medium large")
#   PARIVOX_BENCH_ROUNDS  counted rounds per set (default 5 for medium, 3 for large; at least 3)
#   PARIVOX_BENCH_SHARED  the yardstick's folder (default ../shared/bench from the repository)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-release}")
data=${PARIVOX_BENCH_DATA:-/tmp/parivox-bench-data}
sets=${PARIVOX_BENCH_SETS:-medium large}
shared=${PARIVOX_BENCH_SHARED:-../shared/bench}
parivox=$build/app/parivox
window=$build/bench/bench_window_run
refresh=$build/bench/bench_refresh
reference=$build/reference_compare
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The sets: generator arguments, default counted rounds, ratio target against the yardstick.
declare -A set_args=(
  [medium]="--files 200 --rows-per-file 10000 --distinct-barcodes 50000"
  [large]="--files 20 --rows-per-file 500000 --distinct-barcodes 1000000"
)
set_args[medium]+=" --conflict-rate 0.02 --seed 2"
set_args[large]+=" --conflict-rate 0.02 --seed 3"
declare -A set_rounds=([medium]=5 [large]=3)
declare -A set_target=([medium]=1.3 [large]=1.5)
memory_target=0.5  # peak resident memory over the input's bytes
# The window's comparison (press to the report handed to the memo) over the command line's
# run. The memo's own filing of the report comes after and is shown beside it.
window_target=1.10

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
  END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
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

# --- The yardstick, built here from its source.
have_reference=1
if [ ! -f "$shared/reference_compare.cpp" ]; then
  have_reference=0
  echo "No yardstick: $shared/reference_compare.cpp is missing; the ratios are left out."
elif [ ! -x "$reference" ] || [ "$shared/reference_compare.cpp" -nt "$reference" ]; then
  g++ -O2 -std=c++20 -o "$reference" "$shared/reference_compare.cpp"
fi

have_window=1
if [ ! -x "$window" ]; then
  have_window=0
  echo "No window run: $window was not built (the release build without the window?)."
elif [ -z "${DISPLAY:-}" ]; then
  have_window=0
  echo "No window run: no display (run under xvfb-run -a)."
fi

# prepare SET: the set's folder in the cache, generated unless its stamp matches; empty when
# it can neither be found nor made. A folder put there without a stamp (a copy or a link made
# by hand) is taken as it is, never deleted.
prepare() {
  local set=$1 folder=$data/$1 stamp=$data/$1.stamp
  local command="gen_exports.py ${set_args[$set]}"
  if [ -d "$folder" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$command" ]; then
    echo "$folder"
    return
  fi
  if [ -d "$folder" ] && [ ! -e "$stamp" ]; then
    echo "Set $set: $folder has no stamp; taken as it is (expected: $command)." >&2
    echo "$folder"
    return
  fi
  if [ ! -f "$shared/gen_exports.py" ]; then
    echo "Set $set: not in $data and no generator at $shared/gen_exports.py; left out." >&2
    return
  fi
  echo "Set $set: generating into $folder (once; a large set takes minutes) ..." >&2
  mkdir -p "$data"
  rm -rf "$folder" "$folder.part" "$stamp"
  # shellcheck disable=SC2086 # the arguments are words
  python3 "$shared/gen_exports.py" ${set_args[$set]} --out "$folder.part" >&2
  mv "$folder.part" "$folder"
  echo "$command" >"$stamp"
  echo "$folder"
}

summary_sets=()
summary_window=()
summary_refresh=()

for set in $sets; do
  if [ -z "${set_args[$set]:-}" ]; then
    echo "Set $set: unknown (medium or large); left out."
    continue
  fi
  folder=$(prepare "$set")
  [ -n "$folder" ] || continue
  input_bytes=$(find -L "$folder" -maxdepth 1 -iname '*.dbf' -printf '%s\n' \
                | awk '{ s += $1 } END { print s + 0 }')
  input_mb=$(awk -v b="$input_bytes" 'BEGIN { printf "%.0f", b / 1e6 }')
  rounds=${PARIVOX_BENCH_ROUNDS:-${set_rounds[$set]}}
  [[ $rounds =~ ^[0-9]+$ ]] && [ "$rounds" -ge 3 ] || rounds=3
  echo
  echo "== Set $set: $folder, $input_mb MB of *.dbf; 1 warm-up + $rounds counted rounds"
  echo "   (load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores)"

  p_s=() p_kb=() p_cpu=() r_s=() r_kb=() r_cpu=() w_run=() w_memo=() w_shown=() w_s=() w_kb=()
  pr=() wr_=()
  for ((round = 0; round <= rounds; round++)); do
    # The reports go to /dev/null but the warm-up's, which the count check below reads.
    keep=-
    [ "$round" -ne 0 ] || keep=
    timed "$scratch/p$round$keep" "$parivox" compare --quiet --no-check "$folder"
    if [ "$T_STATUS" -gt 1 ]; then
      echo "parivox compare failed (status $T_STATUS):"
      cat "$scratch/p$round$keep.err"
      exit 1
    fi
    line="round $round: parivox ${T_SECONDS} s (cpu $T_CPU) ${T_PEAK_KB} KB"
    [ "$round" -eq 0 ] || { p_s+=("$T_SECONDS"); p_kb+=("$T_PEAK_KB"); p_cpu+=("$T_CPU"); }

    if [ "$have_reference" -eq 1 ]; then
      timed "$scratch/r$round$keep" "$reference" --flat "$folder"
      if [ "$T_STATUS" -ne 0 ]; then
        echo "reference_compare failed (status $T_STATUS):"
        cat "$scratch/r$round$keep.err"
        exit 1
      fi
      line+=", reference ${T_SECONDS} s (cpu $T_CPU) ${T_PEAK_KB} KB"
      [ "$round" -eq 0 ] || { r_s+=("$T_SECONDS"); r_kb+=("$T_PEAK_KB"); r_cpu+=("$T_CPU");
                              pr+=("$(ratio "${p_s[-1]}" "$T_SECONDS")"); }
    fi

    if [ "$have_window" -eq 1 ]; then
      timed "$scratch/w$round" "$window" "$folder"
      if [ "$T_STATUS" -ne 0 ]; then
        echo "The window's run failed (status $T_STATUS):"
        cat "$scratch/w$round.err"
        exit 1
      fi
      shown=$(awk '/^window run:/ { print $3 }' "$scratch/w$round.out")
      run=$(sed -n 's/.* the comparison \([0-9.]*\) s, the memo [0-9.]* s$/\1/p' \
        "$scratch/w$round.out")
      memo=$(sed -n 's/.* the memo \([0-9.]*\) s$/\1/p' "$scratch/w$round.out")
      line+=", window $run s comparison + $memo s memo"
      line+=" (process ${T_SECONDS} s ${T_PEAK_KB} KB)"
      [ "$round" -eq 0 ] || { w_run+=("$run"); w_memo+=("$memo"); w_shown+=("$shown");
                              w_s+=("$T_SECONDS"); w_kb+=("$T_PEAK_KB");
                              wr_+=("$(ratio "$run" "${p_s[-1]}")"); }
    fi
    echo "   $line"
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
  peak_mb=$(mb "$pkb")
  peak_frac=$(awk -v k="$pkb" -v b="$input_bytes" 'BEGIN { printf "%.2f", k * 1024 / b }')
  echo "   parivox compare   : median $pm s (cpu $(median "${p_cpu[@]}") s)," \
       "peak $peak_mb MB = ${peak_frac}x the input" \
       "(target <= ${memory_target}x: $(verdict "$peak_frac" "$memory_target"))"
  if [ "$have_reference" -eq 1 ]; then
    rm_=$(median "${r_s[@]}")
    rkb=$(median "${r_kb[@]}")
    rr=$(ratio "$pm" "$rm_")
    echo "   reference_compare : median $rm_ s (cpu $(median "${r_cpu[@]}") s)," \
         "peak $(mb "$rkb") MB"
    echo "   ratio parivox / reference: ${rr}x (target <= ${set_target[$set]}x:" \
         "$(verdict "$rr" "${set_target[$set]}"); round by round $(median "${pr[@]}")x)"
    summary_sets+=("$set $pm $rm_ $rr ${set_target[$set]} $peak_mb $peak_frac")
  else
    summary_sets+=("$set $pm - - ${set_target[$set]} $peak_mb $peak_frac")
    rr=-
  fi
  if [ "$have_window" -eq 1 ]; then
    wm=$(median "${w_run[@]}")
    wmemo=$(median "${w_memo[@]}")
    wshown=$(median "${w_shown[@]}")
    wsm=$(median "${w_s[@]}")
    wkb=$(median "${w_kb[@]}")
    wr=$(ratio "$wm" "$pm")
    echo "   window            : median $wm s from the press to the report handed to the memo," \
         "then $wmemo s until the memo shows it ($wshown s in all; whole process $wsm s," \
         "peak $(mb "$wkb") MB)"
    echo "   ratio window / command line: ${wr}x (target <= ${window_target}x:" \
         "$(verdict "$wr" "$window_target"); round by round $(median "${wr_[@]}")x);" \
         "with the memo $(ratio "$wshown" "$pm")x"
    summary_window+=("$set $wm $pm $wr $wmemo")
  fi

  "$refresh" --refresh-only "$folder" >"$scratch/refresh.out"
  sed 's/^/   /' "$scratch/refresh.out"
  summary_refresh+=("$set $(awk '/refresh \(quick check\)/ { print $5 }' "$scratch/refresh.out")")
done

echo
echo "== A refresh of 10,000 files with memo files named as on Windows"
"$refresh" --memo-pairs 10000 >"$scratch/pairs.out"
sed 's/^/   /' "$scratch/pairs.out"
pairs_ms=$(awk '/refresh \(memo pairs\)/ { print $5 }' "$scratch/pairs.out")

[ ${#summary_sets[@]} -gt 0 ] || { echo "No set was run."; exit 1; }
echo
echo "== Summary (medians of alternating runs; on a shared machine compare ratios, not seconds)"
row='%-7s %10s %12s %7s %8s %8s %11s %7s  %s\n'
# shellcheck disable=SC2059 # the format is the table's
printf "$row" set "parivox s" "reference s" ratio target "peak MB" peak/input target time/memory
for line in "${summary_sets[@]}"; do
  read -r s p r q t m f <<<"$line"
  met="$(verdict "$f" "$memory_target")"
  [ "$q" = - ] || { met="$(verdict "$q" "$t")/$met"; q="${q}x"; }
  # shellcheck disable=SC2059
  printf "$row" "$s" "$p" "$r" "$q" "<=${t}x" "$m" "${f}x" "<=${memory_target}x" "$met"
done
if [ ${#summary_window[@]} -gt 0 ]; then
  row='%-7s %10s %12s %7s %8s %7s %8s\n'
  # shellcheck disable=SC2059
  printf "$row" set "window s" "command s" ratio target met "+memo s"
  for line in "${summary_window[@]}"; do
    read -r s w p q m <<<"$line"
    # shellcheck disable=SC2059
    printf "$row" "$s" "$w" "$p" "${q}x" "<=${window_target}x" "$(verdict "$q" "$window_target")" \
      "$m"
  done
fi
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
