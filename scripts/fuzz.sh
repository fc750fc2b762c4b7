#!/usr/bin/env bash
# fuzz.sh [SECONDS]: builds the libFuzzer targets with clang (ASan+UBSan) and runs each over
# its seeds (and dictionary, when it has one) for SECONDS of a core, but all of them together
# for at most FUZZ_TOTAL seconds of fuzzing (150 unless set), so a bounded run stays bounded as
# targets are added. All targets run at once, sharing the cores, so the run takes the fuzzing
# time over the cores however the targets divide among them. Any finding fails the run and is
# left in build-fuzz/crashes.
# The targets that take a DBF file's bytes also start from the real DBF files beside the tree
# when they are there: PARIVOX_CORPUS_DIR, by default ../shared/corpus from the source tree
# (read at every depth, and only read: new inputs go to each target's folder in build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}
total=${FUZZ_TOTAL:-150}
corpus=${PARIVOX_CORPUS_DIR:-../shared/corpus}
bash scripts/build.sh fuzz
mkdir -p build-fuzz/crashes
targets=()
for target in build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] && targets+=("$target")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets built"; exit 1; }
per=$(( total / ${#targets[@]} ))
[ "$per" -lt "$secs" ] && secs=$per
cores=$(nproc)
# Each target's share of a core over the run: the run lasts its fuzzing time over the cores.
wall=$secs
if [ ${#targets[@]} -gt "$cores" ]; then
  wall=$(( (secs * ${#targets[@]} + cores - 1) / cores ))
fi

# QuickCheck's inputs start with the byte choosing the memo file, so it gets the corpus's DBF
# files as copies behind a 0 byte (no memo file).
quick_corpus=build-fuzz/seeds-QuickCheck-corpus
rm -rf "$quick_corpus"
if [ -d "$corpus" ]; then
  mkdir -p "$quick_corpus"
  while IFS= read -r -d '' file; do
    copy=${file#"$corpus"/}
    { printf '\0'; cat "$file"; } >"$quick_corpus/${copy//\//-}"
  done < <(find "$corpus" -type f -iname '*.dbf' -print0)
fi

# run_target TARGET: one target's bounded run, its messages in build-fuzz/NAME.log.
run_target() {
  local target=$1 name
  name=$(basename "$target")
  local work=build-fuzz/corpus-$name dict=() seeds=("fuzz/seeds/${name#fuzz_}")
  mkdir -p "$work"
  [ -f "fuzz/${name#fuzz_}.dict" ] && dict=(-dict="fuzz/${name#fuzz_}.dict")
  if [ -d "$corpus" ]; then
    case ${name#fuzz_} in
      LoadTable | Table) seeds+=("$corpus") ;;
      QuickCheck) seeds+=("$quick_corpus") ;;
    esac
  fi
  # libFuzzer writes new inputs into the first folder only.
  "$target" -max_total_time="$wall" -max_len=4096 -timeout=30 -rss_limit_mb=2048 "${dict[@]}" \
    -artifact_prefix=build-fuzz/crashes/ -print_final_stats=1 "$work" \
    "${seeds[@]}" >"build-fuzz/$name.log" 2>&1
}

declare -A failed=()
running=()
[ -d "$corpus" ] || echo "-- no DBF corpus at $corpus: the targets start from fuzz/seeds alone"
for target in "${targets[@]}"; do
  echo "-- $(basename "$target") for ${secs}s of a core (${wall}s beside the others)"
  run_target "$target" &
  running+=("$!:$target")
done
for job in "${running[@]}"; do
  wait "${job%%:*}" || failed[${job#*:}]=1
done

status=0
for target in "${targets[@]}"; do
  log=build-fuzz/$(basename "$target").log
  echo "-- $(basename "$target")"
  if [ -n "${failed[$target]:-}" ]; then
    # The finding's own line comes before the stack, which the tail would cut off.
    grep -E "finding:|ERROR:|SUMMARY:|Test unit written" "$log" || true
    status=1
  fi
  tail -n 12 "$log"
done
exit $status
