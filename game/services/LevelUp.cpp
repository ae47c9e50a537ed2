#include "services/LevelUp.h"

#include "base/SceneHelpers.h"
#include "base/SceneId.h"
#include "base/StoredKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/director/SceneManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchOneByOneListener.h"
#include "engine/nodetree/RequiredTree.h"
#include "engine/nodetree/Timeline.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "services/Bedtime.h"

#include <optional>

namespace snugglevale {

using namespace engine;

namespace {
const char* const kTreeFile = "levelUpMenu_0.csb";
const char* const kRewardAnimation = "ToyRewardGiven";
const char* const kCaptionAnimation = "TextAni";
const char* const kTapSound = "sounds/selection.mp3";
const char* const kFanfare = "sounds/congratulation.mp3";
constexpr int kPopupZ = 15;
constexpr float kPopupGlobalZ = 10;
// The reward chain: the stars burst, then the fanfare and the hearts, then the buttons wake.
constexpr double kStarBurstDelay = 0.33;
constexpr double kFanfareDelay = 0.15;
constexpr double kButtonsDelay = 1.0;
// How long the reward stays before a puppy whose bedtime has come goes to bed.
constexpr double kBedtimeDelay = 2.0;

ParticleSystem* findParticles(const RequiredTree& tree, const char* name) {
    return dynamic_cast<ParticleSystem*>(tree.require(name));
}
} // namespace

LevelUp* LevelUp::createLevelUp(Menu* menu, Layer* layer, int activityNumber,
                                const char* rewardPicture) {
    return create(menu, layer, activityNumber, rewardPicture);
}

LevelUp* LevelUp::create(Menu* menu, Layer* layer, int activityNumber, const char* rewardPicture) {
    return createObject<LevelUp>(menu, layer, activityNumber, rewardPicture);
}

// The host layer is the scene that adds the popup; the popup needs nothing from it.
bool LevelUp::init(Menu* menu, Layer* /*layer*/, int activityNumber, const char* rewardPicture) {
    // The layer, the activity, the touch listener; nothing takes taps yet.
    if (!Layer::init())
        return false;
    activityNumber_ = activityNumber;
    touchListener_ = TouchOneByOneListener::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    dispatcher().addEventListenerWithSceneGraphPriority(touchListener_, this);
    buttonsReady = false;

    // A menu of the creator's goes quiet under the popup.
    if (menu) {
        menu->setEnabled(false);
        menu->setVisible(false);
    }
    loadPopup(rewardPicture);
    return true;
}

// Each finished activity has its own reward on the card: the cup with its emblem.
void LevelUp::loadPopup(const char* rewardPicture) {
    // The tree over the middle of the screen, drawn above the scene's own nodes.
    const RequiredTree tree = RequiredTree::load(kTreeFile);
    popupRoot_ = tree.root();
    popupRoot_->setPosition(kScreenCentre);
    popupRoot_->setAnchorPoint({0.5f, 0.5f});
    popupRoot_->setScale(1.0f);
    addChild(popupRoot_, kPopupZ);
    popupRoot_->setGlobalZOrder(kPopupGlobalZ);

    // Its timeline runs on it, waiting for showLevel() to play the reward.
    popupTimeline_ = tree.timeline();
    popupRoot_->runAction(popupTimeline_);

    // The buttons, the caption and the particles, which wait for the reward.
    home_ = tree.require("home");
    next_ = tree.require("next_btn");
    replay_ = tree.require("replay");
    capture_ = tree.require("capture");
    text_ = tree.require("popup/Text");
    if (rewardPicture)
        if (auto* reward = dynamic_cast<Sprite*>(tree.require("popup/reward")))
            reward->setTexture(rewardPicture);
    heart0_ = findParticles(tree, "heart0");
    heart1_ = findParticles(tree, "heart1");
    star_ = findParticles(tree, "star");
    for (ParticleSystem* particles : {heart0_, heart1_, star_})
        if (particles)
            particles->stopSystem();
}

void LevelUp::showLevel() {
    popupTimeline_->play(kRewardAnimation, false);
    runAction(Sequence::create({
        DelayTime::create(kStarBurstDelay),
        CallFunc::create([this] {
            if (star_)
                star_->resetSystem();
        }),
        DelayTime::create(kFanfareDelay),
        CallFunc::create([this] {
            music_.playEffect(kFanfare, false);
            if (heart1_)
                heart1_->resetSystem();
        }),
        DelayTime::create(kButtonsDelay),
        CallFunc::create([this] {
            popupTimeline_->play(kCaptionAnimation, true);
            if (Bedtime::instance().due())
                goToBed();
            else
                buttonsReady = true;
        }),
    }));
}

// Bedtime came during the activity: the reward is shown, and then, with no button to
// press, the puppy goes to bed.
void LevelUp::goToBed() {
    runAction(Sequence::create({
        DelayTime::create(kBedtimeDelay),
        CallFunc::create([this] {
            dispatcher().removeAllEventListeners();
            music_.runScene(makeScene(SceneId::Goodnight));
        }),
    }));
}

void LevelUp::runSceneNumber(int n) {
    if (const std::optional<SceneId> scene = activityScene(n))
        music_.runScene(makeScene(*scene));
}

bool LevelUp::pressed(const Node* button, Vec2 point) {
    return button && button->isVisible() && button->boundingBox().containsPoint(point);
}

// Never claimed: the scene below hears every touch too and keeps itself still.
bool LevelUp::onTouchBegan(Touch* touch, Event*) {
    if (!buttonsReady)
        return false;
    const Vec2 point = popupRoot_->convertToNodeSpace(touch->location());
    music_.playEffect(kTapSound, false);
    if (pressed(home_, point)) {
        write(keys::HandPointerPosition, activityNumber_);
        dispatcher().removeAllEventListeners();
        music_.runScene(makeScene(SceneId::Selection));
        return false;
    }
    if (pressed(replay_, point)) {
        dispatcher().removeAllEventListeners();
        runSceneNumber(activityNumber_);
        return false;
    }
    // After the last activity there is nothing to go on to: the popup stays
    // alive rather than dropping every listener and leaving the child stuck.
    if (pressed(next_, point) && activityScene(activityNumber_ + 1)) {
        dispatcher().removeAllEventListeners();
        runSceneNumber(activityNumber_ + 1);
    }
    return false;
}

} // namespace snugglevale
