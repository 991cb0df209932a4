#!/usr/bin/env bash
# Times tevo on generated libraries beside `wc -l`, grep and its peers (gcal,
# remind, BSD calendar), measures its peak memory, and prints a Markdown table
# with the six ratios tevo is held to, each marked PASS or FAIL.
#
# This is a measurement, not a test: a FAIL is reported, never an error, and
# the script exits 0 unless it could not measure at all.
#
#   bench/run.sh                  builds tevo (Release) into build-bench/ and times it
#   TEVO=path/to/tevo bench/run.sh   times that binary instead, building nothing
#
# Optional environment: BENCH_RUNS (timed runs of the quick commands, default
# 20), BENCH_SLOW_RUNS (of the continuation and one-day libraries, default 5),
# BENCH_JSON=folder (keeps hyperfine's JSON files there).
# Missing tools are installed with apt-get, which needs root.
set -euo pipefail

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root_dir=$(dirname "$bench_dir")
runs=${BENCH_RUNS:-20}
slow_runs=${BENCH_SLOW_RUNS:-5}
# The date every library is generated for: Saturday 14 June 2003.
tevo_date=-f14062003

say() { printf '%s\n' "$*" >&2; }
die() {
    say "bench: error: $*"
    exit 1
}
warn() { say "bench: warning: $*"; }

