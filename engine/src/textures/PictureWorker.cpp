#include "textures/PictureWorker.h"

#include <SDL.h>

namespace engine {

namespace {
// Decoded pixels not taken yet, at most (about four screens of RGBA): past this the worker
// waits for the uploads to catch up.
constexpr std::size_t kBacklogBytesAtMost = 4 * 960 * 640 * 4;

std::size_t bytesOf(const SDL_Surface* surface) {
    return surface ? static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h)
                   : 0;
}
} // namespace

void DecodedBacklog::add(std::size_t more) {
    std::lock_guard lock(mutex);
    bytes += more;
}

void DecodedBacklog::remove(std::size_t fewer) {
    {
        std::lock_guard lock(mutex);
        bytes -= fewer;
    }
    taken.notify_all();
}

PictureJob::~PictureJob() {
    if (backlog_)
        backlog_->remove(counted_);
    if (result_.surface)
        SDL_FreeSurface(result_.surface);
}

void PictureJob::decodeOnWorker(const std::shared_ptr<DecodedBacklog>& backlog) {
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
        if (backlog) {
            backlog_ = backlog;
            counted_ = bytesOf(pixels.surface);
            backlog_->add(counted_);
        }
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
    if (backlog_) {
        backlog_->remove(counted_);
        backlog_.reset();
    }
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
        if (!thread_.joinable()) {
            stopping_ = false;
            thread_ = std::thread([this] { run(); });
        }
    }
    wake_.notify_one();
}

void PictureWorker::stop() {
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        stopping_ = true;
    }
    wake_.notify_one();
    {
        std::lock_guard lock(backlog_->mutex); // not between its test and its wait
    }
    backlog_->taken.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void PictureWorker::run() {
    decodeUntilStopped();
    SDL_TLSCleanup(); // SDL's error text for this thread, which SDL frees only on its own
}

// Waits while the pixels decoded and not taken are over the limit; false once stopping.
bool PictureWorker::waitForBacklog() {
    std::unique_lock lock(backlog_->mutex);
    backlog_->taken.wait(lock,
                         [this] { return stopping_ || backlog_->bytes < kBacklogBytesAtMost; });
    return !stopping_;
}

void PictureWorker::decodeUntilStopped() {
    for (;;) {
        if (!waitForBacklog())
            return;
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
            job->decodeOnWorker(backlog_);
    }
}

} // namespace engine
