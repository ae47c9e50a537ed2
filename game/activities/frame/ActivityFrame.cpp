/*
 * Builds and runs what the activity scenes have in common, steered by one ActivityLevel row.
 * initFrame() stores the row first, because every later step reads it, then loads the tree, makes
 * the effects and ends with the scene's own set-up. onEnter() adds the banner, the exit menu and
 * the pieces the row puts off until then, and the opening chain waits for the transition to
 * finish. A touch passes the gate, the frame's buttons and the easy-touch hold before it reaches
 * the scene's targets. Home and next both go out through leave().
 */
#include "activities/frame/ActivityFrame.h"

#include "activities/frame/PointerHand.h"
#include "base/RoundHit.h"
#include "base/SceneHelpers.h"
#include "base/SceneId.h"
#include "base/StoredKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/director/SceneManager.h"
#include "engine/input/AccelerationListener.h"
#include "engine/input/Device.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchOneByOneListener.h"
#include "engine/nodetree/RequiredTree.h"
#include "engine/nodetree/Timeline.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContactListener.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "menus/exitMenu.h"
#include "services/Bedtime.h"
#include "services/LevelUp.h"
#include "services/Vignette.h"

#include <cstdlib>
#include <string>

namespace snugglevale {

using namespace engine;

namespace {
// The tree's root is added at 0, so the buttons at 1 are drawn over it.
constexpr int kFrameSpriteZ = 1;
constexpr int kLevelUpZ = 20;
constexpr PhysicsMaterial kWallMaterial{0.1f, 0.5f, 0.5f};
constexpr float kWallBorder = 3;
// From an empty bar it takes about 250 steps to reach full scale, as 1 / 0.004 = 250.
constexpr double kBarStep = 0.004;
// The reaction files are numbered from 0, so the last one is 8.mp3.
constexpr int kReactionSounds = 9;
constexpr float kPulseSeconds = 0.3f;
constexpr float kPulseBig = 1.1f;
constexpr float kPulseRest = 1.0f;
const char* const kStarBurstFile = "particles/expN3.plist";
const char* const kFinaleSparkle = "sounds/star-particles-2.mp3";
const char* const kFinaleFanfare = "sounds/congratulation.mp3";

// The sprite comes back without a parent: the caller scales it if need be and adds it to the
// layer.
Sprite* frameSprite(const char* picture, const char* name, Vec2 at) {
    Sprite* sprite = Sprite::create(picture);
    sprite->setName(name);
    sprite->setPosition(at);
    return sprite;
}
} // namespace

// Nothing is deleted here: the node pointers are borrowed, and the service members clean up after
// themselves.
ActivityFrame::~ActivityFrame() = default;

// False means either that the layer failed, in which case nothing has been stored or built, or
// that setUpScene() refused after everything else was made.
bool ActivityFrame::initFrame(const ActivityLevel& row, PhysicsWorld* world) {
    // The layer itself, with the previous scene's pictures dropped.
    if (!Layer::init())
        return false;
    // Only the address is kept, so the row must outlive the layer. It is set before the calls
    // below, which read it through row_.
    row_ = &row;
    // The cache is emptied before the tree and the sprites load. Done later, it would drop the new
    // scene's textures as well.
    TextureCache::instance().removeAllTextures();
    // The vignette, the walls, the listeners.
    addVignette(this);
    // On a plain scene world_ stays null, and neither walls nor a contact listener are made.
    if (world)
        setPhyWorld(world);
    addListeners();
    // The tree, the effects, the buttons.
    loadTree();
    makeEffects();
    // A row that says Entering leaves home_, next_ and camera_ null until onEnter().
    if (row.buttonsMade == MadeAt::SetUp)
        makeButtons();
    if (row.handMade == MadeAt::SetUp)
        makeHand();
    // This comes last so that the scene can already use node(), the timelines and the effects.
    // hand() is still null here if the row makes the hand on entering.
    return setUpScene();
}

void ActivityFrame::setPhyWorld(PhysicsWorld* world) {
    world_ = world;
    const Size visible = SceneManager::instance().visibleSize();
    Node* walls = Node::create();
    // The box has no offset from its node, so the node goes to the middle of the visible area: for
    // 960 by 640 that is (480, 320).
    walls->setPosition(visible.width / 2, visible.height / 2);
    world_->addBody(PhysicsBody::createEdgeBox(visible, kWallMaterial, kWallBorder, {0, 0}), walls);
    addChild(walls);

    auto* contacts = PhysicsContactListener::create();
    contacts->onContactBegin = [this](PhysicsContact& c) { return onContactBegin(c); };
    contacts->onContactPreSolve = [this](PhysicsContact& c) { return onContactPreSolve(c); };
    contacts->onContactPostSolve = [this](PhysicsContact& c) { onContactPostSolve(c); };
    // The callbacks capture this, so the listener is registered against this layer rather than
    // with a fixed priority of its own.
    dispatcher().addEventListenerWithSceneGraphPriority(contacts, this);
}

void ActivityFrame::addListeners() {
    // The accelerometer is switched on and heard, and nothing uses it.
    Device::setAccelerometerEnabled(true);
    dispatcher().addEventListenerWithSceneGraphPriority(
        AccelerationListener::create(
            [this](const Acceleration& a, Event* e) { onAcceleration(a, e); }),
        this);
    auto* touches = TouchOneByOneListener::create();
    // A touch that onTouchBegan() claims is not passed on to listeners behind this layer; a
    // declined one still is.
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touches->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touches->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    touches->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    dispatcher().addEventListenerWithSceneGraphPriority(touches, this);
}

void ActivityFrame::loadTree() {
    const RequiredTree tree = RequiredTree::load(row_->treeFile);
    root_ = tree.root();
    // With AsInFile neither branch runs, and the root keeps the anchor and position from the file.
    if (row_->rootPlacement == RootPlacement::CentredAnchor) {
        root_->setAnchorPoint({0.5f, 0.5f});
        root_->setPosition(kScreenCentre);
    } else if (row_->rootPlacement == RootPlacement::AtOrigin) {
        root_->setPosition(0, 0);
    }
    addChild(root_, 0);
    mainTimeline_ = tree.timeline();
    root_->runAction(mainTimeline_);
    // Frame 0 is held until something plays a named stretch, as showOffer() does. Rows with false
    // leave the timeline as runAction() started it.
    if (row_->mainTimelineStopsAtZero)
        mainTimeline_->gotoFrameAndPause(0);

    bg_ = tree.require("bg");
    // The background has a timeline file of its own, so its loop goes on whatever the main
    // timeline plays or pauses.
    backgroundTimeline_ = RequiredTree::loadTimeline(row_->backgroundFile);
    bg_->runAction(backgroundTimeline_);
    backgroundTimeline_->play("ani", true);
    apppromotionbtn_ = tree.require("apppromotionbtn");
    // Only the levels with tool steps have a progress bar.
    bar_ = root_->getChildByName("bar");
    // A tree with a "bar" must also have its "inner". Without a bar both pointers stay null, and
    // barFull(), advanceBar() and resetBar() must not be called.
    barInner_ = bar_ ? tree.require("bar/inner") : nullptr;
}

void ActivityFrame::makeEffects() {
    starBurst_ = ParticleSystem::create(kStarBurstFile);
    starBurst_->setPosition(kScreenCentre);
    addChild(starBurst_, row_->starBurstZ);
    // Stopped at once so that no burst shows before restartStarBurst() asks for one; the touch
    // trail below is treated the same way.
    starBurst_->stopSystem();
    touchTrail_ = ParticleSystem::create(row_->touchTrailFile);
    touchTrail_->setPosition(kScreenCentre);
    addChild(touchTrail_, row_->touchTrailZ);
    touchTrail_->stopSystem();
}

void ActivityFrame::makeButtons() {
    home_ = frameSprite("home.png", "home", row_->home);
    addChild(home_, kFrameSpriteZ);
    music_.addSoundButton(row_->soundButton, this);
    // camera_ stays null on rows without a camera, so users of cameraSprite() have to allow for
    // that.
    if (row_->camera) {
        camera_ = frameSprite("camera.png", "camera", row_->cameraAt);
        camera_->setScale(1);
        addChild(camera_, kFrameSpriteZ);
    }
    next_ = frameSprite("next.png", "next", row_->next);
    // After the last activity nothing scales it up, so it stays invisible.
    next_->setScale(activityScene(row_->level + 1) ? 1.0f : 0.0f);
    addChild(next_, kFrameSpriteZ);
}

void ActivityFrame::makeHand() {
    hand_ = frameSprite(PointerHand::kPicture, "hand", row_->handAt);
    // The finger touches the point the scene gives; the hand sits beside what it shows.
    PointerHand::anchorAtFingertip(hand_);
    const HandWiggle& w = row_->handWiggle;
    if (w.eased)
        music_.shakeNodeEase(hand_, w.dx, w.dy, w.seconds);
    else
        music_.shakeNode(hand_, w.dx, w.dy, w.seconds);
    // The wiggle is already set up, so showHandAt() only has to place, turn and reveal the hand.
    hand_->setVisible(false);
    addChild(hand_, row_->handZ);
}

void ActivityFrame::onEnter() {
    // The advertisement's waiting overlay, the big banner and its poll.
    ad_.loadInterAd(this, nullptr);
    // The callback may come long after this call, once the banner has been closed; it then runs
    // the scene's own hook.
    promotion_.showBigBanner([this] { onBannerClosed(); });
    if (row_->buttonsMade == MadeAt::Entering)
        makeButtons();
    // The pointer hand, hidden until the gameplay needs it.
    if (row_->handMade == MadeAt::Entering)
        makeHand();
    // The exit menu, and the platform's own enter processing.
    if (row_->entersBeforeExitMenu) {
        // The row picks the order of the two calls. Both branches must make each call exactly
        // once.
        Layer::onEnter();
        exitMenu_ = exitMenu::attachTo(this);
    } else {
        exitMenu_ = exitMenu::attachTo(this);
        Layer::onEnter();
    }
}

void ActivityFrame::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    idleHint_.attach();
    Bedtime::countPlayOn(this);
    // Started last, when the base class has finished and the idle hint is attached, so the opening
    // chain never runs during the transition.
    startOpening();
}

