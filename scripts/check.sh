#!/usr/bin/env bash
# `make check`, the whole gate CI runs: every stage of `make test`, then everything under
# AddressSanitizer and UBSan and the threaded parts under ThreadSanitizer. The stages are in
# scripts/stages.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stages.sh

test_stages

stage "AddressSanitizer + UndefinedBehaviorSanitizer build (everything)" asan_build_stage
# As above: the ThreadSanitizer build beside the tests.
stage_in_background "ThreadSanitizer build (the threaded parts' tests)" tsan_build_stage
stage "AddressSanitizer + UndefinedBehaviorSanitizer tests" asan_test_stage
stage_wait
stage "ThreadSanitizer tests (progress viewer; the comparison's reader; the window's run)" \
  tsan_test_stage

# --- The Windows stages go here, after the Linux ones, each a `stage` as above.

stages_done
