#!/usr/bin/env bash
# Builds the Debian package of Tevora with CPack and lists what it holds.
# The package lands in build/package/; install it with: sudo apt install ./build/package/tevora_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTEVORA_BUILD_TESTS=OFF -DTEVORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"
rm -f "$build"/tevora_*.deb
(cd "$build" && cpack -G DEB)

deb=$(ls "$build"/tevora_*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
# tevora-cli finds the sheet's PDF program there, relative to itself.
if ! dpkg-deb --contents "$deb" | grep -q '/usr/libexec/tevora/tevora-sheet-pdf$'; then
    echo "パッケージに usr/libexec/tevora/tevora-sheet-pdf がありません。" >&2
    exit 1
fi
if ! dpkg-deb --contents "$deb" | grep -q '/usr/share/tevora/numbers-history.csv$'; then
    echo "パッケージに当選数字の履歴 (numbers-history.csv) がありません。" >&2
    exit 1
fi
if ! dpkg-deb --contents "$deb" | grep -q '/usr/share/tevora/numbers-payouts.csv$'; then
    echo "パッケージに配当の履歴 (numbers-payouts.csv) がありません。" >&2
    exit 1
fi
echo "パッケージを作成しました: $deb"
