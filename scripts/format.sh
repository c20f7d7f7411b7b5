#!/usr/bin/env bash
# Formats every tracked C++ file with the committed .clang-format (clang-format 14), or with
# --check only reports the files that differ and fails, as the test command does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The style is clang-format 14's; a newer one formats some constructs differently.
formatter=clang-format-14
if ! command -v "$formatter" >/dev/null; then
    formatter=clang-format
fi

# Tracked files when this is a clone, else every C++ file outside build/ and node_modules/.
files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    while IFS= read -r -d '' f; do
        files+=("$f")
    done < <(git ls-files -z -- '*.cpp' '*.h')
else
    while IFS= read -r -d '' f; do
        files+=("$f")
    done < <(find . \( -path ./build -o -name node_modules \) -prune -o \
        \( -name '*.cpp' -o -name '*.h' \) -type f -print0)
fi

if [ "${1:-}" = "--check" ]; then
    if ! "$formatter" --dry-run -Werror "${files[@]}"; then
        echo "書式が .clang-format と違うファイルがあります。bash scripts/format.sh で直して下さい。" >&2
        exit 1
    fi
    echo "書式: ${#files[@]} 個のファイルはすべて .clang-format のとおりです。"
else
    "$formatter" -i "${files[@]}"
fi
