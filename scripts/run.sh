#!/usr/bin/env bash
# Starts the window; without a display, runs the comparison over the bundled samples.
set -euo pipefail
cd "$(dirname "$0")/.."
exe=build/app/parivox
if [ -n "${DISPLAY:-}" ]; then
  exec "$exe" "$PWD/samples"
fi
echo "No display: comparing the sample exports in samples/ on the command line." >&2
"$exe" compare samples || [ $? -eq 1 ]
