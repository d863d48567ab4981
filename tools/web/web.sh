#!/usr/bin/env bash
# The web build of the game: Emscripten, the libraries from Debian's sources,
# the game and its packs in build-web/.
#   tools/web/web.sh build|serve [PORT] [--lan] [--https]|test [--shots DIR]|bench
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
# The folders the web preset names; others only for a second checkout's build.
DEPS=${ADRIAN_WEB_DEPS:-$ROOT/build-web-deps}
OUT=${ADRIAN_WEB_DIR:-$ROOT/build-web}
JOBS=${ADRIAN_JOBS:-8}
PACKAGES=(emscripten cmake ninja-build pkg-config g++ dpkg-dev nlohmann-json3-dev libcli11-dev libvorbis-dev fonts-dejavu-core
  fonts-comic-neue python3 python3-fonttools brotli librsvg2-bin chromium python3-websocket)
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
# Speech and narration are lettered in Comic Neue, as on the desktop.
LETTERING=/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf
# Emscripten's JavaScript tools need Debian's acorn, which a node from outside
# Debian does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

install_missing() {
  local missing=() p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "web: installing ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The pack as the desktop plays it: the source tree's assets, the sounds
# generated here by the native sound generator, and the fonts.
stage_pack() {
  local pack=$OUT/pack
  mkdir -p "$OUT/host"
  if [ ! -x "$OUT/host/soundgen" ] || [ -n "$(find tools/soundgen -newer "$OUT/host/soundgen" -type f)" ]; then
    g++ -std=c++20 -O2 tools/soundgen/*.cpp -o "$OUT/host/soundgen" -lvorbisenc -lvorbis -logg
  fi
  rm -rf "$pack"
  mkdir -p "$pack/fonts"
  cp -r assets/. "$pack/"
  find "$pack" -name '*.wav' -delete
  find "$pack/sounds" -name '*.ogg' -delete && "$OUT/host/soundgen" assets/sounds/sounds.json "$pack/sounds" >/dev/null
  cp "$FONT" "$pack/fonts/DejaVuSans.ttf"
  if [ ! -f "$LETTERING" ]; then
    echo "web: $LETTERING is missing (Debian's fonts-comic-neue)" >&2
    exit 1
  fi
  cp "$LETTERING" "$pack/fonts/"
}

build() {
  install_missing
  tools/web/build-deps.sh "$DEPS"
  stage_pack
  # The desktop's build of the game with the web preset: its libraries, its
  # warnings, errors in CI. Only the prefix's pkg-config files count.
  local werror=OFF
  [ -n "${CI:-}" ] && werror=ON
  PKG_CONFIG_LIBDIR="$DEPS/prefix/lib/pkgconfig" cmake --preset web -B "$OUT/game" \
    -DCMAKE_FIND_ROOT_PATH="$DEPS/prefix" -DCMAKE_PREFIX_PATH="$DEPS/prefix" -DOPENSSL_ROOT_DIR="$DEPS/prefix" \
    -DADRIAN_WERROR="$werror" >/dev/null
  local game=$OUT/game/src
  cmake --build "$OUT/game" --target adrian --parallel "$JOBS"
  rm -f "$OUT/index.data"
  cp "$game/index.js" "$game/index.wasm" "$OUT/"
  # The packs, the page, its offline worker and manifest, each file also compressed.
  /usr/bin/python3 src/platform/web/packs.py --pack "$OUT/pack" --catalogue src/screens/ScreensCatalogue.cpp \
    --page src/platform/web "$OUT"
  echo "web: built $OUT/index.html"
}

cmd=${1:-build}
[ $# -gt 0 ] && shift
case "$cmd" in
  build) build ;;
  serve)
    [ -f "$OUT/sw.js" ] || build
    exec /usr/bin/python3 tools/web/serve.py "$OUT" "$@"
    ;;
  test)
    build
    # Both tests run; either failing fails the whole.
    status=0
    /usr/bin/python3 tools/web/chromium_test.py "$@" "$OUT" || status=1
    if [ -f tools/web/life_test.py ]; then
      /usr/bin/python3 tools/web/life_test.py "$@" "$OUT" || status=1
    fi
    exit $status
    ;;
  bench)
    build
    /usr/bin/python3 tools/web/chromium_test.py --bench "$OUT"
    ;;
  *)
    echo "usage: ./dev web [build|serve [PORT] [--lan] [--https]|test [--shots DIR]]; ./dev bench web" >&2
    exit 2
    ;;
esac
