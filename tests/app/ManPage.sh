#!/usr/bin/env bash
# ManPage.sh PAGE: the man page renders without a warning, lexgrog finds its name line, and
# the rendered page has the sections a reader looks for.
set -euo pipefail
page=$1
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "man warns: $warnings" >&2
  exit 1
fi
lexgrog "$page" >/dev/null || { echo "lexgrog finds no NAME line" >&2; exit 1; }
rendered=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
status=0
for heading in SYNOPSIS DESCRIPTION COMMANDS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES \
               "parivox compare" "parivox rows" "parivox list" "parivox info"; do
  if ! grep -q "^ *$heading" <<<"$rendered"; then
    echo "the rendered page lacks: $heading" >&2
    status=1
  fi
done
exit $status
