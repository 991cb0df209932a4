#!/bin/sh
# Requests under a real server, for each way of installing tevo: behind the
# wrapper the documentation gives, which hands over no arguments, and behind one
# that hands over "$@" (against its advice), each with and without +j. A server
# that follows the search-string rule of CGI (Apache) makes arguments of a
# query without "="; one that does not (lighttpd) makes none. Either way every
# argument of the script reaches tevo and none of the request's: the page is
# whole, and with +j every answer is JSON. Every POST gets an answer.
#
#   requests_test.sh TEVO FIXTURES SERVER
#
# SERVER is lighttpd or apache. Exits 77 (skipped) when the server or curl is
# missing (1 when TEVO_NO_SKIP is set); TEVO_LIGHTTPD and TEVO_APACHE name the
# servers' programs when they are not found, TEVO_APACHE_MODULES Apache's
# modules folder when it is not /usr/lib/apache2/modules.
set -u

tevo=$1
fixtures=$2
server=$3

. "$fixtures/web_lib.sh"

command -v curl >/dev/null || skip "curl is not installed"
case $server in
lighttpd)
    program=${TEVO_LIGHTTPD:-$(find_program lighttpd)} || skip "lighttpd is not installed"
    ;;
apache)
    program=${TEVO_APACHE:-/usr/sbin/apache2}
    modules=${TEVO_APACHE_MODULES:-/usr/lib/apache2/modules}
    [ -x "$program" ] || skip "Apache is not installed"
    [ -f "$modules/mod_cgi.so" ] || skip "Apache's CGI module is not in $modules"
    ;;
*)
    echo "no such server: $server"
    exit 1
    ;;
esac

work_folder requests server_pid

chmod 755 "$work"
mkdir "$work/cgi"
cp "$tevo" "$work/tevo"
cp "$fixtures/web.own" "$work/web.own"
chmod 644 "$work/web.own"

# wrapper NAME [ARGUMENT...]: the script NAME.cgi, which runs tevo on 14 June
# 2003 with the library and then ARGUMENT... as they are written.
wrapper() {
    name=$1
    shift
    printf '#!/bin/sh\nexec "%s/tevo" -f14062003 "%s/web.own" %s\n' "$work" "$work" "$*" \
        >"$work/cgi/$name.cgi"
}
wrapper plain
wrapper passing '"$@"'
wrapper plain-json +j
wrapper passing-json +j '"$@"'
# What the server hands over as arguments.
cat >"$work/cgi/arguments.cgi" <<'ARGUMENTS'
#!/bin/sh
printf 'Content-Type: text/plain\n\n'
for argument in "$@"; do
    printf '[%s]\n' "$argument"
done
ARGUMENTS
chmod 755 "$work/cgi/"*

case $server in
lighttpd)
    configure() { lighttpd_conf_in "$work/cgi"; }
    serve configure /arguments.cgi "$program" -D -f "$work/lighttpd.conf"
    ;;
apache)
    configure() { apache_conf_in "$work/cgi" "$modules"; }
    serve configure /cgi-bin/arguments.cgi "$program" -X -f "$work/httpd.conf"
    ;;
esac || {
    echo "FAILED: $server did not start"
    exit 1
}
base="http://127.0.0.1:$port"
[ "$server" = lighttpd ] || base="$base/cgi-bin"

made=$(curl -sS --max-time 30 "$base/arguments.cgi?ages+%2Bj")
case $server in
lighttpd) [ -z "$made" ] || fail "lighttpd made arguments of a query: $made" ;;
apache) [ "$made" = "$(printf '[ages]\n[+j]')" ] || fail "Apache made no arguments: $made" ;;
esac

# request SCRIPT QUERY STATUS TEXT: the answer to SCRIPT.cgi?QUERY has the
# status, is whole (an HTML page, or a JSON document for a *-json script), holds
# TEXT, and shows nothing of a switch from the request.
request() {
    got=$(curl -sS --max-time 30 -o "$work/body" -w '%{http_code} %{content_type}' \
        "$base/$1.cgi?$2")
    case $1 in
    *-json) type=application/json last='}' ;;
    *) type=text/html last='</html>' ;;
    esac
    [ "$got" = "$3 $type; charset=utf-8" ] || fail "$1?$2: $got, not $3 $type"
    case $(tail -n 1 "$work/body") in
    *"$last") ;;
    *) fail "$1?$2: the answer is not whole" ;;
    esac
    grep -qF -- "$4" "$work/body" || fail "$1?$2: no \"$4\" in the answer"
    if grep -q 'debug:\|Compiled on\|usage: tevo\|No birthdays' "$work/body"; then
        fail "$1?$2: a switch or file was lost or taken from the request"
    fi
}
for script in plain passing; do
    request $script ages 200 "(74th birthday)"
    request $script 'date=2003-06-14&ages' 200 "(74th birthday)"
    request $script 'date=2003-06-13&ahead=2&ages' 200 "<h1>Friday, June 13, AD 2003</h1>"
    request $script 'date=2003-06-13&ahead=2&ages' 200 "(74th birthday)"
    request $script 'a+b' 400 'The key `a+b` is unknown'
    request $script '%2Bd+-v' 400 'is unknown'
    request $script '-h' 400 'is unknown'
    request $script-json ages 200 '"age": 74'
    request $script-json 'date=2003-06-14&ages' 200 '"age": 74'
    request $script-json 'a+b' 400 '{"error": "The key `a+b` is unknown'
    request $script-json '%2Bd+-v' 400 '{"error": '
    request $script-json '-h' 400 '{"error": '
done

# Every POST gets an answer, its body read to its end: passed over when it is
# no longer than the page reads, refused as too large when it is; with a length
# given or without one (chunked, which Apache hands over as it comes).
head -c 300000 /dev/zero | tr '\0' 'x' >"$work/small"
head -c 3000000 /dev/zero | tr '\0' 'x' >"$work/large"
# post SCRIPT BODY STATUS TEXT [CURL-OPTION...]
post() {
    script=$1
    body=$2
    status=$3
    text=$4
    shift 4
    got=$(curl -sS --max-time 60 -o "$work/body" -w '%{http_code}' --data-binary @"$work/$body" \
        "$@" "$base/$script.cgi?date=2003-06-14&ages")
    what="a POST of the $body body to $script $*"
    [ "$got" = "$status" ] || fail "$what: status $got, not $status"
    case $(tail -n 1 "$work/body") in
    *'</html>' | *'}') ;;
    *) fail "$what: the answer is not whole" ;;
    esac
    grep -qF -- "$text" "$work/body" || fail "$what: no \"$text\" in the answer"
}
chunked='Transfer-Encoding: chunked'
for script in plain passing; do
    post $script small 200 "(74th birthday)"
    post $script small 200 "(74th birthday)" -H "$chunked"
    post $script large 413 "longer than the page reads (1 MiB)"
    post $script large 413 "longer than the page reads (1 MiB)" -H "$chunked"
    post $script-json large 413 '{"error": "The request body is longer' -H "$chunked"
done
got=$(curl -sS --max-time 30 -o /dev/null -w '%{http_code}' -d '' "$base/plain.cgi")
[ "$got" = 200 ] || fail "a POST of an empty body: status $got"
# Without a length or a chunked body a server may ask for the length itself.
got=$(curl -sS --max-time 30 -o /dev/null -w '%{http_code}' -X POST "$base/plain.cgi")
case $got in
200 | 411) ;;
*) fail "a POST without a length: status $got" ;;
esac

[ "$failed" -eq 0 ] && echo "$server: every request answered as it should"
exit "$failed"
