#!/usr/bin/env bash
# Fails when an include crosses the layers the wrong way: each layer may use
# only itself and the layers below it, and only the terminal back end
# includes curses.
#   core      <- console <- terminal
#   core      <- console <- tui
#   core      <- rotator <- tui
#   core      <- import  <- cli
#   core      <- rotator <- cli
#   core      <- edi     <- cli
# src/testing holds what only the tests, the fuzz targets and the benchmarks
# use: no layer includes it. A fuzz target (fuzz/<layer>/) uses its layer,
# the layers below it and src/testing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

declare -A allowed=(
  [core]="core"
  [console]="core console"
  [terminal]="core console terminal"
  [tui]="core console rotator tui"
  [import]="core import"
  [rotator]="core rotator"
  [edi]="core edi"
  [cli]="core import edi rotator cli"
  [testing]="core console tui testing"
)
status=0
# check FOLDER LAYER ALLOWED...: the includes of the files under FOLDER.
check() {
  local folder=$1 layer=$2
  shift 2
  [[ -d $folder ]] || return 0
  while IFS=: read -r file line include; do
    target=${include%%/*}
    if [[ " $* " != *" $target "* ]]; then
      echo "$file:$line: $layer must not include \"$include\"" >&2
      status=1
    fi
  done < <(grep -rnoE '^#include "[a-z_]+/[^"]+"' "$folder" | sed -E 's/#include "([^"]+)"/\1/')
}
for layer in "${!allowed[@]}"; do
  check "src/$layer" "$layer" ${allowed[$layer]}
  check "fuzz/$layer" "a $layer fuzz target" ${allowed[$layer]} testing
done
if curses=$(grep -rlE '^#include <(n?curses|term)\.h>' src fuzz | grep -v '^src/terminal/'); then
  echo "curses included outside src/terminal: $curses" >&2
  status=1
fi
exit $status