Vec2 ActivityFrame::touchPoint(const Touch* touch) const {
    return convertToNodeSpace(touch->location());
}

// The box is in the space of the node's parent and the point in the layer's, so the two must share
// coordinates. A null node, such as a missing piece, counts as not hit.
bool ActivityFrame::hits(const Node* node, Vec2 point) const {
    return node && node->boundingBox().containsPoint(point);
}

bool ActivityFrame::touches(const Node* a, const Node* b) {
    return a && b && a->boundingBox().intersectsRect(b->boundingBox());
}

bool ActivityFrame::onTouchBegan(Touch* touch, Event*) {
    // Any touch, taken or refused, ends a shown hint and starts the quiet time again.
    idleHint_.touched();
    // A closed gate or an open overlay refuses every touch, home and next too.
    if (!music_.isSceneTouchEnable() || promotion_.isOpen())
        return false;
    const Vec2 point = touchPoint(touch);
    // The touch trail at the finger, and the frame's buttons in the scene's order.
    if (!row_->trailAfterButtons)
        restartTrailAt(point);
    // The first false ends the touch here. By then leave() has already asked for the scene change,
    // and the scene's targets are not tested.
    for (FrameButton button : row_->buttonOrder)
        if (!testFrameButton(button, point))
            return false;
    if (row_->trailAfterButtons)
        restartTrailAt(point);
    // Easy touch: a tool or item taken by an earlier tap goes where this one is.
    if (easyHold_.tapped(point))
        return true;
    // The scene's own targets; a touch nothing took still drags the trail along.
    switch (touchBeganOnTargets(point)) {
    // The trail was already restarted at this point, before or after the buttons, so a claimed
    // drag has it too.
    case TouchAnswer::Claim:
        return true;
    case TouchAnswer::Decline:
        return false;
    case TouchAnswer::Continue:
        break;
    }
    restartTrailAt(point);
    return true;
}

