#!/usr/bin/env bash
# Builds the browser version and runs its tests in headless Chromium (web/test, Node's test runner).
set -euo pipefail
cd "$(dirname "$0")/.."
PT_WEB_QUIET=1 scripts/build-web.sh
cd web/test
# playwright-core, at the version in the lock file.
[ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error
exec node --test "$@" ./*.test.js