# The first of the named Debian packages that the archive offers, or nothing:
# the package that holds a tool has changed between Debian releases.
available_package() {
    local name policy
    for name in "$@"; do
        # Read whole, not piped into grep -q: under pipefail the early exit of
        # grep would fail the pipe.
        policy=$(apt-cache policy "$name" 2>/dev/null) || continue
        if [[ $policy =~ Candidate:\ [^\(] ]]; then
            printf '%s\n' "$name"
            return 0
        fi
    done
}

# Installs the packages behind the missing tools. Each argument is
# "command:package[,package...]"; the packages are alternatives.
install_missing() {
    local wanted=() entry tool packages
    for entry in "$@"; do
        tool=${entry%%:*}
        command -v "$tool" >/dev/null 2>&1 || wanted+=("$entry")
    done
    [ ${#wanted[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null 2>&1; then
        warn "missing: ${wanted[*]%%:*}; not root on a Debian system, so not installing"
        return 0
    fi
    say "bench: installing what is missing: ${wanted[*]%%:*}"
    export DEBIAN_FRONTEND=noninteractive
    # Another apt-get may hold the lock for a while: wait for it, don't fail.
    apt-get -o DPkg::Lock::Timeout=600 update -qq >&2 || warn "apt-get update failed"
    local chosen=() package
    for entry in "${wanted[@]}"; do
        IFS=, read -r -a packages <<<"${entry#*:}"
        package=$(available_package "${packages[@]}")
        if [ -n "$package" ]; then
            chosen+=("$package")
        else
            warn "no Debian package found for ${entry%%:*} (tried ${packages[*]})"
        fi
    done
    [ ${#chosen[@]} -eq 0 ] && return 0
    apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${chosen[@]}" >&2 ||
        warn "apt-get install ${chosen[*]} failed"
}

# Prints the path of the tevo to time: $TEVO, or a fresh Release build.
tevo_binary() {
    if [ -n "${TEVO:-}" ]; then
        [ -x "$TEVO" ] || die "TEVO=$TEVO is not an executable file"
        (cd "$(dirname "$TEVO")" && printf '%s/%s\n' "$(pwd)" "$(basename "$TEVO")")
        return 0
    fi
    local build="$root_dir/build-bench"
    say "bench: building tevo (Release) in $build"
    cmake -S "$root_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >&2 ||
        die "cmake could not configure $build"
    cmake --build "$build" -j "$(nproc)" --target tevo >&2 || die "the build of tevo failed"
    [ -x "$build/tevo" ] || die "the build left no $build/tevo"
    printf '%s\n' "$build/tevo"
}

# Times one command with hyperfine into $json_dir/KEY.json.
#   measure KEY RUNS WARMUP NAME COMMAND
# NAME is how the table shows it. The output goes through a pipe, not to
# /dev/null: GNU grep stops at its first match when it sees /dev/null.
measure() {
    local key=$1 count=$2 warmup=$3 name=$4 command=$5
    say "bench: timing $name"
    hyperfine --shell=none --output=pipe --style=basic --runs "$count" --warmup "$warmup" \
        --command-name "$name" --export-json "$json_dir/$key.json" "$command" >&2 || {
        say "bench: error: hyperfine could not time $name"
        return 1
    }
}

# Dies unless tevo reports COUNT events from LIBRARY: timing a reader that
# loses events would measure the wrong work. Each event's first line starts
# with its year, "In 1929 ...".
#   expect_events TEVO LIBRARY COUNT
expect_events() {
    local tevo=$1 library=$2 count=$3 found
    found=$("$tevo" "$tevo_date" -c "$library" | grep -c -E '^In +-?[0-9]+ ') || true
    [ "$found" = "$count" ] ||
        die "tevo reports ${found:-no} events from $library, the generator wrote $count"
}

# As measure, for a peer: skipped with a warning when the tool is missing or fails.
measure_peer() {
    local tool=$1
    shift
    if ! command -v "$tool" >/dev/null 2>&1; then
        warn "$tool is not installed: its row stays empty"
        return 0
    fi
    measure "$@" || {
        warn "$tool failed: its row stays empty"
        rm -f "$json_dir/$1.json"
    }
}

# Peak resident memory of a command in KiB, the largest of three runs.
#   peak_memory FILE COMMAND...
peak_memory() {
    local file=$1 largest=0 kib
    shift
    for _ in 1 2 3; do
        kib=$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1) || true
        [[ $kib =~ ^[0-9]+$ ]] || die "could not read the peak memory of: $*"
        [ "$kib" -gt "$largest" ] && largest=$kib
    done
    printf '%s\n' "$largest" >"$file"
}

main() {
    local tools=(hyperfine:hyperfine /usr/bin/time:time python3:python3
        gcal:gcal remind:remind "calendar:calendar,bsdmainutils" "cal:ncal,bsdmainutils")
    [ -z "${TEVO:-}" ] && tools+=(cmake:cmake g++:g++ make:make)
    install_missing "${tools[@]}"
    local tool
    for tool in hyperfine /usr/bin/time python3; do
        command -v "$tool" >/dev/null 2>&1 || die "$tool is needed and could not be installed"
    done

    local tevo
    tevo=$(tevo_binary)
    local q_tevo
    q_tevo=$(printf '%q' "$tevo")

    work=$(mktemp -d "${TMPDIR:-/tmp}/tevo-bench.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    json_dir="$work/json"
    local lib="$work/lib" empty="$work/empty"
    mkdir -p "$json_dir" "$empty"

    say "bench: generating the libraries in $lib"
    python3 "$bench_dir/gen_library.py" "$lib" || die "the generator failed"

    # tevo is always handed library names relative to the library folder, where
    # it runs: a name that begins with "/" is one of its switches. The runs
    # without a library happen in an empty folder, so that tevo's fallback
    # search of ./* finds nothing.
    cd "$lib"
    expect_events "$tevo" big.own 2740
    expect_events "$tevo" cont-10k.own 1
    expect_events "$tevo" day-100k.own 100000
    measure wc "$runs" 3 "wc -l big" "wc -l big.own"
    measure grep "$runs" 3 "grep '^[BS]0614' big" "grep '^[BS]0614' big.own"
    measure tevo_big "$runs" 3 "tevo $tevo_date -c big.own" "$q_tevo $tevo_date -c big.own"
    # The week ahead: each file is read once for all eight days.
    measure tevo_big_week "$runs" 3 "tevo $tevo_date -c +a7 big.own" \
        "$q_tevo $tevo_date -c +a7 big.own"
    measure_peer gcal gcal "$runs" 2 "gcal -c -u -f big.gcal %20030614" \
        "gcal -c -u -f ./big.gcal %20030614"
    measure_peer remind remind "$runs" 2 "remind -q big.rem 2003-06-14" \
        "remind -q big.rem 2003-06-14"
    measure_peer calendar calendar "$runs" 2 "calendar -A 0 -f big.calendar -t 20030614" \
        "calendar -A 0 -f big.calendar -t 20030614"

    cd "$empty"
    # Start-up takes about a millisecond: many runs to steady the median.
    # `true` shows what starting any process costs here.
    measure tevo_startup 500 50 "tevo $tevo_date -l" "$q_tevo $tevo_date -l"
    measure_peer cal cal 500 50 "cal 6 2003" "cal 6 2003"
    measure true 500 50 "true" "true"

    cd "$lib"
    measure cont_10k "$slow_runs" 1 "tevo $tevo_date -c cont-10k.own" \
        "$q_tevo $tevo_date -c cont-10k.own"
    measure cont_100k "$slow_runs" 1 "tevo $tevo_date -c cont-100k.own" \
        "$q_tevo $tevo_date -c cont-100k.own"
    measure day_100k "$slow_runs" 1 "tevo $tevo_date -c day-100k.own" \
        "$q_tevo $tevo_date -c day-100k.own"
    measure day_1m "$slow_runs" 1 "tevo $tevo_date -c day-1m.own" \
        "$q_tevo $tevo_date -c day-1m.own"

    say "bench: measuring peak memory"
    peak_memory "$json_dir/memory_big.txt" "$tevo" "$tevo_date" -c big.own
    (cd "$empty" && peak_memory "$json_dir/memory_none.txt" "$tevo" "$tevo_date" -c)

    if [ -n "${BENCH_JSON:-}" ]; then
        mkdir -p "$BENCH_JSON"
        cp "$json_dir"/* "$BENCH_JSON"/
    fi

    say ""
    printf 'tevo: %s; %s; %s cores; %s\n\n' "$tevo" "$(hyperfine --version)" "$(nproc)" \
        "$(date -u '+%Y-%m-%d %H:%M UTC')"
    python3 "$bench_dir/report.py" "$json_dir"
}

main "$@"
