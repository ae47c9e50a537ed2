#pragma once

#include "engine/base/Geometry.h"
#include "engine/input/KeyCode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Application;
class Layer;
class Node;
class RecordingAudioBackend;
class Runtime;

struct HarnessOptions {
    std::string dataDir;   // empty: a fresh temporary directory, removed at shutdown
    std::string assetRoot; // empty: the assets beside the test program
    int windowWidth = 960;
    int windowHeight = 640;
    bool offline = true;
    std::uint64_t seed = 1;
    std::string traceFile;    // the trace is captured in memory either way
    bool checkAssets = false; // check the asset root's manifest at boot, as the game does
};

// Boots the real application headless (offscreen window, silent recorder,
// network offline) and plays it the way a child does: taps and drags at
// design points or named nodes, the back key, pictures of the screen. Input
// goes through the same player as the runtime's scripts. Several tests may
// boot one after another in one process; only one harness runs at a time.
class Harness {
public:
    Harness();
    ~Harness(); // shuts down if still booted
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    bool boot(Application& app, const HarnessOptions& options = {});
    // Ends the game and resets the shared state (scene manager, clock, trace
    // capture, texture cache, search paths, stored settings file).
    void shutdown();
    bool booted() const { return runtime_ != nullptr; }

    // Whole frames until `seconds` more simulated time has passed.
    void advance(double seconds);
    void advanceFrames(int frames);
    double now() const;

    // A touch begins at the point (design coordinates) and ends one frame later.
    // The named forms aim at the centre of the node's bounding box and are false
    // (with lastError()) when no such node is in the running scene.
    bool tap(Vec2 design);
    bool tap(const std::string& path);
    // A begin, `moves` moves spread over `over` seconds, an end one frame later.
    bool drag(Vec2 from, Vec2 to, int moves = 10, double over = 0.5);
    bool drag(const std::string& from, const std::string& to, int moves = 10, double over = 0.5);
    // Pressed now, released one frame later.
    void key(KeyCode key);
    // Draws the current state (time does not move) into a PNG at `path`.
    bool shot(const std::string& path);

    // The running scene's first layer (the incoming scene's during a fade).
    Layer* runningLayer() const;
    // A node name or a slash path of names, searched in the running scene.
    Node* find(const std::string& path) const;
    // The silent audio backend, for the sounds played.
    RecordingAudioBackend* recorder() const;
    const std::vector<std::string>& trace() const;

    // True once SceneManager::end() stopped the loop.
    bool ended() const;
    int exitStatus() const;
    const std::string& dataDir() const { return dataDir_; }
    const std::string& lastError() const { return error_; }
    Runtime& runtime() { return *runtime_; }

private:
    bool play();

    std::unique_ptr<Runtime> runtime_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    std::string error_;
};

} // namespace engine
