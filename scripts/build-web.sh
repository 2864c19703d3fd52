#!/usr/bin/env bash
# Builds the browser version into build/web/ (index.html, the JavaScript module, the .wasm, the fonts):
# the unchanged game and engine code compiled with clang-19 for wasm32-wasi as a reactor module.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=build/web
obj=build/web-obj
mkdir -p "$out" "$obj/include"
# Only the header-only libraries the code uses, not the host's whole /usr/include.
ln -sfn /usr/include/nlohmann "$obj/include/nlohmann"
ln -sfn /usr/include/stb "$obj/stb"

# Everything the desktop program has except its window, its SQLite store, its main() and the
# offline tools (the command line, the driver and the pieces of the session they use).
sources=$( (ls src/platform/*.cpp src/backends/web/*.cpp src/backends/PointerRouter.cpp src/scenes/*.cpp src/render/*.cpp src/audio/*.cpp
            find src/core src/production src/upgrades src/flow src/ads src/minigames src/camera -name '*.cpp'
            echo src/app/CommandLine.cpp src/saves/SaveFile.cpp
            for f in Driver ExpressionResolver FieldWriter InstanceIndex JsonDump ValueText; do echo "src/driver/$f.cpp"; done
            for f in GameSession ReopenableAdService RoundTripFloat Tokenizer WordParser; do echo "src/session/$f.cpp"; done
            echo web/WebMain.cpp) |
          grep -v -e 'src/platform/SqliteStoreBackend.cpp' | sort)

# clang warns of a few things the desktop compiler (gcc) does not (-Wconversion there includes
# sign changes); the three turned off keep the warning set the desktop's.
flags="--target=wasm32-wasi -std=c++20 -O3 -msimd128 -fno-exceptions -DJSON_NOEXCEPTION=1 \
 -Wall -Wextra -Wshadow -Wconversion -Werror -I$root/src -isystem $root/$obj/include -isystem $root/$obj/stb \
 -Wno-sign-conversion -Wno-unused-const-variable -Wno-potentially-evaluated-expression"
{
  echo "builddir = $obj"
  echo "cxxflags = $flags"
  echo "rule cxx"
  echo "  command = clang++-19 \$cxxflags -MD -MF \$out.d -c \$in -o \$out"
  echo "  depfile = \$out.d"
  echo "  deps = gcc"
  echo "  description = wasm \$in"
  echo "rule cc"
  echo "  command = clang-19 --target=wasm32-wasi -O2 -isystem $root/$obj/stb -MD -MF \$out.d -c \$in -o \$out"
  echo "  depfile = \$out.d"
  echo "  deps = gcc"
  echo "rule link"
  echo "  command = clang++-19 --target=wasm32-wasi -mexec-model=reactor -O2 \$in -o \$out -Wl,--strip-all -Wl,--gc-sections -Wl,-z,stack-size=1048576"
  echo "  description = link \$out"
  objs=""
  for s in $sources; do
    o="$obj/${s//\//_}.o"
    echo "build $o: cxx $root/$s"
    objs="$objs $o"
  done
  echo "build $obj/StbLibrary.o: cc $root/web/StbLibrary.c"
  echo "build $out/pizza-tower.wasm: link$objs $obj/StbLibrary.o"
  # The determinism check's hour of play as a WASI program of the same objects (scripts/test-web.sh
  # runs it): the browser's compiler and libraries must end in the same store as the desktop's.
  echo "rule program"
  echo "  command = clang++-19 --target=wasm32-wasi -O2 \$in -o \$out -Wl,--gc-sections -Wl,-z,stack-size=1048576"
  echo "  description = link \$out"
  echo "build $obj/web_TowerHourOfPlayMain.cpp.o: cxx $root/web/TowerHourOfPlayMain.cpp"
  echo "  cxxflags = $flags -I$root/tests"
  echo "build $obj/tower-hour.wasm: program${objs/ $obj\/web_WebMain.cpp.o/} $obj/web_TowerHourOfPlayMain.cpp.o $obj/StbLibrary.o"
} > "$obj/build.ninja.new"
cmp -s "$obj/build.ninja.new" "$obj/build.ninja" || mv "$obj/build.ninja.new" "$obj/build.ninja"
rm -f "$obj/build.ninja.new"
ninja -C . -f "$obj/build.ninja" ${PT_WEB_QUIET:+--quiet} ${PT_JOBS:+-j"$PT_JOBS"}

cp web/index.html web/pizza-tower.js web/save-lock.js web/device-drawing.js web/style.css web/manifest.webmanifest "$out/"
mkdir -p "$out/fonts"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
   /usr/share/doc/fonts-dejavu-core/copyright "$out/fonts/" 2>/dev/null ||
  cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "$out/fonts/"

# The home-screen icons, painted by the game's own art in the module just built.
if [ ! -f "$out/icons/icon-512.png" ] || [ "$out/pizza-tower.wasm" -nt "$out/icons/icon-512.png" ]; then
  node web/paint-icons.mjs "$out/pizza-tower.wasm" "$out/icons" 192 512
fi
# The offline worker, named after this build's files: a new build installs it again and
# replaces the cached files; the same build changes nothing.
build=$(cd "$out" && cat index.html pizza-tower.js save-lock.js device-drawing.js style.css manifest.webmanifest pizza-tower.wasm \
        fonts/DejaVuSans.ttf fonts/DejaVuSans-Bold.ttf icons/icon-192.png icons/icon-512.png "$root/web/service-worker.js" |
        sha256sum | cut -c1-16)
sed "s/^const BUILD = \"dev\";/const BUILD = \"$build\";/" web/service-worker.js > "$out/service-worker.js"
