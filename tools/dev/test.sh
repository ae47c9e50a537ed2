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
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --preset "$preset" -j "$jobs"
