#!/bin/sh
# Checks a manual page with mandoc's and groff's own checkers: any message they
# print fails the test. Exits 77 (skipped) when neither program is installed,
# or 1 when TEVO_NO_SKIP is set.
set -u
page=$1
checked=0
failed=0

report() {
    if [ -n "$2" ]; then
        printf '%s:\n%s\n' "$1" "$2"
        failed=1
    fi
}

if command -v mandoc >/dev/null 2>&1; then
    report "mandoc -Tlint -W warning" "$(mandoc -Tlint -W warning "$page" 2>&1)"
    checked=1
fi
if command -v groff >/dev/null 2>&1; then
    report "groff -ww -man -Tutf8" "$(groff -ww -man -Tutf8 -z "$page" 2>&1)"
    checked=1
fi
if [ "$checked" -eq 0 ]; then
    echo "neither mandoc nor groff is installed"
    [ -z "${TEVO_NO_SKIP:-}" ] || exit 1
    exit 77
fi
exit "$failed"
