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

find_program() {
    for name in "$@"; do
        for dir in $(echo "$PATH" | tr ':' ' ') /usr/sbin /usr/local/sbin; do
            if [ -x "$dir/$name" ] && [ ! -d "$dir/$name" ]; then
                echo "$dir/$name"
                return 0
            fi
        done
    done
    return 1
}

# TEVO_NO_SKIP set: a missing program fails the test instead.
skip() {
    echo "skipped: $1"
    [ -z "${TEVO_NO_SKIP:-}" ] || exit 1
    exit 77
}

fail() {
    echo "FAILED: $1"
    failed=1
}

lighttpd=${TEVO_LIGHTTPD:-$(find_program lighttpd)} || skip "lighttpd is not installed"
chromium=${TEVO_CHROMIUM:-$(find_program chromium chromium-browser google-chrome)} ||
    skip "Chromium is not installed"
curl=$(find_program curl) || skip "curl is not installed"

work=$(mktemp -d "${TMPDIR:-/tmp}/tevo-web-XXXXXX") || exit 1
server_pid=
cleanup() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

mkdir -p "$artifacts" "$work/www" "$work/home"
for artifact in headers.txt page.html dom.html page.txt page.png; do
    rm -f "$artifacts/$artifact"
done
failed=0

# Single-quoted for the shell, whatever the path holds.
quote() {
    printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
}

cat >"$work/www/tevo.cgi" <<EOF
#!/bin/sh
exec $(quote "$tevo") -f14062003 $(quote "$fixtures/web.own")
EOF
chmod 755 "$work/www/tevo.cgi"

# A free port: try random ones until the server keeps one.
start_server() {
    attempt=0
    while [ "$attempt" -lt 20 ]; do
        attempt=$((attempt + 1))
        port=$((20000 + $(od -An -N2 -tu2 /dev/urandom) % 40000))
        cat >"$work/lighttpd.conf" <<EOF
server.modules = ( "mod_cgi" )
server.bind = "127.0.0.1"
server.port = $port
server.document-root = "$work/www"
server.errorlog = "$work/error.log"
cgi.assign = ( ".cgi" => "" )
EOF
        "$lighttpd" -D -f "$work/lighttpd.conf" >"$work/server.out" 2>&1 &
        server_pid=$!
        tries=0
        while [ "$tries" -lt 50 ]; do
            if ! kill -0 "$server_pid" 2>/dev/null; then
                break
            fi
            if "$curl" -s -o /dev/null "http://127.0.0.1:$port/"; then
                return 0
            fi
            sleep 0.1
            tries=$((tries + 1))
        done
        kill "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
        server_pid=
    done
    cat "$work/server.out" "$work/error.log" 2>/dev/null
    return 1
}

start_server || {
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
cmp -s "$fixtures/page.html" "$artifacts/page.html" || {
    fail "the page differs from page.html:"
    diff -u "$fixtures/page.html" "$artifacts/page.html"
}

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

browse --screenshot="$artifacts/page.png" --window-size=800,1000 "$url" \
    >/dev/null 2>"$work/chromium.err" || {
    fail "Chromium could not take a screenshot"
    cat "$work/chromium.err"
}
[ "$(od -An -N4 -c "$artifacts/page.png" 2>/dev/null | tr -d ' ')" = "211PNG" ] ||
    fail "no screenshot in $artifacts/page.png"

exit "$failed"
