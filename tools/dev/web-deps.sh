#!/bin/sh
# Installs what the browser build needs and builds its libraries with emcc.
# Sourced by web.sh; run alone it only prepares the libraries and prints where.
#
# Debian's emscripten comes without SDL2 and friends, and its own "ports" would
# download them from elsewhere, so SDL2, SDL2_image, SDL2_mixer, FreeType,
# SDL2_ttf, SQLite, Box2D and libcurl are built here from Debian's own source
# packages, at exactly the versions of the desktop -dev packages installed on
# this machine. nlohmann-json is headers only and comes from nlohmann-json3-dev.
#
# The built libraries are kept in a cache folder outside build/
# ($SNUGGLE_WEB_CACHE, default ~/.cache/snugglevale/web), one folder per set of
# versions, so a second run (and a fresh build/) costs nothing.

SNUGGLE_WEB_PACKAGES="
  emscripten node-acorn chromium dpkg-dev xz-utils tcl make python3 brotli
"
# The desktop -dev packages whose source versions the browser build copies.
SNUGGLE_WEB_SOURCES="
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libfreetype-dev libsdl2-ttf-dev
  libsqlite3-dev libbox2d-dev libcurl4-openssl-dev
"

# Raise when the build steps below change: the cache folder is named after it and the versions.
SNUGGLE_WEB_RECIPE=1

snuggle_web_root=$(cd "$(dirname "$0")/../.." && pwd)
. "$snuggle_web_root/tools/dev/deps.sh"
. "$snuggle_web_root/tools/dev/debian-sources.sh"

# Debian's node-acorn lives where Debian's nodejs looks by default; a nodejs
# from elsewhere needs to be told.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

snuggle_web_install_packages() {
    SNUGGLE_PACKAGES="$SNUGGLE_PACKAGES $SNUGGLE_WEB_PACKAGES"
    snuggle_install_deps
}

# "source-package version" of the package a -dev package was built from.
snuggle_web_source_of() {
    dpkg-query -W -f='${source:Package} ${source:Version}\n' "$1"
}

snuggle_web_versions() {
    for dev in $SNUGGLE_WEB_SOURCES; do
        snuggle_web_source_of "$dev"
    done
    emcc --version | head -n 1
}

# The source packages of the -dev packages above, "package=version", into the
# shared source cache (debian-sources.sh).
snuggle_web_fetch_sources() {
    snuggle_web_wanted=""
    for dev in $SNUGGLE_WEB_SOURCES; do
        set -- $(snuggle_web_source_of "$dev")
        snuggle_web_wanted="$snuggle_web_wanted $1=$2"
    done
    # shellcheck disable=SC2086
    snuggle_fetch_sources $snuggle_web_wanted
}

# Unpacks source package $1 (at the version fetched) into $2.
snuggle_web_unpack() {
    for pkg in $snuggle_web_wanted; do
        [ "${pkg%%=*}" = "$1" ] || continue
        snuggle_unpack_source "$pkg" "$2"
        return
    done
    return 1
}

snuggle_web_cmake() {
    src="$1"
    shift
    emcmake cmake -S "$src" -B "$src/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$snuggle_web_prefix" -DCMAKE_PREFIX_PATH="$snuggle_web_prefix" \
        -DCMAKE_FIND_ROOT_PATH="$snuggle_web_prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$src/configure.log" 2>&1 ||
        { cat "$src/configure.log" >&2; return 1; }
    cmake --build "$src/build-web" -j "$snuggle_web_jobs" >"$src/build.log" 2>&1 ||
        { tail -n 40 "$src/build.log" >&2; return 1; }
    cmake --install "$src/build-web" >/dev/null
}

snuggle_web_build_sdl() {
    snuggle_web_cmake "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF
}

snuggle_web_build_image() {
    # PNG and JPEG through the stb decoder in SDL_image's own tree: no libpng or libjpeg.
    snuggle_web_cmake "$1" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF \
        -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
        -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
        -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
        -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
}

snuggle_web_build_mixer() {
    # Our sounds are MP3: dr_mp3 in SDL_mixer's own tree decodes them; WAV is built in.
    snuggle_web_cmake "$1" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
        -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF
}

