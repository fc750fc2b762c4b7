#!/usr/bin/env bash
# door.sh: the operating system is reached through one door. A source file outside the folders
# below that includes a system header is named, and the status is 1.
#
# The door: platform/posix and platform/win32; the window backends (progress/x11,
# progress/win32, the main window's app/win32); the tests' and benchmarks' own doors
# (tests/support/posix and win32, bench/posix and win32); the POSIX part's own tests
# (tests/platform/posix: devices, sockets, child processes; tests/platform/win32: held files,
# devices, the console, the paths given the system) and the tests that drive a window
# server (tests/progress/x11, tests/progress/win32, tests/app/x11, tests/app/win32); the command
# line program's own Windows part (app/cli/win32: started from Explorer, it opens the window).
set -euo pipefail
cd "$(dirname "$0")/.."

door=(
  platform/posix platform/win32 app/cli/win32
  progress/x11 progress/win32 app/win32
  tests/support/posix tests/support/win32 bench/posix bench/win32
  tests/platform/posix tests/platform/win32
  tests/progress/x11 tests/progress/win32 tests/app/x11 tests/app/win32
)
system_headers='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(unistd\.h|sys/[^>]*|fcntl\.h|dirent\.h|[Ww][Ii][Nn][Dd][Oo][Ww][Ss]\.[Hh]|malloc\.h|X11/[^>]*)>'
outside_door=()
for folder in "${door[@]}"; do
  outside_door+=(":!:$folder/**")
done
if outside=$(git grep -n -E "$system_headers" -- '*.h' '*.cpp' "${outside_door[@]}"); then
  printf '%s\n' "$outside"
  echo "door.sh: the files above include system headers outside the door; reach the system" \
       "through platform/ (tests: tests/support/SystemDoor.h)" >&2
  exit 1
fi
echo "door.sh: system headers only behind the door (${#door[@]} folders)"
