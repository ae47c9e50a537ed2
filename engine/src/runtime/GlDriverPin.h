#pragma once

namespace engine {

// Keeps the system's GL driver loaded for the rest of the process (see the .cpp).
void pinGlDriver();

} // namespace engine
