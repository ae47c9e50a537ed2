#include "activities/dressup/GamePlaySceneDressUp.h"

#include "activities/dressup/PhotoAlbum.h"
#include "activities/frame/ActivityLevels.h"
#include "base/StoredKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/nodetree/NodeTreeLoader.h"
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
constexpr int kLevel = 4;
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

CallFunc* call(std::function<void()> f) {
    return CallFunc::create(std::move(f));
}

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
    return initFrame(activityLevel(kLevel), nullptr);
}

// The frame has done the layer, the backdrop, the listeners, the tree with its
// timelines and the effects; what follows is the dress-up's own set-up.
bool GamePlaySceneDressUp::setUpScene() {
    // 3, 5: the scene's flags, the house still to do.
    write(keys::handOnScene, kHandOnScene);
    tickReady = itemPicked = dragging = false;
    pickedItem = pickedCategory = 0;
    std::fill(houseTodo.begin(), houseTodo.begin() + kHouseCategories, true);

    // 8: the girl and the puppy stand at rest until the idle loop moves them.
    girl = node("Girl");
    girlTimeline = NodeTreeLoader::loadTimeline(kGirlFile);
    girl->runAction(girlTimeline);
    girlTimeline->gotoFrameAndPause(0);
    dog = node("Dog");
    dogTimeline = NodeTreeLoader::loadTimeline(kDogFile);
    dog->runAction(dogTimeline);
    dogTimeline->gotoFrameAndPause(0);

    // 9-11: the hands, the panel, the dragged item, the buttons and the tick.
    for (int c = 0; c < kCategories; ++c) {
        handP[c] = node(kCatalogue[c].hand);
        handP[c]->setVisible(false);
        music_.shakeNode(handP[c], kHandShakeDx, kHandShakeDy, kHandShakeSeconds);
    }
    grid = node("grid");
    grid->setVisible(false);
    selecItem = static_cast<Sprite*>(node("selecItem"));
    selecItem->setVisible(false);
    selecItem->setLocalZOrder(kSelecItemZ);
    for (int c = 0; c < kCategories; ++c)
        categoryButton[c] = node(kCatalogue[c].button);
    tickBtn = node("tickBtn");
    tickBtn->setScale(0);
    btnGrid = node("btnGrid");
    up = grid->getChildByName("up");
    down = grid->getChildByName("down");

    // 12-17: the thumbnails (their files named from the catalogue's folders), the
    // targets and what wears the items.
    makeThumbnails();
    findCatalogueNodes();
    // 18: the house starts with its door only.
    wearNode[0]->setVisible(true);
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
                thumbnails[c][p][j] = thumbnail;
            }
    }
}

void GamePlaySceneDressUp::findCatalogueNodes() {
    for (int c = 0; c < kCategories; ++c) {
        const CatalogueRow& row = kCatalogue[c];
        dropTarget[c] = node(row.target);
        wearNode[c] = static_cast<Sprite*>(node(row.wear));
        wearNode[c]->setVisible(false);
        for (int k = 0; k < kCatalogueCopies; ++k)
            if (row.copies[k].node) {
                wearCopies[c][k] = static_cast<Sprite*>(node(row.copies[k].node));
                wearCopies[c][k]->setVisible(false);
            }
        // the item flies to where its target stands
        flyTo[c] = dropTarget[c]->position();
    }
}

void GamePlaySceneDressUp::gridFun() {
    for (auto& category : thumbnails)
        for (auto& page : category)
            for (Sprite* thumbnail : page)
                thumbnail->setVisible(false);
    for (Sprite* thumbnail : thumbnails[currentCategory][currentPage])
        thumbnail->setVisible(true);
}

void GamePlaySceneDressUp::gridFunOut() {
    for (auto& category : thumbnails)
        for (auto& page : category)
            for (Sprite* thumbnail : page)
                thumbnail->setVisible(false);
    grid->setVisible(false);
}

void GamePlaySceneDressUp::startOpening() {
    girlAni();
    runAction(Sequence::create({
        DelayTime::create(kOpeningWait),
        call([this] { music_.playEffect(kStartSound, false); }),
        call([this] { mainTimeline()->play("gridIn", false); }),
        DelayTime::create(kBlinkAfter),
        call([this] { mainTimeline()->play("blink", true); }),
    }));
}

void GamePlaySceneDressUp::girlAni() {
    const auto both = [this](const char* animation) {
        return call([this, animation] {
            dogTimeline->play(animation, false);
            girlTimeline->play(animation, false);
        });
    };
    runAction(RepeatForever::create(Sequence::create({
        DelayTime::create(kIdleFirstWait),
        both("ani1"),
        DelayTime::create(kIdleAnimationWait),
        both("Breathing"),
        DelayTime::create(kIdleAnimationWait),
    })));
}

