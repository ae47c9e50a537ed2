#pragma once

#include <cstdint>
#include <random>

namespace engine {

// A random source that gives the same draws for the same seed on every platform. The C
// library's rand() is not one: glibc, Android's Bionic and the browser's libc each have
// their own, so a seeded run (a script answering the grown-up gate's question) would not
// repeat from the desktop to the page. The runtime seeds it from --seed at every boot.
class SeededRandom {
public:
    static SeededRandom& instance();

    void seed(std::uint32_t seed) { engine_.seed(seed); }
    // An even draw from lowest to highest, both included (highest >= lowest).
    int between(int lowest, int highest);

private:
    std::mt19937 engine_; // its sequence for a seed is fixed by the language
};

} // namespace engine
