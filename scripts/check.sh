#!/usr/bin/env bash
# `make check`, the whole gate CI runs: every stage of `make test`, then everything under
# AddressSanitizer and UBSan, the threaded parts under ThreadSanitizer, then the Windows build,
# its tests under Wine, its zip and its installer. The stages are in scripts/stages.sh and scripts/windows.sh.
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

# The Windows build (MinGW-w64), its tests and its window under Wine, its reports against the
# Linux build's byte for byte, its zip and its installer, installed and uninstalled under Wine
# (scripts/windows.sh).
windows_build_stage() { bash scripts/windows.sh build; }
windows_test_stage() { bash scripts/windows.sh test; }
windows_window_stage() { bash scripts/windows.sh window; }
windows_compare_stage() { bash scripts/windows.sh compare; }
windows_package_stage() { bash scripts/windows.sh package; }
stage "Windows build (MinGW-w64 cross build)" windows_build_stage
stage "Windows tests under Wine" windows_test_stage
stage "Windows window end to end under Wine" windows_window_stage
stage "Windows reports against the Linux build's, byte for byte" windows_compare_stage
stage "Windows zip and installer (make package-windows)" windows_package_stage

stages_done
