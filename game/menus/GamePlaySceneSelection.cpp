/*
 * Runs the screen where an activity is chosen. init loads the tree and a timeline per activity,
 * onEnter adds the buttons, overlays and touch trail, and the intro started by
 * onEnterTransitionDidFinish opens the choices. onTouchBegan then tests each touch against what
 * those steps built, and a hit on home or on a ready choice ends in leaveFor, which changes the
 * scene. choices_, choiceTimelines_ and choiceReady run in parallel: activity k is at index k - 1
 * in each.
 */
#include "menus/GamePlaySceneSelection.h"

#include "base/RoundHit.h"
#include "base/SceneHelpers.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/director/SceneManager.h"
#include "engine/input/AccelerationListener.h"
#include "engine/input/Device.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchOneByOneListener.h"
#include "engine/nodetree/RequiredTree.h"
#include "engine/nodetree/Timeline.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "menus/exitMenu.h"
#include "services/Vignette.h"

#include <string>

namespace snugglevale {

using namespace engine;

namespace {
const char* const kTreeFile = "Selection.csb";
const char* const kTapSound = "sounds/selection.mp3";
const char* const kIntroSound = "sounds/game-mode-choose.mp3";

constexpr int kTouchTrailZ = 6;
constexpr int kHomeZ = 1;
constexpr Vec2 kSoundButton{400, 35};
constexpr Vec2 kHome{460, 35};
constexpr double kIntroDelay = 1.0;

} // namespace

Scene* GamePlaySceneSelection::createScene() {
    Scene* scene = Scene::create();
    // If init fails there is no layer to add, and the caller gets an empty scene.
    if (GamePlaySceneSelection* layer = create())
        scene->addChild(layer);
    return scene;
}

GamePlaySceneSelection* GamePlaySceneSelection::create() {
    return createObject<GamePlaySceneSelection>();
}

GamePlaySceneSelection::~GamePlaySceneSelection() = default;

bool GamePlaySceneSelection::init() {
    // The previous scene's pictures are dropped.
    if (!Layer::init())
        return false;
    // This comes before the vignette and the tree, so that the pictures they load are not dropped
    // along with the old ones.
    TextureCache::instance().removeAllTextures();

    // The listeners. The accelerometer is switched on and heard, and nothing uses it.
    Device::setAccelerometerEnabled(true);
    dispatcher().addEventListenerWithSceneGraphPriority(
        AccelerationListener::create(
            [this](const Acceleration& a, Event* e) { onAcceleration(a, e); }),
        this);
    touchListener_ = TouchOneByOneListener::create();
    // A touch that onTouchBegan accepts is kept from the listeners behind this one; a touch it
    // refuses goes on to them.
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    touchListener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    dispatcher().addEventListenerWithSceneGraphPriority(touchListener_, this);

    // The vignette over everything the screen itself draws.
    addVignette(this);

    // The screen's tree, everything standing on frame 0.
    const RequiredTree tree = RequiredTree::load(kTreeFile);
    root_ = tree.root();
    addChild(root_, 0);
    rootTimeline_ = tree.timeline();
    root_->runAction(rootTimeline_);
    rootTimeline_->gotoFrameAndPause(0);
    apppromotionbtn_ = tree.require("apppromotionbtn");
    // Activities count from 1 to match the names: activity 3 is the node "select3" with the
    // timeline file "Select3.csb", stored at index 2.
    for (int k = 1; k <= activityCount(); ++k) {
        Node* choice = tree.require("select" + std::to_string(k));
        choices_.push_back(choice);
        Timeline* timeline = RequiredTree::loadTimeline("Select" + std::to_string(k) + ".csb");
        choice->runAction(timeline);
        timeline->gotoFrameAndPause(0);
        choiceTimelines_.push_back(timeline);
    }

    // Nothing can be chosen before the intro.
    choiceReady.assign(choices_.size(), false);
    return true;
}

void GamePlaySceneSelection::onEnter() {
    // The sound button, the waiting overlay with its advertisement, the big banner.
    music_.addSoundButton(kSoundButton.x, kSoundButton.y, this);
    music_.showSoundBtn();
    // The screen has no menu to switch off during the wait, hence the null.
    ad_.loadInterAd(this, nullptr);
    promotion_.showBigBanner([this] { music_.stopAllEffect(); });

    // The touch trail (quiet until a finger comes), home, the exit menu.
    touchTrail_ = ParticleSystem::create("particles/moveParticle.plist");
    touchTrail_->setPosition(kScreenCentre);
    addChild(touchTrail_, kTouchTrailZ);
    touchTrail_->stopSystem();
    home_ = Sprite::create("home.png");
    home_->setName("home");
    home_->setPosition(kHome);
    addChild(home_, kHomeZ);
    exitMenu_ = exitMenu::attachTo(this);

    // The platform's own enter processing comes last, once everything above is in place.
    Layer::onEnter();
}

void GamePlaySceneSelection::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // The intro runs on the layer itself, so leaving within its first second stops it through
    // leaveFor's stopAllActions, and its sound never starts over the next scene.
    runAction(Sequence::create({
        DelayTime::create(kIntroDelay),
        CallFunc::create([this] {
            music_.playEffect(kIntroSound, false);
            rootTimeline_->play("duck", true);
            // Until this moment onTouchBegan passes over the choices, while home and the promotion
            // button already answer.
            choiceReady.assign(choices_.size(), true);
        }),
        CallFunc::create([this] {
            for (Timeline* timeline : choiceTimelines_)
                if (timeline)
                    timeline->play("blink", true);
        }),
    }));
}

