#pragma once

#include "base/SceneId.h"
#include "engine/base/Geometry.h"
#include "services/Music.h"

#include <array>
#include <optional>

namespace engine {
class Scene;
} // namespace engine

namespace snugglevale {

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

    // Null: the activity that follows this one by number (after the last one, this
    // activity again), so no row names the activity after it.
    std::optional<SceneId> scene = std::nullopt;
    void (Music::*transition)(engine::Scene*) = &Music::runScene;
    bool closesGate = false; // the scene-touch gate is closed before the change
    int handPointerPosition =
        kNoHandPointer;         // stored as "HandPointerPosition"; kNoHandPointer: left alone
    bool declinesTouch = false; // false: the other tests still run with the same point
};

// One row of what differs between the activity scenes; the frame reads nothing
// else about the scene it carries. A field a row leaves out has the value most
// levels use. Each activity's folder holds its row, and its scene hands it to the
// frame; the scene registry holds it too, for the activity's number.
struct ActivityLevel {
    static constexpr int kNoLevelUp = 0;
    static constexpr const char* kMoveTrail = "particles/moveParticle.plist";
    static constexpr const char* kTinyTrail = "particles/tinyExp.plist";

    int level; // the activity's number: the selection's choice, the order "next" follows
    bool physics = true;
    const char* treeFile;
    RootPlacement rootPlacement = RootPlacement::AsInFile;
    bool mainTimelineStopsAtZero = true; // false: the main timeline is left running
    const char* backgroundFile;          // its timeline runs on "bg" and loops "ani"

    engine::Vec2 home;
    engine::Vec2 next; // shown only when an activity follows this one
    engine::Vec2 soundButton;
    bool camera = false; // the camera sprite "camera.png" at `cameraAt`
    engine::Vec2 cameraAt = {};
    MadeAt buttonsMade = MadeAt::SetUp;

    MadeAt handMade = MadeAt::Entering;
    engine::Vec2 handAt = {};
    int handZ;
    HandWiggle handWiggle;

    const char* touchTrailFile = kMoveTrail;
    int starBurstZ = 5;
    int touchTrailZ = 6;
    // Entering: the platform's own enter processing runs before the exit menu is made.
    bool entersBeforeExitMenu = false;
    // The touch trail is restarted after the frame's buttons rather than before them.
    bool trailAfterButtons = false;

    std::array<FrameButton, 3> buttonOrder;
    SceneExit homeExit;
    SceneExit nextExit;
    int levelUp = kNoLevelUp;     // the popup's activity number at the finale
    const char* reward = nullptr; // the popup's reward picture (null: the tree's own trophy)
};

} // namespace snugglevale
