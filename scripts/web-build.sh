#!/usr/bin/env bash
# Builds Tevora Web into build/web/: the core as WebAssembly with Debian's emscripten (in
# build/wasm), then the page with the npm packages of web/package-lock.json. Expects the Debian
# packages of install-deps.sh; downloads no browser and no toolchain.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Debian's emscripten finds its JavaScript optimizer's modules only here.
export NODE_PATH=/usr/share/nodejs
export PUPPETEER_SKIP_DOWNLOAD=1

if [ ! -f web/node_modules/.package-lock.json ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
    (cd web && npm ci --ignore-scripts --no-audit --no-fund)
fi

emcmake cmake -S . -B build/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DTEVORA_WERROR=ON \
    -DTEVORA_BUILD_GUI=OFF -DTEVORA_BUILD_TESTS=OFF -DTEVORA_BUILD_BENCH=OFF >/dev/null
cmake --build build/wasm --parallel "${TEVORA_JOBS:-$(nproc)}" --target tevora-core
# The same sources without SIMD, for engines that lack it.
emcmake cmake -S . -B build/wasm-nosimd -G Ninja -DCMAKE_BUILD_TYPE=Release -DTEVORA_WERROR=ON \
    -DTEVORA_BUILD_GUI=OFF -DTEVORA_BUILD_TESTS=OFF -DTEVORA_BUILD_BENCH=OFF -DTEVORA_WASM_SIMD=OFF >/dev/null
cmake --build build/wasm-nosimd --parallel "${TEVORA_JOBS:-$(nproc)}" --target tevora-core
node web/build.mjs build/wasm/web build/web build/wasm-nosimd/web
