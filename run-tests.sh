#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer, warnings as
# errors, and runs every test headless (no display, no sound card needed).
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-packages.sh

cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVSK_SANITIZE=ON -DVSK_WERROR=ON -DVSK_TESTS=ON -DVSK_BENCH=ON
cmake --build build-tests

export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
bash tools/run-ctest.sh build-tests -j"$(nproc)"

# A short run of every fuzz target.
bash tools/run-fuzz-smoke.sh
