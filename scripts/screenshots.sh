#!/usr/bin/env bash
# Regenerates the README's screenshots in docs/: plays set moments of the game headless
# (no display needed) and draws them with the same code as the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build build/release --target pt-screenshots -j"$(nproc)" >/dev/null
mkdir -p docs
build/release/pt-screenshots docs
