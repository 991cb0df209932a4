#!/bin/sh
# The reference tables of the npm packages that the calendar tests read, as
# npm_table.js writes them with the packages installed in NODE_MODULES:
#
#   npm_tables.sh NODE_MODULES write FOLDER   writes them into FOLDER
#   npm_tables.sh NODE_MODULES check FOLDER   compares them with those in FOLDER
#
# `check` is the opt-in test of the checked-in tables (CTest label `npm`); it
# exits 77 (skipped) when the packages are not installed, 1 when TEVO_NO_SKIP is
# set. The packages are installed by whoever runs it, not here, for instance
# into PREFIX/node_modules by
#   npm install --prefix PREFIX --no-save jalaali-js@2.0.1 lunar-javascript@1.7.7
set -eu

modules=$1
action=$2
folder=$3
oracles=$(dirname "$0")

if [ ! -d "$modules/jalaali-js" ] || [ ! -d "$modules/lunar-javascript" ]; then
    echo "skipped: jalaali-js and lunar-javascript are not installed in $modules"
    [ -z "${TEVO_NO_SKIP:-}" ] || exit 1
    exit 77
fi

# table NAME SOURCE ARGUMENTS...: the table NAME, with a line saying where it
# comes from.
table() {
    name=$1
    source=$2
    shift 2
    {
        echo "# $source, written by npm_table.js $*"
        NODE_PATH=$modules node "$oracles/npm_table.js" "$@"
    } >"$work/$name"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The official year starts of 1925 to 2088, and the Chinese months of 1929 to
# 2100 (serial day numbers 2425613 to 2488069).
table jalaali_year_starts.txt "jalaali-js 2.0.1" persian 1304 1467
table lunar_javascript_months.txt "lunar-javascript 1.7.7" chinese-months 2425613 2488069

case $action in
write)
    cp "$work/jalaali_year_starts.txt" "$work/lunar_javascript_months.txt" "$folder/"
    ;;
check)
    status=0
    for name in jalaali_year_starts.txt lunar_javascript_months.txt; do
        if ! cmp -s "$work/$name" "$folder/$name"; then
            echo "FAILED: $folder/$name is not what the installed package gives:"
            diff -u "$folder/$name" "$work/$name" | head -20
            status=1
        fi
    done
    [ "$status" -eq 0 ] && echo "the checked-in tables are what the packages give"
    exit "$status"
    ;;
esac
