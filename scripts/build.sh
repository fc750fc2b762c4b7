#!/usr/bin/env bash
# build.sh DIR [cmake options...]: configures DIR once with Ninja, then builds it.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" >/dev/null
fi
cmake --build "$dir" -- -j"$(nproc)"