// True means "carry on with the next test", not "hit"; a miss therefore returns true.
bool ActivityFrame::testFrameButton(FrameButton button, Vec2 point) {
    switch (button) {
    // The three are round: a touch counts inside their circle, not in their box's corners.
    case FrameButton::Promotion:
        if (hitsRound(apppromotionbtn_, point))
            promotion_.openMoreApps();
        // True after a hit as well, so opening the more-apps screen does not by itself decline the
        // touch.
        return true;
    case FrameButton::Home:
        if (!hitsRound(home_, point))
            return true;
        leave(row_->homeExit);
        // The row decides whether a touch that has just left the scene also goes on to the
        // remaining tests.
        return !row_->homeExit.declinesTouch;
    case FrameButton::Next:
        if (!hitsRound(next_, point))
            return true;
        leave(row_->nextExit);
        return !row_->nextExit.declinesTouch;
    }
    return true;
}

// Every way out: the listeners, chains and sounds go, then the change to the new scene.
void ActivityFrame::leave(const SceneExit& exit) {
    // From here onTouchBegan() refuses new touches while the change is under way.
    if (exit.closesGate)
        music_.disableSceneTouch();
    stopAllActions();
    music_.stopAllEffect();
    // Played after stopAllEffect(), which would otherwise cut the tap sound off.
    music_.playEffect(kTapSound, false);
    dispatcher().removeAllEventListeners();
    // With kNoHandPointer (-1) the stored position keeps its earlier value.
    if (exit.handPointerPosition != SceneExit::kNoHandPointer)
        write(keys::HandPointerPosition, exit.handPointerPosition);
    // An exit without a scene from activity 2 leads to activity 3; where no activity follows, it
    // leads back to the same one. The fallback is worked out even when exit.scene is set, so
    // activityScene() must know the level of every row.
    const SceneId to =
        exit.scene.value_or(activityScene(row_->level + 1).value_or(*activityScene(row_->level)));
    (music_.*exit.transition)(makeScene(to));
}

