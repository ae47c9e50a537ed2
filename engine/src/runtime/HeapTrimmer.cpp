/*
 * Trims the heap on a worker thread that the first request starts. trimSoon() raises a flag and
 * wakes run(), which trims and counts; flags and count are guarded by mutex_.
 */
#include "runtime/HeapTrimmer.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {

namespace {
#if defined(__GLIBC__) && !defined(__EMSCRIPTEN__)
constexpr bool kCanTrim = true;
void trimHeap() {
    malloc_trim(0);
}
#else
constexpr bool kCanTrim = false;
void trimHeap() {}
#endif
} // namespace

HeapTrimmer& HeapTrimmer::instance() {
    static HeapTrimmer trimmer;
    return trimmer;
}

HeapTrimmer::~HeapTrimmer() {
    stop();
}

void HeapTrimmer::trimSoon() {
    if (!kCanTrim)
        return;
    {
        std::lock_guard lock(mutex_);
        requested_ = true;
        if (!thread_.joinable()) {
            // Left true by an earlier stop(); the new thread would end after its first trim.
            stopping_ = false;
            thread_ = std::thread([this] { run(); });
        }
    }
    wake_.notify_one();
}

std::size_t HeapTrimmer::trimsDone() const {
    std::lock_guard lock(mutex_);
    return trimsDone_;
}

void HeapTrimmer::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void HeapTrimmer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || requested_; });
        // A pending request outranks stopping, so stop() waits for it.
        if (!requested_)
            return; // stopping, nothing left asked for
        requested_ = false;
        // Unlocked while trimming, so trimSoon() need not wait out the heap walk.
        lock.unlock();
        trimHeap();
        lock.lock();
        ++trimsDone_;
    }
}

} // namespace engine
