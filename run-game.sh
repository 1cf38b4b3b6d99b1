#!/usr/bin/env bash
# Builds the game and starts it. With the original data files beside the
# executable (build/), the game uses those; without them the sample data
# maker writes a small data set there first, with a save that starts the
# game in a window.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-packages.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVSK_TESTS=OFF -DVSK_BENCH=OFF -DVSK_FUZZ=OFF -DVSK_SANITIZE=OFF
cmake --build build
if [ ! -f build/vsk1000.pr6 ]; then
  ./build/tools/make-sample-data build --windowed-save
fi
cd build
exec ./vsk1000
