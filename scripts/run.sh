#!/usr/bin/env bash
# Builds the program and starts it with the simulated ECU.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEV_BUILD_TESTS=OFF -DQEV_BUILD_BENCH=OFF
cmake --build build --target quendrasil
exec build/bin/quendrasil "$@"
