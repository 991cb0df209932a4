#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer in
# the build folder $1 (default build-asan, relative to the checkout) and runs
# every test but the long sweeps. Fails when a test fails or when any sanitized
# process, a tevo started by a test among them, reported anything: reports are
# written to <build>/sanitizer-reports, which must stay empty.
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/common.sh
build=$(build_folder "${1:-build-asan}")
reports="$build/sanitizer-reports"

mapfile -t needed < <(missing_suite_packages)
install_packages "${needed[@]}"

# At -O1 with line tables only (-g1), as the sanitizers' own guides advise:
# a report still names every function, file and line of its stack, and the
# build takes less than half the time of -O2 -g, with the tests as fast. The
# test programs' own files, unoptimised, compile in half the time of -O1 (GCC's
# checks of null and misaligned pointers cost the most there) with the same
# checks, and the tests take hardly longer: their time goes to tevo's code.
cmake -S . -B "$build" -DTEVO_SANITIZE=ON -DTEVO_SANITIZE_LOG_DIR="$reports" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DTEVO_TEST_COMPILE_OPTIONS=-O0
cmake --build "$build" -j "$(nproc)"
rm -rf "$reports"
mkdir -p "$reports"

status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -LE "long|npm" || status=1
if [ -n "$(ls -A "$reports")" ]; then
    echo "sanitizer reports in $reports:" >&2
    for report in "$reports"/*; do
        echo "== $report" >&2
        head -n 40 "$report" >&2
    done
    status=1
fi
exit $status
