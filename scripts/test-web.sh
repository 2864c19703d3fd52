#!/usr/bin/env bash
# Builds the browser version and runs its tests in headless Chromium (web/test, Node's test runner).
set -euo pipefail
cd "$(dirname "$0")/.."
PT_WEB_QUIET=1 scripts/build-web.sh
# The determinism check's hour of play, built by the browser's compiler, ends in the same store.
golden=$(grep -o 'kGolden = 0x[0-9a-f]*' tests/production/TowerDeterminismTest.cpp | grep -o '0x[0-9a-f]*')
hash=$(node --no-warnings web/test/tower-hour.mjs build/web-obj/tower-hour.wasm)
if [ "$hash" != "$golden" ]; then
  echo "test-web: the browser build's hour of play hashes to $hash, TowerDeterminismTest's golden value is $golden" >&2
  exit 1
fi
echo "test-web: the browser build's hour of play hashes to the golden $golden"
cd web/test
# playwright-core, at the version in the lock file.
[ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error
exec node --test "$@" ./*.test.js
