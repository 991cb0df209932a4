#!/bin/sh
# The page behind a caching reverse proxy: nginx keeps what lighttpd's tevo
# answers, as the validators and the freshness time of the page allow. Many
# requests for one page run tevo only a few times; an answer is right again
# once a library file changes and the cache's copy has gone stale, and a copy
# that still holds is confirmed by a 304 without a body. Then a load of
# `ab -n 20000 -c 100` on the page and on the feed through the cache, where no
# request may fail; its latencies are reported.
#
#   cache_test.sh TEVO FIXTURES ARTIFACTS
#
# Exits 77 (skipped) when nginx, lighttpd, curl or ab is missing (1 when
# TEVO_NO_SKIP is set); TEVO_NGINX and TEVO_LIGHTTPD name them when they are not
# on PATH. The load's figures stay in ARTIFACTS.
set -u

tevo=$1
fixtures=$2
artifacts=$3

. "$fixtures/web_lib.sh"

nginx=${TEVO_NGINX:-$(find_program nginx)} || skip "nginx is not installed"
lighttpd=${TEVO_LIGHTTPD:-$(find_program lighttpd)} || skip "lighttpd is not installed"
curl=$(find_program curl) || skip "curl is not installed"
ab=$(find_program ab) || skip "ab (Debian: apache2-utils) is not installed"

work_folder cache server_pid backend_pid

mkdir -p "$artifacts" "$work/www" "$work/nginx/cache" "$work/nginx/temp"
cp "$fixtures/web.own" "$work/web.own"
# Each run of tevo leaves a line in `runs`.
cat >"$work/www/tevo.cgi" <<EOF
#!/bin/sh
echo run >>'$work/runs'
exec '$tevo' '$work/web.own'
EOF
chmod 755 "$work/www/tevo.cgi"
: >"$work/runs"

lighttpd_conf() { lighttpd_conf_in "$work/www" "server.max-connections = 1024"; }
serve lighttpd_conf /tevo.cgi "$lighttpd" -D -f "$work/lighttpd.conf" || {
    echo "FAILED: lighttpd did not start"
    exit 1
}
backend_pid=$server_pid
server_pid=
backend=$port

# The cache keeps a page for two seconds (counted in whole seconds: up to three),
# then asks tevo whether it still holds.
nginx_conf() {
    {
        [ "$(id -u)" -ne 0 ] || echo "user root;"
        cat <<EOF
daemon off;
worker_processes 2;
error_log $work/nginx/error.log;
pid $work/nginx/nginx.pid;
events { worker_connections 1024; }
http {
    log_format cache '\$upstream_cache_status \$upstream_status \$status';
    access_log $work/nginx/access.log cache;
    client_body_temp_path $work/nginx/temp/body;
    proxy_temp_path $work/nginx/temp/proxy;
    fastcgi_temp_path $work/nginx/temp/fastcgi;
    uwsgi_temp_path $work/nginx/temp/uwsgi;
    scgi_temp_path $work/nginx/temp/scgi;
    proxy_cache_path $work/nginx/cache keys_zone=tevo:1m;
    server {
        listen 127.0.0.1:$port;
        location / {
            proxy_pass http://127.0.0.1:$backend;
            proxy_cache tevo;
            proxy_cache_lock on;
            proxy_cache_revalidate on;
            proxy_ignore_headers Cache-Control Expires;
            proxy_cache_valid 200 2s;
        }
    }
}
EOF
    } >"$work/nginx.conf"
}
serve nginx_conf /tevo.cgi?date=2000-01-01 "$nginx" -p "$work/nginx" -c "$work/nginx.conf" \
    -e "$work/nginx/error.log" || {
    echo "FAILED: nginx did not start"
    exit 1
}
page="http://127.0.0.1:$port/tevo.cgi?date=2003-06-14"
direct="http://127.0.0.1:$backend/tevo.cgi?date=2003-06-14"

runs() {
    wc -l <"$work/runs" | tr -d ' '
}
# fetch NAME URL: the body, into $work/NAME; the status, printed.
fetch() {
    "$curl" -sS --max-time 30 -o "$work/$1" -w '%{http_code}' "$2"
}

# Many requests for one page: every one answered, tevo run a few times.
[ "$(fetch expected "$direct")" = 200 ] || fail "lighttpd does not serve the page"
before=$(runs)
"$ab" -q -n 2000 -c 20 "$page" >"$work/ab.txt" 2>&1 || fail "ab: $(tail -n 3 "$work/ab.txt")"
grep -q '^Failed requests: *0$' "$work/ab.txt" || fail "failed requests through the cache"
ran=$(($(runs) - before))
echo "2000 requests through the cache ran tevo $ran times"
[ "$ran" -ge 1 ] && [ "$ran" -le 5 ] || fail "2000 requests ran tevo $ran times"
[ "$(fetch got "$page")" = 200 ] && cmp -s "$work/expected" "$work/got" ||
    fail "the cache's page is not tevo's"

# A library file changes: once the copy is stale the cache fetches the new page
# (the validators differ), and keeps that.
echo "B06142003 Newcomer" >>"$work/web.own"
sleep 3.2
for attempt in first second; do
    fetch got "$page" >/dev/null
    grep -q 'In 2003 Newcomer' "$work/got" || fail "the $attempt page after the change is old"
done
# Nothing changes: the stale copy is confirmed by a 304, and still served whole.
sleep 3.2
before=$(runs)
[ "$(fetch again "$page")" = 200 ] && cmp -s "$work/got" "$work/again" ||
    fail "the confirmed copy is not the page"
[ "$(runs)" -eq $((before + 1)) ] || fail "the stale copy was not asked after"
tail -n 1 "$work/nginx/access.log" | grep -q '^REVALIDATED 304 200$' ||
    fail "not confirmed by a 304: $(tail -n 1 "$work/nginx/access.log")"

# load NAME URL: 20,000 requests, 100 at a time; none may fail.
load() {
    "$ab" -q -n 20000 -c 100 "$2" >"$artifacts/cache-load-$1.txt" 2>&1 ||
        fail "ab could not run: $(tail -n 3 "$artifacts/cache-load-$1.txt")"
    complete=$(sed -n 's/^Complete requests: *//p' "$artifacts/cache-load-$1.txt")
    errors=$(sed -n 's/^Failed requests: *//p' "$artifacts/cache-load-$1.txt")
    non_2xx=$(sed -n 's/^Non-2xx responses: *//p' "$artifacts/cache-load-$1.txt")
    rate=$(sed -n 's/^Requests per second: *\([0-9.]*\).*/\1/p' "$artifacts/cache-load-$1.txt")
    p50=$(sed -n 's/^ *50% *//p' "$artifacts/cache-load-$1.txt")
    p99=$(sed -n 's/^ *99% *//p' "$artifacts/cache-load-$1.txt")
    echo "load, $1: ${complete:-?} requests, 100 at a time, ${errors:-?} failed," \
        "${rate:-?} a second, median ${p50:-?} ms, p99 ${p99:-?} ms, $(nproc) processors"
    if [ "$complete" != 20000 ] || [ "$errors" != 0 ] || [ -n "$non_2xx" ]; then
        fail "not every request of the $1 load succeeded (see $artifacts/cache-load-$1.txt)"
    fi
}
load page "$page"
load feed "http://127.0.0.1:$port/tevo.cgi?date=2003-06-14&ahead=7&format=ics"

exit "$failed"
