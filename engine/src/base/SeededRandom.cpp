#include "engine/base/SeededRandom.h"

namespace engine {

SeededRandom& SeededRandom::instance() {
    static SeededRandom random;
    return random;
}

// The engine's raw 32-bit draw taken modulo the span: the distributions of <random> may
// differ between standard libraries, the raw sequence may not.
int SeededRandom::between(int lowest, int highest) {
    const auto span = static_cast<std::uint32_t>(highest - lowest) + 1;
    return lowest + static_cast<int>(engine_() % span);
}

} // namespace engine
