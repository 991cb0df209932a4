#!/bin/sh
# The web page for real: lighttpd runs tevo as a CGI program through a small
# wrapper script, curl fetches the page, headless Chromium renders it.
#
#   web_test.sh TEVO FIXTURES ARTIFACTS
#
# TEVO is the program, FIXTURES this folder (the library web.own and the
# expected page.html and page.txt), ARTIFACTS a folder that keeps the
# browser's screenshot and what the test fetched. Exits 77, which CTest counts
# as skipped, when lighttpd, curl or Chromium is missing (1 when TEVO_NO_SKIP
# is set); TEVO_LIGHTTPD and TEVO_CHROMIUM name them when they are not on PATH.
set -u

tevo=$1
fixtures=$2
artifacts=$3

. "$fixtures/web_lib.sh"

lighttpd=${TEVO_LIGHTTPD:-$(find_program lighttpd)} || skip "lighttpd is not installed"
chromium=${TEVO_CHROMIUM:-$(find_program chromium chromium-browser google-chrome)} ||
    skip "Chromium is not installed"
curl=$(find_program curl) || skip "curl is not installed"
chromedriver=${TEVO_CHROMEDRIVER:-$(find_program chromedriver)} ||
    skip "ChromeDriver is not installed"
ab=$(find_program ab) || skip "ab (Debian: apache2-utils) is not installed"

work_folder web driver_pid server_pid

mkdir -p "$artifacts" "$work/www" "$work/home"
for artifact in headers.txt page.html dom.html page.txt page.png page-phone.png \
    page-desktop.png page-dark.png page-narrowest.png page-phone-dark.png \
    page-desktop-dark.png load.txt; do
    rm -f "$artifacts/$artifact"
done

# Single-quoted for the shell, whatever the path holds.
quote() {
    printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
}

cat >"$work/www/tevo.cgi" <<EOF
#!/bin/sh
exec $(quote "$tevo") -f14062003 $(quote "$fixtures/web.own")
EOF
# The shipped almanac, for the screenshots.
cat >"$work/www/almanac.cgi" <<EOF
#!/bin/sh
exec $(quote "$tevo") $(quote "-lib:$fixtures/../../lib/*")
EOF
chmod 755 "$work/www/tevo.cgi" "$work/www/almanac.cgi"

lighttpd_conf() { lighttpd_conf_in "$work/www"; }
serve lighttpd_conf / "$lighttpd" -D -f "$work/lighttpd.conf" || {
    echo "FAILED: lighttpd did not start"
    exit 1
}
url="http://127.0.0.1:$port/tevo.cgi"

# The page as the server sends it: status, headers and the whole body.
"$curl" -sS --max-time 30 -D "$artifacts/headers.txt" -o "$artifacts/page.html" "$url" ||
    fail "curl could not fetch $url"
tr -d '\r' <"$artifacts/headers.txt" >"$work/headers"
status=$(head -n 1 "$work/headers")
case $status in
"HTTP/1.1 200 OK") ;;
*) fail "status line: $status" ;;
esac
content_type=$(grep -i '^content-type:' "$work/headers")
[ "$content_type" = "Content-Type: text/html; charset=utf-8" ] ||
    fail "content type header: $content_type"
# The subscription's address names the server, which page.html calls HOST.
sed "s#webcal://127.0.0.1:$port/#webcal://HOST/#" "$artifacts/page.html" >"$work/page.html"
cmp -s "$fixtures/page.html" "$work/page.html" || {
    fail "the page differs from page.html:"
    diff -u "$fixtures/page.html" "$work/page.html"
}
# The feed it subscribes to, and the one it links, are calendars.
for feed in "$(sed -n 's#.*<a href="webcal://\([^"]*\)">Subscribe</a>.*#http://\1#p' \
    "$artifacts/page.html" | sed 's/&amp;/\&/g')" "$url?date=2003-06-14&format=ics"; do
    "$curl" -sS --max-time 30 -D "$work/feed-headers" -o "$work/feed" "$feed" || fail "no $feed"
    tr -d '\r' <"$work/feed-headers" | grep -qx 'Content-Type: text/calendar; charset=utf-8' ||
        fail "$feed: not a calendar"
    head -n 1 "$work/feed" | grep -q '^BEGIN:VCALENDAR' || fail "$feed: no calendar"
