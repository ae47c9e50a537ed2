/*
 * Runs a placeholder activity screen from one data row: initStandIn() builds the picture, the home
 * and sound buttons and the listeners, and, when given a world, setPhyWorld() adds walls and
 * contact handling. onEnter() then adds the exit menu. A touch reaches onTouchBegan(), which on
 * the home button calls goHome() to silence the screen, store the hand pointer position if the row
 * has one, and start the row's transition. Tilts and contacts arrive but change nothing.
 */
#include "activities/ActivityStandIn.h"

#include "app/StoredKeys.h"
#include "engine/director/SceneManager.h"
#include "engine/input/AccelerationListener.h"
#include "engine/input/Device.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchOneByOneListener.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContactListener.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "menus/exitMenu.h"

namespace snugglevale {

using namespace engine;

namespace {
// Child order runs paper -1, picture 0, home 1, backdrop 20, exit menu 30, so the backdrop draws
// in front of the picture despite its name.
constexpr int kBackdropZ = 20;
constexpr Vec2 kBackdropCorner{0, 640}; // its top left corner, at the top of the screen
constexpr int kHomeZ = 1;
constexpr int kExitMenuZ = 30;
constexpr float kExitMenuGlobalZ = 10;
constexpr Color4B kPaper{0xFC, 0xEB, 0xD3, 0xFF}; // sand
constexpr PhysicsMaterial kWallMaterial{0.1f, 0.5f, 0.5f};
constexpr float kWallBorder = 3;
const char* const kTapSound = "sounds/selection.mp3";

EventDispatcher& dispatcher() {
    return SceneManager::instance().eventDispatcher();
}
} // namespace

ActivityStandIn::~ActivityStandIn() = default;

bool ActivityStandIn::initStandIn(const ActivityStandInRow& row, PhysicsWorld* world) {
    if (!Layer::init())
        return false;
    // The layer keeps just the address and goHome() reads it later, so the row must outlive this
    // layer.
    row_ = &row;
    // Emptied before the first sprite is made, so the pictures loaded below stay in the cache.
    TextureCache::instance().removeAllTextures();

    Sprite* backdrop = Sprite::create("black.png");
    backdrop->setAnchorPoint({0, 1});
    backdrop->setScale(1);
    backdrop->setPosition(kBackdropCorner);
    addChild(backdrop, kBackdropZ);
    if (world)
        setPhyWorld(world);

    Device::setAccelerometerEnabled(true);
    dispatcher().addEventListenerWithSceneGraphPriority(
        AccelerationListener::create(
            [this](const Acceleration& a, Event* e) { onAcceleration(a, e); }),
        this);
    auto* touchListener = TouchOneByOneListener::create();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    dispatcher().addEventListenerWithSceneGraphPriority(touchListener, this);

    const Size visible = SceneManager::instance().visibleSize();
    addChild(ColorLayer::create(kPaper), -1);
    Sprite* picture = Sprite::create(row.picture);
    picture->setPosition(visible.width / 2, visible.height / 2);
    addChild(picture, 0);

    home_ = Sprite::create("home.png");
    home_->setName("home");
    home_->setPosition(row.home);
    addChild(home_, kHomeZ);
    ad_.addSoundButton(row.soundButton, this);
    return true;
}

// The world must not be null here, since the walls are added to it at once; initStandIn() checks
// before calling.
void ActivityStandIn::setPhyWorld(PhysicsWorld* world) {
    world_ = world;
    const Size visible = SceneManager::instance().visibleSize();
    Node* walls = Node::create();
    // The box is as large as the visible area and has no offset, so its node sits in the middle:
    // (480, 320) for 960 by 640.
    walls->setPosition(visible.width / 2, visible.height / 2);
    world_->addBody(PhysicsBody::createEdgeBox(visible, kWallMaterial, kWallBorder, {0, 0}), walls);
    addChild(walls);

    auto* contacts = PhysicsContactListener::create();
    contacts->onContactBegin = [this](PhysicsContact& c) { return onContactBegin(c); };
    contacts->onContactPreSolve = [this](PhysicsContact& c) { return onContactPreSolve(c); };
    contacts->onContactPostSolve = [this](PhysicsContact& c) { onContactPostSolve(c); };
    dispatcher().addEventListenerWithSceneGraphPriority(contacts, this);
}

void ActivityStandIn::onEnter() {
    exitMenu_ = exitMenu::createExitMenu(nullptr, this);
    exitMenu_->setGlobalZOrder(kExitMenuGlobalZ);
    addChild(exitMenu_, kExitMenuZ);
    Layer::onEnter();
}

bool ActivityStandIn::onTouchBegan(Touch* touch, Event*) {
    if (!ad_.isSceneTouchEnable())
        return false;
    // The home sprite's box is in its parent's coordinates, which are this layer's, so the touch
    // is converted first.
    const Vec2 point = convertToNodeSpace(touch->location());
    if (home_->boundingBox().containsPoint(point)) {
        goHome();
        if (row_->homeRefusesTouch)
            return false;
    }
    return true;
}

void ActivityStandIn::goHome() {
    stopAllActions();
    // Stopping the effects before the tap sound starts keeps that sound from being cut off.
    ad_.stopAllEffect();
    ad_.playEffect(kTapSound, false);
    // With the listeners gone, a second tap cannot start the transition again.
    dispatcher().removeAllEventListeners();
    if (row_->homeClosesGate)
        ad_.disableSceneTouch();
    if (row_->handPointerPosition != ActivityStandInRow::kNoHandPointer)
        write(keys::HandPointerPosition, row_->handPointerPosition);
    (ad_.*row_->homeTransition)(row_->homeScene());
}

void ActivityStandIn::onAcceleration(const Acceleration&, Event*) {}

bool ActivityStandIn::onContactBegin(PhysicsContact&) {
    return false;
}

bool ActivityStandIn::onContactPreSolve(PhysicsContact&) {
    return false;
}

void ActivityStandIn::onContactPostSolve(PhysicsContact&) {}

} // namespace snugglevale
