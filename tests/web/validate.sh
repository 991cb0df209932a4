#!/bin/sh
# The page's markup checked by an HTML checker: every page tevo writes under a
# gateway interface, for a table of days, queries and libraries and for each kind
# of error page, must pass `tidy -errors` with neither error nor warning, be valid
# UTF-8, and have a lang, a title, headings in order (one h1, no level skipped)
# and a row header in every table row.
#
#   validate.sh TEVO FIXTURES ARTIFACTS
#
# Exits 77 (skipped) when tidy or iconv is missing (1 when TEVO_NO_SKIP is set).
# The pages stay in ARTIFACTS/pages.
set -u

tevo=$1
fixtures=$2
artifacts=$3

. "$fixtures/web_lib.sh"

command -v tidy >/dev/null || skip "tidy is not installed"
command -v iconv >/dev/null || skip "iconv is not installed"

work=$(mktemp -d "${TMPDIR:-/tmp}/tevo-valid-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
pages=$artifacts/pages
rm -rf "$pages"
mkdir -p "$pages" "$work/empty" "$work/odd"
cp "$fixtures/web.own" "$work/web.own"
# Control bytes, bytes that are no UTF-8, markup and a noncharacter in texts.
printf 'B06141929 A\001B\377\303(\355\240\200 C\177 D\302\205E <i>& "x"\nS0614    6\357\277\276 <script>alert(1)</script>\n' \
    >"$work/odd/odd.own"

# check NAME FOLDER QUERY ARGUMENTS...: one page, from FOLDER, under QUERY.
check() {
    name=$1 folder=$2 query=$3
    shift 3
    page=$pages/$name.html
    (cd "$folder" && GATEWAY_INTERFACE=CGI/1.1 QUERY_STRING=$query "$tevo" "$@") \
        >"$work/out" 2>/dev/null
    sed '1,/^$/d' "$work/out" >"$page"
    if ! tidy -errors -quiet "$page" >/dev/null 2>"$work/tidy"; then
        fail "$name: tidy"
        cat "$work/tidy"
    fi
    iconv -f UTF-8 -t UTF-8 "$page" >/dev/null 2>&1 || fail "$name: not valid UTF-8"
    grep -q '^<html lang="en">$' "$page" || fail "$name: no lang"
    grep -q '<title>[^<][^<]*</title>' "$page" || fail "$name: no title"
    levels=$(grep -o '<h[1-6]' "$page" | tr -d '<h' | tr '\n' ' ')
    case $levels in
    "1 "*) ;;
    *) fail "$name: the first heading is not h1: $levels" ;;
    esac
    previous=0
    for level in $levels; do
        if [ "$level" -gt $((previous + 1)) ] || { [ "$level" -eq 1 ] && [ "$previous" -ne 0 ]; }; then
            fail "$name: headings out of order: $levels"
        fi
        previous=$level
    done
    rows=$(grep -c '<tr>' "$page")
    headed=$(grep -c '<tr><th scope="row">' "$page")
    [ "$rows" -eq "$headed" ] || fail "$name: $rows rows, $headed with a row header"
}

check report "$work" "" -f14062003 web.own
check leap-day "$work" "date=2004-02-29" -f14062003 web.own
check week-ahead-ages "$work" "date=2003-06-14&ahead=7&ages" -f14062003 web.own
check first-day "$work" "date=-4712-01-01" web.own
check last-day "$work" "date=%2B1465072-12-31" web.own
check before-french "$work" "date=1792-09-21" web.own
check no-events "$work/empty" "date=2003-06-14"
check odd-bytes "$work/odd" "date=2003-06-14" odd.own
check almanac "$work/empty" "date=2003-06-14" "-lib:$fixtures/../../lib/*"
check almanac-leap "$work/empty" "date=2024-02-29&ahead=1&ages" "-lib:$fixtures/../../lib/*"
check no-calendar "$work" "date=2003-06-14" -c web.own
check no-library "$work" "date=2003-06-14" -l
check debug "$work" "date=2003-06-14" +d web.own
check help "$work" "" -h
check version "$work" "" -v
check usage-error "$work" "" -x
check fatal "$work" "" -f29022003
check bad-request "$work" "date=<b>&x"
check search-string "$work" "%2Bd+-v" -f14062003 +d -v
check unknown-format "$work" "format=xml"
check trailing-and "$work" "date=2003-06-14&ages&" -f14062003 web.own

# feed NAME FOLDER QUERY ARGUMENTS...: one feed, from FOLDER, under QUERY, read
# by its own parser.
feed() {
    name=$1 folder=$2 query=$3
    shift 3
    body=$pages/$name.feed
    (cd "$folder" && GATEWAY_INTERFACE=CGI/1.1 QUERY_STRING=$query "$tevo" "$@") \
        >"$work/out" 2>/dev/null
    sed '1,/^$/d' "$work/out" >"$body"
    case $query in
    *format=json*) parse='import json, sys; json.load(open(sys.argv[1], encoding="utf-8"))' ;;
    esac
    python3 -c "$parse" "$body" 2>"$work/parse" || {
        fail "$name: the feed does not parse"
        cat "$work/parse"
    }
}

if command -v python3 >/dev/null; then
    feed json-week "$work/empty" "date=2024-02-29&ahead=7&ages&format=json" \
        "-lib:$fixtures/../../lib/*"
    feed json-odd "$work/odd" "date=2003-06-14&format=json" odd.own
    feed json-refused "$work" "date=2003-02-29&format=json" web.own
fi

[ "$failed" -eq 0 ] && echo "$(ls "$pages" | wc -l) pages and feeds valid"
exit "$failed"
