/*
 * Puts a quit dialog on a scene and drives it from two inputs: the back key toggles it, and
 * touches on its two answers close it or leave. init() registers the touch listener, then
 * loadDefault() adds the key listener and builds the backdrop and the dialog tree. Opening and
 * closing move three states together: dialogOpen_ for this class, the stored exitVisible for code
 * elsewhere, and the scene-touch gate, which opens again 1.5 s after a close.
 */
#include "menus/exitMenu.h"

#include "base/SceneHelpers.h"
#include "base/SceneId.h"
#include "base/StoredKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/director/SceneManager.h"
#include "engine/input/KeyboardListener.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchOneByOneListener.h"
#include "engine/nodetree/RequiredTree.h"
#include "engine/nodetree/Timeline.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Menu.h"

namespace snugglevale {

using namespace engine;

namespace {
constexpr int kKeyPriority = 3;
constexpr int kLayerZ = 30;
constexpr float kLayerGlobalZ = 10;
constexpr float kDialogGlobalZ = 2;
constexpr double kGateDelay = 1.5;
constexpr double kExitVisibleRepeat = 0.1;
} // namespace

exitMenu* exitMenu::createExitMenu(Menu* menu, Layer* layer) {
    return create(menu, layer);
}

exitMenu* exitMenu::attachTo(Layer* layer) {
    exitMenu* menu = createExitMenu(nullptr, layer);
    if (menu) {
        menu->setGlobalZOrder(kLayerGlobalZ);
        layer->addChild(menu, kLayerZ);
    }
    return menu;
}

exitMenu* exitMenu::create(Menu* menu, Layer* layer) {
    return createObject<exitMenu>(menu, layer);
}

bool exitMenu::init(Menu* menu, Layer* layer) {
    Log::write("exitMenu", "EM 1");
    if (!Layer::init())
        return false;
    sceneLayer_ = layer;
    menu_ = menu;
    isOnMain_ = read(keys::isOnMain);
    // Sent along for nobody: no part of the game acts on it, as the store keeps it.
    (void)read(keys::rulesExitMetaResponce);
    (void)read(keys::downloadExitImageComplete);
    touchListener_ = TouchOneByOneListener::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    dispatcher().addEventListenerWithSceneGraphPriority(touchListener_, this);
    Log::write("exitMenu", "EM 2");
    loadDefault();
    return true;
}

void exitMenu::loadDefault() {
    Log::write("exitMenu", "EM 50");
    // With the stored isOnMain flag set the gate stays as it was found. Otherwise it is opened
    // here, so a scene does not inherit a gate that an earlier one left closed.
    if (!isOnMain_)
        music_.enableSceneTouch();
    dialogOpen_ = false;
    keyListener_ = KeyboardListener::create();
    keyListener_->onKeyReleased = [this](KeyCode key, Event* e) { onKeyReleased(key, e); };
    // Fixed priority, so the listener is not tied to a node: it must go with this layer.
    dispatcher().addEventListenerWithFixedPriority(keyListener_.get(), kKeyPriority);
    Log::write("exitMenu", "EM 51");

    // Backdrop and dialog share z 0 and global z 2, so the order of adding them is what puts the
    // backdrop beneath the dialog.
    backdrop_ = RequiredTree::load("Armatures/black.csb").root();
    backdrop_->setPosition(kScreenCentre);
    backdrop_->setAnchorPoint({0.5f, 0.5f});
    backdrop_->setGlobalZOrder(kDialogGlobalZ);
    addChild(backdrop_, 0);
    backdrop_->setVisible(false);
    Log::write("exitMenu", "EM 52");

    const RequiredTree dialog = RequiredTree::load("exitMenu.csb");
    dialogRoot_ = dialog.root();
    dialogRoot_->setPosition(kScreenCentre);
    dialogRoot_->setAnchorPoint({0.5f, 0.5f});
    dialogRoot_->setGlobalZOrder(kDialogGlobalZ);
    addChild(dialogRoot_, 0);
    dialogTimeline_ = dialog.timeline();
    dialogRoot_->runAction(dialogTimeline_);
    dialogTimeline_->gotoFrameAndPause(0);
    Log::write("exitMenu", "EM 53");

    text_ = dialog.require("text");
    yes_ = dialog.require("text/yes");
    no_ = dialog.require("text/no");
    Log::write("exitMenu", "EM 55");
}

// The key callback holds this layer's address, so the listener must be out of the dispatcher
// before the layer's memory goes. After cleanup() this is a second removal of the same listener,
// which keyListener_ still keeps alive.
exitMenu::~exitMenu() {
    if (keyListener_)
        dispatcher().removeEventListener(keyListener_.get());
}

void exitMenu::cleanup() {
    if (keyListener_)
        dispatcher().removeEventListener(keyListener_.get());
    Layer::cleanup();
}

void exitMenu::onKeyReleased(KeyCode key, Event*) {
    if (key != KeyCode::Back && key != KeyCode::Backspace)
        return;
    Log::write("exitMenu", "EM 3");
    if (dialogOpen_)
        closeDialog();
    else
        openDialog();
}

// Closes the gate at once, without the delay used on the way back. Code that is not stopped by the
// gate can read exitVisible instead, as BigBannerPromotion::openLink() does. menu_ is null for an
// exit menu made by attachTo().
void exitMenu::openDialog() {
    Log::write("exitMenu", "EM 4");
    dialogOpen_ = true;
    music_.disableSceneTouch();
    dialogTimeline_->play("exitIn", false);
    backdrop_->setVisible(true);
    write(keys::exitVisible, true);
    if (menu_)
        menu_->setEnabled(false);
}

void exitMenu::closeDialog() {
    Log::write("exitMenu", "EM 5");
    dialogOpen_ = false;
    openGateLater();
    dialogTimeline_->play("exitOut", false);
    backdrop_->setVisible(false);
    write(keys::exitVisible, false);
    runAction(Sequence::create({DelayTime::create(kExitVisibleRepeat),
                                CallFunc::create([] { write(keys::exitVisible, false); })}));
    if (menu_)
        menu_->setEnabled(true);
}

// Keeps the scene below still for 1.5 s after a close, so touches made while "exitOut" starts
// playing do not act on it.
void exitMenu::openGateLater() {
    // Each close schedules its own opening: a quick reopen does not cancel it.
    runAction(Sequence::create(
        {DelayTime::create(kGateDelay), CallFunc::create([this] { music_.enableSceneTouch(); })}));
}

// Where the application can end, nothing is tidied first, as the dialog goes with it. Otherwise
// the dialog is closed by hand before the scene change.
void exitMenu::leave() {
    if (Runtime::canEndApplication()) {
        Runtime::endApplication();
        return;
    }
    // A web page cannot close itself: leaving takes the child back to the main
    // menu, which opens the gate again as every scene with an exit menu does.
    dialogOpen_ = false;
    dialogTimeline_->play("exitOut", false);
    backdrop_->setVisible(false);
    if (menu_)
        menu_->setEnabled(true);
    music_.runScene(makeScene(SceneId::MainMenu));
}

bool exitMenu::onTouchBegan(Touch* touch, Event*) {
    if (!text_)
        return false;
    // Both answers are children of text_, and a bounding box is given in the parent's coordinates,
    // so the touch has to be brought into text_'s space before it is compared with them.
    const Vec2 point = text_->convertToNodeSpace(touch->location());
    // The same steps as closeDialog(), except that exitVisible is not cleared at once but 0.1 s
    // later. This touch is also offered to the scene below, and a handler there that reads the
    // flag must still find the dialog open, whichever of the two runs first.
    if (no_ && no_->boundingBox().containsPoint(point)) {
        Log::write("exitMenu", "EM 10");
        dialogOpen_ = false;
        openGateLater();
        dialogTimeline_->play("exitOut", false);
        backdrop_->setVisible(false);
        runAction(Sequence::create({DelayTime::create(kExitVisibleRepeat),
                                    CallFunc::create([] { write(keys::exitVisible, false); })}));
        if (menu_)
            menu_->setEnabled(true);
    }
    if (yes_ && yes_->boundingBox().containsPoint(point)) {
        Log::write("exitMenu", "EM 11");
        // Cleared before leave(), which may end the application: the flag is stored, and no later
        // step here would reset it.
        write(keys::exitVisible, false);
        leave();
    }
    // Never claimed: the scene below gets the touch too; the closed gate keeps it still.
    return false;
}

} // namespace snugglevale
