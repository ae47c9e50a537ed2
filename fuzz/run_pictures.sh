#!/bin/sh
# Builds and runs the libFuzzer target over picture decoding: the bytes a feed
# server can send as a downloaded picture.
#   fuzz/run_pictures.sh [seconds]      (default 600; FUZZ_FORK=4 runs four workers)
# The engine libraries are built with clang and the sanitizers in
# build/pictures-fuzz. Seeds: the pictures we ship and the sample feed's, and
# the hand-made hostile ones of fuzz/pictures_seeds.py. Any single allocation
# over 64 MiB (four times the 16 MiB RGBA texture at the cap) or more than
# 1 GiB resident is a finding, as is a crash. Findings land in
# build/pictures-fuzz/crashes.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
. "$root/fuzz/common.sh"
fuzz_build pictures engine_textures engine_files engine_base
# shellcheck disable=SC2046
clang++-14 -std=c++20 -fsanitize=fuzzer $flags \
    -I"$root/engine/include" -I"$root/engine/src" $(pkg-config --cflags sdl2) \
    "$root/fuzz/pictures_fuzz.cpp" \
    "$lib/libengine_textures.a" "$lib/libengine_files.a" "$lib/libengine_base.a" \
    $(pkg-config --libs SDL2_image sdl2) \
    -o "$out/pictures_fuzz"

mkdir -p "$out/corpus" "$out/crashes"
find "$root/assets" "$root/tools/sample-feed/pictures" -name '*.png' -o -name '*.jpg' |
    while read -r picture; do
        cp "$picture" "$out/corpus/seed-$(echo "${picture#"$root"/}" | tr / _)"
    done
python3 "$root/fuzz/pictures_seeds.py" "$out/corpus" "$root/tools/sample-feed/pictures/heart-hugs.jpg"
# shellcheck disable=SC2086
"$out/pictures_fuzz" -max_total_time="$seconds" -max_len=262144 -timeout=10 \
    -malloc_limit_mb=64 -rss_limit_mb=1024 -print_final_stats=1 \
    ${FUZZ_FORK:+-fork=$FUZZ_FORK} \
    -dict="$root/fuzz/pictures.dict" -artifact_prefix="$out/crashes/" "$out/corpus"
