#!/usr/bin/env bash
# Fails when an include crosses the layers the wrong way: each layer may use
# only itself and the layers below it, and only the terminal back end
# includes curses.
#   core      <- console <- terminal
#   core      <- console <- tui
#   core      <- import  <- cli
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/src"

declare -A allowed=(
  [core]="core"
  [console]="core console"
  [terminal]="core console terminal"
  [tui]="core console tui"
  [import]="core import"
  [cli]="core import cli"
)
status=0
for layer in "${!allowed[@]}"; do
  [[ -d $layer ]] || continue
  while IFS=: read -r file line include; do
    target=${include%%/*}
    if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "src/$file:$line: $layer must not include \"$include\"" >&2
      status=1
    fi
  done < <(grep -rnoE '^#include "[a-z_]+/[^"]+"' "$layer" | sed -E 's/#include "([^"]+)"/\1/')
done
if curses=$(grep -rlE '^#include <(n?curses|term)\.h>' . | grep -v '^./terminal/'); then
  echo "curses included outside src/terminal: $curses" >&2
  status=1
fi
exit $status
