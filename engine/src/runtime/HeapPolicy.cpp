#include "runtime/HeapPolicy.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {

namespace {
#ifdef __GLIBC__
// A picture's pixels (960 x 640 RGBA is 2.4 MiB) and the GL driver's copy of them are
// far larger than this; our nodes and strings far smaller.
constexpr int kOwnMappingFrom = 256 * 1024;
// Free memory at the top of the heap past this goes back at once.
constexpr int kTrimFrom = 1024 * 1024;
#endif
} // namespace

// glibc's malloc, left to itself, raises the size from which a block gets a mapping of
// its own to the largest such block freed so far (up to 32 MiB). Once the first scene's
// pictures were let go, every later scene's pixels and the driver's copies came from
// the heap instead, and stayed in it when freed: about 12 MiB an activity that real
// play never got back. A fixed threshold keeps every picture-sized block in a mapping
// of its own, unmapped when freed. One arena: the picture worker, the sound thread and
// the GL driver's threads would otherwise each keep an arena of freed memory.
void returnFreedMemoryPromptly() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
    mallopt(M_TRIM_THRESHOLD, kTrimFrom);
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace engine
