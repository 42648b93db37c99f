#!/usr/bin/env bash
# Builds qthcalc and starts it, with the sample station lists and channel
# table beside the program (files of those names already there are kept).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QTH_BUILD_DIR:-$root/build}

"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target qthcalc -j"$(nproc)" >/dev/null
for f in relais.dat digi.dat kanal.txt; do
  [[ -e $build/$f ]] || cp "$root/data/$f" "$build/$f"
done
exec "$build/qthcalc"
