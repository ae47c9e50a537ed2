#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace engine {

// Gives the pages of freed heap memory back to the system, on a thread of its own.
// glibc keeps a freed block in its heap for later unless it sits at the very top, so
// the GL driver's copies of a leaving scene's pictures (carved from the heap's holes)
// stay resident when freed, and the coming scene's first frames count them on top of
// its own. Trimming walks the whole heap (4–8 ms for the game's), which a fade's frame
// on the main thread cannot spare; here it costs the main thread nothing but a wake.
class HeapTrimmer {
public:
    static HeapTrimmer& instance();
    ~HeapTrimmer();
    HeapTrimmer(const HeapTrimmer&) = delete;
    HeapTrimmer& operator=(const HeapTrimmer&) = delete;

    // Trims once more, soon; requests made before it starts are one trim. Does nothing
    // where the allocator has no trim or there are no threads (a web page).
    void trimSoon();
    // Trims finished so far: how a test sees that one came.
    std::size_t trimsDone() const;
    // Waits for the trims asked for so far, then ends the thread (the next request
    // starts it again).
    void stop();

private:
    HeapTrimmer() = default;
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    bool requested_ = false;
    bool stopping_ = false;
    std::size_t trimsDone_ = 0;
};

} // namespace engine
