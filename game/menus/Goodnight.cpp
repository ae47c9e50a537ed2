/*
 * Plays the bedtime scene as three chains of actions that start together once the transition has
 * ended: the puppy's evening, a count of its rest in seconds, and a regular look at Bedtime.
 * Bedtime holds the state that decides the end; the scene only feeds it seconds and asks whether
 * the puppy is still asleep. When the answer is no, the dreams stop, the room brightens and the
 * main menu follows. The chains use the puppy, shade and dream nodes, so init builds these first.
 */
#include "menus/Goodnight.h"

#include "base/SceneHelpers.h"
#include "base/SceneId.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseAction.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/director/SceneManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchOneByOneListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "menus/exitMenu.h"
#include "services/Bedtime.h"
#include "services/GrownUpButton.h"

#include <functional>

namespace snugglevale {

using namespace engine;

namespace {

const char* const kRoom = "bedtime/room.png";
const char* const kBasket = "bedtime/basket.png";
const char* const kPuppyAwake = "bedtime/puppy-awake.png";
const char* const kPuppyAsleep = "bedtime/puppy-asleep.png";
const char* const kDream = "bedtime/zzz.png";
const char* const kShade = "misc/dim.png";
const char* const kYawnSound = "sounds/bedtime/yawn.mp3";
const char* const kLullaby = "sounds/bedtime/lullaby.mp3";
const char* const kWakeSound = "sounds/bedtime/wake.mp3";

const Vec2 kBasketPosition{480, 175};
const Vec2 kPuppyPosition{480, 285};
const Vec2 kDreamStart{560, 360};
// The shade lies over the room, basket and puppy but under the dreams, so a rising "z" stays
// bright while the rest goes dim.
constexpr int kRoomZ = 0;
constexpr int kBasketZ = 1;
constexpr int kPuppyZ = 2;
constexpr int kShadeZ = 3;
constexpr int kDreamZ = 4;

// The evening, in seconds: a moment, the yawn, curling up, the room going dim.
constexpr double kBeforeYawn = 0.8;
constexpr double kYawnSeconds = 1.6;
constexpr float kYawnStretch = 1.1f;
constexpr double kDimSeconds = 2.5;
constexpr std::uint8_t kDimmed = 150;
constexpr double kDreamEvery = 2.4;
constexpr double kDreamRise = 3.0;
// An offset from kDreamStart: a "z" ends its rise at (620, 510).
const Vec2 kDreamDrift{60, 150};
// The sleep counts second by second; the clock is looked at every 2 s, as overlays are.
constexpr double kRestTick = 1.0;
constexpr double kLookEvery = 2.0;
constexpr double kWakeSeconds = 1.5;

// Only builds the action. The step is lost if the node that runs it stops its actions before the
// delay is over.
Action* after(double seconds, std::function<void()> step) {
    return Sequence::create({DelayTime::create(seconds), CallFunc::create(std::move(step))});
}

} // namespace

Scene* Goodnight::createScene() {
    Scene* scene = Scene::create();
    if (auto* layer = createObject<Goodnight>())
        scene->addChild(layer);
    return scene;
}

bool Goodnight::init() {
    if (!Layer::init())
        return false;
    // Has to come before addRoom, or this scene's own pictures would be dropped from the cache
    // again.
    TextureCache::instance().removeAllTextures();
    // Every touch is the room's, and it does nothing with them.
    auto* touches = TouchOneByOneListener::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](Touch*, Event*) { return true; };
    dispatcher().addEventListenerWithSceneGraphPriority(touches, this);
    addRoom();
    // The rest begins here, while the scene is still being built; sleeping_ turns true only later,
    // when the puppy's picture changes.
    Bedtime::instance().fallAsleep();
    return true;
}

