#include "textures/PictureWorker.h"

#include <SDL.h>
#include <algorithm>

namespace engine {

PictureJob::~PictureJob() {
    if (result_.surface)
        SDL_FreeSurface(result_.surface);
}

void PictureJob::decodeOnWorker() {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Queued)
            return;
        state_ = State::Decoding;
    }
    DecodedPixels pixels = preparePixels(decode_());
    {
        std::lock_guard lock(mutex_);
        result_ = pixels;
        state_ = State::Done;
    }
    done_.notify_all();
}

DecodedPixels PictureJob::take() {
    std::unique_lock lock(mutex_);
    if (state_ == State::Queued) {
        state_ = State::Taken;
        lock.unlock();
        return preparePixels(decode_());
    }
    done_.wait(lock, [this] { return state_ != State::Decoding; });
    state_ = State::Taken;
    const DecodedPixels pixels = result_;
    result_ = {};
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
    const auto queued = std::find_if(queue_.begin(), queue_.end(), [&job](const auto& entry) {
        return !entry.owner_before(job) && !job.owner_before(entry);
    });
    if (queued == queue_.end() || queued == queue_.begin())
        return; // being decoded, done, or next anyway
    queue_.erase(queued);
    queue_.push_front(job);
}

void PictureWorker::setThreads(std::size_t threads) {
    threads = std::max<std::size_t>(threads, 1);
    {
        std::lock_guard lock(mutex_);
        if (threads == wanted_)
            return;
        wanted_ = threads;
    }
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
        queue_.clear();
        stopping_ = true;
        running.swap(threads_);
    }
    wake_.notify_all();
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
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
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
