# shellcheck shell=bash
# shellcheck disable=SC2154 # scratch, parivox, timed, ratio ... are bench-sets.sh's
# bench-user-paths.sh, sourced by bench-sets.sh: the runs users make beside the bare
# comparison. Each is timed in rounds after a warm-up round, every program of a round alone and
# one after the other, and judged by the median of the per-round ratios, as the pairs are.
#
# check_rounds SET FOLDER ROUNDS: the comparison as the window starts it, the barcode check on,
# writing the text report to a file, against the same run with --no-check (time <= 1.15x, peak
# <= 1.25x); then the report in each other form against the text report (time <= 1.30x).
# rows_rounds FILE ROUNDS: `parivox rows` in text, CSV and JSON against `ogr2ogr -f CSV` on the
# same file (each >= 3x faster), its peak over the program's own (<= 32 MB) and the time until
# its first row is out (read through a pipe that closes after one byte).
# Both append a line per figure to user_summary, which the summary table prints.

check_time_target=1.15
check_peak_target=1.25
form_target=1.30
rows_speed_target=3.0
rows_extra_mb_target=32
user_summary=()

# user_run OUT_PREFIX CMD...: a timed run that must end with status 0 or 1.
user_run() {
  local out=$1
  shift
  timed "$out" "$@"
  if [ "$T_STATUS" -gt 1 ]; then
    echo "$* failed (status $T_STATUS):"
    cat "$out.err"
    exit 1
  fi
}

# verdict_at_least R TARGET: "met" when R >= TARGET.
verdict_at_least() { awk -v r="$1" -v t="$2" 'BEGIN { print (r >= t) ? "met" : "MISSED" }'; }

check_rounds() {
  local set=$1 folder=$2 rounds=$3 round form
  local forms=(csv json xlsx)
  echo
  echo "== Set $set, the check on: 1 warm-up + $rounds rounds, each compare --no-check -o FILE," \
       "compare -o FILE (text), then --format csv, json, xlsx -o FILE"
  local t_r=() k_r=() n_s=() c_s=() n_kb=() c_kb=()
  declare -A f_r=() f_s=() f_kb=()
  for ((round = 0; round <= rounds; round++)); do
    user_run "$scratch/cn-" "$parivox" compare --quiet --no-check -o "$scratch/cn.txt" "$folder"
    local ns=$T_SECONDS nk=$T_PEAK_KB
    user_run "$scratch/ct-" "$parivox" compare --quiet -o "$scratch/ct.txt" "$folder"
    local cs=$T_SECONDS ck=$T_PEAK_KB
    local line="no-check $ns s ${nk} KB | check $cs s ${ck} KB"
    local fs=() fk=()
    for form in "${forms[@]}"; do
      user_run "$scratch/cf-" "$parivox" compare --quiet --format "$form" \
        -o "$scratch/cf.$form" "$folder"
      fs+=("$T_SECONDS") fk+=("$T_PEAK_KB")
      line+=" | $form $T_SECONDS s ${T_PEAK_KB} KB"
    done
    if [ "$round" -eq 0 ]; then
      echo "   warm-up: $line"
      continue
    fi
    echo "   round $round: $line"
    n_s+=("$ns") c_s+=("$cs") n_kb+=("$nk") c_kb+=("$ck")
    t_r+=("$(ratio "$cs" "$ns")") k_r+=("$(ratio "$ck" "$nk")")
    local i=0
    for form in "${forms[@]}"; do
      f_r[$form]+=" $(ratio "${fs[$i]}" "$cs")" f_s[$form]+=" ${fs[$i]}"
      f_kb[$form]+=" ${fk[$i]}"
      i=$((i + 1))
    done
  done
  local tm km
  tm=$(median "${t_r[@]}")
  km=$(median "${k_r[@]}")
  echo "   the check on: median $(median "${c_s[@]}") s, peak $(mb "$(median "${c_kb[@]}")") MB;" \
       "--no-check: median $(median "${n_s[@]}") s, peak $(mb "$(median "${n_kb[@]}")") MB"
  echo "   ratio check / no-check: time ${tm}x ($(spread "${t_r[@]}"); target <=" \
       "${check_time_target}x: $(verdict "$tm" "$check_time_target")), peak ${km}x" \
       "($(spread "${k_r[@]}"); target <= ${check_peak_target}x:" \
       "$(verdict "$km" "$check_peak_target"))"
  user_summary+=("$set check/no-check time ${tm}x $(spread "${t_r[@]}") <=$check_time_target \
$(verdict "$tm" "$check_time_target")")
  user_summary+=("$set check/no-check peak ${km}x $(spread "${k_r[@]}") <=$check_peak_target \
$(verdict "$km" "$check_peak_target")")
  for form in "${forms[@]}"; do
    local fm
    # shellcheck disable=SC2086 # the figures are words
    fm=$(median ${f_r[$form]})
    # shellcheck disable=SC2086
    echo "   $form: median $(median ${f_s[$form]}) s, peak $(mb "$(median ${f_kb[$form]})") MB;" \
         "ratio $form / text ${fm}x ($(spread ${f_r[$form]}); target <= ${form_target}x:" \
         "$(verdict "$fm" "$form_target"))"
    # shellcheck disable=SC2086
    user_summary+=("$set $form/text time ${fm}x $(spread ${f_r[$form]}) <=$form_target \
$(verdict "$fm" "$form_target")")
  done
}

