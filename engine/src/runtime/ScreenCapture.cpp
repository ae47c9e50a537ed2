#include "engine/runtime/ScreenCapture.h"

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/director/SceneManager.h"
#include "engine/files/FileSystem.h"
#include "engine/runtime/Renderer.h"
#include "engine/runtime/Runtime.h"

#include <vector>

namespace engine {

namespace {

struct Capture {
    ScreenCapture::Completion completion;
    std::string fileName;
    std::string path;
    bool ok = false;
};

// Main thread only. Asked: waiting for a drawn frame. Done: written or
// failed, waiting for the next frame to hear about it.
std::vector<Capture>& asked() {
    static auto* captures = new std::vector<Capture>();
    return *captures;
}
std::vector<Capture>& done() {
    static auto* captures = new std::vector<Capture>();
    return *captures;
}

constexpr const char* kOrphanTimer = "engine.screenCapture.orphans";

void finishCapture(Capture capture, bool ok) {
    capture.ok = ok;
    Trace& trace = Trace::instance();
    if (trace.enabled())
        trace.emit("capture", {{"file", capture.fileName}, {"ok", ok}});
    done().push_back(std::move(capture));
}

} // namespace

void ScreenCapture::captureScreen(Completion completion, const std::string& fileName) {
    Capture capture{std::move(completion), fileName,
                    FileSystem::instance().writablePath() + fileName, false};
    if (Runtime::current() && Runtime::current()->renderer()) {
        asked().push_back(std::move(capture));
        return;
    }
    // Nothing will draw a frame: fail now, and still answer at the next frame.
    Log::format("runtime", "screen capture %s: no renderer", fileName.c_str());
    finishCapture(std::move(capture), false);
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
    for (Capture& capture : now) {
        const bool ok = renderer.saveFrame(capture.path);
        if (!ok)
            Log::format("runtime", "screen capture %s could not be written",
                        capture.fileName.c_str());
        finishCapture(std::move(capture), ok);
    }
}

void ScreenCapture::deliverCompleted() {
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
        finishCapture(std::move(capture), false);
}

void ScreenCapture::dropAll() {
    asked().clear();
    done().clear();
}

} // namespace engine
