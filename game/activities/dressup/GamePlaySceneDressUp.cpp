#include "activities/dressup/GamePlaySceneDressUp.h"

#include "activities/dressup/DressUpLevel.h"
#include "activities/dressup/PhotoAlbum.h"
#include "activities/frame/ChainSteps.h"
#include "activities/frame/EasyHold.h"
#include "base/HostGallery.h"
#include "base/RoundHit.h"
#include "base/SceneHelpers.h"
#include "base/StoredKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/nodetree/Timeline.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/ScreenCapture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/TextureCache.h"

#include <algorithm>
#include <cstdlib>

namespace snugglevale {

using namespace engine;

namespace {
constexpr int kHandOnScene = 2;
constexpr int kSelecItemZ = 1;
constexpr int kThumbnailZ = 3;
constexpr int kSpeakingLines = 5;
// the column's point in the panel, one per column
constexpr std::array<Vec2, kItemsPerPage> kThumbnailAt{{{67, 292}, {67, 195}, {67, 98}}};
constexpr Vec2 kParking{820, 300}; // where the dragged item waits, hidden
constexpr double kFlyToPlace = 0.4;
constexpr double kFlyToParking = 0.25;
constexpr double kCelebrateAfter = 0.5;
constexpr float kHandShakeDx = 2, kHandShakeDy = -5, kHandShakeSeconds = 0.2f;
constexpr float kTickPulse = 0.3f, kTickPulseUp = 1.1f, kTickPulseDown = 1.0f;
// the opening chain and the phase change
constexpr double kOpeningWait = 1.0;
constexpr double kBlinkAfter = 2.0;
// the idle loop
constexpr double kIdleFirstWait = 0.5;
constexpr double kIdleAnimationWait = 3.5;

const char* const kDogFile = "Level4Dog.csb";
const char* const kGirlFile = "Level4Girl.csb";
const char* const kStartSound = "sounds/tool/startDress.mp3";
const char* const kApplySound = "sounds/tool/apply.mp3";
const char* const kCameraSound = "sounds/camera.mp3";
const char* const kSpeakingFolder = "sounds/DressUp/speaking/";

// The item number n (1..6) shown at a page and column.
int itemAt(int page, int column) {
    return page * kItemsPerPage + column + 1;
}
} // namespace

Scene* GamePlaySceneDressUp::createScene() {
    Scene* scene = Scene::create();
    if (GamePlaySceneDressUp* layer = create())
        scene->addChild(layer);
    return scene;
}

GamePlaySceneDressUp* GamePlaySceneDressUp::create() {
    return createObject<GamePlaySceneDressUp>();
}

bool GamePlaySceneDressUp::init() {
    return initFrame(kDressUpLevel, nullptr);
}

// The frame has done the layer, the backdrop, the listeners, the tree with its
// timelines and the effects; what follows is the dress-up's own set-up.
bool GamePlaySceneDressUp::setUpScene() {
    // The scene's flags, the house still to do.
    write(keys::handOnScene, kHandOnScene);
    tickReady = itemPicked = dragging = false;
    pickedItem = pickedCategory = 0;
    resetHouse();

    // The girl and the puppy stand at rest until the idle loop moves them.
    girl = node("Girl");
    girlTimeline = runTimeline(girl, kGirlFile);
    girlTimeline->gotoFrameAndPause(0);
    dog = node("Dog");
    dogTimeline = runTimeline(dog, kDogFile);
    dogTimeline->gotoFrameAndPause(0);

    // The hands, the panel, the dragged item, the buttons and the tick.
    for (int c = 0; c < kCategories; ++c) {
        Node* hand = categories_[c].hand = node(kCatalogue[c].hand);
        hand->setVisible(false);
        music_.shakeNode(hand, kHandShakeDx, kHandShakeDy, kHandShakeSeconds);
    }
    grid = node("grid");
    grid->setVisible(false);
    selecItem = static_cast<Sprite*>(node("selecItem"));
    selecItem->setVisible(false);
    selecItem->setLocalZOrder(kSelecItemZ);
    for (int c = 0; c < kCategories; ++c)
        categories_[c].button = node(kCatalogue[c].button);
    tickBtn = node("tickBtn");
    tickBtn->setScale(0);
    btnGrid = node("btnGrid");
    up = grid->getChildByName("up");
    down = grid->getChildByName("down");

    // The thumbnails (their files named from the catalogue's folders), the targets
    // and what wears the items.
    makeThumbnails();
    findCatalogueNodes();
    // The house starts with its door only.
    categories_[0].wear->setVisible(true);
    return true;
}

void GamePlaySceneDressUp::makeThumbnails() {
    for (int c = 0; c < kCategories; ++c) {
        for (int p = 0; p < kPages; ++p)
            for (int j = 0; j < kItemsPerPage; ++j) {
                const int n = itemAt(p, j);
                Sprite* thumbnail = Sprite::create(thumbnailFile(c, n));
                thumbnail->setName(thumbnailName(c, n));
                thumbnail->setPosition(kThumbnailAt[j]);
                thumbnail->setTag(n - 1);
                grid->addChild(thumbnail, kThumbnailZ);
                categories_[c].thumbnails[p][j] = thumbnail;
            }
    }
}

void GamePlaySceneDressUp::findCatalogueNodes() {
    for (int c = 0; c < kCategories; ++c) {
        const CatalogueRow& row = kCatalogue[c];
        Category& category = categories_[c];
        category.target = node(row.target);
        category.wear = static_cast<Sprite*>(node(row.wear));
        category.wear->setVisible(false);
        for (int k = 0; k < kCatalogueCopies; ++k)
            if (row.copies[k].node) {
                category.copies[k] = static_cast<Sprite*>(node(row.copies[k].node));
                category.copies[k]->setVisible(false);
            }
        category.flyTo = category.target->position();
    }
}

void GamePlaySceneDressUp::gridFun() {
    hideThumbnails();
    for (Sprite* thumbnail : categories_[currentCategory].thumbnails[currentPage])
        thumbnail->setVisible(true);
}

void GamePlaySceneDressUp::gridFunOut() {
    hideThumbnails();
    grid->setVisible(false);
}

void GamePlaySceneDressUp::hideThumbnails() {
    for (Category& category : categories_)
        for (auto& page : category.thumbnails)
            for (Sprite* thumbnail : page)
                thumbnail->setVisible(false);
}

// Every house category waits to be applied again.
void GamePlaySceneDressUp::resetHouse() {
    for (int c = 0; c < kHouseCategories; ++c)
        categories_[c].houseTodo = true;
}

bool GamePlaySceneDressUp::houseDone() const {
    return std::none_of(categories_.begin(), categories_.begin() + kHouseCategories,
                        [](const Category& category) { return category.houseTodo; });
}

void GamePlaySceneDressUp::startOpening() {
    girlAni();
    runAction(Sequence::create({
        wait(kOpeningWait),
        then([this] { music_.playEffect(kStartSound, false); }),
        then([this] { mainTimeline()->play("gridIn", false); }),
        wait(kBlinkAfter),
        then([this] { mainTimeline()->play("blink", true); }),
    }));
}

void GamePlaySceneDressUp::girlAni() {
    const auto both = [this](const char* animation) {
        return then([this, animation] {
            dogTimeline->play(animation, false);
            girlTimeline->play(animation, false);
        });
    };
    runAction(RepeatForever::create(Sequence::create({
        wait(kIdleFirstWait),
        both("ani1"),
        wait(kIdleAnimationWait),
        both("Breathing"),
        wait(kIdleAnimationWait),
    })));
}

// After the frame's gate, trail, more-apps, home and next: the tick, the
// camera, the category buttons, the page buttons and the thumbnails, in that order.
TouchAnswer GamePlaySceneDressUp::touchBeganOnTargets(Vec2 point) {
    // Easy touch: the item taken by the last tap goes on with a tap on its place.
    if (EasyHold::on() && dragging && hits(categories_[pickedCategory].target, point)) {
        selecItem->setPosition(point);
        drop(pickedCategory);
        return TouchAnswer::Decline;
    }
    const Vec2 inGrid = grid->convertToNodeSpace(convertToWorldSpace(point));
    if (tickReady && hits(tickBtn, point))
        tick();
    if (cameraSprite()->isVisible() && hitsRound(cameraSprite(), point))
        takePhoto();
    // hidden or not: the touch that took the photo still reaches them
    for (int c = 0; c < kCategories; ++c)
        if (hits(categories_[c].button, point)) {
            music_.playEffect(kTapSound, false);
            currentCategory = c;
            grid->setVisible(true);
            gridFun();
            return TouchAnswer::Decline;
        }
    if (testPageButtons(inGrid))
        return TouchAnswer::Decline;
    testThumbnails(point, inGrid);
    return TouchAnswer::Claim;
}

bool GamePlaySceneDressUp::testPageButtons(Vec2 inGrid) {
    if (up->isVisible() && up->boundingBox().containsPoint(inGrid)) {
        currentPage = (currentPage + 1) % kPages;
        gridFun();
        return true;
    }
    if (down->isVisible() && down->boundingBox().containsPoint(inGrid)) {
        currentPage = currentPage == 0 ? kPages - 1 : currentPage - 1;
        gridFun();
        return true;
    }
    return false;
}

bool GamePlaySceneDressUp::testThumbnails(Vec2 point, Vec2 inGrid) {
    for (int p = 0; p < kPages; ++p)
        for (int j = 0; j < kItemsPerPage; ++j) {
            Sprite* thumbnail = categories_[currentCategory].thumbnails[p][j];
            if (thumbnail->isVisible() && grid->isVisible() &&
                thumbnail->boundingBox().containsPoint(inGrid)) {
                pick(p, j, point);
                return true;
            }
        }
    return false;
}

void GamePlaySceneDressUp::pick(int page, int column, Vec2 point) {
    // the dragged item is shared: one still flying to its place lands at once
    finishFlight();
    const int c = currentCategory;
    const int n = itemAt(page, column);
    // The dragged item shows the thumbnail under the finger; its hand points at the place.
    itemPicked = true;
    selecItem->setTexture(thumbnailFile(c, n));
    selecItem->setPosition(point);
    selecItem->setVisible(true);
    pickedItem = n - 1;
    pickedCategory = c;
    categories_[c].hand->setVisible(true);
    // It follows the finger from now on.
    if (itemPicked && selecItem->boundingBox().containsPoint(point)) {
        music_.playEffect(kTapSound, false);
        selecItem->setVisible(true);
        dragging = true;
    }
    // The girl says something, and the panel closes while the item is dragged.
    const int m = std::rand() % kSpeakingLines + 1;
    music_.playEffect(kSpeakingFolder + std::to_string(m) + ".mp3", false);
    gridFunOut();
}

void GamePlaySceneDressUp::touchMovedOnTargets(Vec2 point) {
    if (!itemPicked || !dragging)
        return;
    selecItem->setPosition(point);
    stopTouchTrail();
    // the finger, not the picture, has to reach the place
    if (hits(categories_[pickedCategory].target, point))
        drop(pickedCategory);
}

void GamePlaySceneDressUp::drop(int c) {
    // The category is done; all five house categories done shows the tick.
    Category& category = categories_[c];
    category.houseTodo = false;
    if (houseDone()) {
        tickReady = true;
        tickBtn->setVisible(true);
        tickBtn->setScale(1);
        music_.scaleUpDown(tickBtn, kTickPulse, kTickPulseUp, kTickPulseDown);
    }
    // The drag is over.
    itemPicked = dragging = false;
    category.hand->setVisible(false);
    // The item flies to its place, is put on, and the scene cheers. What it
    // puts on is fixed now: a new pick during the flight must not change it.
    inFlight = {c, pickedItem + 1};
    selecItem->runAction(Sequence::create({
        MoveTo::create(kFlyToPlace, category.flyTo),
        then([this] { music_.playEffect(kApplySound, false); }),
        then([this] {
            apply(inFlight->first, inFlight->second);
            inFlight.reset();
        }),
        then([this] {
            selecItem->setVisible(false);
            selecItem->setPosition(kParking);
        }),
        wait(kCelebrateAfter),
        then([this, c] {
            music_.playEffect(kCompletionSound, false);
            // the stars burst where the item went on, not over the girl's face
            starBurst()->setPosition(categories_[c].flyTo);
            restartStarBurst();
        }),
        then([this] { playReaction(); }),
    }));
}

// A new pick while a dropped item is still flying: it is put on at once and
// the rest of its chain (the cheer) is dropped, so the dragged item is free.
void GamePlaySceneDressUp::finishFlight() {
    if (!inFlight)
        return;
    selecItem->stopAllActions();
    music_.playEffect(kApplySound, false);
    apply(inFlight->first, inFlight->second);
    inFlight.reset();
}

// The wear node and its copies take the item's pictures.
void GamePlaySceneDressUp::apply(int c, int n) {
    Category& category = categories_[c];
    category.wear->setTexture(itemFile(c, n));
    category.wear->setVisible(true);
    for (int k = 0; k < kCatalogueCopies; ++k) {
        const WornCopy& copy = kCatalogue[c].copies[k];
        if (!copy.node)
            continue;
        // a house decoration's back copy has no folder of its own: the same picture
        category.copies[k]->setTexture(itemFile(c, n, copy.folder));
        if (copy.shown)
            category.copies[k]->setVisible(true);
    }
}

void GamePlaySceneDressUp::touchEndedOnTargets(Vec2) {
    // With easy touch the item stays taken until a tap on its place (or another pick).
    if (dragging && !EasyHold::on())
        sendBack();
}

// Let go away from its place: the item flies back to the wardrobe, touches wait for it.
void GamePlaySceneDressUp::sendBack() {
    music_.disableSceneTouch();
    music_.stopAllEffect();
    dragging = itemPicked = false;
    hideHands();
    selecItem->runAction(MoveTo::create(kFlyToParking, kParking));
    runAction(Sequence::create({
        wait(kFlyToParking),
        then([this] {
            selecItem->setVisible(false);
            music_.enableSceneTouch();
        }),
    }));
}

void GamePlaySceneDressUp::hideHands() {
    for (Category& category : categories_)
        category.hand->setVisible(false);
}

// The house is done: its decorations move to their back copies and the puppy's turn begins.
void GamePlaySceneDressUp::tick() {
    // The house may be done again; the panel closes and the tick goes.
    music_.playEffect(kTapSound, false);
    tickReady = false;
    resetHouse();
    gridFunOut();
    tickBtn->stopAllActions();
    tickBtn->setVisible(false);
    tickBtn->setScale(0);
    // The back copies show what was put on.
    for (int c = 0; c < kHouseCategories; ++c) {
        categories_[c].copies[0]->setVisible(true);
        categories_[c].wear->setVisible(false);
    }
    // The puppy's buttons come forward.
    runAction(Sequence::create({
        then([this] { mainTimeline()->play("gridIn1", false); }),
        wait(kBlinkAfter),
        then([this] { mainTimeline()->play("blink1", true); }),
    }));
}

void GamePlaySceneDressUp::showButtons(bool shown) {
    for (Category& category : categories_)
        category.button->setVisible(shown);
    btnGrid->setVisible(shown);
    homeSprite()->setVisible(shown);
    cameraSprite()->setVisible(shown);
    nextSprite()->setVisible(shown); // at scale 0 it stays out of sight anyway
    // the more-games button is no part of a family photo either; its box still takes touches
    node("apppromotionbtn")->setVisible(shown);
    // nor the sparkles the camera touch itself set off
    touchTrail()->setVisible(shown);
    if (shown)
        music_.showSoundBtn();
    else
        music_.hideSoundBtn();
}

// The photo: the buttons go, the screen is captured, and onScreenShot brings them back.
void GamePlaySceneDressUp::takePhoto() {
    music_.disableSceneTouch();
    music_.playEffect(kCameraSound, false);
    showButtons(false);
    grid->setVisible(false);
    setScale(1);
    TextureCache::instance().removeAllTextures();
    // the layer is kept alive until the capture has answered
    RefPtr<GamePlaySceneDressUp> self(this);
    ScreenCapture::captureScreen(
        [self](bool success, const std::string& file) { self->onScreenShot(success, file); },
        kPhotoFile);
}

void GamePlaySceneDressUp::onScreenShot(bool success, const std::string& file) {
    music_.enableSceneTouch();
    showButtons(true);
    grid->setVisible(false);
    if (success && !HostGallery::savePhoto(file))
        PhotoAlbum::keep(file);
    else if (!success)
        Log::write("DressUp", "the photo could not be saved");
}

} // namespace snugglevale
