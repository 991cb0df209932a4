#!/bin/sh
# The iCalendar feed as calendar programs read it: python3-icalendar parses the
# feed of every day of a year of the shipped almanac and finds each event of
# the JSON report in it, with UIDs that stay the same in the feed of a single
# day (feed_check.py); lighttpd serves the feed of a week, and khal imports it
# and lists every event on its day.
#
#   feed_test.sh TEVO FIXTURES ARTIFACTS PYTHON
#
# Exits 77 (skipped) when python3-icalendar, khal, lighttpd or curl is missing
# (1 when TEVO_NO_SKIP is set); TEVO_LIGHTTPD names lighttpd when it is not on
# PATH. The feeds stay in ARTIFACTS.
set -u

tevo=$1
fixtures=$2
artifacts=$3
python=$4

. "$fixtures/web_lib.sh"

"$python" -c 'import icalendar' 2>/dev/null || skip "python3-icalendar is not installed"
khal=$(find_program khal) || skip "khal is not installed"
lighttpd=${TEVO_LIGHTTPD:-$(find_program lighttpd)} || skip "lighttpd is not installed"
curl=$(find_program curl) || skip "curl is not installed"

work_folder feed server_pid
mkdir -p "$artifacts" "$work/www" "$work/home" "$work/khal/tevo"

# A leap year, and a year whose 29 February events show on 1 March.
for year in 2024 2023; do
    "$python" "$fixtures/feed_check.py" "$tevo" "$fixtures/../../lib/*" "$year" "$artifacts" ||
        fail "the feed of $year"
done

cat >"$work/www/tevo.cgi" <<EOF
#!/bin/sh
exec '$tevo' '$fixtures/web.own'
EOF
chmod 755 "$work/www/tevo.cgi"
lighttpd_conf() { lighttpd_conf_in "$work/www"; }
serve lighttpd_conf /tevo.cgi "$lighttpd" -D -f "$work/lighttpd.conf" || {
    echo "FAILED: lighttpd did not start"
    exit 1
}

feed=$artifacts/feed-week.ics
"$curl" -sS --max-time 30 -D "$work/headers" -o "$feed" \
    "http://127.0.0.1:$port/tevo.cgi?date=2003-06-09&ahead=7&ages&format=ics" ||
    fail "no feed from lighttpd"
tr -d '\r' <"$work/headers" | grep -qx 'Content-Type: text/calendar; charset=utf-8' ||
    fail "the feed's content type: $(grep -i '^content-type' "$work/headers")"

cat >"$work/khal/config" <<EOF
[calendars]
[[tevo]]
path = $work/khal/tevo
type = calendar
[locale]
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
[default]
default_calendar = tevo
[sqlite]
path = $work/khal/khal.db
EOF
khal_run() {
    HOME="$work/home" "$khal" -c "$work/khal/config" "$@"
}
khal_run import --batch -a tevo "$feed" >"$work/khal.out" 2>&1 ||
    fail "khal could not import the feed: $(cat "$work/khal.out")"
khal_run list 2003-06-09 2003-06-17 >"$work/list" 2>&1 || fail "khal list: $(cat "$work/list")"
cat >"$work/expected" <<'EOF'
Saturday, 2003-06-14
 Dvořák & Smetana night at the hall: <free entry> for "members"
 Market day <every Saturday>
 Otto & Anna Brandauer (74th birthday)
EOF
cmp -s "$work/expected" "$work/list" || {
    fail "khal lists other events:"
    diff -u "$work/expected" "$work/list"
}

[ "$failed" -eq 0 ] && echo "the feeds parse, and khal lists the week's events"
exit "$failed"
