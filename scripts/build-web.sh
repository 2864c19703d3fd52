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
# NDEBUG as in the desktop's release build: the debug checks (the caches' cross-checks, the timed
# walks' per-frame sums) belong to the test builds, not to the page a player loads.
flags="--target=wasm32-wasi -std=c++20 -msimd128 -fno-exceptions -DJSON_NOEXCEPTION=1 -DNDEBUG \
 -Wall -Wextra -Wshadow -Wconversion -Werror -I$root/src -isystem $root/$obj/include -isystem $root/$obj/stb \
 -Wno-sign-conversion -Wno-unused-const-variable -Wno-potentially-evaluated-expression"
# Speed where a frame spends its time (the engine, the production chain, drawing); size where it
# does not: what runs once a start or once a command (the scenes' wiring, the driver, saves, the
# command line, the sound synthesizer, the store's JSON), the mini-games and the interface's
# behaviours (panels, widgets, camera, ads), whose frame is a few comparisons, and the number
# texts, records and clock they use. The art painted at start stays fast: the first frame waits
# for it.
optimization() {
  case "$1" in
    src/driver/*|src/session/*|src/saves/*|src/app/*|src/scenes/*|src/audio/*|web/WebMain.cpp) echo -Oz ;;
    src/render/AppIcon.cpp|src/render/Inspector.cpp|src/render/PngWriter.cpp|src/render/Screenshot.cpp) echo -Oz ;;
    src/platform/WebStoreBackend.cpp|src/platform/Reflection.cpp|src/minigames/*|src/ads/*) echo -Oz ;;
    src/upgrades/*|src/flow/*|src/camera/*) echo -Oz ;;
    src/core/*Record.cpp|src/core/GameKeys.cpp|src/core/DurationText.cpp|src/core/Currency.cpp|src/core/NumberText.cpp) echo -Oz ;;
    src/render/AdCard.cpp|src/render/Letterbox.cpp|src/platform/ShownText.cpp) echo -Oz ;;
    src/platform/HeadlessAdService.cpp|src/platform/WalCheck.cpp|src/platform/FileKind.cpp|src/platform/Clock.cpp|src/platform/Log.cpp) echo -Oz ;;
    *) echo -O3 ;;
  esac
}
{
  echo "builddir = $obj"
  echo "cxxflags = $flags"
  echo "rule cxx"
  echo "  command = clang++-19 \$cxxflags \$opt -MD -MF \$out.d -c \$in -o \$out"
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
  # binaryen's size passes over the linked module (folding alike code, shorter encodings), run
  # until they stop paying: LLVM has already inlined what is hot, and -Oz inlines nothing more.
  echo "rule shrink"
  echo "  command = wasm-opt -Oz --converge \$in -o \$out"
  echo "  description = wasm-opt \$out"
  objs=""
  for s in $sources; do
    o="$obj/${s//\//_}.o"
    echo "build $o: cxx $root/$s"
    echo "  opt = $(optimization "$s")"
    objs="$objs $o"
  done
  echo "build $obj/StbLibrary.o: cc $root/web/StbLibrary.c"
  echo "build $obj/pizza-tower.linked.wasm: link$objs $obj/StbLibrary.o"
  echo "build $out/pizza-tower.wasm: shrink $obj/pizza-tower.linked.wasm"
  # The determinism check's hour of play as a WASI program of the same objects (scripts/test-web.sh
  # runs it): the browser's compiler and libraries must end in the same store as the desktop's.
  echo "rule program"
  # Without its debug sections: clang 19 runs binaryen's wasm-opt after an optimized link when it
  # is installed, and binaryen 108 cannot parse the DWARF some of the C++ library's code carries.
  echo "  command = clang++-19 --target=wasm32-wasi -O2 \$in -o \$out -Wl,--gc-sections -Wl,--strip-debug -Wl,-z,stack-size=1048576"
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
# The fonts cut to what the game draws: printable ASCII, the replacement character, and every
# other character written anywhere in the game's sources (its texts are all there), so a new "×"
# in a text cannot go missing. Anything else draws as the atlas's "?" (the page's card falls back
# to the system's fonts). Hinting is dropped (stb_truetype ignores it); kerning is kept in both
# forms the atlas reads.
chars=$(python3 -c '
import pathlib, re, sys
found = set()
for path in [*pathlib.Path("src").rglob("*.cpp"), *pathlib.Path("src").rglob("*.h"), *pathlib.Path("web").glob("*.cpp")]:
    text = path.read_text(encoding="utf-8", errors="replace")
    found.update(ord(c) for c in text if ord(c) > 0x7E)
    found.update(int(h, 16) for h in re.findall(r"\\u([0-9A-Fa-f]{4})|\\U([0-9A-Fa-f]{8})", text) for h in h if h)
print(",".join(f"U+{c:04X}" for c in sorted(found)))')
for face in DejaVuSans DejaVuSans-Bold; do
  font=/usr/share/fonts/truetype/dejavu/$face.ttf
  if [ ! -f "$out/fonts/$face.ttf" ] || [ "$font" -nt "$out/fonts/$face.ttf" ] || [ "$0" -nt "$out/fonts/$face.ttf" ] ||
     [ "$(cat "$obj/$face.chars" 2>/dev/null)" != "$chars" ]; then
    pyftsubset "$font" --output-file="$out/fonts/$face.ttf" --unicodes="U+0020-007E,U+FFFD,$chars" \
      --layout-features=kern --legacy-kern --no-hinting --name-IDs='*' --notdef-outline --drop-tables+=FFTM
    echo "$chars" > "$obj/$face.chars"
  fi
done
cp /usr/share/doc/fonts-dejavu-core/copyright "$out/fonts/" 2>/dev/null || true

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

# Each text file also precompressed (brotli and gzip beside it, as NAME.br and NAME.gz), so a
# server sends the small form to a browser that accepts it (scripts/serve-web.py, or any static
# server set up as the README says). The icons are PNG: compressed already.
for f in $(cd "$out" && ls index.html *.js style.css manifest.webmanifest pizza-tower.wasm fonts/*.ttf); do
  if [ ! -f "$out/$f.br" ] || [ ! -f "$out/$f.gz" ] || [ "$out/$f" -nt "$out/$f.br" ] || [ "$out/$f" -nt "$out/$f.gz" ]; then
    brotli -f -n -q 11 -o "$out/$f.br" "$out/$f"
    gzip -9 -n -c "$out/$f" > "$out/$f.gz"
  fi
done
