#!/usr/bin/env bash
# Builds the benchmarks in Release and runs each one, printing its figures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release
for b in build-release/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
