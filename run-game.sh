#!/usr/bin/env bash
# Builds the game and starts it. With the original data files beside the
# executable (build/), the game uses those.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-packages.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVSK_TESTS=OFF
cmake --build build
cd build
exec ./vsk1000
