#pragma once

#include "textures/Pixels.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct SDL_Surface;

namespace engine {

// The pixels the worker has decoded that nobody has taken yet, in bytes, shared by the
// worker and the jobs it decoded (a job may outlive the worker).
struct DecodedBacklog {
    std::mutex mutex;
    std::condition_variable taken;
    std::size_t bytes = 0;
    void add(std::size_t more);
    void remove(std::size_t fewer);
};

// One picture's decoding, shared by its texture (main thread) and the picture
// worker. Whichever comes first decodes it: the worker, or the main thread when
// a frame must show the picture before the worker got to it.
class PictureJob {
public:
    using Decoder = std::function<SDL_Surface*()>;

    explicit PictureJob(Decoder decode) : decode_(std::move(decode)) {}
    ~PictureJob(); // frees pixels nobody took (their texture went first)
    PictureJob(const PictureJob&) = delete;
    PictureJob& operator=(const PictureJob&) = delete;

    // The worker: decodes, unless the main thread has taken the job already; the pixels
    // count in the backlog (if one is given) until they are taken or dropped.
    void decodeOnWorker(const std::shared_ptr<DecodedBacklog>& backlog = nullptr);
    // The main thread: the pixels, now. Decoded here if the worker has not begun
    // them, else waited for; the caller owns them. Once only.
    DecodedPixels take();
    // Whether take() would return at once.
    bool finished() const;

private:
    enum class State { Queued, Decoding, Done, Taken };

    Decoder decode_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    State state_ = State::Queued;
    DecodedPixels result_;
    std::shared_ptr<DecodedBacklog> backlog_; // where result_ is counted
    std::size_t counted_ = 0;
};

// The one background thread that decodes pictures as soon as a scene asks for
// them, oldest first, so that a drawing loop uploads finished pixels and never
// decodes in a frame. One thread, not one a picture: several decoders at once
// only compete with the main thread for the cores. Started by the first job.
// It runs ahead of the uploads by a few screens of pixels at most, so a scene's
// pictures never all lie decoded at once beside the GPU copies of the scene before.
class PictureWorker {
public:
    static PictureWorker& instance();
    ~PictureWorker();

    // The job is decoded in its turn unless everyone else has let it go by then.
    void submit(const std::shared_ptr<PictureJob>& job);
    // Forgets the queued jobs and ends the thread (a later submit starts it again).
    void stop();

private:
    PictureWorker() = default;
    void run();
    void decodeUntilStopped();

    std::mutex mutex_;
    std::condition_variable wake_;
    bool waitForBacklog();

    std::deque<std::weak_ptr<PictureJob>> queue_;
    std::shared_ptr<DecodedBacklog> backlog_ = std::make_shared<DecodedBacklog>();
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

} // namespace engine
