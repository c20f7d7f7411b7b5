#!/usr/bin/env bash
# Runs every tevora-cli line of the README's sh blocks, in order, in one folder that starts
# empty, with /usr/share/tevora/ read as the source tree's data/; a text block right after an sh
# block holds lines the last command must print (a line ending in "…" matches a line that starts
# with what precedes it). Then runs the help's <pre> examples in a folder holding the shipped
# history, with the help's example CSV as 当選数字.csv and the history split into n3.csv and
# n4.csv. Every command must end with 0, and the README's layout must name every folder.
# Usage: docs_examples_test.sh SOURCE_DIR TEVORA_CLI WORK_DIR
set -uo pipefail
src=$1
cli=$2
work=$3
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Runs one line as a user would type it, tevora-cli being the built one; its output is kept.
run_line() {
    local folder=$1 line=$2
    local args=${line#tevora-cli}
    args=${args//\/usr\/share\/tevora\//$src\/data\/}
    if ! (cd "$folder" && eval "\"\$cli\"$args") >"$work/out.txt" 2>"$work/err.txt"; then
        fail "$line: $(cat "$work/err.txt")"
    fi
}

expect_line() {
    local line=$1 command=$2
    if [[ $line == *… ]]; then
        local prefix=${line%…}
        awk -v p="$prefix" 'index($0, p) == 1 { found = 1 } END { exit !found }' "$work/out.txt" ||
            fail "$command printed no line starting with: $prefix"
    else
        grep -qFx -- "$line" "$work/out.txt" || fail "$command did not print: $line"
    fi
}

rm -rf "$work"
mkdir -p "$work/readme" "$work/help"

# The README: "CMD<TAB>line" and "EXPECT<TAB>line" records in reading order.
ran=0
last=""
while IFS=$'\t' read -r kind line; do
    case $kind in
        CMD)
            run_line "$work/readme" "$line"
            last=$line
            ran=$((ran + 1))
            ;;
        EXPECT)
            [ -n "$line" ] && expect_line "$line" "$last"
            ;;
    esac
done < <(awk '
    /^```/ {
        if (!inside) { inside = 1; kind = substr($0, 4); expecting = (kind == "text" && after_sh) }
        else { inside = 0; after_sh = (kind == "sh") }
        next
    }
    !inside && NF { after_sh = 0 }
    inside && kind == "sh" && /^tevora-cli / { sub(/[ \t]+#.*$/, ""); print "CMD\t" $0 }
    inside && kind == "text" && expecting { print "EXPECT\t" $0 }
' "$src/README.md")
[ "$ran" -gt 0 ] || fail "no tevora-cli example found in the README"

# The help: the example CSV and the command lines of its <pre> blocks.
pre=$(awk '
    /<pre>/ { inside = 1; sub(/.*<pre>/, "") }
    inside { end = sub(/<\/pre>.*/, ""); gsub(/&lt;/, "<"); gsub(/&gt;/, ">"); gsub(/&amp;/, "&"); print; if (end) inside = 0 }
' "$src/data/Tevora.hlp")
(cd "$work/help" && "$cli" import "$src/data/numbers-history.csv" >/dev/null) ||
    fail "the shipped history could not be imported"
awk '/^回号,抽選日,/ { on = 1 } on && !/^[0-9回]/ { on = 0 } on' <<<"$pre" >"$work/help/当選数字.csv"
[ "$(wc -l <"$work/help/当選数字.csv")" -gt 1 ] || fail "the help shows no example CSV"
# One file per game, as the lottery's result lists are: 回号,抽選日,当選数字.
for game in 3 4; do
    awk -F, -v g=$game 'NR == 1 { print "回号,抽選日,当選数字"; next } { print $1 "," $2 "," $(g) }' \
        "$src/data/numbers-history.csv" >"$work/help/n$game.csv"
done
helped=0
while IFS= read -r line; do
    run_line "$work/help" "$line"
    helped=$((helped + 1))
done < <(grep '^tevora-cli ' <<<"$pre")
[ "$helped" -gt 0 ] || fail "no tevora-cli example found in the help"

# The README's layout names every folder of the tree and of src/.
for dir in "$src"/*/ "$src"/src/*/; do
    name=${dir#"$src"/}
    case $name in build/ | build-*/) continue ;; esac
    grep -q "^${name}" "$src/README.md" || fail "the README's layout does not name $name"
done

if [ $failures -ne 0 ]; then
    exit 1
fi
echo "README: $ran commands, help: $helped commands, all as written"
