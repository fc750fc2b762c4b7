#!/usr/bin/env bash
# format.sh [--check]: brings every tracked .h/.cpp to the one code format (.clang-format).
# Before anything else it checks the door to the operating system: a file outside the allowed
# places below that includes a system header is named and the status is 1, in either mode.
# First the quoted includes are written as paths from the source root ("compare/TextPool.h",
# never "TextPool.h" or "../x.h"), which clang-format cannot do, then clang-format orders and
# lays out the rest. With --check nothing is written: the differences are printed and the exit
# status is 1 when there are any. Running it twice changes nothing the second time.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=apply
case "${1:-}" in
  "") ;;
  --check) mode=check ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
# The layout depends on clang-format's version; 14 is the one the tree is kept in.
export CLANG_FORMAT=clang-format-14
if ! command -v "$CLANG_FORMAT" >/dev/null; then
  echo "format.sh: $CLANG_FORMAT is not installed (scripts/install-deps.sh)" >&2
  exit 2
fi

read -r -d '' program <<'EOF' || true
import difflib, os, re, shutil, subprocess, sys, tempfile

mode = sys.argv[1]
files = [f for f in sys.stdin.read().split("\0") if f]
include = re.compile(r'^(\s*#\s*include\s*)"([^"]+)"', re.M)

def from_root(source, name):
    """The include's path from the source root, searched as the compiler does: beside the
    including file first, then from the root, then from each folder above the file."""
    folder = os.path.dirname(source)
    above = []
    while folder:
        folder = os.path.dirname(folder)
        above.append(folder)
    for base in [os.path.dirname(source), ""] + above:
        path = os.path.normpath(os.path.join(base, name))
        if not path.startswith("..") and os.path.isfile(path):
            return path
    return name  # not in the tree: left as written

def rewrite(source, text):
    return include.sub(lambda m: '%s"%s"' % (m.group(1), from_root(source, m.group(2))), text)

# One clang-format process for the whole tree: the rewritten texts go to a mirror of the
# tree (same paths, so each file is still recognised as its own unit), formatted in place.
originals = {}
with tempfile.TemporaryDirectory() as mirror:
    shutil.copy(".clang-format", mirror)
    for source in files:
        with open(source, encoding="utf-8") as f:
            originals[source] = f.read()
        target = os.path.join(mirror, source)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w", encoding="utf-8") as f:
            f.write(rewrite(source, originals[source]))
    subprocess.run([os.environ["CLANG_FORMAT"], "--style=file", "-i"] + files, cwd=mirror,
                   check=True)
    formatted = {}
    for source in files:
        with open(os.path.join(mirror, source), encoding="utf-8") as f:
            formatted[source] = f.read()

differ = False
for source in files:
    old, new = originals[source], formatted[source]
    if new == old:
        continue
    differ = True
    if mode == "apply":
        with open(source, "w", encoding="utf-8") as f:
            f.write(new)
    else:
        sys.stdout.writelines(difflib.unified_diff(old.splitlines(True), new.splitlines(True),
                                                   "a/" + source, "b/" + source))
if differ and mode == "check":
    print("format.sh: the files above differ from the code format; run scripts/format.sh",
          file=sys.stderr)
    sys.exit(1)
EOF

# The system's headers are included only behind the door (platform/posix, platform/win32) and
# in the window backends (progress/X11*, progress/Win32*, the main window's app/win32); the tests' and benchmarks' own doors (tests/support/
# posix and win32, bench/posix and win32); the POSIX part's own tests (tests/platform/posix: devices, sockets,
# child processes) and the tests that drive the X server (tests/progress/X*, tests/progress/Win32*, WindowEndToEndTest)
# and the Windows window's controls (tests/app/Win32*).
system_headers='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(unistd\.h|sys/[^>]*|fcntl\.h|dirent\.h|[Ww][Ii][Nn][Dd][Oo][Ww][Ss]\.[Hh]|malloc\.h|X11/[^>]*)>'
door=(
  ':!:platform/posix/**' ':!:platform/win32/**'
  ':!:progress/X11*' ':!:progress/Win32*' ':!:tests/progress/Win32*' ':!:app/win32/**'
  ':!:tests/app/Win32*'
  ':!:tests/support/posix/**' ':!:tests/support/win32/**' ':!:bench/posix/**' ':!:bench/win32/**'
  ':!:tests/platform/posix/**'
  ':!:tests/progress/X*' ':!:tests/app/WindowEndToEndTest.cpp'
)
if outside=$(git grep -n -E "$system_headers" -- '*.h' '*.cpp' "${door[@]}"); then
  printf '%s\n' "$outside"
  echo "format.sh: the files above include system headers outside the door; reach the system" \
       "through platform/ (tests: tests/support/SystemDoor.h)" >&2
  exit 1
fi

git ls-files -z -- '*.h' '*.cpp' | python3 -c "$program" "$mode"
