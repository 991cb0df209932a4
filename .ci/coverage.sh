#!/usr/bin/env bash
# Builds the suite with GCC's coverage instrumentation in the build folder $1
# (default build-coverage, relative to the checkout), runs every test but the
# long sweeps, and reports line and branch coverage of src/ with gcovr: a table
# on standard output, HTML in <build>/coverage/. Fails when the reader, the
# library files module or the report has less than MIN_LINES percent of its
# lines covered (default 95).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build-coverage}
case $build in
/*) ;;
*) build=$root/$build ;;
esac
min_lines=${MIN_LINES:-95}
held=(src/library/library_reader.cpp src/library/library_files.cpp src/library/library_report.cpp)

needed=()
command -v cmake >/dev/null || needed+=(cmake)
command -v g++ >/dev/null || needed+=(g++)
command -v make >/dev/null || needed+=(make)
command -v gcovr >/dev/null || needed+=(gcovr)
[ -f /usr/include/gtest/gtest.h ] || needed+=(libgtest-dev)
[ -f /usr/share/zoneinfo/Pacific/Kiritimati ] || needed+=(tzdata)
if [ ${#needed[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y "${needed[@]}"
fi

# Unoptimised, so that a line counts as run where it stands in the source.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ \
    -DCMAKE_CXX_FLAGS="--coverage -O0" -DCMAKE_EXE_LINKER_FLAGS=--coverage \
    -DCMAKE_SHARED_LINKER_FLAGS=--coverage
cmake --build "$build" -j "$(nproc)"
find "$build" -name '*.gcda' -delete
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -LE long

report="$build/coverage"
mkdir -p "$report"
gcovr --root "$root" --filter "$root/src/" --object-directory "$build" \
    --exclude-unreachable-branches --exclude-throw-branches \
    --exclude-directories '.*/CMakeFiles/[0-9.]+' \
    --json-summary "$report/summary.json" --html-details "$report/index.html"

python3 - "$report/summary.json" "$min_lines" "${held[@]}" <<'PYTHON'
import json, sys
summary, least, held = sys.argv[1], float(sys.argv[2]), sys.argv[3:]
data = json.load(open(summary))
print(f"{'file':<40} {'lines':>14} {'branches':>14}")
for f in data["files"]:
    print(f"{f['filename']:<40} {f['line_covered']:>5}/{f['line_total']:<5} {f['line_percent']:>5.1f}%"
          f" {f['branch_covered']:>5}/{f['branch_total']:<5} {f['branch_percent'] or 0:>5.1f}%")
print(f"{'total':<40} {data['line_covered']:>5}/{data['line_total']:<5} {data['line_percent']:>5.1f}%"
      f" {data['branch_covered']:>5}/{data['branch_total']:<5} {data['branch_percent']:>5.1f}%")
files = {f["filename"]: f for f in data["files"]}
failed = False
for name in held:
    entry = files.get(name)
    percent = entry["line_percent"] if entry else 0.0
    mark = "ok" if percent >= least else "BELOW"
    print(f"{name}: {percent:.1f} % of lines ({mark}, at least {least:g} %)")
    failed |= percent < least
sys.exit(1 if failed else 0)
PYTHON