// After the frame's gate, trail, more-apps, home and next: the tick, the
// camera, the category buttons, the page buttons and the thumbnails, in that order.
TouchAnswer GamePlaySceneDressUp::touchBeganOnTargets(Vec2 point) {
    const Vec2 inGrid = grid->convertToNodeSpace(convertToWorldSpace(point));
    if (tickReady && hits(tickBtn, point))
        tick();
    if (cameraSprite()->isVisible() && hits(cameraSprite(), point))
        takePhoto();
    // hidden or not: the touch that took the photo still reaches them
    for (int c = 0; c < kCategories; ++c)
        if (hits(categoryButton[c], point)) {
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
            Sprite* thumbnail = thumbnails[currentCategory][p][j];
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
    // 1: the dragged item shows the thumbnail under the finger; its hand points at the place.
    itemPicked = true;
    selecItem->setTexture(thumbnailFile(c, n));
    selecItem->setPosition(point);
    selecItem->setVisible(true);
    pickedItem = n - 1;
    pickedCategory = c;
    handP[c]->setVisible(true);
    // 2: it follows the finger from now on.
    if (itemPicked && selecItem->boundingBox().containsPoint(point)) {
        music_.playEffect(kTapSound, false);
        selecItem->setVisible(true);
        dragging = true;
    }
    // 3-4: the girl says something, and the panel closes while the item is dragged.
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
    if (hits(dropTarget[pickedCategory], point))
        drop(pickedCategory);
}

void GamePlaySceneDressUp::drop(int c) {
    // 1-2: the category is done; all five house categories done shows the tick.
    houseTodo[c] = false;
    if (std::none_of(houseTodo.begin(), houseTodo.begin() + kHouseCategories,
                     [](bool todo) { return todo; })) {
        tickReady = true;
        tickBtn->setVisible(true);
        tickBtn->setScale(1);
        music_.scaleUpDown(tickBtn, kTickPulse, kTickPulseUp, kTickPulseDown);
    }
    // 3: the drag is over.
    itemPicked = dragging = false;
    handP[c]->setVisible(false);
    // 4: the item flies to its place, is put on, and the scene cheers. What it
    // puts on is fixed now: a new pick during the flight must not change it.
    inFlight = {c, pickedItem + 1};
    selecItem->runAction(Sequence::create({
        MoveTo::create(kFlyToPlace, flyTo[c]),
        call([this] { music_.playEffect(kApplySound, false); }),
        call([this] {
            apply(inFlight->first, inFlight->second);
            inFlight.reset();
        }),
        call([this] {
            selecItem->setVisible(false);
            selecItem->setPosition(kParking);
        }),
        DelayTime::create(kCelebrateAfter),
        call([this, c] {
            music_.playEffect(kCompletionSound, false);
            // the stars burst where the item went on, not over the girl's face
            starBurst()->setPosition(flyTo[c]);
            restartStarBurst();
        }),
        call([this] { playReaction(); }),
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
    wearNode[c]->setTexture(itemFile(c, n));
    wearNode[c]->setVisible(true);
    for (int k = 0; k < kCatalogueCopies; ++k) {
        const WornCopy& copy = kCatalogue[c].copies[k];
        if (!copy.node)
            continue;
        // a house decoration's back copy has no folder of its own: the same picture
        wearCopies[c][k]->setTexture(itemFile(c, n, copy.folder));
        if (copy.shown)
            wearCopies[c][k]->setVisible(true);
    }
}

void GamePlaySceneDressUp::touchEndedOnTargets(Vec2) {
    if (dragging)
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
        DelayTime::create(kFlyToParking),
        call([this] {
            selecItem->setVisible(false);
            music_.enableSceneTouch();
        }),
    }));
}

void GamePlaySceneDressUp::hideHands() {
    for (Node* hand : handP)
        hand->setVisible(false);
}

// The house is done: its decorations move to their back copies and the puppy's turn begins.
void GamePlaySceneDressUp::tick() {
    // 1-3: the house may be done again; the panel closes and the tick goes.
    music_.playEffect(kTapSound, false);
    tickReady = false;
    std::fill(houseTodo.begin(), houseTodo.begin() + kHouseCategories, true);
    gridFunOut();
    tickBtn->stopAllActions();
    tickBtn->setVisible(false);
    tickBtn->setScale(0);
    // 4: the back copies show what was put on.
    for (int c = 0; c < kHouseCategories; ++c) {
        wearCopies[c][0]->setVisible(true);
        wearNode[c]->setVisible(false);
    }
    // 5: the puppy's buttons come forward.
    runAction(Sequence::create({
        call([this] { mainTimeline()->play("gridIn1", false); }),
        DelayTime::create(kBlinkAfter),
        call([this] { mainTimeline()->play("blink1", true); }),
    }));
}

void GamePlaySceneDressUp::showButtons(bool shown) {
    for (Node* button : categoryButton)
        button->setVisible(shown);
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
    if (success)
        PhotoAlbum::keep(file);
    else
        Log::write("DressUp", "the photo could not be saved");
}

} // namespace snugglevale
