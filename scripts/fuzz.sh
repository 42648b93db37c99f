#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan) and
# runs each for a bounded time on a copy of its seed corpus.
# Usage: scripts/fuzz.sh [SECONDS per target, default 30]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build=$root/build-fuzz

"$root/scripts/deps.sh" clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQTH_FUZZ=ON -DQTH_TESTS=OFF -DQTH_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

status=0
for src in "$root"/fuzz/*/*_fuzz.cc; do
  name=$(basename "$src" .cc)
  seeds=$(dirname "$src")/corpus/$name
  work=$(mktemp -d)
  [[ -d $seeds ]] && cp -r "$seeds"/. "$work"/
  echo "== $name: ${seconds}s"
  # The last status line (executions, exec/s, corpus), or what went wrong.
  if ! (cd "$work" && "$build/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=0 . 2>&1 |
        grep -E '^#[0-9]+[[:space:]]+DONE|^Done|ERROR|SUMMARY|invariant broken|Test unit written'); then
    status=1
  fi
  # A crash leaves crash-*/leak-*/timeout-* files in the work folder.
  if compgen -G "$work/crash-*" >/dev/null || compgen -G "$work/leak-*" >/dev/null ||
     compgen -G "$work/timeout-*" >/dev/null; then
    # Only some of the three kinds exist: the others' patterns stay unmatched,
    # which must not end the script before the findings are kept.
    echo "$name found a failing input:"
    ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* 2>/dev/null || true
    mkdir -p "$root/build-fuzz/findings/$name"
    cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$root/build-fuzz/findings/$name/" \
      2>/dev/null || true
    status=1
  fi
  rm -rf "$work"
done
exit $status