snuggle_web_build_freetype() {
    snuggle_web_cmake "$1" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

snuggle_web_build_ttf() {
    snuggle_web_cmake "$1" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF
}

snuggle_web_build_box2d() {
    snuggle_web_cmake "$1" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}

snuggle_web_build_curl() {
    # Linked so the engine's HTTP client builds unchanged; the page runs it offline
    # (a browser page has no sockets), so no TLS library is needed.
    snuggle_web_cmake "$1" -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DHTTP_ONLY=ON -DCURL_DISABLE_COOKIES=ON \
        -DCURL_USE_OPENSSL=OFF -DCURL_ENABLE_SSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF \
        -DUSE_LIBIDN2=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF \
        -DENABLE_THREADED_RESOLVER=OFF -DENABLE_UNIX_SOCKETS=OFF -DCURL_CA_PATH=none -DCURL_CA_BUNDLE=none
}

snuggle_web_build_sqlite() {
    # Debian's tree is the full source; its own build makes the amalgamation (with tclsh).
    (cd "$1" && ./configure --disable-tcl >configure.log 2>&1 && make sqlite3.c >build.log 2>&1) ||
        { tail -n 40 "$1/build.log" "$1/configure.log" >&2; return 1; }
    # The page has one thread and no /tmp worth the name: no mutexes, temporary
    # tables in memory.
    emcc -O2 -c "$1/sqlite3.c" -o "$1/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 \
        -DSQLITE_TEMP_STORE=3 -DSQLITE_DEFAULT_MEMSTATUS=0 &&
        emar rcs "$snuggle_web_prefix/lib/libsqlite3.a" "$1/sqlite3.o" &&
        cp "$1/sqlite3.h" "$1/sqlite3ext.h" "$snuggle_web_prefix/include/"
}

snuggle_web_copy_json() {
    mkdir -p "$snuggle_web_prefix/include" "$snuggle_web_prefix/share/cmake"
    cp -r /usr/include/nlohmann "$snuggle_web_prefix/include/"
    cp -r /usr/share/cmake/nlohmann_json "$snuggle_web_prefix/share/cmake/"
}

# Builds each "source-package step" of a group at once; fails when any failed.
snuggle_web_build_group() {
    work="$1"
    shift
    pids=""
    for step in "$@"; do
        set -- $step
        (started=$(date +%s)
         snuggle_web_unpack "$1" "$work/$1" && "snuggle_web_build_$2" "$work/$1" &&
             echo $(($(date +%s) - started)) >"$work/$1.seconds") >"$work/$1.log" 2>&1 &
        pids="$pids $!:$1"
    done
    failed=0
    for entry in $pids; do
        name=${entry#*:}
        if wait "${entry%%:*}"; then
            echo "  $name built in $(cat "$work/$name.seconds") s"
        else
            echo "building $name with emcc failed:" >&2
            tail -n 40 "$work/$name.log" >&2
            failed=1
        fi
    done
    return $failed
}

# Builds everything into $snuggle_web_prefix unless that set of versions is already there.
snuggle_web_prepare() {
    cache="${SNUGGLE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/snugglevale/web}"
    # A change of any version or of the recipe builds afresh.
    key=$( (snuggle_web_versions; echo "recipe $SNUGGLE_WEB_RECIPE") | sha256sum | cut -c1-16)
    snuggle_web_prefix="$cache/$key"
    export SNUGGLE_WEB_PREFIX="$snuggle_web_prefix"
    [ -f "$snuggle_web_prefix/ready" ] && return 0
    echo "Building the browser build's libraries into $snuggle_web_prefix"
    # Several libraries build at once; each gets a share of the cores.
    snuggle_web_jobs=$(( ($(nproc 2>/dev/null || echo 2) + 2) / 3 ))
    work=$(mktemp -d)
    rm -rf "$snuggle_web_prefix"
    mkdir -p "$snuggle_web_prefix/lib" "$snuggle_web_prefix/include"
    snuggle_web_fetch_sources || { rm -rf "$work"; return 1; }
    # CMake's checks under emcc are slow and serial, so independent libraries build
    # side by side: first those that need nothing of ours, then those over SDL.
    snuggle_web_build_group "$work" "libsdl2 sdl" "freetype freetype" "box2d box2d" "curl curl" \
        "sqlite3 sqlite" && snuggle_web_build_group "$work" "libsdl2-image image" \
        "libsdl2-mixer mixer" "libsdl2-ttf ttf" || { rm -rf "$work"; return 1; }
    snuggle_web_copy_json
    snuggle_web_versions >"$snuggle_web_prefix/versions.txt"
    rm -rf "$work"
    touch "$snuggle_web_prefix/ready"
}

if [ "$(basename "$0")" = "web-deps.sh" ]; then
    set -eu
    snuggle_web_install_packages
    snuggle_web_prepare
    echo "$SNUGGLE_WEB_PREFIX"
fi