Vec2 GamePlaySceneSelection::touchPoint(const Touch* touch) const {
    // The result is in the layer's space. home_ is a direct child, so its box matches; the tree's
    // nodes match as long as nothing between them and the layer shifts or scales them.
    return convertToNodeSpace(touch->location());
}

// The result decides whether the rest of the touch is heard: after true, the moves and the end
// come here and steer the trail; after false, none of them do. A closed touch gate or an open
// promotion refuses the touch before the trail is moved.
bool GamePlaySceneSelection::onTouchBegan(Touch* touch, Event*) {
    if (!music_.isSceneTouchEnable() || promotion_.isOpen())
        return false;
    const Vec2 point = touchPoint(touch);
    touchTrail_->setPosition(point);
    touchTrail_->resetSystem();

    // The promotion button opens its screen and lets the same point go on to the tests below.
    if (hitsRound(apppromotionbtn_, point)) // round: not in the box's corners
        promotion_.openMoreApps();
    if (home_->boundingBox().containsPoint(point)) {
        goHome();
        return false;
    }
    // The first ready choice containing the point wins, so where two boxes overlap the lower
    // number is taken.
    for (int k = 1; k <= choiceCount(); ++k) {
        Node* choice = choices_[k - 1];
        if (choiceReady[k - 1] && choice && choice->boundingBox().containsPoint(point)) {
            takeChoice(k);
            return false;
        }
    }
    // A touch that took neither home nor a choice is still accepted, so that the trail can follow
    // the finger.
    return true;
}

void GamePlaySceneSelection::onTouchMoved(Touch* touch, Event*) {
    touchTrail_->setPosition(touchPoint(touch));
}

void GamePlaySceneSelection::onTouchEnded(Touch*, Event*) {
    // This ends the emission; particles already in the air live out their time.
    touchTrail_->stopSystem();
}

void GamePlaySceneSelection::onTouchCancelled(Touch* touch, Event* event) {
    onTouchEnded(touch, event);
}

void GamePlaySceneSelection::onAcceleration(const Acceleration&, Event*) {}

void GamePlaySceneSelection::goHome() {
    leaveFor(SceneId::MainMenu);
}

// A taken choice also raises the promotion gate, so that nothing else starts
// while the fade runs.
void GamePlaySceneSelection::takeChoice(int k) {
    // The scene is looked up before anything changes, so a number without an activity leaves the
    // screen as it was.
    const std::optional<SceneId> activity = activityScene(k);
    if (!activity)
        return;
    promotion_.raise();
    choiceReady[k - 1] = false;
    leaveFor(*activity);
}

// The order matters. Listeners go first, so no further touch arrives during the change; they must
// also go before makeScene, because the new scene may add its own to the same dispatcher and would
// lose them. The old sounds are stopped before the tap sound starts, or the tap would be silenced
// too.
void GamePlaySceneSelection::leaveFor(SceneId scene) {
    dispatcher().removeAllEventListeners();
    stopAllActions();
    music_.stopAllEffect();
    music_.playEffect(kTapSound, false);
    music_.runScene(makeScene(scene));
}

} // namespace snugglevale
