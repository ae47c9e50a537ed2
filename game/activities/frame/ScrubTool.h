#pragma once

#include "engine/base/Geometry.h"

#include <array>
#include <functional>

namespace engine {
class Node;
class ParticleSystem;
} // namespace engine

namespace snugglevale {

class ActivityFrame;
class StageProgress;

// One change a scrubbing move makes to a dirt layer: its 8-bit opacity goes up or
// down by one per move in contact, and is set to `final` when the step completes.
struct OpacityStep {
    const char* node = nullptr; // slash path from the root; null: no change
    int delta = 0;              // +1 or -1
    int final = 0;
};

// One tool of a scrubbing step, as its activity's tool table gives it. A row names
// only what differs from these defaults.
struct ScrubToolRow {
    static constexpr int kNoPause = -1;

    const char* tool = nullptr; // the node that follows the finger (slash path from the root)
    const char* contactNode = nullptr;      // the node whose box is tested (null: the tool itself)
    const char* contactTarget = nullptr;    // the box it must meet
    const char* alsoFollows = nullptr;      // a second node placed at the finger too, or null
    std::array<const char*, 2> particles{}; // restarted on contact while the first is not active
    const char* loopSound = nullptr;        // started once per hold, at the first contact
    std::array<OpacityStep, 2> perMove{};
    engine::Vec2 handAt{};     // where the pointer hand points once the tool is taken
    int pauseFrame = kNoPause; // the main timeline's frame shown while it is held
    const char* returnNode =
        nullptr;               // the node that flies back on an early release (null: the tool)
    engine::Vec2 rest{};       // where it flies back to
    double reofferAfter = 0.2; // seconds between arriving back and being offered again
    bool stopsSceneActionsOnContact = false; // every move in contact stops the layer's actions
    bool releaseStopsParticles = false;      // an early release also stops the particle systems
    const char* extraSound = nullptr;        // played when the step completes, or null
    // A contact step: the first move in contact ends the step at once (no bar, no
    // looping sound, no dirt); the hand goes, the stage is done and onComplete runs.
    bool completesOnContact = false;
    // Each move leaves the touch trail running instead of stopping it.
    bool keepsTouchTrail = false;
};

// What a scene adds to a tool step; every hook may be left empty.
struct ScrubToolHooks {
    std::function<void()> onFirstContact = {}; // with the looping sound, once per hold
    std::function<void()> onContact = {};      // every move in contact, before the bar advances
    std::function<void()> onRelease = {};      // an early release, before the flight back
    std::function<void()> afterReturn = {};    // the tool has arrived back (swap it for its button)
    std::function<void()> reoffer = {};        // the step is offered again (blink, pulse)
    std::function<void()> onComplete = {};     // the bar was full: the scene's done chain
};

// One step of the common shape: offered, taken, dragged over its target while the
// progress bar fills and the dirt fades, completed, or released early with its
// progress kept. The tool keeps no state of its own: whether it is offered or held is
// its stage's phase in the scene's sequence, and its progress is the frame's bar, so
// each lives in one place.
class ScrubTool {
public:
    ScrubTool(const ScrubToolRow& row, ActivityFrame& frame, StageProgress& stages, int stage,
              bool& toolSoundOn, ScrubToolHooks hooks = {});

    // Finds the row's nodes in the frame's tree; call once the tree is loaded.
    void bind();

    // Its stage is on offer (also while the tool is held).
    bool ready() const;
    bool held() const;
    engine::Node* toolNode() const { return tool_; }

    // Taken: held, the timeline paused at the row's frame, the hand at the target.
    // Sounds and the swap of a button for its tool are the scene's.
    void take();
    // One move of the finger that holds the tool; nothing unless ready and held.
    void drag(engine::Vec2 point);
    // The finger lifted while the tool is held; nothing otherwise.
    void release();

private:
    void holdEasily();
    void workOnTarget();
    void scrub();
    void complete();
    void completeOnContact();
    void restartParticles();
    void stopParticles();

    const ScrubToolRow& row_;
    ActivityFrame& frame_;
    StageProgress& stages_;
    int stage_;
    bool& toolSoundOn_;
    ScrubToolHooks hooks_;
    // Borrowed from the frame's tree.
    engine::Node* tool_ = nullptr;
    engine::Node* contact_ = nullptr;
    engine::Node* target_ = nullptr;
    engine::Node* follower_ = nullptr;
    engine::Node* returning_ = nullptr;
    std::array<engine::ParticleSystem*, 2> particles_{};
    std::array<engine::Node*, 2> dirt_{};
};

} // namespace snugglevale
