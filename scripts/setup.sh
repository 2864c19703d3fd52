#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail

packages=(build-essential cmake pkg-config libsqlite3-dev nlohmann-json3-dev libgtest-dev libgmock-dev
          libbenchmark-dev libsdl2-dev libstb-dev fonts-dejavu-core
          # The fuzz preset (scripts/fuzz.sh): clang with libFuzzer; ./check's format and tidy steps.
          clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14
          # The browser build (scripts/build-web.sh) and its tests in headless Chromium.
          clang-19 lld-19 libc++-19-dev-wasm32 libc++abi-19-dev-wasm32 libclang-rt-19-dev-wasm32 wasi-libc
          chromium ninja-build python3
          # The page's size: wasm-opt shrinks the module, pyftsubset cuts the fonts, brotli (and
          # gzip) precompress every file.
          binaryen fonttools brotli
          # A virtual display for timing the desktop window's own loop (BM_WindowLoopFrame).
          xvfb xauth
          # The balance sweep's tests run its job list under GNU parallel and a one-node Slurm of
          # their own (and script(1) for a terminal).
          parallel slurm-wlm bsdutils
          # bench/save-memory.py reads each command's peak memory through time(1).
          time)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}" >&2
fi
