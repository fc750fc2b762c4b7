#!/usr/bin/env bash
# Every test: the code format, the normal build under Xvfb, then the sanitizer builds and a short fuzz run.
# Each build and its test run are a preset of CMakePresets.json (build kind, options, targets,
# the sanitizers' settings), so a developer or an IDE runs exactly these.
set -euo pipefail
cd "$(dirname "$0")/.."

with_display() {
  if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi
}

started=$(date +%s)
stage_start() { echo "== $1"; SECONDS=0; }
stage_end() { echo "== $1: ${SECONDS}s"; }

# The code format first: cheap, and a misformatted tree fails here with the diff printed.
stage_start "code format"
bash scripts/format.sh --check
stage_end "code format"

stage_start "build and test (RelWithDebInfo)"
bash scripts/build.sh dev
with_display ctest --preset dev
stage_end "build and test"

# Everything, the window and the progress viewer included: the window's tests on Xvfb, the
# end-to-end test driving the real program there.
stage_start "AddressSanitizer + UndefinedBehaviorSanitizer (everything)"
bash scripts/build.sh asan
with_display ctest --preset asan
stage_end "AddressSanitizer + UndefinedBehaviorSanitizer"

# The threads: the progress viewer alone, the comparison with its reader thread, and the
# window's run, where the comparison drives a viewer through app/'s sink. The form's own tests
# (layout, dialogs, save) start no thread of the program; under this sanitizer they only show
# Qt's own worker threads (image conversion, the file dialog's gatherer), whose futex hand-overs
# it cannot see, so they are left out rather than suppressing Qt wholesale. Widgets draw offscreen; the viewers' windows go to X.
stage_start "ThreadSanitizer (progress viewer; the comparison's reader; the window's run)"
# The tsan build preset builds only these tests' programs; the test presets pick them.
bash scripts/build.sh tsan
with_display ctest --preset tsan-progress
with_display ctest --preset tsan-window
ctest --preset tsan-compare
stage_end "ThreadSanitizer"

stage_start "fuzzing (bounded)"
bash scripts/fuzz.sh 60
stage_end "fuzzing"
echo "== all stages: $(( $(date +%s) - started ))s"
