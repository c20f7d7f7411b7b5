#!/usr/bin/env bash
# Builds the Debian package of Tevora with CPack, lists what it holds and checks it with
# lintian (no error, no warning). The package lands in build/package/; install it with:
#   sudo apt install ./build/package/tevora_*.deb
# With BUILD (a tree configured already, as the test command's build/release), the package is
# made from that tree instead of a Release tree of its own. TEVORA_JOBS sets the build's jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

if [ $# -gt 0 ]; then
    build=$1
else
    build=build/package
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTEVORA_BUILD_TESTS=OFF -DTEVORA_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --parallel "${TEVORA_JOBS:-$(nproc)}"
rm -f "$build"/tevora_*.deb
(cd "$build" && cpack -G DEB)

debs=("$build"/tevora_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "CPack がパッケージ (tevora_*.deb) を一つ作るはずが、作りませんでした。" >&2
    exit 1
fi
deb=${debs[0]}
dpkg-deb --info "$deb"
# Listed once and searched as a whole: a search that stops at its first match must not cut off
# the program that writes the list (pipefail would take that for a failure).
contents=$(dpkg-deb --contents "$deb")
printf '%s\n' "$contents"
missing=0
# tevora-cli finds the sheet's PDF program in libexec, relative to itself.
for file in /usr/bin/tevora /usr/bin/tevora-cli /usr/lib/tevora/tevora \
    /usr/libexec/tevora/tevora-sheet-pdf /usr/share/tevora/numbers-history.csv \
    /usr/share/tevora/Tevora.hlp /usr/share/applications/tevora.desktop \
    /usr/share/doc/tevora/copyright /usr/share/doc/tevora/changelog.Debian.gz \
    /usr/share/man/man1/tevora.1.gz /usr/share/man/man1/tevora-cli.1.gz; do
    if ! grep -q -- "\.$file\$" <<<"$contents"; then
        echo "パッケージに ${file#/} がありません。" >&2
        missing=1
    fi
done
if [ "$missing" -ne 0 ]; then
    exit 1
fi
if ! dpkg-deb --contents "$deb" | grep -q '/usr/share/tevora/numbers-payouts.csv$'; then
    echo "パッケージに配当の履歴 (numbers-payouts.csv) がありません。" >&2
    exit 1
fi
# Informational tags are advice; an error or a warning fails the package. Its report goes to
# standard error, where the test command, which hides the listing above, still shows it.
if ! lintian --fail-on error,warning "$deb" >&2; then
    echo "lintian がパッケージに誤りか警告を見つけました。" >&2
    exit 1
fi
echo "パッケージを作成しました: $deb"