done

# The page as a reader sees it: the browser's document, its tags dropped and
# its entities read, one line for each line of text and each table row, with a
# tab between the row's two cells.
browse() {
    set -- --headless --disable-gpu --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync \
        --disable-dev-shm-usage --user-data-dir="$work/profile" "$@"
    if [ "$(id -u)" -eq 0 ]; then
        set -- --no-sandbox "$@"
    fi
    HOME="$work/home" timeout 120 "$chromium" "$@"
}

browse --dump-dom "$url" >"$artifacts/dom.html" 2>"$work/chromium.err" || {
    fail "Chromium could not render the page"
    cat "$work/chromium.err"
}
tab=$(printf '\t')
sed -z -e "s#</th>[[:space:]]*<td>#$tab#g" -e 's#<head>.*</head>##' "$artifacts/dom.html" |
    sed -e 's/<[^>]*>//g' -e 's/&lt;/</g' -e 's/&gt;/>/g' -e 's/&quot;/"/g' -e 's/&amp;/\&/g' \
        -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' -e '/^$/d' >"$artifacts/page.txt"
cmp -s "$fixtures/page.txt" "$artifacts/page.txt" || {
    fail "the rendered text differs from page.txt:"
    diff -u "$fixtures/page.txt" "$artifacts/page.txt"
}

# Requests and their statuses: the query string chooses the day, anything else
# in it is refused; the wrapper's own arguments alone name files and switches.
long=$(printf 'ages%.0s' $(seq 70))
while read -r expected query; do
    got=$("$curl" -sS --max-time 30 -o "$work/body" -w '%{http_code}' "$url?$query")
    [ "$got" = "$expected" ] || fail "?$query: status $got, not $expected"
    case $expected in
    400) grep -q '<h1>Bad request</h1>' "$work/body" || fail "?$query: no page saying why" ;;
    esac
    if grep -q 'debug:\|Compiled on' "$work/body"; then
        fail "?$query: the request reached a switch"
    fi
