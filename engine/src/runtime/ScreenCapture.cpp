#include "engine/runtime/ScreenCapture.h"

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/director/SceneManager.h"
#include "engine/files/FileSystem.h"
#include "engine/runtime/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "runtime/PngEncoder.h"

#include <chrono>
#include <future>
#include <vector>

namespace engine {

namespace {

struct Written {
    bool ok = false;
    std::string error;
};

struct Capture {
    ScreenCapture::Completion completion;
    std::string fileName;
    std::string path;
    bool ok = false;
    std::future<Written> writing; // the worker encoding and writing the picture
};

// Main thread only. Asked: waiting for a drawn frame. Writing: read back, on a
// worker. Done: written or failed, waiting for the next frame to hear about it.
std::vector<Capture>& asked() {
    static auto* captures = new std::vector<Capture>();
    return *captures;
}
std::vector<Capture>& writing() {
    static auto* captures = new std::vector<Capture>();
    return *captures;
}
std::vector<Capture>& done() {
    static auto* captures = new std::vector<Capture>();
    return *captures;
}

constexpr const char* kOrphanTimer = "engine.screenCapture.orphans";

// When the result of a capture is heard. A fast run writes it within the frame, as
// it always has, so its trace stays the same. Every other run reads the frame back
// and leaves the encoding and the disk to a worker; a headless run hears the result
// at the next frame whatever the worker's pace (the trace must repeat itself), a
// windowed one at the first frame after the worker is done, so no frame waits.
enum class Delivery { WithinTheFrame, NextFrame, WhenWritten };

Delivery delivery() {
#ifdef __EMSCRIPTEN__
    return Delivery::WithinTheFrame; // the page has one thread: no worker to hand it to
#endif
    const Runtime* runtime = Runtime::current();
    if (!runtime || runtime->options().fast)
        return Delivery::WithinTheFrame;
    return runtime->options().headless ? Delivery::NextFrame : Delivery::WhenWritten;
}

Written writePicture(const FramePixels& frame, const std::string& path) {
    Written written;
    written.ok = PngEncoder::save(frame, path, written.error);
    return written;
}

void finishCapture(Capture capture, const Written& written) {
    capture.ok = written.ok;
    if (!written.ok)
        Log::format("runtime", "screen capture %s could not be written (%s)",
                    capture.fileName.c_str(), written.error.c_str());
    Trace& trace = Trace::instance();
    if (trace.enabled())
        trace.emit("capture", {{"file", capture.fileName}, {"ok", written.ok}});
    done().push_back(std::move(capture));
}

// Moves the captures whose worker has finished (or, when `wait`, all of them) to done.
void collectWritten(bool wait) {
    std::vector<Capture>& list = writing();
    for (auto it = list.begin(); it != list.end();) {
        const bool ready =
            wait || it->writing.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        if (!ready) {
            ++it;
            continue;
        }
        const Written written = it->writing.get();
        Capture capture = std::move(*it);
        it = list.erase(it);
        finishCapture(std::move(capture), written);
    }
}

} // namespace

void ScreenCapture::captureScreen(Completion completion, const std::string& fileName) {
    const std::string& folder = FileSystem::instance().writablePath();
    Capture capture{std::move(completion), fileName, folder + fileName, false, {}};
    if (!folder.empty() && Runtime::current() && Runtime::current()->renderer()) {
        asked().push_back(std::move(capture));
        return;
    }
    // Nothing will draw a frame, or there is no folder for it: fail now, and still
    // answer at the next frame.
    finishCapture(std::move(capture),
                  {false, folder.empty() ? "no folder for the game's files" : "no renderer"});
    static const int owner = 0;
    Scheduler& scheduler = SceneManager::instance().scheduler();
    if (!scheduler.isScheduled(kOrphanTimer, &owner))
        scheduler.schedule(kOrphanTimer, &owner, 0, [](float) {
            SceneManager::instance().scheduler().unschedule(kOrphanTimer, &owner);
            deliverCompleted();
        });
}

bool ScreenCapture::hasPending() {
    return !asked().empty();
}

void ScreenCapture::writePending(Renderer& renderer) {
    std::vector<Capture> now;
    now.swap(asked());
    const Delivery when = delivery();
    for (Capture& capture : now) {
        // Reading back is the only part that needs the renderer, and the main thread.
        FramePixels frame;
        if (!renderer.readFrame(frame)) {
            finishCapture(std::move(capture), {false, "the frame could not be read back"});
            continue;
        }
        if (when == Delivery::WithinTheFrame) {
            const Written written = writePicture(frame, capture.path);
            finishCapture(std::move(capture), written);
            continue;
        }
        capture.writing =
            std::async(std::launch::async, [frame = std::move(frame), path = capture.path] {
                return writePicture(frame, path);
            });
        writing().push_back(std::move(capture));
    }
}

void ScreenCapture::deliverCompleted() {
    collectWritten(delivery() != Delivery::WhenWritten);
    // A completion may ask for another capture; that one waits for its own frame.
    std::vector<Capture> ready;
    ready.swap(done());
    for (Capture& capture : ready)
        if (capture.completion)
            capture.completion(capture.ok, capture.path);
}

void ScreenCapture::failPending() {
    std::vector<Capture> now;
    now.swap(asked());
    for (Capture& capture : now)
        finishCapture(std::move(capture), {false, "the game ended first"});
    collectWritten(true); // what is on the disk already is kept, and said so
}

void ScreenCapture::dropAll() {
    asked().clear();
    for (Capture& capture : writing())
        capture.writing.wait();
    writing().clear();
    done().clear();
}

} // namespace engine
