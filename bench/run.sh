#!/usr/bin/env bash
# Times tevo on generated libraries and on the shipped almanac beside what it is
# held to (`wc -l`, the read limit of bench/read_limit.cpp, `true`, `sort`,
# itself on one processor), and beside grep and its peers (gcal, remind, BSD
# calendar), measures its peak memory, and prints Markdown tables: the
# timings, and the ratios tevo is held to, each marked PASS or FAIL. The tables
# also go to the results file, doc/bench-results.md unless BENCH_RESULTS names another.
#
# Each ratio is measured in rounds (BENCH_ROUNDS, default 10): a round puts the
# data files in the page cache the same way (each file dropped from the cache,
# then read whole in blocks of 1 MiB) and times both commands run for run in
# turn (bench/interleave.cpp), so that a change of load weighs on both alike,
# once on all processors and once with both pinned to the most idle processor
# (BENCH_CPU names another). The ratio printed is the median of the rounds'
# ratios, with their range, of the wall time and of the processor time.
#
# This is a measurement, not a test: a FAIL is reported, never an error, and
# the script exits 0 unless it could not measure at all.
#
#   bench/run.sh                  builds tevo (Release) into build-bench/ and times it
#   TEVO=path/to/tevo bench/run.sh   times that binary instead, building nothing
#
# Optional environment: BENCH_ROUNDS; BENCH_RUNS (timed runs a round of the
# commands on the big library, default 5), BENCH_SLOW_RUNS (of the continuation and one-day
# libraries, default 1), BENCH_JSON=folder (keeps the JSON files of the timings there),
# BENCH_RESULTS=file (where the tables are written, default doc/bench-results.md;
# empty: only printed).
# Missing tools are installed with apt-get, which needs root.
set -euo pipefail

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root_dir=$(dirname "$bench_dir")
rounds=${BENCH_ROUNDS:-10}
runs=${BENCH_RUNS:-5}
slow_runs=${BENCH_SLOW_RUNS:-1}
# Set but empty: the tables are only printed. Taken from the folder the script
# starts in, since it changes folders while it measures.
results=${BENCH_RESULTS-$root_dir/doc/bench-results.md}
[[ -n $results && $results != /* ]] && results=$PWD/$results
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

# Puts each named file, and those in each named folder and below, in the page
# cache the same way: dropped from it, then read whole in blocks of 1 MiB. How
# the cache holds a file changes how fast it is read again.
warm() {
    python3 - "$@" <<'PY'
import os, sys
def files(name):
    if not os.path.isdir(name):
        return [name]
    return [os.path.join(folder, file) for folder, _, names in os.walk(name) for file in names]
for name in (file for given in sys.argv[1:] for file in files(given)):
    fd = os.open(name, os.O_RDONLY)
    os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    while os.read(fd, 1 << 20):
        pass
    os.close(fd)
PY
}

# Times one command with hyperfine into $json_dir/KEY.1.json, after warming FILES.
#   measure KEY RUNS WARMUP "FILES" NAME COMMAND
# NAME is how the table shows it. The output goes through a pipe, not to
# /dev/null: GNU grep stops at its first match when it sees /dev/null.
measure() {
    local key=$1 count=$2 warmup=$3 files=$4 name=$5 command=$6
    say "bench: timing $name"
    # shellcheck disable=SC2086 # FILES is a list of plain names
    [ -z "$files" ] || warm $files
    hyperfine --shell=none --output=pipe --style=basic --runs "$count" --warmup "$warmup" \
        --command-name "$name" --export-json "$json_dir/$key.1.json" "$command" >&2 || {
        say "bench: error: hyperfine could not time $name"
        return 1
    }
}

# Times the first command against the second in $rounds rounds, each round
# twice: on all processors into $json_dir/KEY.all.ROUND.json, and with both
# pinned to processor $processor into KEY.one.ROUND.json. Each half of a round
# warms FILES, then times both commands run for run in turn.
#   compare KEY RUNS WARMUP "FILES" NAME COMMAND AGAINST_NAME AGAINST_COMMAND
compare() {
    local key=$1 count=$2 warmup=$3 files=$4 round mode pin
    say "bench: timing $5 against $7"
    for ((round = 1; round <= rounds; round++)); do
        for mode in all one; do
            pin=""
            [ "$mode" = one ] && pin="taskset -c $processor "
            # shellcheck disable=SC2086 # FILES is a list of plain names
            [ -z "$files" ] || warm $files
            "$interleave" "$count" "$warmup" "$json_dir/$key.$mode.$round.json" "$5" "$pin$6" \
                "$7" "$pin$8" || {
                warn "could not time $5 against $7: the ratio stays unmeasured"
                rm -f "$json_dir/$key".*.json
                return 0
            }
        done
    done
}

# Times a command on all processors against the same command pinned to
# processor $processor, in $rounds rounds, into $json_dir/KEY.pair.ROUND.json:
# what the helper threads cost and gain.
#   compare_pinned KEY RUNS WARMUP "FILES" NAME COMMAND
compare_pinned() {
    local key=$1 count=$2 warmup=$3 files=$4 round
    say "bench: timing $5 on all processors against one"
    for ((round = 1; round <= rounds; round++)); do
        # shellcheck disable=SC2086 # FILES is a list of plain names
        [ -z "$files" ] || warm $files
        "$interleave" "$count" "$warmup" "$json_dir/$key.pair.$round.json" "$5" "$6" \
            "$5, one processor" "taskset -c $processor $6" || {
            warn "could not time $5 on one processor: the ratio stays unmeasured"
            rm -f "$json_dir/$key".*.json
            return 0
        }
    done
}

# Prints the processor this run may use that was the most idle over half a
# second (BENCH_CPU names one instead): the pinned runs go there, where other
# work on a shared machine weighs least.
quiet_processor() {
    if [ -n "${BENCH_CPU:-}" ]; then
        printf '%s\n' "$BENCH_CPU"
        return 0
    fi
    python3 - <<'PY'
import os, time
def idle():
    times = {}
    with open("/proc/stat") as stat:
        for line in stat:
            name, *fields = line.split()
            if name.startswith("cpu") and name != "cpu":
                # idle and iowait
                times[int(name[3:])] = int(fields[3]) + int(fields[4])
    return times
allowed = os.sched_getaffinity(0)
before = idle()
time.sleep(0.5)
after = idle()
print(max(sorted(allowed), key=lambda cpu: after.get(cpu, 0) - before.get(cpu, 0)))
PY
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
        rm -f "$json_dir/$1".*.json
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
    local tools=(hyperfine:hyperfine /usr/bin/time:time python3:python3 g++:g++
        gcal:gcal remind:remind "calendar:calendar,bsdmainutils")
    [ -z "${TEVO:-}" ] && tools+=(cmake:cmake make:make)
    install_missing "${tools[@]}"
    local tool
    for tool in hyperfine /usr/bin/time python3 g++; do
        command -v "$tool" >/dev/null 2>&1 || die "$tool is needed and could not be installed"
    done

    local tevo timed
    tevo=$(tevo_binary)
    timed=$tevo

    work=$(mktemp -d "${TMPDIR:-/tmp}/tevo-bench.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    # A program is timed as it is installed, copied: the linker's own output
    # file is held in the page cache in smaller pieces, and starting it takes
    # more page faults (63 against 55 for the everyday run, 5 to 10 % of it).
    if [ -z "${TEVO:-}" ]; then
        install -m 755 "$tevo" "$work/tevo"
        tevo="$work/tevo"
        timed="a copy of $timed"
    fi
    local q_tevo
    q_tevo=$(printf '%q' "$tevo")
    json_dir="$work/json"
    interleave="$work/interleave"
    read_limit="$work/read_limit"
    g++ -O2 -o "$interleave" "$bench_dir/interleave.cpp" || die "could not build the timer"
    g++ -O2 -o "$read_limit" "$bench_dir/read_limit.cpp" || die "could not build the read limit"
    local q_read_limit
    q_read_limit=$(printf '%q' "$read_limit")
    processor=$(quiet_processor)
    say "bench: the pinned runs go to processor $processor"
    local lib="$work/lib" empty="$work/empty"
    mkdir -p "$json_dir" "$empty"

    say "bench: generating the libraries in $lib"
    python3 "$bench_dir/gen_library.py" "$lib" || die "the generator failed"
    # A tenth of the big library: 100,000 lines, 5 MB, below where helper
    # threads pay for themselves.
    head -n 100000 "$lib/big.own" >"$lib/big-100k.own"

    # tevo is always handed library names relative to the library folder, where
    # it runs: a name that begins with "/" is one of its switches. The runs
    # without a library happen in an empty folder, so that tevo's fallback
    # search of ./* finds nothing.
    cd "$lib"
    expect_events "$tevo" big.own 2740
    expect_events "$tevo" cont-10k.own 1
    expect_events "$tevo" day-100k.own 100000
    # Equal events of a section are shown once: the distinct lines with a year.
    expect_events "$tevo" day-1m-mixed.own \
        "$(grep '^[BS]0614[0-9]' day-1m-mixed.own | LC_ALL=C sort -u | wc -l)"
    local big="big.own big.gcal big.rem big.calendar"
    compare big "$runs" 3 big.own "tevo $tevo_date -c big.own" "$q_tevo $tevo_date -c big.own" \
        "wc -l big" "wc -l big.own"
    # What reading the file costs at the least: its line feeds counted in memory.
    compare read_limit "$runs" 3 big.own "tevo $tevo_date -c big.own" \
        "$q_tevo $tevo_date -c big.own" "read limit, big" "$q_read_limit big.own"
    compare_pinned threads_big "$runs" 3 big.own "tevo $tevo_date -c big.own" \
        "$q_tevo $tevo_date -c big.own"
    compare_pinned threads_100k "$runs" 3 big-100k.own "tevo $tevo_date -c big-100k.own" \
        "$q_tevo $tevo_date -c big-100k.own"
    # The week ahead: each file is read once for all eight days.
    compare week "$runs" 3 big.own "tevo $tevo_date -c +a7 big.own" \
        "$q_tevo $tevo_date -c +a7 big.own" "tevo $tevo_date -c big.own" \
        "$q_tevo $tevo_date -c big.own"
    measure grep "$runs" 3 big.own "grep '^[BS]0614' big" "grep '^[BS]0614' big.own"
    measure_peer gcal gcal "$runs" 2 "$big" "gcal -c -u -f big.gcal %20030614" \
        "gcal -c -u -f ./big.gcal %20030614"
    measure_peer remind remind "$runs" 2 "$big" "remind -q big.rem 2003-06-14" \
        "remind -q big.rem 2003-06-14"
    measure_peer calendar calendar "$runs" 2 "$big" \
        "calendar -A 0 -f big.calendar -t 20030614" "calendar -A 0 -f big.calendar -t 20030614"
    # sort in the C locale: bytes compared as they are, as tevo compares its
    # texts but for the letter case.
    compare day_sort "$slow_runs" 1 day-1m.own "tevo $tevo_date -c day-1m.own" \
        "$q_tevo $tevo_date -c day-1m.own" "sort --parallel=1 day-1m" \
        "env LC_ALL=C sort --parallel=1 day-1m.own"
    compare day_sort_mixed "$slow_runs" 1 day-1m-mixed.own \
        "tevo $tevo_date -c day-1m-mixed.own" "$q_tevo $tevo_date -c day-1m-mixed.own" \
        "sort --parallel=1 day-1m-mixed" "env LC_ALL=C sort --parallel=1 day-1m-mixed.own"
    compare cont "$slow_runs" 1 "cont-10k.own cont-100k.own" \
        "tevo $tevo_date -c cont-100k.own" "$q_tevo $tevo_date -c cont-100k.own" \
        "tevo $tevo_date -c cont-10k.own" "$q_tevo $tevo_date -c cont-10k.own"
    compare day "$slow_runs" 1 "day-100k.own day-1m.own" \
        "tevo $tevo_date -c day-1m.own" "$q_tevo $tevo_date -c day-1m.own" \
        "tevo $tevo_date -c day-100k.own" "$q_tevo $tevo_date -c day-100k.own"

    # The everyday run: the calendar lines and the day's events of the almanac
    # shipped in lib/, which tevo finds there by itself, against a process that
    # does nothing, both with the environment cut to PATH, TZ and HOME (an
    # empty folder) as a login's cron job has it. A run takes about as long as
    # starting a process: many runs a round steady the median.
    local clean
    clean="env -i PATH=/usr/bin:/bin TZ=UTC HOME=$(printf '%q' "$empty")"
    cd "$root_dir"
    compare everyday 100 20 "$(printf '%s ' lib/*)" "tevo $tevo_date" "$clean $q_tevo $tevo_date" \
        "true" "$clean /usr/bin/true"
    # The same with 10,000 rule lines beside the almanac: what they add to the
    # day, and the week ahead of them against the day.
    local rules_lib q_rules
    rules_lib="$lib/rules-10k.all"
    q_rules=$(printf '%q' "-lib:$rules_lib")
    compare rules 100 20 "$(printf '%s ' lib/*) $rules_lib" \
        "tevo $tevo_date with rules-10k.all" "$q_tevo $tevo_date -lib:lib/* $q_rules" \
        "tevo $tevo_date" "$q_tevo $tevo_date -lib:lib/*"
    compare rules_week 100 20 "$(printf '%s ' lib/*) $rules_lib" \
        "tevo $tevo_date +a7 with rules-10k.all" "$q_tevo $tevo_date +a7 -lib:lib/* $q_rules" \
        "tevo $tevo_date with rules-10k.all" "$q_tevo $tevo_date -lib:lib/* $q_rules"

    cd "$empty"
    compare startup 100 20 "" "tevo $tevo_date -l" "$clean $q_tevo $tevo_date -l" "true" \
        "$clean /usr/bin/true"
    # Every calendar line: the astronomical ones solve for equinoxes, sunsets and
    # new moons.
    compare startup_all 100 20 "" "tevo $tevo_date -l +call" \
        "$clean $q_tevo $tevo_date -l +call" "true" "$clean /usr/bin/true"

    cd "$lib"
    say "bench: measuring peak memory"
    peak_memory "$json_dir/memory_big.txt" "$tevo" "$tevo_date" -c big.own
    (cd "$empty" && peak_memory "$json_dir/memory_none.txt" "$tevo" "$tevo_date" -c)

    if [ -n "${BENCH_JSON:-}" ]; then
        mkdir -p "$BENCH_JSON"
        cp "$json_dir"/* "$BENCH_JSON"/
    fi

    say ""
    local commit system
    commit=$(git -C "$root_dir" describe --always --dirty 2>/dev/null) || commit="no git commit"
    system=$(. /etc/os-release 2>/dev/null && printf '%s, ' "${PRETTY_NAME:-}")$(uname -sr)
    {
        printf '# Bench results\n\n'
        printf 'Written by `bench/run.sh` (`make bench`), which replaces this file at every\n'
        printf 'run; what each row measures, and why, is in HACKING.md, "Benchmarks".\n\n'
        printf 'tevo: %s, source tree at %s; %s; %s, %s cores, pinned runs on processor %s; %s rounds; %s\n\n' \
            "$timed" "$commit" "$(hyperfine --version)" "$system" "$(nproc)" "$processor" \
            "$rounds" "$(date -u '+%Y-%m-%d %H:%M UTC')"
        python3 "$bench_dir/report.py" "$json_dir"
    } >"$work/results.md"
    cat "$work/results.md"
    if [ -n "$results" ]; then
        cp "$work/results.md" "$results" || die "could not write $results"
        say "bench: results written to $results"
    fi
}

main "$@"
