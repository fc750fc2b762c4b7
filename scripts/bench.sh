#!/usr/bin/env bash
# Builds the benchmarks in Release and runs each one, printing its figures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh build-bench -DCMAKE_BUILD_TYPE=Release -DPARIVOX_TESTS=OFF
for b in build-bench/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