void ActivityFrame::onTouchMoved(Touch* touch, Event*) {
    const Vec2 point = touchPoint(touch);
    touchTrail_->setPosition(point);
    touchMovedOnTargets(point);
}

void ActivityFrame::onTouchEnded(Touch* touch, Event*) {
    touchTrail_->stopSystem();
    touchEndedOnTargets(touchPoint(touch));
}

void ActivityFrame::onTouchCancelled(Touch* touch, Event* event) {
    // A drag that the system interrupts thus still releases what it holds and stops the trail.
    onTouchEnded(touch, event);
}

void ActivityFrame::onAcceleration(const Acceleration&, Event*) {}

bool ActivityFrame::onContactBegin(PhysicsContact&) {
    return false;
}

bool ActivityFrame::onContactPreSolve(PhysicsContact&) {
    return false;
}

void ActivityFrame::onContactPostSolve(PhysicsContact&) {}

void ActivityFrame::restartTrailAt(Vec2 point) {
    // Moved before the restart, so that the new particles start at the finger and not at the last
    // touch.
    touchTrail_->setPosition(point);
    touchTrail_->resetSystem();
}

Node* ActivityFrame::node(std::string_view path) const {
    // The path is looked up on each call, and root_ must be set, so this works only after
    // loadTree().
    return RequiredTree(root_, row_->treeFile).require(path);
}

void ActivityFrame::showHandAt(Vec2 point, HandMotion motion) {
    // Ends a rub left from an earlier step; otherwise a Still hand would go on rubbing, or a new
    // rub would start on top of the old one.
    PointerHand::stopRubbing(hand_);
    hand_->setPosition(point);
    PointerHand::turnFor(hand_, point);
    hand_->setVisible(true);
    if (motion == HandMotion::Rub)
        PointerHand::startRubbing(hand_);
}

void ActivityFrame::hideHand() {
    PointerHand::stopRubbing(hand_);
    hand_->setVisible(false);
}

void ActivityFrame::pulse(Node* node) {
    music_.scaleUpDown(node, kPulseSeconds, kPulseBig, kPulseRest);
}

void ActivityFrame::showOffer(const StageOffer& offer, std::span<const DraggedItemRow> items,
                              Timeline* side) {
    if (offer.mainLoop)
        mainTimeline_->play(offer.mainLoop, true);
    // Asked for after mainLoop on the same timeline, so an offer naming both ends with this
    // request.
    if (offer.mainOnce)
        mainTimeline_->play(offer.mainOnce, false);
    // An offer with a sideLoop needs a caller that passes `side`; the default is null.
    if (offer.sideLoop)
        side->play(offer.sideLoop, true);
    if (offer.pulse)
        pulse(node(offer.pulse));
    // With the default empty span this pulses nothing.
    if (offer.pulsesItems)
        for (const DraggedItemRow& item : items)
            pulse(node(item.item));
    if (offer.shows)
        node(offer.shows)->setVisible(true);
    if (offer.hand)
        showHandAt(*offer.hand);
}

void ActivityFrame::restartStarBurst() {
    starBurst_->resetSystem();
}

void ActivityFrame::stopTouchTrail() {
    touchTrail_->stopSystem();
}

void ActivityFrame::playReaction(const char* folder) {
    // The remainder is 0 to 8: a random 25 gives 7, so the default folder plays
    // "sounds/expressions/7.mp3". The folder must end in a slash.
    const int n = std::rand() % kReactionSounds;
    music_.playEffect(std::string(folder) + std::to_string(n) + ".mp3", false);
}

bool ActivityFrame::barFull() const {
    // At or above 1 rather than equal to it, because repeated float steps need not land exactly on
    // 1.
    return barInner_->scaleX() >= 1.0f;
}

void ActivityFrame::advanceBar() {
    // Nothing stops the scale at 1, so the caller checks barFull() to know when to end. From 0.5
    // one step gives 0.504.
    barInner_->setScaleX(static_cast<float>(static_cast<double>(barInner_->scaleX()) + kBarStep));
    bar_->setVisible(true);
}

void ActivityFrame::resetBar() {
    barInner_->setScaleX(0);
    bar_->setVisible(false);
}

void ActivityFrame::finale() {
    music_.playEffect(kFinaleSparkle, false);
    music_.playEffect(kFinaleFanfare, false);
    // Without a popup the sounds still play and the buttons still go.
    if (LevelUp* popup = LevelUp::createLevelUp(nullptr, this, row_->levelUp, row_->reward)) {
        addChild(popup, kLevelUpZ);
        popup->showLevel();
    }
    // Scaled to nothing rather than removed, so next_ and home_ stay valid for the touch tests
    // that still read them.
    next_->setScale(0);
    home_->setScale(0);
    music_.hideSoundBtn();
}

} // namespace snugglevale
