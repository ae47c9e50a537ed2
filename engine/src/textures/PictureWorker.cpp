/*
 * Runs picture decoding on background threads and hands the finished pixels to the thread that
 * draws. A submitted job waits in a queue of weak pointers until a thread pops it, decodes it and
 * stores the result in the job for take() to move out. Each job guards its state with its own
 * mutex, while the worker's mutex guards the queue, the thread list and the count of finished
 * bytes that holds decoding back.
 */
#include "textures/PictureWorker.h"

#include <SDL.h>
#include <algorithm>
#include <utility>

namespace engine {

PictureJob::~PictureJob() {
    if (result_.surface)
        SDL_FreeSurface(result_.surface);
    if (waitingBytes_)
        PictureWorker::instance().removeWaiting(waitingBytes_);
}

void PictureJob::decodeOnWorker() {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Queued)
            return;
        state_ = State::Decoding;
    }
    DecodedPixels pixels = preparePixels(decode_());
    const std::size_t bytes = pixelBytes(pixels.surface);
    // Counted before the state becomes Done: a take() that saw Done first would subtract bytes not
    // yet added, removeWaiting would clamp at 0, and the later add would stay in the count for
    // good.
    PictureWorker::instance().addWaiting(bytes);
    {
        std::lock_guard lock(mutex_);
        result_ = pixels;
        waitingBytes_ = bytes;
        state_ = State::Done;
    }
    done_.notify_all();
}

DecodedPixels PictureJob::take() {
    std::unique_lock lock(mutex_);
    if (state_ == State::Queued) {
        // Claims the job, so a worker that pops it later returns without decoding. These pixels
        // are not counted as waiting.
        state_ = State::Taken;
        lock.unlock();
        return preparePixels(decode_());
    }
    done_.wait(lock, [this] { return state_ != State::Decoding; });
    state_ = State::Taken;
    const DecodedPixels pixels = result_;
    // Clears the surface pointer, or the destructor would free pixels the caller now owns.
    result_ = {};
    const std::size_t bytes = std::exchange(waitingBytes_, 0);
    lock.unlock();
    if (bytes)
        PictureWorker::instance().removeWaiting(bytes);
    return pixels;
}

bool PictureJob::finished() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Done;
}

PictureWorker& PictureWorker::instance() {
    static PictureWorker worker;
    return worker;
}

PictureWorker::~PictureWorker() {
    stop();
}

void PictureWorker::submit(const std::shared_ptr<PictureJob>& job) {
#ifdef __EMSCRIPTEN__
    // A page has one thread: the picture is decoded here and now.
    job->decodeOnWorker();
    return;
#endif
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
        if (threads_.empty()) {
            stopping_ = false;
            for (std::size_t i = 0; i < wanted_; ++i)
                threads_.emplace_back([this] { run(); });
        }
    }
    wake_.notify_one();
}

void PictureWorker::hurry(const std::shared_ptr<PictureJob>& job) {
    std::lock_guard lock(mutex_);
    job->markWaitedFor();
    // Compares ownership without locking the weak pointers, so entries whose job is gone are
    // simply passed over.
    const auto queued = std::find_if(queue_.begin(), queue_.end(), [&job](const auto& entry) {
        return !entry.owner_before(job) && !job.owner_before(entry);
    });
    if (queued == queue_.end())
        return; // being decoded, or done
    queue_.erase(queued);
    queue_.push_front(job);
    wake_.notify_one(); // it may go past the cap
}

void PictureWorker::setMostWaitingBytes(std::size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        mostWaitingBytes_ = bytes;
    }
    wake_.notify_all();
}

std::size_t PictureWorker::waitingBytes() const {
    std::lock_guard lock(mutex_);
    return waitingBytes_;
}

void PictureWorker::addWaiting(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    waitingBytes_ += bytes;
}

void PictureWorker::removeWaiting(std::size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        waitingBytes_ -= std::min(bytes, waitingBytes_);
    }
    wake_.notify_all();
}

// Under the cap of finished pixels waiting, or the next job is one a frame waits for.
bool PictureWorker::mayDecodeNext() const {
    if (queue_.empty())
        return false;
    // Checked before decoding, so the total can overshoot: with a cap of 8 MiB and 7 waiting, a 4
    // MiB job still starts and brings it to 11.
    if (waitingBytes_ < mostWaitingBytes_)
        return true;
    const std::shared_ptr<PictureJob> next = queue_.front().lock();
    // An expired entry passes too, so that it is popped instead of blocking the queue.
    return !next || next->waitedFor();
}

void PictureWorker::setThreads(std::size_t threads) {
    threads = std::max<std::size_t>(threads, 1);
    {
        std::lock_guard lock(mutex_);
        if (threads == wanted_)
            return;
        wanted_ = threads;
    }
    // Called with the mutex released, since stop() locks it itself.
    stop();
}

std::size_t PictureWorker::threads() const {
    std::lock_guard lock(mutex_);
    return wanted_;
}

void PictureWorker::stop() {
    std::vector<std::thread> running;
    {
        std::lock_guard lock(mutex_);
        // Dropped jobs stay Queued, so take() can still decode them on its caller's thread.
        queue_.clear();
        stopping_ = true;
        running.swap(threads_);
    }
    wake_.notify_all();
    // Joined without the mutex, which a thread needs to finish its decode and to see stopping_.
    for (std::thread& thread : running)
        thread.join();
}

void PictureWorker::run() {
    decodeUntilStopped();
    SDL_TLSCleanup(); // SDL's error text for this thread, which SDL frees only on its own
}

void PictureWorker::decodeUntilStopped() {
    for (;;) {
        std::shared_ptr<PictureJob> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || mayDecodeNext(); });
            // Tested before the queue is touched, as stop() has emptied it.
            if (stopping_)
                return;
            job = queue_.front().lock();
            queue_.pop_front();
        }
        if (job)
            job->decodeOnWorker();
    }
}

} // namespace engine
