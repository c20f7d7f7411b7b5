#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs every target for SECONDS
# (default 60) from its seed corpus in fuzz/corpus/. Fails when any target finds anything: a
# crash, a sanitizer report, a failed check, a leak, a timeout or running out of memory.
# New inputs go to build/fuzz/corpus/, findings to build/fuzz/findings/; the committed seeds stay.
# TEVORA_JOBS (default: every core) sets the build's jobs and how many targets run at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-60}
jobs=${TEVORA_JOBS:-$(nproc)}

bash scripts/install-deps.sh

build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTEVORA_FUZZ=ON -DTEVORA_WERROR=ON \
    -DTEVORA_BUILD_GUI=OFF -DTEVORA_BUILD_TESTS=OFF -DTEVORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$jobs"

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1"

# The history run reads whole histories; the others read a record or a text.
max_len() {
    case $1 in
        fuzz_history_run) echo 16384 ;;
        *) echo 4096 ;;
    esac
}

targets=()
for dir in fuzz/corpus/*/; do
    targets+=("$(basename "$dir")")
done

# How many inputs the target has run so far: the count of libFuzzer's last status line.
executed() {
    grep -oE '^#[0-9]+' "$build/findings/$1.log" 2>/dev/null | tail -n 1 | tr -d '#' || true
}

# The targets run side by side, each on one core, at most $jobs at once; every 5 seconds a line
# says how far they are, so a long phase is not mistaken for a hang.
failed=()
pending=("${targets[@]}")
while [ ${#pending[@]} -gt 0 ]; do
    batch=("${pending[@]:0:$jobs}")
    pending=("${pending[@]:$jobs}")
    pids=()
    for t in "${batch[@]}"; do
        mkdir -p "$build/corpus/$t" "$build/findings/$t"
        "$build/fuzz/$t" -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=20 \
            -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$build/findings/$t/" \
            "$build/corpus/$t" "fuzz/corpus/$t" >"$build/findings/$t.log" 2>&1 &
        pids+=($!)
    done
    started=$SECONDS
    while sleep 1 && kill -0 "${pids[@]}" 2>/dev/null; do
        elapsed=$((SECONDS - started))
        if [ $((elapsed % 5)) -eq 0 ] && [ "$elapsed" -le "$seconds" ]; then
            line="ファズテスト ${elapsed}/${seconds} 秒:"
            for t in "${batch[@]}"; do
                line+=" $t $(executed "$t")"
            done
            echo "$line 回"
        fi
    done
    for i in "${!batch[@]}"; do
        if ! wait "${pids[$i]}"; then
            failed+=("${batch[$i]}")
        fi
    done
done

for t in "${targets[@]}"; do
    echo "$t: $(grep -E '^stat::number_of_executed_units' "$build/findings/$t.log" | awk '{print $2}') 回実行"
done
if [ ${#failed[@]} -ne 0 ]; then
    for t in "${failed[@]}"; do
        echo "== $t: 問題が見つかりました ($build/findings/$t/)" >&2
        tail -n 60 "$build/findings/$t.log" >&2
    done
    exit 1
fi
echo "ファズテストで問題は見つかりませんでした (各 ${seconds} 秒)。"
