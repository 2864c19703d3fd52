#!/usr/bin/env bash
# Measures every row of the table in bench/RESULTS.md at the commit checked out, one row after the other, and prints
# the table's figures (release preset). Processor time throughout, so other builds on the machine inflate them little;
# the load average is printed with each row.
#   bench/results.sh            build (release preset) and measure
#   PT_JOBS=4 bench/results.sh  at most four compile jobs
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build/release
cmake --preset release >/dev/null
cmake --build "$dir" -j"${PT_JOBS:-4}" --target pt_bench pizza-tower >/dev/null
bench=$dir/bench/pt_bench
game=$dir/pizza-tower
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
load() { cut -d' ' -f1-3 /proc/loadavg; }

echo "commit $(git rev-parse --short HEAD 2>/dev/null || echo "(not a git checkout)"), $(date -u +%FT%TZ), release preset"

# Google Benchmark's medians of the counters, one line per benchmark.
medians() {
    python3 - "$1" "$2" <<'EOF'
import json, sys
data = json.load(open(sys.argv[1]))
keys = sys.argv[2].split(",")
for b in data["benchmarks"]:
    if b.get("aggregate_name", "median") != "median":
        continue
    name = b.get("run_name", b["name"])
    print("  " + name + ": " + ", ".join(f"{k} {b[k]:.4g}" for k in keys if k in b))
EOF
}

echo "Frame against the plain loop, same run, medians of 5 (load $(load)):"
"$bench" --benchmark_filter='BM_TowerFrame/' --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=json --benchmark_out="$scratch/frame.json" >/dev/null 2>&1
medians "$scratch/frame.json" us_per_frame,reference_us,engine_x_reference,men

echo "Marginal cost of a worker, medians of 3 (load $(load)):"
"$bench" --benchmark_filter='BM_MarginalPer' --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_format=json --benchmark_out="$scratch/marginal.json" >/dev/null 2>&1
medians "$scratch/marginal.json" ns_each

echo "Software drawing of the 2,500-man tower at 390 x 844, scale 2, medians of 3 (load $(load)):"
"$bench" --benchmark_filter='BM_DrawLateTower' --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_format=json --benchmark_out="$scratch/draw.json" >/dev/null 2>&1
medians "$scratch/draw.json" draw_ms,draw_commands

# Processor seconds (user + system) and peak resident memory of one simulate run.
simulate() {
    /usr/bin/time -f "%U %S %M" -o "$scratch/time" "$game" simulate "$@" >"$scratch/table" 2>/dev/null
    read -r user sys rss <"$scratch/time"
    python3 -c "print(f'{$user + $sys:.2f} s, {$rss / 1024:.1f} MB')"
}
echo "simulate --strategy payback, processor time and peak memory (load $(load)):"
for hours in 6 12 24; do
    echo "  --hours $hours: $(simulate --hours "$hours" --strategy payback)"
done
cp "$scratch/table" "$scratch/table24"
echo "  24-hour table's checksum: $(sha256sum <"$scratch/table24" | cut -c1-16)"

echo "simulate --hours 6 --strategy payback, memory store against the real one, three pairs in turn (load $(load)):"
for i in 1 2 3; do
    rm -rf "$scratch/data"
    echo "  memory $(simulate --hours 6 --strategy payback), real $(simulate --hours 6 --strategy payback --data-dir "$scratch/data")"
done

echo "Headless start to the first answer, empty store (load $(load)):"
python3 bench/headless-start.py "$game" 60 | sed 's/^/  /'

echo "For the lead: the page rows come from node web/test/bench.js and the byte counts of ./play --web; the"
echo "save-memory row from the store's import and export benchmark in bench/."
