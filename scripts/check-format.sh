#!/usr/bin/env bash
# Fails, naming each place, when a C or C++ source is off the committed .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.c' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
echo "$files" | xargs -P 6 -n 40 clang-format-14 --dry-run --Werror
echo "check-format: $(echo "$files" | wc -l) files formatted"
