#!/usr/bin/env bash
# Makes sure the Debian packages the program's build needs (and the extra
# ones named, such as those of the tests) are installed: installs the
# missing ones when run as root, otherwise prints the apt-get line to run as
# root.
# Usage: scripts/deps.sh [extra packages...]
set -euo pipefail

packages=(g++ cmake make pkg-config libncurses-dev libcsv-dev libgeographiclib-dev "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]} == 0)) && exit 0

if [[ $(id -u) -eq 0 ]]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing Debian packages. Install them as root with:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
