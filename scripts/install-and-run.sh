#!/usr/bin/env bash
# Installs what the program needs, builds it and starts it on its data folder
# (default ~/vippos-data; another with: scripts/install-and-run.sh --data-dir DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update
# shellcheck disable=SC2046
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y $(grep -v '^#' scripts/debian-packages.txt)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target vippos
if [ "$#" -eq 0 ]; then
  set -- --data-dir "${HOME}/vippos-data"
fi
exec build/vippos "$@"
