#!/usr/bin/env bash
# The web build of the game: Emscripten, the libraries from Debian's sources,
# the game and its pack in build-web/.
#   tools/web/web.sh build|serve [PORT]|test|bench
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
# The folders the web preset names; others only for a second checkout's build.
DEPS=${ADRIAN_WEB_DEPS:-$ROOT/build-web-deps}
OUT=${ADRIAN_WEB_DIR:-$ROOT/build-web}
JOBS=${ADRIAN_JOBS:-8}
PACKAGES=(emscripten cmake ninja-build pkg-config g++ dpkg-dev nlohmann-json3-dev libcli11-dev libvorbis-dev fonts-dejavu-core
  python3 chromium python3-websocket)
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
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
# generated here by the native sound generator, and the font.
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
    -DADRIAN_WEB_PACK="$OUT/pack" -DADRIAN_WERROR="$werror" >/dev/null
  # The linker packs the staged pack, which Ninja does not track: always link.
  local game=$OUT/game/src
  rm -f "$game/index.js"
  cmake --build "$OUT/game" --target adrian --parallel "$JOBS"
  cp src/platform/web/index.html "$game/index.js" "$game/index.wasm" "$game/index.data" "$OUT/"
  echo "web: built $OUT/index.html"
}

cmd=${1:-build}
[ $# -gt 0 ] && shift
case "$cmd" in
  build) build ;;
  serve)
    [ -f "$OUT/index.html" ] || build
    port=${1:-8080}
    echo "web: open http://localhost:$port/ (Ctrl-C stops)"
    exec python3 -m http.server --bind 127.0.0.1 --directory "$OUT" "$port"
    ;;
  test)
    build
    /usr/bin/python3 tools/web/chromium_test.py "$OUT"
    ;;
  bench)
    build
    /usr/bin/python3 tools/web/chromium_test.py --bench "$OUT"
    ;;
  *)
    echo "usage: ./dev web [build|serve [PORT]|test]; ./dev bench web" >&2
    exit 2
    ;;
esac
