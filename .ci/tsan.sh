#!/usr/bin/env bash
# Builds the library's tests with ThreadSanitizer in the build folder $1
# (default build-tsan, relative to the checkout) and runs them but the long
# sweeps: they drive the scan of a large file on several threads with small
# inputs. The first report ends the test program, which fails its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/common.sh
build=$(build_folder "${1:-build-tsan}")

mapfile -t needed < <(missing_suite_packages)
install_packages "${needed[@]}"

cmake -S . -B "$build" -DTEVO_SANITIZE_THREAD=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
cmake --build "$build" -j "$(nproc)" --target library_test
# The sanitizer's shadow memory needs a fixed layout, which the kernel's
# randomised addresses of some releases break: the tests run without them.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    setarch "$(uname -m)" -R ctest --test-dir "$build" --output-on-failure -j "$(nproc)" \
    -L library -LE long
