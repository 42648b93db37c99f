#!/usr/bin/env bash
# Builds qthcalc and starts it, with the sample station lists and channel
# table beside the program (files of those names already there are kept).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QTH_BUILD_DIR:-$root/build}

"$root/scripts/deps.sh"
# The progress of configure and build is shown as it comes (a first build
# takes a while), without the lines that only say a step had nothing to do.
# Errors and warnings go to stderr, unfiltered.
quiet_when_idle() {
  grep --line-buffered -vE '^-- (Configuring done|Generating done|Build files have been written)|Built target |^Consolidate compiler generated|^ninja: no work to do' || true
}
# The program alone: the tests and benchmarks (and what they need) are
# scripts/test.sh's.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQTH_TESTS=OFF -DQTH_BENCH=OFF |
  quiet_when_idle
cmake --build "$build" --target qthcalc -j"$(nproc)" | quiet_when_idle
for f in relais.dat digi.dat kanal.txt; do
  [[ -e $build/$f ]] || cp "$root/data/$f" "$build/$f"
done
exec "$build/qthcalc"
