#pragma once

#include "engine/base/Geometry.h"
#include "engine/input/KeyCode.h"
#include "engine/runtime/GestureDefaults.h"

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
struct ScriptCommand;

struct HarnessOptions {
    std::string dataDir;   // empty: a fresh temporary directory, removed at shutdown
    std::string assetRoot; // empty: the assets beside the test program
    // Read the assets from this folder as from the Android package and install them in
    // the data directory (--asset-package); they are always checked then.
    std::string assetPackage;
    int windowWidth = 960;
    int windowHeight = 640;
    bool offline = true;
    std::uint64_t seed = 1;
    std::string traceFile; // the trace is captured in memory either way
    // Starts at this scene instead of the application's usual first one, with
    // the scene-touch gate open (Application::startSceneNames(); --scene).
    // boot() is false, with the list in lastError(), for a name not in it.
    std::string scene;
    bool checkAssets = false; // check the asset root's manifest at boot, as the game does
    // As --fast: only the frames a shot or capture needs are drawn, and pictures are
    // written within their frame. Off, as in a paced run, every frame is drawn and
    // presented (the clock still runs as fast as the frames come) and the screen
    // capture's encoding and writing go to a worker.
    bool fast = true;
};

// Boots the real application headless (offscreen window, silent recorder,
// network offline) and plays it the way a child does: taps and drags at
// design points or named nodes, a finger that stays down (press, move, rub,
// release), the back key, pictures of the screen. Input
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
    bool drag(Vec2 from, Vec2 to, int moves = gesture::kMoves, double over = gesture::kSeconds);
    bool drag(const std::string& from, const std::string& to, int moves = gesture::kMoves,
              double over = gesture::kSeconds);

    // A finger that stays down: pick a tool up, work with it, put it back.
    //
    //     h.press("brush");           // touch began on the brush's centre
    //     h.moveTo("carpet");         // 10 moves on the straight line, over 0.5 s
    //     h.rub("carpet", 100, 3.3);  // 100 moves across the carpet, 40 units wide
    //     h.release();                // touch ended where the finger is
    //
    // There is one finger. Each call returns once its gesture has been played:
    // press and release (or cancel) dispatch at once, in the current frame;
    // moveTo and rub take `over` seconds of whole frames. Move i of n is due
    // at over * i / n after the call, so there is one move a frame when
    // n / over is 30 (a frame is 1/30 s), fewer when it is less and several
    // in a frame when it is more; over = 0 plays them all at once.
    // False, with lastError(), for a name not in the running scene, for press,
    // tap or drag while the finger is down, and for moveTo, rub, release or
    // cancel while it is not; a false gesture cancels the touch that is down.
    bool press(Vec2 design);
    bool press(const std::string& path);
    // From where the finger is to the point (or the node's centre, found now);
    // the last move lands exactly on it.
    bool moveTo(Vec2 design, int moves = gesture::kMoves, double over = gesture::kSeconds);
    bool moveTo(const std::string& path, int moves = gesture::kMoves,
                double over = gesture::kSeconds);
    // Back and forth across the point: the odd moves at width / 2 left of it,
    // the even ones at width / 2 right of it, at its height. The finger stays
    // at the last of them.
    bool rub(Vec2 centre, int moves = gesture::kRubMoves, double over = gesture::kRubSeconds,
             float width = gesture::kRubWidth);
    bool rub(const std::string& path, int moves = gesture::kRubMoves,
             double over = gesture::kRubSeconds, float width = gesture::kRubWidth);
    // The finger lifts (touch ended) or the system takes the touch away (the
    // listeners' cancelled hooks), where the finger is.
    bool release();
    bool cancel();
    // A press has put the finger down and it has not been released or cancelled.
    bool fingerDown() const;

    // Pressed now, released one frame later.
    void key(KeyCode key);
    // What the system does to the application, now: it goes to the background (the frame
    // loop stops, sound holds), comes back, or loses its GPU (a GL context lost).
    void background();
    void foreground();
    void deviceReset();
    // `seconds` go by in an instant, without frames (a script's "later" line).
    void later(double seconds);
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
    bool perform(const ScriptCommand& gesture);
    bool play();

    std::unique_ptr<Runtime> runtime_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    std::string error_;
};

} // namespace engine
