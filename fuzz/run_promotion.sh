#!/bin/sh
# Builds and runs the libFuzzer target over the promotion feed parser and both
# reply handlers.
#   fuzz/run_promotion.sh [seconds]      (default 180)
# The game and engine libraries are built with clang and the sanitizers in
# build/promotion-fuzz; crashes land in build/promotion-fuzz/crashes.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-180}
. "$root/fuzz/common.sh"
fuzz_build promotion engine_net engine_settings engine_files engine_textures engine_base
clang++-14 -std=c++20 -fsanitize=fuzzer $flags \
    -I"$root/engine/include" -I"$root/game" \
    "$root/fuzz/promotion_fuzz.cpp" "$root/game/promotion/Promotion.cpp" \
    "$root/game/base/StoredKeys.cpp" "$root/game/base/GameConfig.cpp" \
    "$lib/libengine_net.a" "$lib/libengine_settings.a" "$lib/libengine_files.a" \
    "$lib/libengine_textures.a" "$lib/libengine_base.a" \
    $(pkg-config --libs libcurl sqlite3 SDL2_image sdl2) \
    -o "$out/promotion_fuzz"

mkdir -p "$out/corpus" "$out/crashes"
# Seeds: the sample feeds, each behind the byte that sends it to its handler.
printf '\001' | cat - "$root/tools/sample-feed/mobileGameAd.xml" >"$out/corpus/seed-banner"
printf '\002' | cat - "$root/tools/sample-feed/mobileGameAd2.xml" >"$out/corpus/seed-moreapps"
printf '\000\004name<name>A</name>x<names>B</names>' >"$out/corpus/seed-getdata"
"$out/promotion_fuzz" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/crashes/" "$out/corpus"
