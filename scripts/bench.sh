#!/usr/bin/env bash
# Builds the benchmarks in Release and runs each one, printing its figures; then the
# comparison on the medium and large export sets against the yardstick, the window's run and
# the file-list refresh (scripts/bench-sets.sh), whose summary table comes last.
# PARIVOX_BENCH_PROGRAMS=0 leaves out the per-unit programs; bench-sets.sh lists its settings.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release
# A display of its own for the window and the progress viewer, whatever the session has.
with_display() {
  if command -v Xvfb >/dev/null; then
    bash scripts/xvfb.sh "$@"
  else
    "$@"
  fi
}
if [ "${PARIVOX_BENCH_PROGRAMS:-1}" != 0 ]; then
  for b in build-release/bench/bench_*; do
    [ -x "$b" ] || continue
    case $(basename "$b") in
      bench_refresh | bench_window_run) continue ;; # they run on the sets below
    esac
    echo "== $(basename "$b")"
    with_display "$b"
  done
fi
echo
echo "== The export sets"
# Not under a display: the sets' pairs run alone, and the window's phase starts its own.
bash scripts/bench-sets.sh build-release
