# bash completion for wgconf-cli and wgsim                                    -*- shell-script -*-
# Commands and options are read from the program's own help, so they follow the installed version.

_wgconf_module_types="WG-01 WG-03 WG-05 WG-41 WG-42 WG-43 WG-46 WG-X.U WG-X.R"

_wgconf_cli_commands()
{
    "$1" --help 2>/dev/null | sed -n 's/^  \([a-z][a-z-]*\).*/\1/p'
}

_wgconf_cli_options()
{
    # every -x / --long word of the help (the command's help when a command is given)
    "$@" --help 2>/dev/null | grep -oE '(^|[ ,])--?[a-zA-Z][a-zA-Z0-9-]*' | sed 's/^[ ,]*//' | sort -u
}

_wgconf_cli()
{
    local cur prev words cword
    cur="${COMP_WORDS[COMP_CWORD]}"
    prev="${COMP_WORDS[COMP_CWORD-1]}"
    local prog="${COMP_WORDS[0]}"

    case "$prev" in
        -p|--port)
            COMPREPLY=($(compgen -W "$("$prog" ports 2>/dev/null) tcp://" -- "$cur"))
            return ;;
        --type|--simulate)
            COMPREPLY=($(compgen -W "$_wgconf_module_types" -- "$cur"))
            return ;;
        --parity|--parities)
            COMPREPLY=($(compgen -W "none odd even mark space" -- "$cur"))
            return ;;
        --stop-bits)
            COMPREPLY=($(compgen -W "1 1.5 2" -- "$cur"))
            return ;;
        -o|--output|--ranges|--database)
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        -a|--address|-b|--baud|--data-bits|--timeout|--retries-read|--retries-write|--count|--app|--bauds|--addresses)
            return ;;
    esac

    # the command: the first word that is neither an option nor an option's value
    local i w command=""
    for ((i = 1; i < COMP_CWORD; i++)); do
        w="${COMP_WORDS[i]}"
        case "$w" in
            -p|--port|-a|--address|-b|--baud|--parity|--data-bits|--stop-bits|--timeout|--retries-read|--retries-write|--simulate)
                ((i++)) ;;
            -*) ;;
            *) command="$w"; break ;;
        esac
    done

    if [[ "$cur" == -* ]]; then
        if [[ -n "$command" ]]; then
            COMPREPLY=($(compgen -W "$(_wgconf_cli_options "$prog" "$command")" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$(_wgconf_cli_options "$prog")" -- "$cur"))
        fi
    elif [[ -z "$command" ]]; then
        COMPREPLY=($(compgen -W "$(_wgconf_cli_commands "$prog")" -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}
complete -o filenames -F _wgconf_cli wgconf-cli

_wgsim()
{
    local cur="${COMP_WORDS[COMP_CWORD]}" prev="${COMP_WORDS[COMP_CWORD-1]}"
    case "$prev" in
        --type) COMPREPLY=($(compgen -W "$_wgconf_module_types" -- "$cur")); return ;;
        --parity) COMPREPLY=($(compgen -W "none even odd" -- "$cur")); return ;;
        --device) COMPREPLY=($(compgen -W "$(wgconf-cli ports 2>/dev/null)" -- "$cur")); return ;;
        --config) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    esac
    COMPREPLY=($(compgen -W "$("${COMP_WORDS[0]}" --help 2>/dev/null | grep -oE -- '--[a-z][a-z-]*' | sort -u)" -- "$cur"))
}
complete -F _wgsim wgsim