done <<EOF
200
200 date=2004-02-29
200 date=-0043-03-15
200 date=%2B10000-01-01
200 date=2003-06-14&ahead=3&ages
200 date=2003-06-14&ages=
200 date=2003-06-14&
200 date=2003-06-14&format=json
200 format=html
400 date=2003-02-29
400 date=2003-6-14
400 date=-4713-12-31
400 day=14
400 date=2003-06-14&date=2003-06-15
400 ahead=400
400 date=2003-06-14&&
400 format=xml
400 %2Bd+-v
400 -lib:/etc/*+%2Bd
400 $long
EOF

# The validators: a request with the page's own ETag or time gets 304 and no
# body; HEAD gets the header alone.
etag=$(sed -n 's/^ETag: //p' "$work/headers")
modified=$(sed -n 's/^Last-Modified: //p' "$work/headers")
[ -n "$etag" ] && [ -n "$modified" ] || fail "no ETag or Last-Modified: $(cat "$work/headers")"
grep -q '^Cache-Control: public, max-age=[1-9][0-9]*$' "$work/headers" ||
    fail "no Cache-Control: $(cat "$work/headers")"
for condition in "If-None-Match: $etag" "If-Modified-Since: $modified"; do
    rm -f "$work/body"
    got=$("$curl" -sS --max-time 30 -o "$work/body" -w '%{http_code}' -H "$condition" "$url")
    [ "$got" = 304 ] || fail "$condition: status $got, not 304"
    [ ! -s "$work/body" ] || fail "$condition: a body with the 304"
done
got=$("$curl" -sS --max-time 30 -o "$work/body" -w '%{http_code}' -H 'If-None-Match: "other"' "$url")
[ "$got" = 200 ] || fail "another ETag: status $got, not 200"
"$curl" -sS --max-time 30 -I -o "$work/head" "$url" || fail "no answer to HEAD"
tr -d '\r' <"$work/head" | grep -q "^ETag: $etag\$" || fail "HEAD: not the page's header"

# A request body is read and passed over; the page is that of the query.
head -c 200000 /dev/zero | tr '\0' 'x' >"$work/post"
got=$("$curl" -sS --max-time 30 -o "$work/body" -w '%{http_code}' --data-binary @"$work/post" \
    "$url?date=2003-06-15")
[ "$got" = 200 ] || fail "a POST request: status $got"
grep -q '<h1>Sunday, June 15, AD 2003</h1>' "$work/body" || fail "a POST request: not the page"

# The browser follows the links, through ChromeDriver's WebDriver protocol.
# ChromeDriver on a port of its own, found as the server's was; the server's
# port and process are kept.
web_port=$port
web_pid=$server_pid
no_configuration() { :; }
chromedriver_on_port() { exec "$chromedriver" --port="$port"; }
serve no_configuration /status chromedriver_on_port || {
    fail "ChromeDriver did not start"
    exit 1
}
driver_pid=$server_pid
driver="http://127.0.0.1:$port"
port=$web_port
server_pid=$web_pid
# webdriver METHOD PATH [BODY]: the JSON answer.
webdriver() {
    "$curl" -sS --max-time 60 -X "$1" -H 'Content-Type: application/json' \
        "$driver$session_path$2" ${3:+-d "$3"}
}
value() { # the string value of a one-value answer
    sed -n 's/^{"value":"\(.*\)"}$/\1/p'
}
sandbox=
[ "$(id -u)" -ne 0 ] || sandbox='"--no-sandbox",'
session_path=
answer=$(webdriver POST /session '{"capabilities": {"alwaysMatch": {"goog:chromeOptions": {
    "binary": "'"$chromium"'", "args": ['"$sandbox"' "--headless", "--disable-gpu",
    "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage",
    "--user-data-dir='"$work"'/driver-profile"]}}}}')
session=$(printf '%s' "$answer" | sed -n 's/.*"sessionId":"\([^"]*\)".*/\1/p')
[ -n "$session" ] || {
    fail "no WebDriver session: $answer"
    exit 1
}
session_path=/session/$session

