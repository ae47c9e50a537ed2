#!/bin/sh
# Installs the Debian packages the build, the game and the tests need, when
# any is missing. Sourced by play.sh and test.sh.

SNUGGLE_PACKAGES="
  g++ cmake ninja-build pkg-config clang-format git
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libcurl4-openssl-dev libsqlite3-dev nlohmann-json3-dev libbox2d-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri libegl1 libegl-mesa0 libgl1 libglx-mesa0
  fonts-sil-andika openjdk-17-jdk-headless python3 xdg-utils
  dpkg-dev desktop-file-utils appstream xvfb xauth openbox
  clang libclang-rt-14-dev libc++-14-dev libc++abi-14-dev googletest
  android-libnativehelper-dev android-liblog-dev libc6-dev-i386 aapt android-framework-res
  apksigner zipalign ca-certificates tcl make xz-utils
"

snuggle_missing_packages() {
    missing=""
    for p in $SNUGGLE_PACKAGES; do
        status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
        case "$status" in
        *"install ok installed"*) ;;
        *) missing="$missing $p" ;;
        esac
    done
    echo "$missing"
}

snuggle_install_deps() {
    missing=$(snuggle_missing_packages)
    [ -z "$missing" ] && return 0
    echo "Installing missing Debian packages:$missing"
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
    elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        sudo apt-get update -q && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
    else
        echo "These packages are missing and installing them needs root. Run this once as root:" >&2
        echo "  apt-get update && apt-get install -y$missing" >&2
        echo "then run this command again as yourself." >&2
        exit 1
    fi
}
