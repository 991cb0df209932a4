# Bash completion of tevo: its switches, the library file or pattern after -lib:,
# and library files (names ending in .own, .all, .jan ... .dec or .vcf, any
# letter case) and folders for the other arguments. Installed as
# share/bash-completion/completions/tevo.

_tevo_library_names() { # _tevo_library_names PREFIX [/]: library files and folders
    local name             # starting so, the folders followed by the second argument
    local -a found=()
    while IFS= read -r name; do
        if [[ -d $name ]]; then
            found+=("$name${2-}")
        elif [[ ${name,,} =~ \.(own|all|jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec|vcf)$ ]]; then
            found+=("$name")
        fi
    done < <(compgen -f -- "$1")
    printf '%s\n' "${found[@]}"
}

_tevo() {
    local cur=${COMP_WORDS[COMP_CWORD]} i=$COMP_CWORD
    # Bash splits "-lib:name" at its colon (COMP_WORDBREAKS): join it again.
    while ((i > 1)) && [[ ${COMP_WORDS[i]} == : || ${COMP_WORDS[i - 1]} == : ]]; do
        cur=${COMP_WORDS[i - 1]}$cur
        ((i--))
    done
    local -a switches=(
        -c +c -cf +cf -cgu +cgu -cgr +cgr -cje +cje -cju +cju -cjd +cjd
        -cma +cma -cmo +cmo -cs +cs -call +call -cb +cb -cch +cch -cco +cco
        -cet +cet -ci +ci -cw +cw -cl +cl -cp +cp -cr +cr -l +l -lb +lb -le +le -lr +lr -lib:
        -a +a +a1 +a7 +a14 +a31 +a366 -n +n +n3 +n7 +n14 +n31 -y +y -j +j -ics +ics -d +d
        -f -h -v --help --version --check --no-config
        --color=auto --color=always --color=never
    )
    local IFS=$'\n'
    case $cur in
    [-+/][lL][iI][bB]?*)
        # The file or pattern after the switch's separator.
        local head=${cur:0:5}
        COMPREPLY=($(_tevo_library_names "${cur:5}" /))
        COMPREPLY=("${COMPREPLY[@]/#/$head}")
        [[ ${COMPREPLY[0]-} == */ ]] && compopt -o nospace 2>/dev/null
        ;;
    [-+]*)
        COMPREPLY=($(compgen -W "${switches[*]}" -- "$cur"))
        [[ ${COMPREPLY[0]-} == *: ]] && compopt -o nospace 2>/dev/null
        ;;
    *)
        COMPREPLY=($(_tevo_library_names "$cur"))
        compopt -o filenames 2>/dev/null
        ;;
    esac
    # The words bash completes begin after that colon.
    if [[ $cur != "${COMP_WORDS[COMP_CWORD]}" ]]; then
        local joined=${cur%"${cur##*:}"}
        COMPREPLY=("${COMPREPLY[@]#"$joined"}")
    fi
    return 0
}

complete -F _tevo tevo
