#!/usr/bin/env bash
# DesktopEntry.sh FILE: what desktop-file-validate lets pass but a menu shows wrongly. The
# unlocalised Name, GenericName, Comment and Keywords are read in every language, so they hold
# no Cyrillic (that goes under [ru]); and a menu that shows the name beside the generic name
# must not show one text twice, in any language.
set -euo pipefail
entry=$1
status=0
while IFS= read -r line; do
  case "$line" in
    Name=* | GenericName=* | Comment=* | Keywords=*)
      if LC_ALL=C grep -q '[^ -~]' <<<"$line"; then
        echo "not ASCII in an unlocalised key: $line" >&2
        status=1
      fi
      ;;
  esac
done <"$entry"
for locale in '' $(sed -n 's/^[A-Za-z]*\[\([^]]*\)\]=.*/\1/p' "$entry" | sort -u); do
  suffix=${locale:+[$locale]}
  name=$(grep -F -m1 "Name$suffix=" <(grep -v '^GenericName' "$entry") | cut -d= -f2- || true)
  generic=$(grep -F -m1 "GenericName$suffix=" "$entry" | cut -d= -f2- || true)
  if [ -n "$name" ] && [ "$name" = "$generic" ]; then
    echo "Name$suffix is GenericName$suffix: $name" >&2
    status=1
  fi
done
exit $status
