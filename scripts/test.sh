#!/usr/bin/env bash
# `make test`, run before every commit: the code format, the program and every test (GUI tests
# under Xvfb), and a short fuzz run. The stages are in scripts/stages.sh; `make check` adds the
# sanitizer builds (scripts/check.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stages.sh

test_stages
stages_done
