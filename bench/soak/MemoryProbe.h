#pragma once

#include <cstddef>

namespace soak {

// What the process holds now: resident pages as found, resident pages once
// glibc's malloc has handed its free pages back (the same as found under ASan,
// whose allocator is left alone), and the bytes the allocator
// has handed out and not had back (the sanitizer's allocator under ASan,
// glibc's malloc otherwise), which leaves out the allocator's caches and, under
// ASan, its quarantine of freed blocks and its shadow memory.
struct MemorySample {
    std::size_t residentBytes = 0;
    std::size_t trimmedBytes = 0;
    std::size_t heapBytes = 0;
};

class MemoryProbe {
public:
    static MemorySample sample();
    // The peak resident memory since the last reset (VmHWM), as found: nothing trimmed.
    static std::size_t peakResidentBytes();
    static void resetPeak();
    // "sanitizer allocator" or "glibc malloc".
    static const char* heapSource();
    // Whether resident memory tells the game's memory at all: not under ASan,
    // whose quarantine of freed blocks fills over the first rounds up to its cap.
    static bool residentIsTheGames();
};

} // namespace soak
