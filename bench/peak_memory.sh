#!/usr/bin/env bash
# Peak resident memory of each command with every side file at its reader's limit: the largest
# file the program writes or takes, and a file of bad lines as large as the reader allows.
# Usage: bench/peak_memory.sh [path/to/tevora-cli]   (default: build/release/src/cli/tevora-cli)
# The data folder is the working folder of each command.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cli="$(realpath "${1:-$root/build/release/src/cli/tevora-cli}")"
limit_kb=$((64 * 1024))
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A folder with the shipped history and payouts, then side files written over it.
make_folder() {
    local folder="$work/$1"
    rm -rf "$folder"
    mkdir -p "$folder"
    (cd "$folder" && "$cli" import "$work/shipped.csv" >/dev/null 2>&1 </dev/null) || true
    echo "$folder"
}

python3 - "$work" "$root/data" <<'EOF'
import csv, random, sys
work, data = sys.argv[1], sys.argv[2]
# The shipped history with its payouts joined, as one CSV.
history = list(csv.reader(open(f"{data}/numbers-history.csv")))
payouts = {r[0]: r[1:] for r in csv.reader(open(f"{data}/numbers-payouts.csv"))}
with open(f"{work}/shipped.csv", "w") as f:
    for r in history:
        f.write(",".join(r + payouts.get(r[0], [""] * 9)) + "\n")
rnd = random.Random(7)
kinds = ["straight", "box", "set", "mini"]
def ticket(i):
    game = "n4" if i % 2 else "n3"
    kind = kinds[i % 3] if game == "n4" else kinds[i % 4]
    width = 4 if game == "n4" else 2 if kind == "mini" else 3
    number = "".join(str(d) for d in rnd.sample(range(10), width))
    return game, number, kind, 1 + i % 5, 6000 + i % 1100, 1 + i % 5
# 100000 tickets filling 8 MB with their notes.
note = "x" * 52
with open(f"{work}/tickets-valid.txt", "w") as f:
    f.write("TEVORA-TICKETS\t1\t100001\n")
    for i in range(1, 100001):
        g, n, k, u, d, c = ticket(i)
        f.write(f"{i}\t{g}\t{n}\t{k}\t{u}\t{d}\t{c}\t{note}\n")
with open(f"{work}/tickets-import.csv", "w") as f:
    f.write("game,number,kind,units,from,draws,note\n")
    for i in range(1, 100001):
        g, n, k, u, d, c = ticket(i)
        f.write(f"{g},{n},{k},{u},{d},{c},{note}\n")
# Bad lines up to the byte bound: 8 MB of them.
def bad(path, head, total, width):
    with open(path, "w") as f:
        f.write(head)
        size = len(head.encode())
        while size + width + 1 <= total:
            f.write("?" * width + "\n")
            size += width + 1
bad(f"{work}/tickets-bad.txt", "TEVORA-TICKETS\t1\t1\n", 8 * 1024 * 1024 - 1, 82)
bad(f"{work}/tickets-import-bad.csv", "game,number,kind,units,from,draws,note\n",
    8 * 1024 * 1024 - 1, 82)
# Facts and marks: 20002 lines of bad text within their byte bounds.
bad(f"{work}/facts-bad.csv", "", 4 * 1024 * 1024 - 1, 4 * 1024 * 1024 // 20002 - 2)
bad(f"{work}/marks-bad.txt", "TEVMARK 1\n", 1024 * 1024 - 1, 1024 * 1024 // 20002 - 2)
# A mark for every drawing the history can hold.
with open(f"{work}/marks-valid.txt", "w") as f:
    f.write("TEVMARK 1\n")
    for n in range(1, 10001):
        f.write(f"{n} H {rnd.getrandbits(64):016x}\n")
# A history CSV of 20002 lines, each the 512 bytes a line may hold: 10000 drawings, as many
# blank-ish padding lines.
with open(f"{work}/history-wide.csv", "w") as f:
    f.write("draw,n3,n4" + "," * 400 + "\n")
    for n in range(1, 10001):
        f.write(f"{n},{n % 1000:03d},{n % 10000:04d}" + "," * 480 + "\n")
EOF

printf '%-20s %-22s %5s %10s %8s\n' "command" "side file" "exit" "peak KB" "limit"
over=0
measure() {
    local label="$1" side="$2" folder="$3"
    shift 3
    local out="$work/time.txt"
    local rc=0
    (cd "$folder" && /usr/bin/time -v "$cli" "$@" >/dev/null 2>"$out" </dev/null) || rc=$?
    local kb
    kb=$(awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$out")
    local mark="ok"
    if [ "$kb" -ge "$limit_kb" ]; then
        mark="OVER"
        over=1
    fi
    printf '%-20s %-22s %5s %10s %8s %s\n' "$label" "$side" "$rc" "$kb" "$limit_kb" "$mark"
}

# Each side file on its own, at its limit, against every command that reads it.
run_all() {
    local side="$1" folder="$2"
    measure "tickets list" "$side" "$folder" tickets list
    measure "tickets add" "$side" "$folder" tickets add --game n3 --number 012 --kind box \
        --units 1 --from 7106
    measure "balance --json" "$side" "$folder" balance --json
    measure "check" "$side" "$folder" check
    measure "export" "$side" "$folder" export "$work/out.csv" --payouts
    measure "predict" "$side" "$folder" predict
    measure "import (one more)" "$side" "$folder" import "$work/one.csv"
}
printf 'draw,date,n3,n4\n7106,2026-11-03,123,4567\n' >"$work/one.csv"

# name | side file | its contents (none for the plain folder)
while IFS='|' read -r name target source; do
    folder=$(make_folder "$name")
    if [ -n "$source" ]; then
        cp "$work/$source" "$folder/$target"
    fi
    run_all "$name" "$folder"
done <<'TABLE'
none||
TEVTICKET 100000枚|TEVTICKET.txt|tickets-valid.txt
TEVTICKET 8MB bad|TEVTICKET.txt|tickets-bad.txt
TEVFACT 4MB bad|TEVFACT.csv|facts-bad.csv
TEVMARK 10000 marks|TEVMARK.txt|marks-valid.txt
TEVMARK 1MB bad|TEVMARK.txt|marks-bad.txt
TABLE

folder=$(make_folder import)
measure "tickets import" "100000 枚 CSV" "$folder" tickets import "$work/tickets-import.csv"
folder=$(make_folder import-bad)
measure "tickets import" "8MB bad CSV" "$folder" tickets import "$work/tickets-import-bad.csv"
folder="$work/empty"
mkdir -p "$folder"
measure "import" "20002 wide lines" "$folder" import "$work/history-wide.csv"
folder="$work/empty-shipped"
mkdir -p "$folder"
measure "import" "shipped + payouts" "$folder" import "$work/shipped.csv"

exit "$over"
