# Shared by fuzz/run*.sh: the engine's libraries built with clang-14, the fuzzer's
# instrumentation and the sanitizers, in build/NAME-fuzz.
#   root=...; . "$root/fuzz/common.sh"; fuzz_build NAME TARGET...
# Sets $out (the build folder) and $lib (its engine libraries); $flags is for the final link.
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"

fuzz_build() {
    out="$root/build/$1-fuzz"
    shift
    mkdir -p "$out"
    cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
        -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $flags" \
        -DSNUGGLE_BUILD_TESTS=OFF -DSNUGGLE_BUILD_BENCH=OFF >"$out.configure.log"
    cmake --build "$out" --target "$@"
    lib="$out/engine"
}
