#!/usr/bin/env bash
# Every test: the normal build under Xvfb, then the sanitizer builds and a short fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."

with_display() {
  if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi
}

# configure DIR OPTIONS...: configures a new DIR as build.sh does, or gives an existing one the
# options, so a tree configured earlier with other options still builds what the stage needs.
configure() {
  local dir=$1; shift
  if [ -f "$dir/CMakeCache.txt" ]; then
    cmake "$dir" "$@" >/dev/null
  else
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" >/dev/null
  fi
}

stage_start() { echo "== $1"; SECONDS=0; }
stage_end() { echo "== $1: ${SECONDS}s"; }

stage_start "build and test (RelWithDebInfo)"
bash scripts/build.sh build
with_display ctest --test-dir build --output-on-failure -j2
stage_end "build and test"

# Everything, the window and the progress viewer included: the window's tests on Xvfb, the
# end-to-end test driving the real program there.
stage_start "AddressSanitizer + UndefinedBehaviorSanitizer (everything)"
configure build-asan -DPARIVOX_SANITIZE=address,undefined -DPARIVOX_GUI=ON -DPARIVOX_APP=ON \
          -DPARIVOX_BENCH=OFF
bash scripts/build.sh build-asan
ASAN_OPTIONS="check_initialization_order=1:strict_init_order=1" \
LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp" \
UBSAN_OPTIONS="print_stacktrace=1" \
  with_display ctest --test-dir build-asan --output-on-failure -j2
stage_end "AddressSanitizer + UndefinedBehaviorSanitizer"

# The threads: the progress viewer alone, and the window's run, where the comparison drives a
# viewer through app/'s sink. The form's own tests (layout, dialogs, save) start no thread of
# the program; under this sanitizer they only show Qt's own worker threads (image conversion,
# the file dialog's gatherer), whose futex hand-overs it cannot see, so they are left out
# rather than suppressing Qt wholesale. Widgets draw offscreen; the viewers' windows go to X.
stage_start "ThreadSanitizer (progress viewer; the window's run with the viewer sink)"
configure build-tsan -DPARIVOX_SANITIZE=thread -DPARIVOX_GUI=ON -DPARIVOX_APP=ON \
          -DPARIVOX_BENCH=OFF
cmake --build build-tsan --target progress_lines_tests progress_window_tests \
      progress_noapp_tests parivox_window_tests -- -j"$(nproc)"
export TSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/tsan.supp"
QT_QPA_PLATFORM=offscreen with_display ctest --test-dir build-tsan --output-on-failure --no-tests=error -L tsan
QT_QPA_PLATFORM=offscreen with_display ctest --test-dir build-tsan --output-on-failure --no-tests=error -j2 \
  -R '^(WindowRunTest|ViewerProgressSink)\.'
stage_end "ThreadSanitizer"

stage_start "fuzzing (bounded)"
bash scripts/fuzz.sh 60
stage_end "fuzzing"
