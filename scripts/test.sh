#!/usr/bin/env bash
# Builds everything and runs every test: unit, screen and end-to-end (tmux).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QTH_BUILD_DIR:-$root/build}

# The unit tests use GoogleTest, the benchmarks Google Benchmark; the
# journeys run in tmux, the command-line journey checks its CSV and JSON
# with Python and its WGS84 figures with GeodSolve, the package journey
# builds the Debian package with dpkg-buildpackage, checks it with lintian
# and shellcheck and gives a folder an ACL (setfacl), the rotator tests turn
# Hamlib's dummy rotator through its rotctld, and chirp (for the tests only)
# loads the --format chirp output with CHIRP's own CSV driver; locales has
# the sources a test makes a Turkish 8-bit locale from.
"$root/scripts/deps.sh" libgtest-dev libgmock-dev libbenchmark-dev tmux python3 \
  geographiclib-tools build-essential dpkg-dev debhelper file lintian shellcheck acl \
  libhamlib-utils chirp locales
# The tests are switched on here: scripts/run.sh may have left them off.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQTH_WERROR=ON -DQTH_TESTS=ON \
  -DQTH_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 300
