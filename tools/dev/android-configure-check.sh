#!/bin/sh
# Configures and generates the root CMakeLists.txt's if(ANDROID) branch
# (android/Android.cmake) on this machine, as Gradle's CMake step would, and
# checks what the app needs of the result:
#   android-configure-check.sh BUILD_DIR
# There is no NDK here: a stand-in folder holds the one file SDL's build reads
# from it, and the host compiler stands in for the NDK's. The libraries are
# Debian's source packages at Debian's versions (the versions of the -dev
# packages installed here; mbedTLS's from the package lists), fetched once into
# the shared source cache (debian-sources.sh) and unpacked once into
# $SNUGGLE_ANDROID_CACHE (default ~/.cache/snugglevale/android), in the layout
# tools/android/fetch-sources.sh gives android/third_party. Nothing is compiled.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
. "$root/tools/dev/debian-sources.sh"

# Folder the Android build reads each library from, and the binary package
# whose source package supplies it.
libraries="
  SDL2:libsdl2-dev SDL2_image:libsdl2-image-dev SDL2_mixer:libsdl2-mixer-dev
  SDL2_ttf:libsdl2-ttf-dev freetype:libfreetype-dev box2d:libbox2d-dev
  sqlite:libsqlite3-dev curl:libcurl4-openssl-dev mbedtls:libmbedtls-dev
  json:nlohmann-json3-dev
"
# Raise when the unpacking below changes: the tree's folder is named after it and the versions.
recipe=1

wanted_sources=""
for entry in $libraries; do
    source=$(snuggle_source_of "${entry#*:}") || {
        echo "android-configure-check: no Debian package ${entry#*:} in the package lists" >&2
        exit 1
    }
    set -- $source
    wanted_sources="$wanted_sources ${entry%%:*}:$1=$2"
done

cache="${SNUGGLE_ANDROID_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/snugglevale/android}"
key=$( (echo "$wanted_sources"; echo "recipe $recipe") | sha256sum | cut -c1-16)
tree="$cache/$key"

# SQLite's Android build takes the amalgamation; Debian's source is the full tree,
# whose own build makes it (with tclsh).
make_sqlite_amalgamation() {
    (cd "$1" && ./configure --disable-tcl >configure.log 2>&1 && make sqlite3.c >build.log 2>&1) ||
        { tail -n 40 "$1/configure.log" "$1/build.log" >&2; return 1; }
    mkdir -p "$2"
    cp "$1/sqlite3.c" "$1/sqlite3.h" "$1/sqlite3ext.h" "$2/"
}

# Unpacked beside the final folder and renamed into place: a check running at the
# same time (another worktree) never sees half a tree.
prepare_tree() {
    echo "android-configure-check: unpacking the libraries' sources into $tree"
    # shellcheck disable=SC2086
    snuggle_fetch_sources $(for s in $wanted_sources; do echo "${s#*:}"; done)
    next="$tree.$$"
    rm -rf "$next"
    mkdir -p "$next"
    for s in $wanted_sources; do
        folder=${s%%:*}
        if [ "$folder" = sqlite ]; then
            snuggle_unpack_source "${s#*:}" "$next/.sqlite-full"
            make_sqlite_amalgamation "$next/.sqlite-full" "$next/sqlite"
            rm -rf "$next/.sqlite-full"
        else
            snuggle_unpack_source "${s#*:}" "$next/$folder"
        fi
    done
    # dpkg-source leaves the upstream tarballs beside what it unpacked.
    find "$next" -maxdepth 1 -name '*.tar.*' -delete
    for s in $wanted_sources; do echo "$s"; done >"$next/versions.txt"
    touch "$next/ready"
    if [ -f "$tree/ready" ]; then
        rm -rf "$next"
    else
        rm -rf "$tree"
        mv "$next" "$tree"
    fi
}
[ -f "$tree/ready" ] || prepare_tree

work="$build/android-configure"
rm -rf "$work"
# The one NDK file SDL's Android build compiles in (cpufeatures); empty is enough to configure.
mkdir -p "$work/ndk/sources/android/cpufeatures" "$work/build/.cmake/api/v1/query"
: >"$work/ndk/sources/android/cpufeatures/cpu-features.c"
: >"$work/ndk/sources/android/cpufeatures/cpu-features.h"
# Ask CMake's file API for the targets and the cache.
: >"$work/build/.cmake/api/v1/query/codemodel-v2"
: >"$work/build/.cmake/api/v1/query/cache-v2"

# The libraries' compiler checks (SDL's and curl's, some 340 small compiles) describe
# the host compiler, not Android, and are the same on every run: their results
# (HAVE_*, SIZEOF_*; no option is among them) are kept beside the sources after
# the first run and handed to the later ones.
checks="$tree/checks-$(cc --version | head -n 1 | sha256sum | cut -c1-16).cmake"
seed=""
[ -f "$checks" ] && seed="-C$checks"

# A first configure, from an empty cache, as Gradle's first build runs it.
# shellcheck disable=SC2086
if ! cmake $seed -S "$root" -B "$work/build" -G Ninja -DANDROID=ON -DANDROID_NDK="$work/ndk" \
    -DSNUGGLE_ANDROID_SOURCES="$tree" -DSNUGGLE_BUILD_TESTS=OFF -DSNUGGLE_BUILD_BENCH=OFF \
    >"$work/configure.log" 2>&1; then
    grep -A8 'CMake Error' "$work/configure.log" >&2 || tail -n 40 "$work/configure.log" >&2
    echo "android-configure-check: the Android build does not configure (log: $work/configure.log)" >&2
    exit 1
fi
python3 "$root/tools/dev/android-targets.py" "$work/build"
# A second configure over that cache, as Gradle's next build runs it, gives the same.
cmake "$work/build" >"$work/reconfigure.log" 2>&1 ||
    { tail -n 40 "$work/reconfigure.log" >&2; exit 1; }
python3 "$root/tools/dev/android-targets.py" "$work/build" >/dev/null
if [ -z "$seed" ]; then
    grep -E '^(HAVE|SIZEOF)_[A-Za-z0-9_]*:INTERNAL=' "$work/build/CMakeCache.txt" |
        sed -E 's/^([^:]*):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/' >"$checks.$$"
    mv "$checks.$$" "$checks"
fi
echo "android-configure-check: configured and generated against$(sed 's/^[^:]*:/ /; s/=/ /' "$tree/versions.txt" | tr '\n' ',' | sed 's/,$//')"
