#include "MemoryProbe.h"

#include <cstddef>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ASAN 1
#endif
#endif

#if defined(SOAK_ASAN) && __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#elif defined(SOAK_ASAN)
// GCC's sanitizer headers leave out the allocator's; its runtime has the functions.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
extern "C" void __sanitizer_purge_allocator();
#endif

namespace soak {

namespace {

// /proc/self/statm: size, resident, shared, ... in pages.
std::size_t residentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long size = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
    std::fclose(statm);
    if (read != 2)
        return 0;
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::size_t heapBytes() {
#ifdef SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    // Blocks in the arenas plus the big ones glibc maps on their own (pictures' pixels).
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

void releaseFreeMemory() {
#ifdef SOAK_ASAN
    __sanitizer_purge_allocator();
#else
    malloc_trim(0);
#endif
}

} // namespace

MemorySample MemoryProbe::sample() {
    MemorySample sample;
    sample.residentBytes = residentBytes();
    // An allocator keeps freed memory for reuse: glibc a few MiB of pages in its
    // arenas that come and go from frame to frame, ASan's its quarantine of freed
    // blocks that fills up to 256 MiB. Handed back, what stays is what the game holds.
    releaseFreeMemory();
    sample.trimmedBytes = residentBytes();
    sample.heapBytes = heapBytes();
    return sample;
}

const char* MemoryProbe::heapSource() {
#ifdef SOAK_ASAN
    return "sanitizer allocator";
#else
    return "glibc malloc";
#endif
}

} // namespace soak
