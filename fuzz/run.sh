#!/bin/sh
# Builds and runs the libFuzzer target over compiled node-tree files.
#   fuzz/run.sh [seconds]      (default 180; FUZZ_FORK=4 runs four workers)
# The engine libraries are built with clang and the sanitizers in
# build/nodetree-fuzz; the corpus grows in build/nodetree-fuzz/corpus, seeded
# with the compiled test fixtures and game node trees. Crashes land in
# build/nodetree-fuzz/crashes.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-180}
. "$root/fuzz/common.sh"
fuzz_build nodetree engine_nodetree snuggle_nodetree_compiler
# shellcheck disable=SC2046
clang++-14 -std=c++20 -fsanitize=fuzzer $flags \
    -I"$root/engine/include" -I"$root/engine/src" \
    "$root/fuzz/nodetree_fuzz.cpp" \
    "$lib/libengine_nodetree.a" "$lib/libengine_particles.a" "$lib/libengine_core.a" \
    "$lib/libengine_textures.a" "$lib/libengine_files.a" "$lib/libengine_base.a" \
    $(pkg-config --libs SDL2_image sdl2) \
    -o "$out/nodetree_fuzz"

mkdir -p "$out/corpus" "$out/crashes"
"$out/bin/snuggle_nodetree_compiler" --sources "$root/tests/data/nodetree" --output "$out/corpus"
"$out/bin/snuggle_nodetree_compiler" --sources "$root/tools/nodetree/trees" --output "$out/corpus"
# libFuzzer wants the seeds flat in the corpus folder; the benchmark's big tree only slows it down.
find "$out/corpus" -mindepth 2 -name '*.csb' -exec sh -c 'mv "$1" "$2/seed-$(basename "$1")"' _ {} "$out/corpus" \;
rm -f "$out/corpus/Bench100.csb"
# shellcheck disable=SC2086
"$out/nodetree_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    ${FUZZ_FORK:+-fork=$FUZZ_FORK} \
    -dict="$root/fuzz/nodetree.dict" -artifact_prefix="$out/crashes/" "$out/corpus"
