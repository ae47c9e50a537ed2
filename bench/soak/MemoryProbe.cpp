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
// GCC's sanitizer headers leave out the allocator's; its runtime has the function.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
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

// glibc keeps freed pages in its arenas for reuse, a few MiB that come and go
// from frame to frame; handed back, what stays is what the game holds. ASan's
// allocator is left as it is: draining its quarantine
// (__sanitizer_purge_allocator) would shorten the window in which a use after
// free is caught, and still leaves pages that fragmentation keeps from going
// back, a count that creeps from round to round while the heap does not.
void releaseFreeMemory() {
#ifndef SOAK_ASAN
    malloc_trim(0);
#endif
}

} // namespace

MemorySample MemoryProbe::sample() {
    MemorySample sample;
    sample.residentBytes = residentBytes();
    releaseFreeMemory();
    sample.trimmedBytes = residentBytes();
    sample.heapBytes = heapBytes();
    return sample;
}

// /proc/self/status "VmHWM:  123456 kB".
std::size_t MemoryProbe::peakResidentBytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    unsigned long kib = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %lu kB", &kib) == 1)
            break;
    std::fclose(status);
    return static_cast<std::size_t>(kib) * 1024;
}

// Writing 5 to clear_refs starts the peak again from what is resident now.
void MemoryProbe::resetPeak() {
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

bool MemoryProbe::residentIsTheGames() {
#ifdef SOAK_ASAN
    return false;
#else
    return true;
#endif
}

const char* MemoryProbe::heapSource() {
#ifdef SOAK_ASAN
    return "sanitizer allocator";
#else
    return "glibc malloc";
#endif
}

} // namespace soak
