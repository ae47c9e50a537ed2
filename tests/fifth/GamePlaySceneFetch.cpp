/*
 * Plays a one-step activity on the shared frame: after an opening pause the ball is offered, a tap
 * on it starts the roll, and a reaction and the finale follow. The stage sequence holds the
 * progress: a tap counts while stage 0 is on offer, and moving on from the last row runs the
 * finale.
 */
#include "GamePlaySceneFetch.h"

#include "FetchLevel.h"
#include "activities/frame/ChainSteps.h"
#include "engine/actions/CompositeActions.h"
#include "engine/base/Create.h"
#include "engine/nodetree/Timeline.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace snugglevale {

using namespace engine;

namespace {
constexpr double kOpening = 1.0;  // from the enter transition to the ball's pulse
constexpr double kRolling = 1.5;  // the ball rolls away
constexpr double kReaction = 1.0; // from the reaction to the popup
} // namespace

const GamePlaySceneFetch::Stage GamePlaySceneFetch::kStages[1] = {
    {.target = "ball", .offer = {.pulse = "ball"}},
};

Scene* GamePlaySceneFetch::createScene() {
    Scene* scene = Scene::create();
    if (GamePlaySceneFetch* layer = create())
        scene->addChild(layer);
    return scene;
}

GamePlaySceneFetch* GamePlaySceneFetch::create() {
    return createObject<GamePlaySceneFetch>();
}

bool GamePlaySceneFetch::init() {
    return initFrame(kFetchLevel, nullptr);
}

void GamePlaySceneFetch::startOpening() {
    runAction(Sequence::create({
        wait(kOpening),
        then([this] { stages_.offer(0); }),
    }));
}

TouchAnswer GamePlaySceneFetch::touchBeganOnTargets(Vec2 point) {
    if (stages_.onOffer(0) && hits(node(stages_.row().target), point)) {
        music().playEffect(kTapSound, false);
        // Done comes before the roll, so a second tap on the rolling ball finds nothing on offer
        // and cannot start it twice.
        stages_.done();
        fetched();
    }
    return TouchAnswer::Continue;
}

// The ball rolls off, a reaction, and the popup.
void GamePlaySceneFetch::fetched() {
    Node* ball = node("ball");
    ball->stopAllActions();
    mainTimeline()->play("roll", false);
    // Counted from the tap, the reaction comes at 1.5 s and the popup at 2.5 s.
    runAction(Sequence::create({
        wait(kRolling),
        then([this] {
            music().stopAllEffect();
            restartStarBurst();
            playReaction();
        }),
        wait(kReaction),
        then([this] { stages_.offerNext(); }),
    }));
}

} // namespace snugglevale
