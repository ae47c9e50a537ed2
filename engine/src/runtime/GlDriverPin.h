#pragma once

namespace engine {

// Keeps the system's GL driver loaded for the rest of the process (see the .cpp).
void pinGlDriver();
// The same on a thread of its own, started now; pinGlDriver() waits for it.
void pinGlDriverAhead();

} // namespace engine
