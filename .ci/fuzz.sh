#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in the build folder $1
# (default build-fuzz, relative to the checkout), replays the inputs of past
# findings in fuzz/regressions/, then fuzzes every target for FUZZ_SECONDS
# (default 60) on a copy of its seed corpus, FUZZ_JOBS targets at a time
# (default: one per core). FUZZ_WALL_SECONDS, when set, is how long the fuzzing
# takes instead: each target fuzzes for it divided by the rounds the targets
# take on FUZZ_JOBS cores, and for 15 seconds at least, so that a machine with
# fewer cores fuzzes each target for less time, not for longer in all. Fails when a target crashes, hangs, runs out of
# memory or breaks an invariant; the input that did it is kept in
# <build>/fuzz-run/ and named in the output. The reader reads blocks of
# FUZZ_READ_BLOCK bytes (default 2048, the smallest; 131072 as tevo ships).
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/common.sh
build=$(build_folder "${1:-build-fuzz}")
seconds=${FUZZ_SECONDS:-60}
# The reader's block: small, so that short inputs cross its ends.
read_block=${FUZZ_READ_BLOCK:-2048}
jobs=${FUZZ_JOBS:-$(nproc)}
targets=(reader model contacts wrap date switch query)
if [ -n "${FUZZ_WALL_SECONDS:-}" ]; then
    rounds=$(((${#targets[@]} + jobs - 1) / jobs))
    seconds=$((FUZZ_WALL_SECONDS / rounds))
    [ "$seconds" -ge 15 ] || seconds=15
fi

probe_fuzzer() {
    local probe
    probe=$(mktemp -d)
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
        >"$probe/probe.cpp"
    clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" \
        >/dev/null 2>&1
    local status=$?
    rm -rf "$probe"
    return $status
}

needed=()
command -v cmake >/dev/null || needed+=(cmake)
command -v make >/dev/null || needed+=(make)
# libFuzzer and the sanitizer runtimes come apart from the compiler.
if ! command -v clang++ >/dev/null; then
    needed+=(clang libclang-rt-dev)
elif ! probe_fuzzer; then
    needed+=(libclang-rt-dev)
fi
install_packages "${needed[@]}"

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DTEVO_FUZZ=ON -DBUILD_TESTING=OFF \
    -DTEVO_READ_BLOCK="$read_block"
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

status=0

# A finding once fixed stays fixed: each kept input runs once.
for target in "${targets[@]}"; do
    kept=()
    if [ -d "fuzz/regressions/fuzz_$target" ]; then
        while IFS= read -r -d '' file; do
            kept+=("$file")
        done < <(find "fuzz/regressions/fuzz_$target" -type f ! -name '*.md' -print0 | sort -z)
    fi
    if [ ${#kept[@]} -gt 0 ]; then
        echo "== fuzz_$target: ${#kept[@]} regression input(s)"
        if ! "$build/fuzz/fuzz_$target" -close_fd_mask=2 "${kept[@]}"; then
            echo "fuzz_$target: a regression input fails again" >&2
            status=1
        fi
    fi
done

run="$build/fuzz-run"
rm -rf "$run"
mkdir -p "$run"

fuzz() {
    local target=$1
    local work="$run/$target"
    mkdir -p "$work/tmp"
    # The seeds are copied, since libFuzzer adds what it finds to its corpus.
    cp -R "fuzz/corpus/fuzz_$target" "$work/corpus"
    # The switch target makes its empty folder under TMPDIR; absolute paths,
    # since it changes its working folder while it runs an input.
    TMPDIR="$work/tmp" "$build/fuzz/fuzz_$target" \
        -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 \
        -close_fd_mask=2 -print_final_stats=1 \
        -artifact_prefix="$work/" "$work/corpus" >"$work/log" 2>&1
}

declare -A pid_target=()
failed=()
finish_one() {
    local pid
    local result=0
    wait -n -p pid || result=$?
    local target=${pid_target[$pid]}
    unset "pid_target[$pid]"
    if [ "$result" -ne 0 ]; then
        failed+=("$target")
    fi
}

echo "== fuzzing ${targets[*]} for ${seconds} s each, $jobs at a time"
for target in "${targets[@]}"; do
    while [ ${#pid_target[@]} -ge "$jobs" ]; do
        finish_one
    done
    fuzz "$target" &
    pid_target[$!]=$target
done
while [ ${#pid_target[@]} -gt 0 ]; do
    finish_one
done

for target in "${targets[@]}"; do
    log="$run/$target/log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    coverage=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -n 1)
    echo "fuzz_$target: ${runs:-?} runs, ${coverage:-no coverage line}"
done | tee "$run/summary"

for target in "${failed[@]}"; do
    status=1
    echo "== fuzz_$target failed; the end of its log ($run/$target/log):" >&2
    tail -n 40 "$run/$target/log" >&2
    find "$run/$target" -maxdepth 1 -type f \
        \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) >&2
done
exit $status
