#!/usr/bin/env bash
# xvfb.sh COMMAND...: runs COMMAND on a display of its own, an Xvfb server that is ended when
# COMMAND ends, as the test stages, the benchmarks and the screenshots do; COMMAND's status is
# the script's.
# - The server takes the first free display number itself (-displayfd): two runs started at
#   once (two clones' tests on one machine) never pick the same one, as `xvfb-run -a` can.
# - -noreset: by default the server resets each time its last client leaves, and a client that
#   connects meanwhile is refused. The tests are one process each, so on a busy machine some
#   would meet that reset at random, and Qt, which tries the display once, would abort.
# - Clients are let in by a cookie of this run alone (XAUTHORITY), as xvfb-run does.
set -euo pipefail

dir=$(mktemp -d "${TMPDIR:-/tmp}/parivox-xvfb.XXXXXX")
server=""
finish() {
  [ -z "$server" ] || { kill "$server" 2>/dev/null && wait "$server" 2>/dev/null; } || true
  rm -rf "$dir"
}
trap finish EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

export XAUTHORITY=$dir/authority
: >"$XAUTHORITY"
cookie=$(mcookie)
# The server accepts any cookie of its file; a client looks for its display's entry, added once
# the number is known.
xauth -q -f "$XAUTHORITY" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
mkfifo "$dir/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -auth "$XAUTHORITY" -screen 0 1280x1024x24 \
  3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
number=""
read -r number <"$dir/display" || true
if [ -z "$number" ]; then
  echo "xvfb.sh: Xvfb did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
xauth -q -f "$XAUTHORITY" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie"
export DISPLAY=":$number"

status=0
"$@" || status=$?
exit "$status"