# title_after_click WANTED: the page's title once the click's navigation has
# ended, which a driver may report before the new page is there: waits up to
# five seconds for WANTED.
title_after_click() {
    local tries=50
    title=$(webdriver GET /title | value)
    while [ "$title" != "$1" ] && [ $tries -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
        title=$(webdriver GET /title | value)
    done
}

# follow SELECTOR TITLE: from the page of 14 June, click the link and see where
# it leads.
follow() {
    webdriver POST /url '{"url": "'"$url?date=2003-06-14"'"}' >/dev/null
    element=$(webdriver POST /element '{"using": "css selector", "value": "'"$1"'"}' |
        sed -n 's/.*"element-[^"]*":"\([^"]*\)".*/\1/p')
    [ -n "$element" ] || {
        fail "no link $1"
        return
    }
    webdriver POST "/element/$element/click" '{}' >/dev/null
    title_after_click "$2"
    [ "$title" = "$2" ] || fail "the link $1 leads to \"$title\", not \"$2\""
}
follow 'a[rel=prev]' "Friday, June 13, AD 2003: tevo"
follow 'a[rel=next]' "Sunday, June 15, AD 2003: tevo"
follow "nav a[href='?']" "Saturday, June 14, AD 2003: tevo"
follow "nav a[href$='ahead=7']" "Saturday, June 14, AD 2003: tevo"
# The form, which needs no script of the page: the field filled, the button
# pressed; the page keeps ages.
webdriver POST /url '{"url": "'"$url?date=2003-06-14&ages"'"}' >/dev/null
webdriver POST /execute/sync \
    '{"script": "document.getElementById(\"date\").value = \"2004-02-29\"", "args": []}' >/dev/null
element=$(webdriver POST /element '{"using": "css selector", "value": "form button"}' |
    sed -n 's/.*"element-[^"]*":"\([^"]*\)".*/\1/p')
webdriver POST "/element/$element/click" '{}' >/dev/null
title_after_click "Sunday, February 29, AD 2004: tevo"
[ "$title" = "Sunday, February 29, AD 2004: tevo" ] || fail "the form leads to \"$title\""
webdriver GET /url | grep -q 'date=2004-02-29&ages=' || fail "the form drops ages: $(webdriver GET /url)"
webdriver POST /url '{"url": "'"$url?date=-4712-01-01"'"}' >/dev/null
webdriver POST /elements '{"using": "css selector", "value": "a[rel=prev]"}' |
    grep -q '"value":\[\]' || fail "a link to the day before the first"

# script JAVASCRIPT: what it returns, as WebDriver's JSON value.
script() {
    webdriver POST /execute/sync '{"script": "'"$1"'", "args": []}'
}
# screenshot NAME WIDTH HEIGHT: the page of the shipped almanac at that window
# size, which must not be wider than the window.
screenshot() {
    webdriver POST /window/rect '{"width": '"$2"', "height": '"$3"'}' >/dev/null
    webdriver POST /url '{"url": "'"$almanac"'"}' >/dev/null
    webdriver GET /screenshot | value | base64 -d >"$artifacts/$1.png" 2>/dev/null
    [ "$(od -An -N4 -c "$artifacts/$1.png" 2>/dev/null | tr -d ' ')" = "211PNG" ] ||
        fail "no screenshot in $artifacts/$1.png"
    fits=$(webdriver POST /execute/sync \
        '{"script": "return document.documentElement.scrollWidth <= window.innerWidth", "args": []}')
    [ "$fits" = '{"value":true}' ] || fail "$1: the page is wider than the window"
}
almanac="http://127.0.0.1:$port/almanac.cgi?date=2003-06-14"
# The calendars' table is shown whole on a wide screen, folded after the
# events on a narrow one.
table_shown='return document.querySelector(\"table\").checkVisibility()'
events_first='return document.querySelector(\"h2\").getBoundingClientRect().top < document.querySelector(\"details\").getBoundingClientRect().top'
screenshot page-narrowest 320 700
screenshot page-phone 360 780
[ "$(script "$table_shown")" = '{"value":false}' ] || fail "360: the table is not folded"
[ "$(script "$events_first")" = '{"value":true}' ] || fail "360: the events do not come first"
screenshot page-desktop 1280 900
[ "$(script "$table_shown")" = '{"value":true}' ] || fail "1280: the table is folded"
[ "$(script "$events_first")" = '{"value":false}' ] || fail "1280: the table is not first"
webdriver POST /goog/cdp/execute '{"cmd": "Emulation.setEmulatedMedia",
    "params": {"features": [{"name": "prefers-color-scheme", "value": "dark"}]}}' >/dev/null
screenshot page-phone-dark 360 780
screenshot page-desktop-dark 1280 900
background=$(webdriver POST /execute/sync \
    '{"script": "return getComputedStyle(document.body).backgroundColor", "args": []}' | value)
[ "$background" = "rgb(21, 23, 26)" ] || fail "the dark scheme's background is $background"
webdriver DELETE "" >/dev/null

# Load: a few thousand requests, 50 at a time. Every one must succeed; the
# latency is reported only.
"$ab" -q -n 3000 -c 50 "$url?date=2003-06-14" >"$artifacts/load.txt" 2>&1 ||
    fail "ab could not run: $(tail -n 3 "$artifacts/load.txt")"
complete=$(sed -n 's/^Complete requests: *//p' "$artifacts/load.txt")
errors=$(sed -n 's/^Failed requests: *//p' "$artifacts/load.txt")
non_2xx=$(sed -n 's/^Non-2xx responses: *//p' "$artifacts/load.txt")
p50=$(sed -n 's/^ *50% *//p' "$artifacts/load.txt")
p99=$(sed -n 's/^ *99% *//p' "$artifacts/load.txt")
echo "load: ${complete:-?} requests, 50 at a time, ${errors:-?} failed, median ${p50:-?} ms, p99 ${p99:-?} ms"
if [ "$complete" != 3000 ] || [ "$errors" != 0 ] || [ -n "$non_2xx" ]; then
    fail "not every request of the load succeeded (see $artifacts/load.txt)"
fi

exit "$failed"
