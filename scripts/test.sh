#!/usr/bin/env bash
# Builds everything and runs every test (the UI tests on Qt's offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIPPOS_BUILD_BENCH=ON
cmake --build build
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$(nproc)"
