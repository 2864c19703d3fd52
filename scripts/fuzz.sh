#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset) and runs each for a fixed time on a scratch copy of its seed corpus.
# usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 10); figures go to build/fuzz/results.txt
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j"$(nproc)" >/dev/null
declare -A corpus=([ShaftRecordFuzz]=shaft_record [ElevatorRecordFuzz]=elevator_record
                   [LastPlayTimeFuzz]=last_play_time [CommandLineFuzz]=command_line
                   [DriverScriptFuzz]=driver_script [StoreFileFuzz]=store_file [SaveFileFuzz]=save_file)
results=build/fuzz/results.txt
: >"$results"
status=0
for target in ShaftRecordFuzz ElevatorRecordFuzz LastPlayTimeFuzz CommandLineFuzz DriverScriptFuzz StoreFileFuzz \
              SaveFileFuzz; do
  work="build/fuzz/corpus/${corpus[$target]}"
  mkdir -p "$work" "build/fuzz/crashes"
  cp -n "fuzz/corpus/${corpus[$target]}"/* "$work"/ 2>/dev/null || true
  log="build/fuzz/$target.log"
  # -timeout: one input running past it counts as a hang and fails the run.
  if build/fuzz/fuzz/"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
       -artifact_prefix="build/fuzz/crashes/$target-" "$work" >"$log" 2>&1; then
    verdict=ok
  else
    verdict=FAILED
    status=1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  took=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | grep -o 'in [0-9]*' | grep -o '[0-9]*' || echo "$seconds")
  echo "$target $verdict $runs $took" | tee -a "$results"
  [ "$verdict" = ok ] || tail -40 "$log" >&2
done
exit $status
