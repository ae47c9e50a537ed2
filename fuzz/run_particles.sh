#!/bin/sh
# Builds and runs the libFuzzer target over particle definition files.
#   fuzz/run_particles.sh [seconds]      (default 180)
# The engine libraries it needs are built with clang and the sanitizers in
# build/particles-fuzz; the corpus grows in build/particles-fuzz/corpus, seeded
# from the game's own definitions. Crashes land in build/particles-fuzz/crashes.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-180}
. "$root/fuzz/common.sh"
fuzz_build particles engine_particles
# shellcheck disable=SC2046,SC2086
clang++-14 -std=c++20 -fsanitize=fuzzer $flags \
    -I"$root/engine/include" -I"$root/engine/src" \
    "$root/fuzz/particles_fuzz.cpp" \
    "$lib/libengine_particles.a" "$lib/libengine_core.a" "$lib/libengine_textures.a" \
    "$lib/libengine_files.a" "$lib/libengine_base.a" \
    $(pkg-config --libs SDL2_image sdl2) \
    -o "$out/particles_fuzz"

mkdir -p "$out/corpus" "$out/crashes"
cp "$root"/assets/particles/*.plist "$out/corpus/"
"$out/particles_fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=5 -rss_limit_mb=1024 \
    -dict="$root/fuzz/particles.dict" -artifact_prefix="$out/crashes/" "$out/corpus"