void Goodnight::addRoom() {
    Sprite* room = Sprite::create(kRoom);
    room->setPosition(kScreenCentre);
    addChild(room, kRoomZ);
    Sprite* basket = Sprite::create(kBasket);
    basket->setPosition(kBasketPosition);
    addChild(basket, kBasketZ);
    puppy_ = Sprite::create(kPuppyAwake);
    puppy_->setPosition(kPuppyPosition);
    addChild(puppy_, kPuppyZ, "sleepyPuppy");
    shade_ = Sprite::create(kShade);
    shade_->setPosition(kScreenCentre);
    shade_->setOpacity(0);
    addChild(shade_, kShadeZ, "nightShade");
    dreams_ = Node::create();
    addChild(dreams_, kDreamZ);
    GrownUpButton::addTo(this);
}

void Goodnight::onEnter() {
    // The day's tune goes quiet; the lullaby is the music now (the sound button's
    // setting holds for it too).
    music_.playbackGroundMusic(kLullaby);
    exitMenu_ = exitMenu::attachTo(this);
    Layer::onEnter();
    music_.enableSceneTouch();
}

void Goodnight::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    goToSleep();
    countRest();
    lookAtTheClock();
}

void Goodnight::goToSleep() {
    runAction(Sequence::create({
        DelayTime::create(kBeforeYawn),
        CallFunc::create([this] {
            music_.playEffect(kYawnSound, false);
            // Two halves of 0.8 s stretch the puppy and bring it back. The layer's chain waits the
            // same 1.6 s meanwhile, so the sleeping picture arrives when the scale is 1 again.
            puppy_->runAction(Sequence::create({
                EaseAction::cubicInOut(ScaleTo::create(kYawnSeconds / 2, 1.0f, kYawnStretch)),
                EaseAction::cubicInOut(ScaleTo::create(kYawnSeconds / 2, 1.0f, 1.0f)),
            }));
        }),
        DelayTime::create(kYawnSeconds),
        CallFunc::create([this] {
            puppy_->setTexture(kPuppyAsleep);
            shade_->runAction(FadeTo::create(kDimSeconds, kDimmed));
            sleeping_ = true;
            floatDreams();
        }),
    }));
}

// A "z" rises from the basket now and then, and fades as it goes.
void Goodnight::floatDreams() {
    // The loop runs on dreams_ and not on the layer, so wakeUp can stop it without cutting off the
    // layer's other chains. The first "z" comes at once; as one rises for 3.0 s and the next
    // starts after 2.4 s, two overlap for 0.6 s.
    dreams_->runAction(RepeatForever::create(Sequence::create({
        CallFunc::create([this] {
            Sprite* dream = Sprite::create(kDream);
            dream->setPosition(kDreamStart);
            dreams_->addChild(dream);
            // Each "z" removes itself at the end of its rise, otherwise they would pile up for the
            // whole rest.
            dream->runAction(Sequence::create({
                Spawn::create(
                    {MoveBy::create(kDreamRise, kDreamDrift), FadeOut::create(kDreamRise)}),
                CallFunc::create([dream] { dream->removeFromParent(); }),
            }));
        }),
        DelayTime::create(kDreamEvery),
    })));
}

void Goodnight::countRest() {
    Node* watch = Node::create();
    addChild(watch);
    watch->runAction(RepeatForever::create(Sequence::create({
        DelayTime::create(kRestTick),
        CallFunc::create([] { Bedtime::instance().rested(kRestTick); }),
    })));
}

void Goodnight::lookAtTheClock() {
    // A single look that renews itself only while the puppy sleeps, so the chain ends by itself
    // once wakeUp is called.
    runAction(after(kLookEvery, [this] {
        if (!Bedtime::instance().asleep())
            wakeUp();
        else
            lookAtTheClock();
    }));
}

void Goodnight::wakeUp() {
    if (waking_)
        return;
    waking_ = true;
    sleeping_ = false;
    // The loop stops before the children go, so no new "z" follows; those still rising vanish at
    // once.
    dreams_->stopAllActions();
    dreams_->removeAllChildren();
    puppy_->setTexture(kPuppyAwake);
    shade_->runAction(FadeTo::create(kWakeSeconds, 0));
    music_.playEffect(kWakeSound, false);
    // Waits as long as the shade takes to clear, so the room is bright when the menu is called.
    runAction(after(kWakeSeconds, [this] { music_.runScene(makeScene(SceneId::MainMenu)); }));
}

} // namespace snugglevale
