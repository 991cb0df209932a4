#!/bin/sh
# The door a server opens: Apache follows the search-string rule of CGI and turns
# a query string without "=" into command-line arguments. Served by Apache, tevo
# installed itself as the CGI program and a wrapper that hands it "$@" (both
# against the README's advice) must still take no switch or file from the
# request; a large request body is read, and the response is whole.
#
#   apache_test.sh TEVO FIXTURES
#
# Exits 77 (skipped) when Apache or curl is missing (1 when TEVO_NO_SKIP is
# set); TEVO_APACHE names Apache's program when it is not /usr/sbin/apache2, and
# TEVO_APACHE_MODULES its modules folder when it is not /usr/lib/apache2/modules.
set -u

tevo=$1
fixtures=$2

. "$fixtures/web_lib.sh"

apache=${TEVO_APACHE:-/usr/sbin/apache2}
modules=${TEVO_APACHE_MODULES:-/usr/lib/apache2/modules}
[ -x "$apache" ] || skip "Apache is not installed"
[ -f "$modules/mod_cgi.so" ] || skip "Apache's CGI module is not in $modules"
command -v curl >/dev/null || skip "curl is not installed"

work_folder apache server_pid

# Apache runs its children as nobody when started as root: everything they run
# and read lies in the work folder, open to all.
chmod 755 "$work"
mkdir -p "$work/cgi-bin"
cp "$tevo" "$work/cgi-bin/direct"
cp "$fixtures/web.own" "$work/web.own"
cat >"$work/cgi-bin/wrapper" <<WRAPPER
#!/bin/sh
exec "$work/cgi-bin/direct" -f14062003 "$work/web.own" "\$@"
WRAPPER
# What the server hands over as arguments, to show that it does.
cat >"$work/cgi-bin/arguments" <<'ARGUMENTS'
#!/bin/sh
printf 'Content-Type: text/plain\n\n'
for argument in "$@"; do
    printf '[%s]\n' "$argument"
done
ARGUMENTS
chmod 755 "$work/cgi-bin/"*
chmod 644 "$work/web.own"

apache_conf() {
    apache_conf_in "$work/cgi-bin" "$modules"
}
serve apache_conf /cgi-bin/arguments "$apache" -X -f "$work/httpd.conf" || {
    echo "FAILED: Apache did not start"
    exit 1
}
base="http://127.0.0.1:$port/cgi-bin"

[ "$(curl -sS "$base/arguments?%2Bd+-v")" = "$(printf '[+d]\n[-v]')" ] ||
    fail "Apache makes no arguments of a search-string query: this test shows nothing"

# request SCRIPT?QUERY STATUS [TEXT]: the status, the page whole, no trace or
# screen of a switch from the request, and TEXT on the page.
request() {
    got=$(curl -sS --max-time 30 -o "$work/body" -w '%{http_code}' "$base/$1")
    [ "$got" = "$2" ] || fail "$1: status $got, not $2"
    tail -n 1 "$work/body" | grep -q '^</html>$' || fail "$1: the page is not whole"
    if grep -q 'debug:\|Compiled on\|usage: tevo' "$work/body"; then
        fail "$1: a switch from the request took effect"
    fi
    if [ -n "${3:-}" ] && ! grep -qF "$3" "$work/body"; then
        fail "$1: no \"$3\" on the page"
    fi
}
request "direct?%2Bd+-v" 400 "is unknown"
request "direct?-h" 400
request "direct?-lib:/etc/*+%2Bd" 400
request "wrapper?%2Bd+-f01012000" 400
request "wrapper?ages" 200 "(74th birthday)"
request "wrapper?date=2003-06-15" 200 "<h1>Sunday, June 15, AD 2003</h1>"
request "wrapper" 200 "<h1>Saturday, June 14, AD 2003</h1>"

# A body larger than the pipe between server and program is read, and the
# response comes whole.
head -c 300000 /dev/zero | tr '\0' 'x' >"$work/post"
got=$(curl -sS --max-time 30 -o "$work/body" -w '%{http_code}' --data-binary @"$work/post" \
    "$base/wrapper?date=2003-06-15")
[ "$got" = 200 ] || fail "a POST request: status $got"
tail -n 1 "$work/body" | grep -q '^</html>$' || fail "a POST request: the page is not whole"

[ "$failed" -eq 0 ] && echo "Apache: every request answered as it should"
exit "$failed"
