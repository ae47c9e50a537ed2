#!/bin/sh
# Builds everything and runs every test.
#   test.sh          release build with asserts on and warnings as errors
#   test.sh --asan   the same tests under AddressSanitizer and UndefinedBehaviorSanitizer
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tools/dev/deps.sh"
snuggle_install_deps
preset=ci
[ "${1:-}" = "--asan" ] && preset=ci-asan
jobs=$(nproc 2>/dev/null || echo 2)
cd "$root"
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"
# No sound card or display is needed: the tests use SDL's dummy and offscreen drivers.
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
# intercept_tls_get_addr=0: LeakSanitizer's exit-time scan of the dynamic TLS blocks it
# tracks through __tls_get_addr can itself crash ("Tracer caught signal 11"), depending
# on memory layout; leak checks stay on.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --preset "$preset" -j "$jobs"
