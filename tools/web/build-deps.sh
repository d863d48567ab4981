#!/usr/bin/env bash
# Builds the libraries the web build links, for WebAssembly, from Debian's own
# source packages of the suites this machine uses. Each library is built once
# into the cache folder; later builds reuse it.
#   tools/web/build-deps.sh CACHE_DIR
set -euo pipefail
CACHE=$(realpath -m "${1:?usage: build-deps.sh CACHE_DIR}")
SRC=$CACHE/src
PREFIX=$CACHE/prefix
JOBS=${ADRIAN_JOBS:-8}
mkdir -p "$SRC" "$PREFIX/lib" "$PREFIX/include"

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# apt-get source needs deb-src entries: the same URIs, suites and components
# as the binary ones, written once beside them.
enable_sources() {
  local list=/etc/apt/sources.list.d/adrian-web-src.sources
  if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then return 0; fi
  echo "build-deps: enabling Debian source entries in $list" >&2
  local tmp
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed -n '/^Types:.*\bdeb\b/,/^$/p' "$f" | sed 's/^Types:.*/Types: deb-src/' >> "$tmp"
    echo >> "$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$tmp.list" || true
    [ -s "$tmp.list" ] && $SUDO cp "$tmp.list" /etc/apt/sources.list.d/adrian-web-src.list
  fi
  [ -s "$tmp" ] && $SUDO cp "$tmp" "$list"
  rm -f "$tmp" "$tmp.list"
  $SUDO apt-get update -qq >&2
}

# Unpacks Debian's source package NAME into $SRC/NAME and prints the folder.
fetch() {
  local name=$1 dir
  dir=$(find "$SRC/$name" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -1)
  if [ -z "$dir" ]; then
    enable_sources
    mkdir -p "$SRC/$name"
    # Newest first; a version the archive lists but no longer serves is skipped.
    local version
    for version in $(apt-cache showsrc "$name" | sed -n 's/^Version: //p' | sort -rV | uniq); do
      (cd "$SRC/$name" && apt-get source -qq "$name=$version" >&2) && break
      rm -rf "${SRC:?}/$name"/*
    done
    dir=$(find "$SRC/$name" -mindepth 1 -maxdepth 1 -type d | head -1)
  fi
  echo "$dir"
}

done_mark() { [ -f "$PREFIX/.built-$1" ]; }
mark_done() { touch "$PREFIX/.built-$1"; }

cmake_build() {
  local name=$1 dir=$2
  shift 2
  emcmake cmake -S "$dir" -B "$CACHE/work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$CACHE/work/$name" --parallel "$JOBS" >/dev/null
  cmake --install "$CACHE/work/$name" >/dev/null
}

build_sdl2() {
  done_mark sdl2 && return 0
  echo "build-deps: SDL2"
  cmake_build sdl2 "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  mark_done sdl2
}

build_freetype() {
  done_mark freetype && return 0
  echo "build-deps: FreeType"
  cmake_build freetype "$(fetch freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  mark_done freetype
}

build_sdl2_image() {
  done_mark sdl2_image && return 0
  echo "build-deps: SDL2_image"
  cmake_build sdl2_image "$(fetch libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
  mark_done sdl2_image
}

build_sdl2_mixer() {
  done_mark sdl2_mixer && return 0
  echo "build-deps: SDL2_mixer"
  cmake_build sdl2_mixer "$(fetch libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_CMD=OFF
  mark_done sdl2_mixer
}

build_sdl2_ttf() {
  done_mark sdl2_ttf && return 0
  echo "build-deps: SDL2_ttf"
  cmake_build sdl2_ttf "$(fetch libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_FREETYPE=ON
  mark_done sdl2_ttf
}

build_pugixml() {
  done_mark pugixml && return 0
  echo "build-deps: pugixml"
  cmake_build pugixml "$(fetch pugixml)" -DPUGIXML_BUILD_TESTS=OFF
  mark_done pugixml
}

# Only libcrypto: no assembly, no threads, no sockets; randomness comes
# from the browser through Emscripten's /dev/urandom.
build_openssl() {
  done_mark openssl && return 0
  echo "build-deps: OpenSSL libcrypto"
  local dir
  dir=$(fetch openssl)
  rm -rf "$CACHE/work/openssl"
  cp -a "$dir" "$CACHE/work/openssl"
  (cd "$CACHE/work/openssl" &&
    ./Configure linux-generic32 no-asm no-threads no-shared no-dso no-engine no-sock \
      no-afalgeng no-ui-console no-tests --prefix="$PREFIX" --libdir=lib \
      CROSS_COMPILE= CC=emcc AR=emar RANLIB=emranlib >/dev/null &&
    make -j"$JOBS" build_generated libcrypto.a >/dev/null &&
    make install_dev >/dev/null)
  mark_done openssl
}

# nlohmann-json and CLI11 are header-only: the Debian headers serve as they
# are. Their CMake packages are copied beside them, so that the game's
# find_package reads them from the prefix and points at its include folder.
link_headers() {
  local name
  for name in nlohmann CLI; do
    [ -d "/usr/include/$name" ] || { echo "build-deps: /usr/include/$name is missing" >&2; exit 1; }
    ln -sfn "/usr/include/$name" "$PREFIX/include/$name"
  done
  mkdir -p "$PREFIX/share/cmake"
  for name in nlohmann_json CLI11; do
    [ -d "/usr/share/cmake/$name" ] || { echo "build-deps: /usr/share/cmake/$name is missing" >&2; exit 1; }
    rm -rf "${PREFIX:?}/share/cmake/$name"
    cp -r "/usr/share/cmake/$name" "$PREFIX/share/cmake/$name"
  done
}

# The game finds SDL2's companions through pkg-config, as on the desktop; their
# static builds install no .pc file, so one is written for each.
write_pkg_configs() {
  local name requires version
  for name in SDL2_image SDL2_mixer SDL2_ttf; do
    requires=sdl2
    [ "$name" = SDL2_ttf ] && requires="sdl2 freetype2"
    version=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$PREFIX/lib/cmake/$name/${name}ConfigVersion.cmake")
    cat > "$PREFIX/lib/pkgconfig/$name.pc" <<PC
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $name for WebAssembly
Version: $version
Requires: $requires
Libs: -L\${libdir} -l$name
Cflags: -I\${includedir}/SDL2
PC
  done
}

mkdir -p "$CACHE/work"
link_headers
build_sdl2
build_freetype
build_sdl2_image
build_sdl2_mixer
build_sdl2_ttf
build_pugixml
build_openssl
write_pkg_configs
