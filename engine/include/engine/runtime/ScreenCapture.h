#pragma once

#include <functional>
#include <string>

namespace engine {

class Renderer;

// Saves the screen as a picture in the writable directory.
class ScreenCapture {
public:
    using Completion = std::function<void(bool succeeded, const std::string& path)>;

    // After the current frame has been drawn it is read back and written to
    // FileSystem::writablePath() + fileName as a PNG; `completion` then runs on
    // the main thread at the next frame, exactly once, whether or not the file
    // was written. Without a running runtime the capture fails (next frame).
    static void captureScreen(Completion completion, const std::string& fileName);

    // --- the runtime's side ---
    static bool hasPending();
    // Writes every capture asked for so far from the frame just drawn.
    static void writePending(Renderer& renderer);
    // Runs the completions of captures written (or failed) before this frame.
    static void deliverCompleted();
    // Fails every capture not yet written; they complete at the next deliverCompleted().
    static void failPending();
    // Forgets everything without calling anyone (the game is already gone).
    static void dropAll();
};

} // namespace engine
