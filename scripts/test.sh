#!/usr/bin/env bash
# `make test`, run before every commit: the code format, the program and every test (GUI tests
# under Xvfb), and a short fuzz run. The stages are in scripts/stages.sh; `make check` adds the
# sanitizer builds (scripts/check.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stages.sh

stage "code format" format_stage
stage "build (RelWithDebInfo)" dev_build_stage
# The tests keep about one core busy; the fuzz targets' build takes the other.
stage_in_background "fuzz targets' build (clang)" fuzz_build_stage
stage "tests (RelWithDebInfo)" dev_test_stage
stage_wait
stage "fuzzing (bounded)" fuzz_run_stage
stages_done
