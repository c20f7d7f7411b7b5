#!/bin/sh
# Installed as bin/tevora: starts the program in the user's data folder, FOLDER or ~/Tevora, because
# the program keeps TEVORA.dat, TEVEXP.dat and Tevora.hlp in its working folder. Creates the
# folder on first start and gives it a copy of the installed help file when it has none.
set -eu

prefix=$(dirname "$(dirname "$(readlink -f "$0")")")
program="$prefix/lib/tevora/tevora"
help="$prefix/share/tevora/Tevora.hlp"

if [ $# -gt 0 ]; then
    folder=$1
    shift
else
    folder="${HOME:?}/Tevora"
fi

if ! mkdir -p -- "$folder"; then
    echo "データフォルダー「$folder」を作成できません。" >&2
    exit 1
fi

# The program finds the help file whatever the letter case of its name, so any spelling counts,
# and a copy the user edited is never replaced.
if [ -z "$(find "$folder" -maxdepth 1 -iname Tevora.hlp -print -quit)" ] && [ -r "$help" ]; then
    cp -- "$help" "$folder/Tevora.hlp" ||
        echo "ヘルプファイルを「$folder」にコピーできませんでした。" >&2
fi

cd -- "$folder"
exec "$program" "$@"