rows_rounds() {
  local file=$1 rounds=$2 round form own_kb
  local forms=(text csv json)
  if ! command -v ogr2ogr >/dev/null; then
    echo
    echo "No rows run: ogr2ogr is missing (scripts/install-deps.sh installs gdal-bin)."
    return
  fi
  timed "$scratch/own-" "$parivox" --version
  own_kb=$T_PEAK_KB
  echo
  echo "== rows on $file ($(stat -c %s "$file" | awk '{ printf "%.0f", $1 / 1e6 }') MB):" \
       "1 warm-up + $rounds rounds, each ogr2ogr -f CSV, then parivox rows --format text, csv," \
       "json -o FILE, then each form's first row (through a pipe closed after one byte)"
  echo "   (the program's own peak, parivox --version: $(mb "$own_kb") MB)"
  declare -A s_r=() f_s=() f_kb=() f_first=()
  local o_s=()
  for ((round = 0; round <= rounds; round++)); do
    rm -f "$scratch/ogr.csv"
    timed "$scratch/ogr-" ogr2ogr -f CSV "$scratch/ogr.csv" "$file"
    if [ "$T_STATUS" -ne 0 ]; then
      echo "ogr2ogr failed (status $T_STATUS):"
      cat "$scratch/ogr-.err"
      return
    fi
    local os=$T_SECONDS line="ogr2ogr $T_SECONDS s ${T_PEAK_KB} KB"
    local fs=() fk=() ff=()
    for form in "${forms[@]}"; do
      user_run "$scratch/rw-" "$parivox" rows --format "$form" -o "$scratch/rows.$form" "$file"
      fs+=("$T_SECONDS") fk+=("$T_PEAK_KB")
      line+=" | $form $T_SECONDS s ${T_PEAK_KB} KB"
    done
    for form in "${forms[@]}"; do
      # shellcheck disable=SC2016 # expanded by the inner shell
      timed "$scratch/rf-" bash -c '"$1" rows --format "$2" "$3" | head -c 1 >/dev/null' \
        first "$parivox" "$form" "$file"
      ff+=("$T_SECONDS")
    done
    line+=" | first row ${ff[*]} s"
    if [ "$round" -eq 0 ]; then
      echo "   warm-up: $line"
      continue
    fi
    echo "   round $round: $line"
    o_s+=("$os")
    local i=0
    for form in "${forms[@]}"; do
      s_r[$form]+=" $(ratio "$os" "${fs[$i]}")" f_s[$form]+=" ${fs[$i]}"
      f_kb[$form]+=" $((fk[i] - own_kb))" f_first[$form]+=" ${ff[$i]}"
      i=$((i + 1))
    done
  done
  echo "   ogr2ogr -f CSV: median $(median "${o_s[@]}") s"
  for form in "${forms[@]}"; do
    local sm extra
    # shellcheck disable=SC2086 # the figures are words
    sm=$(median ${s_r[$form]})
    # shellcheck disable=SC2086
    extra=$(mb "$(median ${f_kb[$form]})")
    # shellcheck disable=SC2086
    echo "   rows $form: median $(median ${f_s[$form]}) s, ${sm}x faster than ogr2ogr" \
         "($(spread ${s_r[$form]}); target >= ${rows_speed_target}x:" \
         "$(verdict_at_least "$sm" "$rows_speed_target")), peak $extra MB over the program's" \
         "own (target <= $rows_extra_mb_target MB: $(verdict "$extra" "$rows_extra_mb_target"))," \
         "first row out after $(median ${f_first[$form]}) s"
    # shellcheck disable=SC2086
    user_summary+=("rows $form/ogr2ogr speed ${sm}x $(spread ${s_r[$form]}) >=$rows_speed_target \
$(verdict_at_least "$sm" "$rows_speed_target")")
    user_summary+=("rows $form peak+MB $extra - <=$rows_extra_mb_target \
$(verdict "$extra" "$rows_extra_mb_target")")
  done
}

# The summary's lines of these runs.
user_summary_table() {
  [ ${#user_summary[@]} -gt 0 ] || return 0
  local row='%-7s %-17s %6s %8s %11s %8s  %s\n' line a b c d e f g
  # shellcheck disable=SC2059 # the format is the table's
  printf "$row" set figure what value spread target met
  for line in "${user_summary[@]}"; do
    read -r a b c d e f g <<<"$line"
    # shellcheck disable=SC2059
    printf "$row" "$a" "$b" "$c" "$d" "$e" "$f" "$g"
  done
}
