#!/usr/bin/env bash
# Installs what is missing, builds Tevora and tevora-cli (build/release/src/cli/tevora-cli) and
# starts Tevora with FOLDER (default ~/Tevora) as its working folder, where TEVORA.dat and
# TEVEXP.dat live. In a folder without history it offers the shipped one. TEVORA_JOBS (default:
# every core) sets the build's jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-"$HOME/Tevora"}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
    echo "画面 (DISPLAY) がありません。デスクトップ環境の端末から実行して下さい。" >&2
    exit 1
fi

bash "$root/scripts/install-deps.sh"
# The settings of scripts/test.sh's first tree, so the test command reuses this build.
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTEVORA_WERROR=ON >/dev/null
cmake --build "$root/build/release" --parallel "${TEVORA_JOBS:-$(nproc)}" --target tevora tevora-cli

mkdir -p "$folder"
# The help menu reads Tevora.hlp from the data folder; a copy the user already has is kept.
if [ -z "$(find "$folder" -maxdepth 1 -iname Tevora.hlp -print -quit)" ]; then
    cp "$root/data/Tevora.hlp" "$folder/Tevora.hlp"
fi
cd "$folder"
exec "$root/build/release/tevora"
