#!/bin/sh
# Writes the manual page of tevora-cli from its own help: the program's help, then the help of
# every command it lists (and of every command those list), so a new command needs no edit here.
# Usage: cli-manpage.sh TEVORA_CLI VERSION OUT.1
set -eu
cli=$1
version=$2
out=$3

# The names under the help's "コマンド:" heading, up to the next blank line.
commands() {
    "$cli" "$@" --help | awk '/^コマンド:$/ { on = 1; next } on && /^$/ { exit } on { print $1 }'
}

# Help text as it stands: no filling (Japanese has no spaces to break at), troff's own
# characters escaped, and no line that troff would take for a request.
verbatim() {
    echo ".nf"
    sed -e 's/\\/\\e/g' -e 's/^\([.'\'']\)/\\\&\1/'
    echo ".fi"
}

section() {
    echo ".SS \"tevora-cli $*\""
    "$cli" "$@" --help | verbatim
    for sub in $(commands "$@"); do
        section "$@" "$sub"
    done
}

{
    echo ".TH TEVORA-CLI 1 \"\" \"Tevora $version\" \"ユーザーコマンド\""
    echo ".SH NAME"
    echo "tevora-cli \\- Tevora のコマンドライン版"
    echo ".SH SYNOPSIS"
    echo ".B tevora-cli"
    echo ".I コマンド"
    echo ".RI [ オプション ]"
    echo ".SH DESCRIPTION"
    "$cli" --help | verbatim
    echo ".SH COMMANDS"
    for command in $(commands); do
        section "$command"
    done
    echo ".SH SEE ALSO"
    echo ".BR tevora (1)"
} >"$out.tmp"
mv "$out.tmp" "$out"
