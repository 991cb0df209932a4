#!/usr/bin/env bash
# Builds the suite a second time with the library reader's other code paths, in
# the build folder $1 (default build-reader, relative to the checkout): the
# portable line search instead of the SSE2 one, and the smallest read block
# (2048 bytes instead of 128 KiB), so that the tests' libraries cross its ends
# many times over. Builds and runs the tests that reach the reader, those of the
# library and of the front end (the program run end to end), but the long
# sweeps and the web page; the calendars and dates never read a library.
# Optimised as the packages are (-O2), without debugging information.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-reader}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DTEVO_PORTABLE_READER=ON -DTEVO_READ_BLOCK=2048
cmake --build "$build" -j "$(nproc)" --target library_test front_test
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -L "library|front" -LE "long|web"
