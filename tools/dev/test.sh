#!/bin/sh
# Builds everything and runs every test: what CI runs.
#   test.sh            all three passes below, in order
#   test.sh --release  release build with asserts on and warnings as errors (gcc)
#   test.sh --asan     the same tests under AddressSanitizer and UndefinedBehaviorSanitizer
#                      (clang and libc++, the Android NDK's compiler and library)
#   test.sh --web      the web page played in headless Chromium against the desktop's shots
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tools/dev/deps.sh"
snuggle_install_deps
jobs=$(nproc 2>/dev/null || echo 2)
cd "$root"

run_preset() {
    cmake --preset "$1"
    cmake --build --preset "$1" -j "$jobs"
    # No sound card or display is needed: the tests use SDL's dummy and offscreen drivers.
    # intercept_tls_get_addr=0: LeakSanitizer's exit-time scan of the dynamic TLS blocks it
    # tracks through __tls_get_addr can itself crash ("Tracer caught signal 11"), depending
    # on memory layout; leak checks stay on.
    SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen \
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --preset "$1" -j "$jobs"
}

case "${1:-}" in
--release) run_preset ci ;;
--asan) run_preset ci-asan ;;
--web) "$root/tools/dev/web.sh" --test ;;
"")
    run_preset ci
    run_preset ci-asan
    "$root/tools/dev/web.sh" --test
    ;;
*)
    echo "usage: test.sh [--release | --asan | --web]" >&2
    exit 2
    ;;
esac
