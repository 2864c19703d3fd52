#!/usr/bin/env bash
# Regenerates the README's screenshots in docs/: plays set moments of the game headless
# (no display needed) and draws them with the same code as the window, then takes the phone
# picture from the browser build in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build build/release --target pt-screenshots -j"${PT_JOBS:-$(nproc)}" >/dev/null
mkdir -p docs
build/release/pt-screenshots docs
# The phone picture comes from the browser build in Chromium (web/test/phone-picture.mjs).
PT_WEB_QUIET=1 scripts/build-web.sh
cd web/test
[ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error
node phone-picture.mjs ../../docs/phone-390x844.png
