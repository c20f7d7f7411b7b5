#!/usr/bin/env bash
# Renders data/icons/tevora.svg into the PNG sizes the desktop and the window icon use.
# The PNGs are committed; run this again after changing the SVG.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
icons="$root/data/icons"

if ! command -v rsvg-convert >/dev/null; then
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends librsvg2-bin
fi

for size in 16 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio \
        --output "$icons/tevora-$size.png" "$icons/tevora.svg"
done
echo "描画しました: $icons/tevora-{16,32,48,64,128,256}.png"
