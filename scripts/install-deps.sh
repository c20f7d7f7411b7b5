#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tevora needs.
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6svg6 qt6-translations-l10n
  libgl-dev libqt6opengl6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev
  fonts-ipafont-gothic fonts-ipafont-mincho
  xvfb xauth
  desktop-file-utils file dpkg-dev
  clang-format
  clang libclang-rt-14-dev
  poppler-utils
  emscripten chromium nodejs
  firefox-esr webkit2gtk-driver
  lintian libeigen3-dev
)

missing=()
for p in "${packages[@]}"; do
  # Compared whole rather than piped into grep -q, which pipefail would fault when it stops early.
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" != "install ok installed" ]; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "必要なパッケージをインストールします: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Some nodejs builds bring npm along; Debian's needs its own npm package.
if ! command -v npm >/dev/null; then
  echo "必要なパッケージをインストールします: npm"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends npm
fi
