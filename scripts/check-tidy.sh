#!/usr/bin/env bash
# clang-tidy (the checks in .clang-tidy) over every source in src/, in parallel. Fails on any
# finding, naming file and line. Compile commands come from a configure-only clang build dir.
# usage: scripts/check-tidy.sh [FILE...]   (default: every .cpp under src/)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build/tidy
mkdir -p build
cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DPT_TESTS=OFF -DPT_BENCH=OFF -DPT_FUZZ=OFF >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(git ls-files --cached --others --exclude-standard -- 'src/*.cpp'); fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# One file per clang-tidy; the summary lines ("N warnings generated", mostly system headers) go.
printf '%s\n' "${files[@]}" | xargs -P "${PT_JOBS:-$(nproc)}" -n 1 clang-tidy-14 -p "$dir" --quiet >"$log" 2>&1 || status=$?
grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' "$log" || true
if [ "${status:-0}" -ne 0 ]; then
  echo "check-tidy: findings above ($(grep -c 'error:' "$log" || true) lines)" >&2
  exit 1
fi
echo "check-tidy: ${#files[@]} files, no findings"
