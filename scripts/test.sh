#!/usr/bin/env bash
# Every test: the normal build under Xvfb, then the sanitizer builds and a short fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."

with_display() {
  if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi
}

echo "== build and test (RelWithDebInfo)"
bash scripts/build.sh build
with_display ctest --test-dir build --output-on-failure -j2

echo "== AddressSanitizer + UndefinedBehaviorSanitizer (engine, comparison, command line)"
bash scripts/build.sh build-asan -DPARIVOX_SANITIZE=address,undefined -DPARIVOX_GUI=OFF -DPARIVOX_BENCH=OFF
ctest --test-dir build-asan --output-on-failure -j2

if [ -f progress/CMakeLists.txt ] && grep -q add_library progress/CMakeLists.txt; then
  echo "== ThreadSanitizer (progress viewer)"
  bash scripts/build.sh build-tsan -DPARIVOX_SANITIZE=thread -DPARIVOX_BENCH=OFF -DPARIVOX_APP=OFF
  with_display ctest --test-dir build-tsan --output-on-failure -L tsan
fi

echo "== fuzzing (bounded)"
bash scripts/fuzz.sh 60
