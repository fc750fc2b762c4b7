# stages.sh: the stages of `make test` (scripts/test.sh) and `make check` (scripts/check.sh),
# sourced by both. Each stage is one build kind of CMakePresets.json and its tests, so a
# developer or an IDE runs exactly these. `stage NAME FUNCTION` runs a stage (a subshell with
# errexit, so any failing command fails it) and prints its time; `stage_in_background` starts
# one beside the next, where the next keeps a core free, and `stage_wait` prints its output and
# time once it ends. The first stage to fail ends the run with its status; `stages_done` prints
# the total.

with_display() {
  if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
    "$@"
  else
    bash scripts/xvfb.sh "$@"
  fi
}

stages_started=$EPOCHSECONDS
background_name=""

# stage NAME FUNCTION: runs FUNCTION as the stage NAME; a failure ends the run.
stage() {
  local name=$1 started=$EPOCHSECONDS status=0
  echo "== $name"
  set +e
  (set -e; "$2")
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    echo "== $name: FAILED (status $status) after $((EPOCHSECONDS - started))s"
    # A stage still running beside it ends first, so that nothing outlives the run.
    [ -z "$background_name" ] || wait "$background_pid" || true
    exit "$status"
  fi
  echo "== $name: $((EPOCHSECONDS - started))s"
}

# stage_in_background NAME FUNCTION: starts the stage, its output kept in build-logs/ until
# stage_wait prints it. One at a time.
stage_in_background() {
  background_name=$1
  background_log=build-logs/$2.log
  background_started=$EPOCHSECONDS
  mkdir -p build-logs
  rm -f "$background_log.end"
  echo "== $1 (started beside the next stage; its output follows when it ends)"
  # Its own time is taken where it ends, not where it is waited for.
  (
    set +e
    (set -e; "$2")
    status=$?
    echo "$EPOCHSECONDS" >"$background_log.end"
    exit "$status"
  ) >"$background_log" 2>&1 &
  background_pid=$!
}

stage_wait() {
  [ -n "$background_name" ] || return 0
  local status
  set +e
  wait "$background_pid"
  status=$?
  set -e
  local ended
  ended=$(cat "$background_log.end" 2>/dev/null || echo "$EPOCHSECONDS")
  echo "== $background_name (ran beside the stages above)"
  cat "$background_log"
  if [ "$status" -ne 0 ]; then
    echo "== $background_name: FAILED (status $status) after $((ended - background_started))s"
    exit "$status"
  fi
  echo "== $background_name: $((ended - background_started))s"
  background_name=""
}

stages_done() {
  stage_wait
  echo "== all stages: $((EPOCHSECONDS - stages_started))s"
}

# --- The stages.

# The code format first: cheap, and a misformatted tree fails here with the diff printed.
format_stage() { bash scripts/format.sh --check; }
# The operating system only through the door: system headers in their folders alone.
door_stage() { bash scripts/door.sh; }

# The program and every test, the window's on Xvfb with the end-to-end test driving the real
# program there.
dev_build_stage() { bash scripts/build.sh dev; }
dev_test_stage() { with_display ctest --preset dev; }

# The libFuzzer targets: one clang build (build-fuzz/), each target over its seeds.
fuzz_build_stage() { bash scripts/build.sh fuzz; }
fuzz_run_stage() { bash scripts/fuzz.sh 60; }

# Everything under AddressSanitizer and UndefinedBehaviorSanitizer, the window and the progress
# viewer included.
asan_build_stage() { bash scripts/build.sh asan; }
asan_test_stage() { with_display ctest --preset asan; }

# The threads: the progress viewer alone, the comparison with its reader thread, and the
# window's run, where the comparison drives a viewer through app/'s sink. The form's own tests
# (layout, dialogs, save) start no thread of the program; under this sanitizer they only show
# Qt's own worker threads (image conversion, the file dialog's gatherer), whose futex hand-overs
# it cannot see, so they are left out rather than suppressing Qt wholesale. Widgets draw
# offscreen; the viewers' windows go to X. The tsan build preset builds only these tests'
# programs; the test presets pick the tests.
tsan_build_stage() { bash scripts/build.sh tsan; }
tsan_test_stage() {
  with_display ctest --preset tsan-progress
  with_display ctest --preset tsan-window
  ctest --preset tsan-compare
}

# The stages of `make test`, in order; `make check` runs them first.
test_stages() {
  stage "code format" format_stage
  stage "the door to the system" door_stage
  stage "build (RelWithDebInfo)" dev_build_stage
  # The tests keep about one core busy; the fuzz targets' build takes the other.
  stage_in_background "fuzz targets' build (clang)" fuzz_build_stage
  stage "tests (RelWithDebInfo)" dev_test_stage
  stage_wait
  stage "fuzzing (bounded)" fuzz_run_stage
}
