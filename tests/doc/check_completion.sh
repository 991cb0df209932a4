#!/usr/bin/env bash
# The bash completion of tevo: switches, library files and folders, and the
# name after -lib:, completed in a scratch folder.
set -euo pipefail
script=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
mkdir sub
touch family.own BIRTHS.Jan notes.txt sub/x.all "my file.own"
# shellcheck source=/dev/null
source "$script"
compopt() { :; } # only works while a completion runs

status=0
# compare_reply WHAT EXPECTED...: the sorted completions made for WHAT.
compare_reply() {
    local got want
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ')
    want=$(printf '%s\n' "${@:2}" | LC_ALL=C sort | tr '\n' ' ')
    if [[ $got != "$want" ]]; then
        echo "completing '$1': got '$got', expected '$want'" >&2
        status=1
    fi
}

expect() { # expect WORD EXPECTED...: the completions of WORD
    COMP_WORDS=(tevo "$1")
    COMP_CWORD=1
    _tevo
    compare_reply "$@"
}

# As bash splits a word at a colon: the completions begin after it.
expect_split() { # expect_split WORD... -- EXPECTED...
    local -a words=()
    while [[ $1 != -- ]]; do
        words+=("$1")
        shift
    done
    shift
    COMP_WORDS=(tevo "${words[@]}")
    COMP_CWORD=${#words[@]}
    _tevo
    compare_reply "${words[*]}" "$@"
}

expect +a +a +a1 +a14 +a31 +a366 +a7
expect --h --help
expect -li -lib:
expect +l +l +lb +le +lr
expect -cj -cje -cjd -cju
expect +cc +cch +cco
expect -ca -call
expect "" BIRTHS.Jan family.own "my file.own" sub
expect f family.own
expect s sub
expect -lib:f -lib:family.own
expect -LIB=s -LIB=sub/
expect -lib:sub/ -lib:sub/x.all
expect --co --color=auto --color=always --color=never
expect --ch --check
expect_split -lib : -- BIRTHS.Jan family.own "my file.own" sub/
expect_split -lib : f -- family.own
expect_split -lib : sub/ -- sub/x.all
touch book.VCF
expect b book.VCF
exit $status
