#!/bin/sh
# Prints the number of the line under the cursor of a running text editor
# that can be asked for it, or nothing when none answers: first an Emacs
# server, then a Vim server. Each question is bounded in time so the
# editor link never waits on a stuck editor.
ask() {
    if command -v timeout >/dev/null 2>&1; then
        timeout 0.1 "$@" 2>/dev/null
    else
        "$@" 2>/dev/null
    fi
}

if command -v emacsclient >/dev/null 2>&1; then
    line=$(ask emacsclient --eval '(with-current-buffer (window-buffer (selected-window)) (line-number-at-pos))')
    case "$line" in
        ''|*[!0-9]*) ;;
        *) printf '%s\n' "$line"; exit 0 ;;
    esac
fi

if command -v vim >/dev/null 2>&1; then
    server=$(ask vim --serverlist | head -n 1)
    if [ -n "$server" ]; then
        line=$(ask vim --servername "$server" --remote-expr 'line(".")')
        case "$line" in
            ''|*[!0-9]*) ;;
            *) printf '%s\n' "$line"; exit 0 ;;
        esac
    fi
fi
exit 0
