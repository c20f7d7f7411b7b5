#!/usr/bin/env bash
# Installs what is missing, builds Tevora and runs every test: first a normal build with
# warnings as errors, then Tevora Web against it (the module under node, the page in chromium),
# then the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, then the Debian
# package is built and its contents checked, then every fuzz target for 20 seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# Qt and fontconfig keep caches for the life of the process; only our own leaks matter.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DTEVORA_WERROR=ON "$@"
    cmake --build "$dir" --parallel "$jobs"
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 600
}

echo "== 通常ビルドとテスト =="
build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== Tevora Web: WebAssembly の核とページ（node と chromium） =="
bash scripts/web-test.sh build/release

echo "== AddressSanitizer + UndefinedBehaviorSanitizer =="
build build/asan -DCMAKE_BUILD_TYPE=Debug -DTEVORA_SANITIZE=ON -DTEVORA_BUILD_BENCH=OFF

echo "== パッケージの作成と中身の確認 =="
bash scripts/package.sh >/dev/null

echo "== ファズテスト (各 20 秒) =="
bash scripts/fuzz.sh 20

echo "すべてのテストに合格しました。"
