#!/usr/bin/env bash
# Installs the build tree into a scratch prefix and checks what a desktop user gets: the
# launcher, the program, the desktop entry, the icons, the help file and the shipped history,
# and that the launcher prepares the data folder and starts the program.
# Usage: check_install.sh BUILD_DIR PREFIX WITH_CLI(0|1)
set -uo pipefail
build=$1
prefix=$2
with_cli=$3
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$prefix"
if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
    cat "$prefix.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
fi

expected=(
    bin/tevora
    lib/tevora/tevora
    share/applications/tevora.desktop
    share/icons/hicolor/scalable/apps/tevora.svg
    share/tevora/Tevora.hlp
    share/tevora/numbers-history.csv
    share/tevora/numbers-payouts.csv
    share/doc/tevora/copyright
    share/doc/tevora/changelog.Debian.gz
    share/man/man1/tevora.1.gz
)
for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/tevora.png")
done
[ "$with_cli" = 1 ] && expected+=(bin/tevora-cli libexec/tevora/tevora-sheet-pdf share/man/man1/tevora-cli.1.gz)
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || fail "missing $file"
done
for program in bin/tevora lib/tevora/tevora; do
    [ -x "$prefix/$program" ] || fail "$program is not executable"
done

if command -v desktop-file-validate >/dev/null; then
    # A hint is a fault too: the entry is meant to validate without a word.
    report=$(desktop-file-validate "$prefix/share/applications/tevora.desktop" 2>&1)
    if [ $? -ne 0 ] || [ -n "$report" ]; then
        fail "desktop entry: $report"
    fi
else
    echo "desktop-file-validate not found; the desktop entry was not validated" >&2
fi

# Starts the launcher for a moment: still running after the timeout means the program came up.
launch() {
    local home=$1
    shift
    HOME=$home QT_QPA_PLATFORM=offscreen timeout 3 "$prefix/bin/tevora" "$@" >/dev/null 2>&1
    local rc=$?
    [ $rc -eq 124 ] || fail "tevora $* ended with $rc instead of running"
}

# Case: first start creates ~/Tevora with a copy of the installed help.
home="$prefix/home-fresh"
mkdir -p "$home"
launch "$home"
cmp -s "$prefix/share/tevora/Tevora.hlp" "$home/Tevora/Tevora.hlp" ||
    fail "first start: ~/Tevora/Tevora.hlp is not the installed help"

# Case: a help file the user already has, in any letter case, is kept as it is.
home="$prefix/home-own"
mkdir -p "$home/data"
echo "own help" >"$home/data/tevora.HLP"
launch "$home" "$home/data"
[ "$(cat "$home/data/tevora.HLP")" = "own help" ] || fail "own help file was changed"
[ "$(find "$home/data" -maxdepth 1 -iname tevora.hlp | wc -l)" -eq 1 ] ||
    fail "a second help file was placed beside the user's own"
[ -e "$home/Tevora" ] && fail "a folder argument still created ~/Tevora"

# Case: the installed command line writes a sheet PDF through the installed PDF program.
if [ "$with_cli" = 1 ]; then
    cli="$prefix/bin/tevora-cli"
    ldd "$cli" | grep -q 'libQt' && fail "tevora-cli loads Qt: $(ldd "$cli" | grep libQt)"
    work="$prefix/cli-work"
    mkdir -p "$work"
    {
        echo "draw,n3,n4"
        for n in $(seq 1 20); do
            printf '%d,%03d,%04d\n' "$n" $((n * 37 % 1000)) $((n * 1234 % 10000))
        done
    } >"$work/history.csv"
    (cd "$work" && "$cli" import history.csv >/dev/null) || fail "installed tevora-cli import"
    (cd "$work" && QT_QPA_PLATFORM=offscreen "$cli" sheet --pdf sheet.pdf 2>"$work/err.txt") ||
        fail "installed tevora-cli sheet --pdf: $(cat "$work/err.txt")"
    [ "$(head -c 4 "$work/sheet.pdf" 2>/dev/null)" = "%PDF" ] || fail "no PDF from the installed tree"
fi

if [ $failures -ne 0 ]; then
    exit 1
fi
echo "install tree OK"
