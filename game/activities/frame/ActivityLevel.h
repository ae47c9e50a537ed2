#pragma once

#include "engine/base/Geometry.h"

#include <array>

namespace engine {
class Scene;
} // namespace engine

namespace snugglevale {

class Music;

// The frame's three buttons, in the order a scene tests them.
enum class FrameButton { Home, Next, Promotion };

// Where the root of the scene's node tree goes.
enum class RootPlacement {
    AsInFile,      // where the file puts it
    CentredAnchor, // at the centre of the screen with anchor (0.5, 0.5)
    AtOrigin,      // at (0, 0)
};

// When the frame makes a piece: while the layer is set up, or when it enters the stage.
enum class MadeAt { SetUp, Entering };

// The pointer hand's never-ending wiggle: `Music::shakeNodeEase` or `Music::shakeNode`.
struct HandWiggle {
    bool eased;
    float dx;
    float dy;
    float seconds;
};

// Where home or next leads, and how.
struct SceneExit {
    static constexpr int kNoHandPointer = -1;

    engine::Scene* (*makeScene)();
    void (Music::*transition)(engine::Scene*);
    bool closesGate;         // the scene-touch gate is closed before the change
    int handPointerPosition; // stored as "HandPointerPosition"; kNoHandPointer: left alone
    bool declinesTouch;      // false: the other tests still run with the same point
};

// One row of what differs between the four activity scenes; the frame reads
// nothing else about the scene it carries.
struct ActivityLevel {
    static constexpr int kNoLevelUp = 0;

    int level; // 1 cleaning, 2 grooming, 3 playground, 4 dress-up
    bool physics;
    const char* treeFile;
    RootPlacement rootPlacement;
    bool mainTimelineStopsAtZero; // false: the main timeline is left running
    const char* backgroundFile;   // its timeline runs on "bg" and loops "ani"

    engine::Vec2 home;
    engine::Vec2 next;
    float nextScale;
    engine::Vec2 soundButton;
    bool camera; // the camera sprite "camera.png" at `cameraAt`
    engine::Vec2 cameraAt;
    MadeAt buttonsMade;

    MadeAt handMade;
    engine::Vec2 handAt;
    int handZ;
    HandWiggle handWiggle;

    const char* touchTrailFile;
    int starBurstZ;
    int touchTrailZ;
    // Entering: the platform's own enter processing runs before the exit menu is made.
    bool entersBeforeExitMenu;
    // The touch trail is restarted after the frame's buttons rather than before them.
    bool trailAfterButtons;

    std::array<FrameButton, 3> buttonOrder;
    SceneExit homeExit;
    SceneExit nextExit;
    int levelUp; // the popup's activity number at the finale, or kNoLevelUp
};

} // namespace snugglevale
