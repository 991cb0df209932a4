#!/usr/bin/env bash
# Builds the suite with GCC's coverage instrumentation in the build folder $1
# (default build-coverage, relative to the checkout), runs every test but the
# long sweeps, and reports line and branch coverage of src/ with gcovr: a table
# on standard output, HTML in <build>/coverage/. Fails when the reader, the
# library files module or the report has less than MIN_LINES percent of its
# lines covered (default 95).
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/common.sh
root=$PWD
build=$(build_folder "${1:-build-coverage}")
min_lines=${MIN_LINES:-95}
held=(src/library/library_reader.cpp src/library/library_files.cpp src/library/library_report.cpp)

mapfile -t needed < <(missing_suite_packages)
command -v gcovr >/dev/null || needed+=(gcovr)
install_packages "${needed[@]}"

# Unoptimised, so that a line counts as run where it stands in the source;
# counted atomically, since some tests run threads; without debugging
# information, which the counters do not use.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG= -DCMAKE_CXX_COMPILER=g++ \
    -DCMAKE_CXX_FLAGS="--coverage -fprofile-update=atomic -O0" -DCMAKE_EXE_LINKER_FLAGS=--coverage \
    -DCMAKE_SHARED_LINKER_FLAGS=--coverage
cmake --build "$build" -j "$(nproc)"
find "$build" -name '*.gcda' -delete
# The reader's differential tests on libraries of megabytes take most of the
# time unoptimised and reach no line the others do not; the web servers' tests
# and the documents' checks add time and no line of the files held below.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -LE "long|npm|web|doc" \
    -E 'ReaderDifferential\.(LongLinesAtTheBlockEnd|LibrariesOfSeveralMegabytes)'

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
