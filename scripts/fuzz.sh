#!/usr/bin/env bash
# fuzz.sh [SECONDS]: builds the libFuzzer targets with clang (ASan+UBSan) and runs each over
# its seeds (and dictionary, when it has one) for SECONDS, but all of them together for at
# most FUZZ_TOTAL seconds (150 unless set), so a bounded run stays bounded as targets are
# added. Any finding fails the run and is left in build-fuzz/crashes.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}
total=${FUZZ_TOTAL:-150}
bash scripts/build.sh fuzz
mkdir -p build-fuzz/crashes
targets=()
for target in build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] && targets+=("$target")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets built"; exit 1; }
per=$(( total / ${#targets[@]} ))
status=0
[ "$per" -lt "$secs" ] && secs=$per
for target in "${targets[@]}"; do
  name=$(basename "$target")
  work=build-fuzz/corpus-$name
  mkdir -p "$work"
  dict=()
  [ -f "fuzz/${name#fuzz_}.dict" ] && dict=(-dict="fuzz/${name#fuzz_}.dict")
  echo "-- $name for ${secs}s"
  log=build-fuzz/$name.log
  if ! "$target" -max_total_time="$secs" -max_len=4096 -timeout=30 -rss_limit_mb=2048 "${dict[@]}" \
      -artifact_prefix=build-fuzz/crashes/ -print_final_stats=1 "$work" "fuzz/seeds/${name#fuzz_}" >"$log" 2>&1; then
    # The finding's own line comes before the stack, which the tail would cut off.
    grep -E "finding:|ERROR:|SUMMARY:|Test unit written" "$log" || true
    status=1
  fi
  tail -n 12 "$log"
done
exit $status
