#!/usr/bin/env bash
# Builds everything and runs every test: unit, screen and end-to-end (tmux).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QTH_BUILD_DIR:-$root/build}

# The journeys run in tmux, the command-line journey checks its CSV and
# JSON with Python and its WGS84 figures with GeodSolve, the package
# journey builds the Debian package and checks it with lintian and
# shellcheck, the rotator tests turn Hamlib's dummy rotator through its
# rotctld, and chirp (for the tests only) loads the --format chirp output
# with CHIRP's own CSV driver.
"$root/scripts/deps.sh" tmux python3 geographiclib-tools dpkg-dev file lintian shellcheck \
  libhamlib-utils chirp
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQTH_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 300
