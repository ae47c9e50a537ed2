#pragma once

#include "textures/Pixels.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct SDL_Surface;

namespace engine {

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

    // The worker: decodes, unless the main thread has taken the job already.
    void decodeOnWorker();
    // The main thread: the pixels, now. Decoded here if the worker has not begun
    // them, else waited for; the caller owns them. Once only.
    DecodedPixels take();
    // Whether take() would return at once.
    bool finished() const;
    // A frame is waiting for it: decoded however many finished pixels wait already.
    void markWaitedFor() { waitedFor_ = true; }
    bool waitedFor() const { return waitedFor_; }

private:
    enum class State { Queued, Decoding, Done, Taken };

    Decoder decode_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    State state_ = State::Queued;
    DecodedPixels result_;
    std::size_t waitingBytes_ = 0; // of the result, counted by the worker until taken
    std::atomic<bool> waitedFor_ = false;
};

// The background threads that decode pictures as soon as a scene asks for them, oldest
// first (a picture a frame is waiting for goes ahead of the rest), so that a drawing loop
// uploads finished pixels and never decodes in a frame. One thread by default: decoders
// beyond the cores a process has only compete with the main thread. Where there are cores
// to spare, a few decode side by side, so a new scene's pictures are done in the first
// half of its fade instead of after it. Started by the first job.
class PictureWorker {
public:
    static PictureWorker& instance();
    ~PictureWorker();

    // The job is decoded in its turn unless everyone else has let it go by then.
    void submit(const std::shared_ptr<PictureJob>& job);
    // A frame is waiting for this job: it goes to the front of the queue, if queued.
    void hurry(const std::shared_ptr<PictureJob>& job);
    // How many threads decode side by side (at least one); a change stops the running
    // ones, forgetting the queued jobs, and the next submit starts the new number.
    void setThreads(std::size_t threads);
    std::size_t threads() const;
    // Finished pixels not yet taken, in bytes, beyond which the threads wait before
    // decoding another job ahead (one a frame waits for goes all the same): the drawing
    // loop uploads a few a frame, and more decoders would otherwise pile up a whole
    // scene's pixels beside the GPU's copies of the leaving one.
    void setMostWaitingBytes(std::size_t bytes);
    std::size_t waitingBytes() const;
    // Counted by the jobs: pixels finished, and pixels taken or dropped.
    void addWaiting(std::size_t bytes);
    void removeWaiting(std::size_t bytes);
    // Forgets the queued jobs and ends the threads (a later submit starts them again).
    void stop();

private:
    PictureWorker() = default;
    void run();
    void decodeUntilStopped();
    bool mayDecodeNext() const; // with mutex_ held

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::weak_ptr<PictureJob>> queue_;
    bool stopping_ = false;
    std::size_t wanted_ = 1;
    std::size_t waitingBytes_ = 0;
    std::size_t mostWaitingBytes_ = SIZE_MAX;
    std::vector<std::thread> threads_;
};

} // namespace engine
