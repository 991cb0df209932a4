# What the web tests share, sourced by each: skipping, failing, finding a
# program, the scratch folder `work` and its removal at exit, and a server
# started on a free port.

# TEVO_NO_SKIP set: a missing program fails the test instead.
skip() {
    echo "skipped: $1"
    [ -z "${TEVO_NO_SKIP:-}" ] || exit 1
    exit 77
}

failed=0
fail() {
    echo "FAILED: $1"
    failed=1
}

# find_program NAME...: the path of the first one on PATH or in the sbin folders.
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

# work_folder NAME PID_VARIABLE...: makes the test's temporary folder `$work`
# and empties the variables named; at exit, the processes whose ids they then
# hold are stopped, in the order named, and the folder is removed.
work_folder() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/tevo-$1-XXXXXX") || exit 1
    shift
    stopped_at_exit="$*"
    for name in $stopped_at_exit; do
        eval "$name="
    done
    trap stop_and_remove EXIT
    trap 'exit 1' HUP INT TERM
}
stop_and_remove() {
    for name in $stopped_at_exit; do
        eval "pid=\${$name}"
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
        fi
    done
    rm -rf "$work"
}

# serve CONFIGURE PROBE COMMAND...: tries random ports until a server keeps one.
# For each, CONFIGURE (a function) writes the configuration for `$port`, then
# COMMAND runs in the background, as `server_pid`, until the path PROBE answers.
serve() {
    configure=$1
    probe=$2
    shift 2
    attempt=0
    while [ "$attempt" -lt 20 ]; do
        attempt=$((attempt + 1))
        port=$((20000 + $(od -An -N2 -tu2 /dev/urandom) % 40000))
        "$configure"
        "$@" >"$work/server.out" 2>&1 &
        server_pid=$!
        tries=0
        while [ "$tries" -lt 50 ]; do
            kill -0 "$server_pid" 2>/dev/null || break
            if curl -s -o /dev/null "http://127.0.0.1:$port$probe"; then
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

# lighttpd_conf_in FOLDER [SETTING]: a lighttpd configuration for `$port` in
# `$work` that runs each *.cgi program of FOLDER as a CGI program at /NAME.cgi,
# with the further line SETTING when one is given.
lighttpd_conf_in() {
    cat >"$work/lighttpd.conf" <<CONF
server.modules = ( "mod_cgi" )
server.bind = "127.0.0.1"
server.port = $port
server.document-root = "$1"
server.errorlog = "$work/error.log"
${2:-}
cgi.assign = ( ".cgi" => "" )
CONF
}

# apache_conf_in FOLDER MODULES: an Apache configuration for `$port` in `$work`
# that runs each program of FOLDER as a CGI program at /cgi-bin/NAME, with the
# modules of the folder MODULES. Started as root, Apache runs its children as
# nobody: everything they run and read must be open to all.
apache_conf_in() {
    cat >"$work/httpd.conf" <<CONF
ServerRoot "$work"
ServerName localhost
Listen 127.0.0.1:$port
PidFile "$work/httpd.pid"
ErrorLog "$work/error.log"
User nobody
Group nogroup
LoadModule mpm_prefork_module $2/mod_mpm_prefork.so
LoadModule authz_core_module $2/mod_authz_core.so
LoadModule alias_module $2/mod_alias.so
LoadModule cgi_module $2/mod_cgi.so
DocumentRoot "$1"
ScriptAlias /cgi-bin/ "$1/"
<Directory "$1">
    Require all granted
</Directory>
CONF
}
