#!/usr/bin/env bash
# Installs what is missing, checks the format and runs every test: a normal build with warnings
# as errors (build/release, the tree scripts/run.sh builds, so nothing is built twice), Tevora
# Web against it (build/wasm, build/web: the module under node, the page in the browsers), the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer (build/asan), the Debian
# package made from build/release and checked with lintian, then every fuzz target for
# 20 seconds (build/fuzz). TEVORA_JOBS (default: every core) sets the jobs of every step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

export TEVORA_JOBS=${TEVORA_JOBS:-$(nproc)}
jobs=$TEVORA_JOBS
export QT_QPA_PLATFORM=offscreen
# Qt and fontconfig keep caches for the life of the process; only our own leaks matter.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

echo "== 書式 (clang-format 14) =="
bash scripts/format.sh --check

# CMake's own report (including Qt's harmless "Could NOT find XKB") goes to the tree's
# configure.log and is shown only when configuring fails.
build() {
    local dir=$1
    shift
    mkdir -p "$dir"
    if ! cmake -S . -B "$dir" -G Ninja -DTEVORA_WERROR=ON "$@" >"$dir/configure.log" 2>&1; then
        cat "$dir/configure.log" >&2
        exit 1
    fi
    cmake --build "$dir" --parallel "$jobs"
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 600
}

echo "== 通常ビルドとテスト (build/release) =="
build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== Tevora Web: WebAssembly の核とページ (build/wasm, build/web) =="
bash scripts/web-test.sh build/release

echo "== AddressSanitizer + UndefinedBehaviorSanitizer (build/asan) =="
build build/asan -DCMAKE_BUILD_TYPE=Debug -DTEVORA_SANITIZE=ON -DTEVORA_BUILD_BENCH=OFF

echo "== パッケージの作成と lintian (build/release) =="
bash scripts/package.sh build/release >/dev/null

echo "== ファズテスト (各 20 秒, build/fuzz) =="
bash scripts/fuzz.sh 20

echo "すべてのテストに合格しました。"
