#!/bin/sh
# The page as Lighthouse judges it: performance, accessibility, best practices
# and search engine optimisation must each score 100, with the phone preset
# (Lighthouse's default) and the desktop one, for the page of a day and the page
# of the week ahead, served by lighttpd and loaded in the machine's Chromium.
#
#   lighthouse_test.sh TEVO FIXTURES ARTIFACTS
#
# Exits 77 (skipped) when node, Lighthouse (npm package `lighthouse`, which
# .ci/run installs), lighttpd, curl or Chromium is missing (1 when TEVO_NO_SKIP
# is set); TEVO_LIGHTHOUSE, TEVO_LIGHTTPD and TEVO_CHROMIUM name them when they
# are not on PATH. Lighthouse's reports stay in ARTIFACTS.
set -u

tevo=$1
fixtures=$2
artifacts=$3

. "$fixtures/web_lib.sh"

node=$(find_program node nodejs) || skip "node is not installed"
lighthouse=${TEVO_LIGHTHOUSE:-$(find_program lighthouse)} ||
    skip "Lighthouse is not installed (npm install -g lighthouse)"
lighttpd=${TEVO_LIGHTTPD:-$(find_program lighttpd)} || skip "lighttpd is not installed"
chromium=${TEVO_CHROMIUM:-$(find_program chromium chromium-browser google-chrome)} ||
    skip "Chromium is not installed"
curl=$(find_program curl) || skip "curl is not installed"

work_folder lighthouse server_pid

mkdir -p "$artifacts" "$work/www" "$work/home"
cat >"$work/www/tevo.cgi" <<EOF
#!/bin/sh
exec '$tevo' '-lib:$fixtures/../../lib/*'
EOF
chmod 755 "$work/www/tevo.cgi"

lighttpd_conf() { lighttpd_conf_in "$work/www"; }
serve lighttpd_conf /tevo.cgi "$lighttpd" -D -f "$work/lighttpd.conf" || {
    echo "FAILED: lighttpd did not start"
    exit 1
}

flags="--headless=new --disable-gpu --disable-dev-shm-usage --no-first-run"
[ "$(id -u)" -ne 0 ] || flags="$flags --no-sandbox"

# judge NAME QUERY PRESET: Lighthouse's four scores of the page of QUERY.
judge() {
    report=$artifacts/lighthouse-$1.json
    rm -f "$report"
    set -- "$1" "$2" ${3:+--preset="$3"}
    HOME="$work/home" timeout 120 "$node" "$lighthouse" "http://127.0.0.1:$port/tevo.cgi?$2" \
        --chrome-path="$chromium" --chrome-flags="$flags" --quiet --output=json \
        --output-path="$report" \
        --only-categories=performance,accessibility,best-practices,seo \
        ${3:+"$3"} >"$work/lighthouse.out" 2>&1 || {
        fail "$1: Lighthouse did not run"
        tail -n 20 "$work/lighthouse.out"
        return
    }
    # Each category's score, and each audit that lost points.
    scores=$("$node" -e '
        const report = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
        for (const [name, category] of Object.entries(report.categories)) {
            console.log(name + " " + Math.round(category.score * 100));
        }
        for (const audit of Object.values(report.audits)) {
            if (audit.score !== null && audit.score < 1 &&
                ["binary", "numeric", "metricSavings"].includes(audit.scoreDisplayMode)) {
                console.log("  " + audit.id + ": " + audit.title);
            }
        }' "$report")
    echo "$1: $(echo "$scores" | grep -v '^ ' | tr '\n' ' ')"
    if echo "$scores" | grep -v '^ ' | grep -qv ' 100$'; then
        fail "$1: not 100 in every category"
        echo "$scores" | grep '^ '
    fi
}
judge day-phone "date=2003-06-14"
judge day-desktop "date=2003-06-14" desktop
judge week-phone "date=2003-06-14&ahead=7"
judge week-desktop "date=2003-06-14&ahead=7" desktop

exit "$failed"
