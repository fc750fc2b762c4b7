#!/usr/bin/env bash
# xvfb.sh COMMAND...: runs COMMAND on a display of its own, Xvfb on the first free number, as
# the test stages, the benchmarks and the screenshots do.
# -noreset: by default the server resets each time its last client leaves, and a client that
# connects meanwhile is refused. The tests are one process each, so on a busy machine some
# would meet that reset at random and Qt, which tries the display once, would abort.
set -euo pipefail
exec xvfb-run -a -s "-noreset -screen 0 1280x1024x24" "$@"
