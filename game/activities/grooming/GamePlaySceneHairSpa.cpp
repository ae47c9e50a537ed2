#include "activities/grooming/GamePlaySceneHairSpa.h"

#include "activities/frame/ChainSteps.h"
#include "activities/grooming/GroomingLevel.h"
#include "base/SceneHelpers.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/nodetree/Timeline.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace snugglevale {

using namespace engine;

namespace {

// The node-tree files of the scene besides its root tree and background.
const char* const kDogFile = "Level2Dog.csb";
const char* const kWorkingFile = "Level2Working.csb";
const char* const kEatingBgFile = "Level2Bg1.csb";
const char* const kEatingDogFile = "Level2Dog1.csb";

// Sounds.
const char* const kBannerClosedSound = "sounds/Makeupstart.mp3";
const char* const kOpeningSound = "sounds/tool/startHair.mp3";
const char* const kShowerSound = "sounds/tool/shower.mp3";
const char* const kSpraySound = "sounds/tool/spray.mp3";
const char* const kScissorsSound = "sounds/tool/scessor.mp3";
const char* const kDragSound = "sounds/tool/drag.mp3";
const char* const kEatSound = "sounds/tool/eat.mp3";
const char* const kDrinkSound = "sounds/tool/drink.mp3";
const char* const kTap = ActivityFrame::kTapSound;
const char* const kCompletion = ActivityFrame::kCompletionSound;

// Frames of the main timeline the tools are shown at while held.
constexpr int kFirstPageFrame = 60;
constexpr int kDryerFrame = 720;
constexpr int kBrushFrame = 1180;
constexpr int kItemPauseFrames[GamePlaySceneHairSpa::kItems] = {75, 230, 410, 515, 620};
constexpr Vec2 kItemHomes[GamePlaySceneHairSpa::kItems] = {
    {419, 130}, {419, 130}, {411, 155}, {385, 112}, {456, 125}};

// Where the pointer hand points.
constexpr Vec2 kHandOnDog{465, 460};
constexpr Vec2 kHandOnMouth{535, 365};
constexpr Vec2 kHandOnShower{675, 500};
constexpr Vec2 kHandWhileEating{530, 360};
constexpr Vec2 kHandOnCup{450, 155};

// Times, in seconds, in the order the chains use them.
constexpr double kOpeningWait = 2.0;  // before the opening voice, and again before button 1
constexpr double kDogIdleStart = 0.5; // the idle loop: a wait, ani1, a rest, Breathing, a rest
constexpr double kDogIdleRest = 3.5;
constexpr double kPutAwaySeconds = 0.2; // a finished tool flies back to the bar
constexpr double kToolReoffer = 0.5;    // a tool let go early blinks again after arriving back
constexpr double kUnlockWait = 1.5;     // from a tool's reaction to the next step
constexpr double kShowerFade = 2.0;     // the foam rinses off, the drops appear
constexpr double kShowerRun = 2.5;
constexpr double kCompletionDelay = 0.22; // from the burst to the completion chime
constexpr double kReactionWait = 1.0;     // from the reaction sound to the next step
constexpr double kContactStart = 0.1;     // spray and scissors start working
constexpr double kSprayRun = 4.0;
constexpr double kScissorsBeforeCut = 1.5;
constexpr double kHairFade = 2.0;
constexpr double kScissorsAfterCut = 2.5;
constexpr double kAfterPutAwaySound = 0.3;
constexpr double kGridOutRun = 2.5;
constexpr double kTeethInRun = 2.5;
constexpr double kPasteRun = 3.5;
constexpr double kEarInRun = 2.5;
constexpr double kEarMoveRun = 3.5; // twice
constexpr double kDoneReactionWait = 0.666;
constexpr double kDoneFruitWait = 1.5;
constexpr double kFruitInRun = 2.0;
constexpr double kEatRun = 2.0;
constexpr double kLastItemWait = 2.5;
constexpr double kNextFruitWait = 0.5;
constexpr double kCupInRun = 2.5;
constexpr double kDrinkRun = 3.5;
constexpr int kBarZ = 1;
constexpr int kTickZ = 1;

// The dishes: dropped when the finger is in the mouth, wherever the dish itself is.
constexpr DraggedItemRow dish(const char* item) {
    return {.item = item,
            .target = "teethDummy",
            .dropTest = DropTest::PointInTarget,
            .handAt = kHandWhileEating};
}

constexpr DraggedItemRow kFood[GamePlaySceneHairSpa::kItems] = {
    dish("Fruits/item1"), dish("Fruits/item2"), dish("Fruits/item3"), dish("Fruits/item4"),
    dish("Fruits/item5")};

const char* const kSoapOverlay = "bg/Dog/centerBone/bodyBone/faceBone/hairBone/soap";
const char* const kDropsOverlay = "bg/Dog/centerBone/bodyBone/faceBone/hairBone/drops";

} // namespace

using S = GamePlaySceneHairSpa;
using Stage = GamePlaySceneHairSpa::Stage;

namespace {
// A drag tool's stage: taken from its button (or the brush), blinking while offered.
Stage toolStage(const DragTool& tool, const char* blink) {
    return {.gesture = Gesture::ToolScrub,
            .target = tool.pickUp,
            .tool = &tool.tool,
            .offer = {.mainLoop = blink},
            .chain = {.tool = &tool}};
}

// Dish k, carried to the mouth while `wobble` loops on the table's timeline.
Stage dishStage(int k, const char* wobble, S::Chain chain = {}) {
    chain.index = k;
    return {.gesture = Gesture::DraggedItem,
            .items = std::span(kFood).subspan(static_cast<std::size_t>(k), 1),
            .offer = {.sideLoop = wobble},
            .chain = chain};
}
} // namespace

// The drag tools, in the order the stages offer them. Every tool but the brush works
// on the dog ("dummy") and stops the scene's actions (the idle loop) while it does;
// spray and scissors are done at the first touch of the dog and leave the trail running.
const DragTool GamePlaySceneHairSpa::kDragTools[kTools] = {
    {.pickUp = "btn1",
     .icon = "btn1/item",
     .dogReacts = true,
     .putAway = {917, 462},
     .tool = {.tool = "shampo1",
              .contactNode = "shampo2",
              .contactTarget = "dummy",
              .alsoFollows = "shampo2",
              .loopSound = "sounds/tool/drop.mp3",
              .perMove = {OpacityStep{.node = kSoapOverlay, .delta = +1, .final = 255}},
              .handAt = kHandOnDog,
              .pauseFrame = kFirstPageFrame,
              .rest = {917, 462},
              .reofferAfter = kToolReoffer,
              .stopsSceneActionsOnContact = true,
              .extraSound = "sounds/tool/speak/shampo.mp3"},
     .done = &S::putToolAway},
    {.pickUp = "btn2",
     .icon = "btn2/item",
     .dogReacts = true,
     .putAway = {917, 402},
     .tool = {.tool = "towel",
              .contactTarget = "dummy",
              .loopSound = "sounds/tool/water-clean.mp3",
              .perMove = {OpacityStep{.node = kDropsOverlay, .delta = -1}},
              .handAt = kHandOnDog,
              .pauseFrame = kFirstPageFrame,
              .rest = {917, 404},
              .reofferAfter = kToolReoffer,
              .stopsSceneActionsOnContact = true},
     .done = &S::putToolAway},
    {.pickUp = "btn3",
     .icon = "btn3/item",
     .dogReacts = true,
     .putAway = {917, 300},
     .tool = {.tool = "steamer",
              .contactTarget = "dummy",
              .particles = {"steamer/steamPart", nullptr},
              .loopSound = "sounds/tool/steamer.mp3",
              .handAt = kHandOnDog,
              .pauseFrame = kFirstPageFrame,
              .rest = {917, 300},
              .reofferAfter = kToolReoffer,
              .stopsSceneActionsOnContact = true,
              .releaseStopsParticles = true,
              .extraSound = "sounds/tool/speak/steam.mp3"},
     .done = &S::putToolAway},
    {.pickUp = "btn4",
     .icon = "btn4/item",
     .tool = {.tool = "spray",
              .contactTarget = "dummy",
              .handAt = kHandOnDog,
              .pauseFrame = kFirstPageFrame,
              .rest = {917, 241},
              .reofferAfter = kToolReoffer,
              .stopsSceneActionsOnContact = true,
              .completesOnContact = true,
              .keepsTouchTrail = true},
     .done = &S::sprayChain},
    {.pickUp = "btn5",
     .icon = "btn5/item",
     .pickUpSound = "sounds/tool/speak/scissor.mp3",
     .tool = {.tool = "scessor",
              .contactTarget = "dummy",
              .handAt = kHandOnDog,
              .pauseFrame = kFirstPageFrame,
              .rest = {917, 170},
              .reofferAfter = kToolReoffer,
              .stopsSceneActionsOnContact = true,
              .completesOnContact = true,
              .keepsTouchTrail = true},
     .done = &S::scissorsChain},
    {.pickUp = "btn6",
     .icon = "btn6/item",
     .dogReacts = true,
     .putAway = {925, 350},
     .tool = {.tool = "dryer",
              .contactTarget = "dummy",
              .particles = {"dryer/dryerPart", nullptr},
              .loopSound = "sounds/tool/dryer.mp3",
              .handAt = kHandOnDog,
              .pauseFrame = kDryerFrame,
              .rest = {927, 350},
              .reofferAfter = kToolReoffer,
              .stopsSceneActionsOnContact = true},
     .done = &S::putToolAway},
    // The brush scrubs the teeth clean without stopping the scene or moving the dog.
    {.pickUp = "teethBrush",
     .icon = "teethBrush",
     .putAway = {425, -350},
     .iconBack = false,
     .tool = {.tool = "teethBrush1",
              .contactTarget = "teethDummy",
              .particles = {"teethPart", nullptr},
              .loopSound = "sounds/tool/teeth-brush.mp3",
              .perMove = {OpacityStep{.node = "teethWork/dirtyTeeth", .delta = -1}},
              .handAt = kHandOnMouth,
              .pauseFrame = kBrushFrame,
              .rest = {467, 90},
              .reofferAfter = kToolReoffer},
     .done = &S::putToolAway},
};

// The spa and the meal, one row a stage, in the order they are offered.
const Stage GamePlaySceneHairSpa::kStages[kStageCount] = {
    toolStage(kDragTools[0], "btn1"),
    {.target = "bg/shower",
     .offer = {.hand = kHandOnShower},
     .chain = {.tapped = &S::showerTapped}},
    toolStage(kDragTools[1], "btn2"),
    toolStage(kDragTools[2], "btn3"),
    toolStage(kDragTools[3], "btn4"),
    toolStage(kDragTools[4], "btn5"),
    toolStage(kDragTools[5], "btn6"),
    // The teeth: button 7 brings them in, the paste goes on, the brush scrubs.
    {.target = "btn7",
     .offer = {.mainLoop = "btn7"},
     .chain = {.tapped = &S::introTapped, .move = "teethIn", .runs = kTeethInRun}},
    {.target = "paste",
     .offer = {.mainLoop = "pasteBlink"},
     .chain = {.tapped = &S::cleanerTapped, .move = "pasteMove", .runs = kPasteRun}},
    toolStage(kDragTools[6], "brushBlink"),
    // The ears: button 8 brings them in, the cleaner works twice over; then the tick.
    {.target = "btn8",
     .offer = {.mainLoop = "btn8"},
     .chain = {.tapped = &S::introTapped, .move = "earIn", .runs = kEarInRun}},
    {.target = "earCleaner",
     .offer = {.mainLoop = "earBlink"},
     .chain =
         {.tapped = &S::cleanerTapped, .move = "earMove", .runs = kEarMoveRun, .runsTwice = true}},
    {.target = "tickBtn",
     .offer = {.mainOnce = "earOut", .shows = "tickBtn"},
     .chain = {.tapped = &S::doneTapped}},
    // The meal: fruits 1-3 bring dishes 1-3; dishes 4 and 5 follow the third on their own.
    {.target = "Fruits/fruit1",
     .offer = {.pulse = "Fruits/fruit1"},
     .chain = {.tapped = &S::fruitTapped, .index = 0, .move = "itemIn1"}},
    dishStage(0, "item1"),
    {.target = "Fruits/fruit2",
     .offer = {.pulse = "Fruits/fruit2"},
     .chain = {.tapped = &S::fruitTapped, .index = 1, .move = "itemIn2"}},
    dishStage(1, "item2"),
    {.target = "Fruits/fruit3",
     .offer = {.pulse = "Fruits/fruit3"},
     .chain = {.tapped = &S::fruitTapped, .index = 2, .move = "itemIn3"}},
    dishStage(2, "item3", {.offersNextAtOnce = true}),
    dishStage(3, "item4", {.offersNextAtOnce = true}),
    dishStage(4, "item5", {.lastDish = true}),
    // The drinks: a fruit brings a cup in, a tap on the cup lets the puppy drink.
    {.target = "Fruits/fruit4",
     .offer = {.pulse = "Fruits/fruit4"},
     .chain = {.tapped = &S::cupIntro, .move = "potIn"}},
    {.target = "Fruits/pot",
     .offer = {.hand = kHandOnCup},
     .chain = {.tapped = &S::cupTapped, .move = "potMove", .afterReaction = kReactionWait}},
    {.target = "Fruits/fruit5",
     .offer = {.pulse = "Fruits/fruit5"},
     .chain = {.tapped = &S::cupIntro, .move = "juiceIn"}},
    {.target = "Fruits/juice",
     .offer = {.hand = kHandOnCup},
     .chain = {.tapped = &S::cupTapped, .move = "juiceMove", .afterReaction = 2.0}},
};

Scene* GamePlaySceneHairSpa::createScene() {
    PhysicsScene* scene = PhysicsWorld::createScene();
    if (GamePlaySceneHairSpa* layer = create(scene->physicsWorld()))
        scene->addChild(layer);
    return scene;
}

GamePlaySceneHairSpa* GamePlaySceneHairSpa::create(PhysicsWorld* world) {
    return createObject<GamePlaySceneHairSpa>(world);
}

// The frame makes the buttons, the hand, the star burst and the trail from the
// level's row; the rest is the scene's own.
bool GamePlaySceneHairSpa::init(PhysicsWorld* world) {
    return initFrame(kGroomingLevel, world);
}

bool GamePlaySceneHairSpa::setUpScene() {
    // The feeding table's pauses and homes.
    std::copy(std::begin(kItemPauseFrames), std::end(kItemPauseFrames), itemPauseFrames);
    std::copy(std::begin(kItemHomes), std::end(kItemHomes), itemHomes);
    // The feeding table, the eating kitchen and both puppies, each with its timeline.
    Fruits_ = node("Fruits");
    workingTimeline_ = runTimeline(Fruits_, kWorkingFile);
    workingTimeline_->gotoFrameAndPause(0);
    Fruits_->setVisible(false);
    bgEat_ = node("Fruits/bgEat");
    eatingBgTimeline_ = runTimeline(bgEat_, kEatingBgFile);
    eatingBgTimeline_->play("ani", true);
    Dog_ = node("bg/Dog");
    dogTimeline_ = runTimeline(Dog_, kDogFile);
    dogTimeline_->gotoFrameAndPause(0);
    Dog1_ = node("Fruits/bgEat/Dog1");
    eatingDogTimeline_ = runTimeline(Dog1_, kEatingDogFile);
    eatingDogTimeline_->gotoFrameAndPause(0);
    // The tool bar, the tools, the dog's hair, the teeth and ears, the tick, the table.
    findToolNodes();
    findDogHair();
    findTeethAndEars();
    findFeedingTable();
    makeDragTools();
    makeFoodItems();
    requireStageNodes();
    return true;
}

void GamePlaySceneHairSpa::findToolNodes() {
    bar()->setVisible(false);
    bar()->setLocalZOrder(kBarZ);
    towel_ = node("towel");
    shampo1_ = node("shampo1");
    shampo2_ = node("shampo2");
    scessor_ = node("scessor");
    for (Node* hidden : {towel_, shampo1_, shampo2_, scessor_})
        hidden->setVisible(false);
}

void GamePlaySceneHairSpa::findDogHair() {
    Node* hairBone = Dog_;
    for (const char* bone : {"centerBone", "bodyBone", "faceBone", "hairBone"})
        hairBone = hairBone->getChildByName(bone);
    roughHair_ = hairBone->getChildByName("roughHair");
    drops_ = hairBone->getChildByName("drops");
    soap_ = hairBone->getChildByName("soap");
    roughHair_->setOpacity(255);
    drops_->setOpacity(0);
    soap_->setOpacity(0);
}

void GamePlaySceneHairSpa::findTeethAndEars() {
    dryer_ = node("dryer");
    steamer_ = node("steamer");
    spray_ = node("spray");
    teethWork_ = node("teethWork");
    teethBrush1_ = node("teethBrush1");
    dirtyTeeth_ = teethWork_->getChildByName("dirtyTeeth");
    for (Node* hidden : {dryer_, steamer_, spray_, teethBrush1_})
        hidden->setVisible(false);
    dirtyTeeth_->setOpacity(255);
    dryerPart_ = static_cast<ParticleSystem*>(dryer_->getChildByName("dryerPart"));
    steamPart_ = static_cast<ParticleSystem*>(steamer_->getChildByName("steamPart"));
    teethPart_ = static_cast<ParticleSystem*>(node("teethPart"));
    showerPart_ = static_cast<ParticleSystem*>(node("showerPart"));
    dryerPart_->stopSystem();
    steamPart_->stopSystem();
    teethPart_->stopSystem();
    showerPart_->setVisible(false);
    // The done tick, hidden and already pulsing for when it is shown.
    tickBtn_ = node("tickBtn");
    tickBtn_->setVisible(false);
    pulse(tickBtn_);
    tickBtn_->setLocalZOrder(kTickZ);
}

void GamePlaySceneHairSpa::findFeedingTable() {
    for (int k = 0; k < kItems; ++k) {
        item_[k] = Fruits_->getChildByName(numbered("item", k + 1));
        fruit_[k] = Fruits_->getChildByName(numbered("fruit", k + 1));
        // the dishes stand where the table says, and fly back there when let go
        item_[k]->setPosition(itemHomes[k]);
    }
}

void GamePlaySceneHairSpa::makeDragTools() {
    for (const Stage& stage : kStages) {
        if (stage.gesture != Gesture::ToolScrub)
            continue;
        const DragTool& row = *stage.chain.tool;
        ScrubToolHooks hooks;
        if (row.dogReacts)
            hooks.onFirstContact = [this] { dogTimeline_->play("ani2", true); };
        // The shampoo pours while it touches the dog, and stands up when let go.
        if (&row == &kDragTools[0]) {
            hooks.onContact = [this] {
                shampo2_->setVisible(true);
                shampo1_->setVisible(false);
            };
            hooks.onRelease = [this] {
                shampo2_->setVisible(false);
                shampo1_->setVisible(true);
            };
        }
        hooks.afterReturn = [this, &row] {
            node(row.icon)->setVisible(true);
            node(row.tool.tool)->setVisible(false);
        };
        hooks.reoffer = [this, &stage] { showOffer(stage.offer); };
        hooks.onComplete = [this, &row] { (this->*row.done)(row); };
        const int i = stages_.indexOf(stage);
        tools_[i] =
            std::make_unique<ScrubTool>(row.tool, *this, stages_, i, toolSoundOn, std::move(hooks));
        tools_[i]->bind();
    }
}

void GamePlaySceneHairSpa::makeFoodItems() {
    for (const Stage& stage : kStages) {
        if (stage.gesture != Gesture::DraggedItem)
            continue;
        const int k = stage.chain.index;
        DraggedItemHooks hooks;
        hooks.onPick = [this, k] {
            workingTimeline_->gotoFrameAndPause(itemPauseFrames[k]);
            currentItem = k;
        };
        hooks.onDrop = [this, &stage] { dishEaten(stage); };
        hooks.reoffer = [this, &stage] { showOffer(stage.offer, {}, workingTimeline_); };
        const int i = stages_.indexOf(stage);
        food_[i] =
            std::make_unique<DraggedItem>(stage.items[0], *this, stages_, i, 0, std::move(hooks));
        food_[i]->bind();
    }
}

// Every node a stage or a tool's button names is looked up now, so a tree that lacks
// one is reported before the child plays rather than at the touch that needs it.
void GamePlaySceneHairSpa::requireStageNodes() {
    for (const Stage& stage : kStages)
        if (stage.target)
            node(stage.target);
    for (const DragTool& tool : kDragTools) {
        node(tool.pickUp);
        node(tool.icon);
    }
}

// --- the stage sequence ----------------------------------------------------------------------

void GamePlaySceneHairSpa::showStage(const Stage& stage) {
    showOffer(stage.offer, stage.items, workingTimeline_);
}

ScrubTool* GamePlaySceneHairSpa::currentTool() {
    return tools_[stages_.current()].get();
}

DraggedItem* GamePlaySceneHairSpa::currentDish() {
    return food_[stages_.current()].get();
}

// --- entering ------------------------------------------------------------------------------

void GamePlaySceneHairSpa::onBannerClosed() {
    music_.playEffect(kBannerClosedSound, false);
}

void GamePlaySceneHairSpa::startOpening() {
    DogAni();
    runAction(Sequence::create({
        wait(kOpeningWait),
        then([this] { music_.playEffect(kOpeningSound, false); }),
        wait(kOpeningWait),
        then([this] { stages_.offer(0); }),
    }));
}

void GamePlaySceneHairSpa::DogAni() {
    dogTimeline_->gotoFrameAndPause(0);
    runAction(RepeatForever::create(Sequence::create({
        wait(kDogIdleStart),
        then([this] {
            dogTimeline_->play("ani1", false);
            eatingDogTimeline_->play("ani1", false);
        }),
        wait(kDogIdleRest),
        then([this] {
            dogTimeline_->play("Breathing", false);
            eatingDogTimeline_->play("Breathing", false);
        }),
        wait(kDogIdleRest),
    })));
}

// --- touches ---------------------------------------------------------------------------------

// Only the current stage takes a touch. Taking a tool or a dish claims it here; a tap
// leaves it to the frame, which claims it.
TouchAnswer GamePlaySceneHairSpa::touchBeganOnTargets(Vec2 point) {
    const Stage& s = stages_.row();
    switch (s.gesture) {
    case Gesture::ToolScrub:
        return takeTool(s, point);
    case Gesture::DraggedItem:
        return takeDish(s, point);
    case Gesture::Tap:
        return tapStage(s, point);
    case Gesture::Timed:
        break;
    }
    return TouchAnswer::Continue;
}

// A tap stage on offer under the finger: it is done first, so a second tap is nothing.
TouchAnswer GamePlaySceneHairSpa::tapStage(const Stage& s, Vec2 point) {
    if (!stages_.onOffer(stages_.indexOf(s)) || !hits(node(s.target), point))
        return TouchAnswer::Continue;
    stages_.done();
    (this->*s.chain.tapped)(s);
    return TouchAnswer::Continue;
}

TouchAnswer GamePlaySceneHairSpa::takeTool(const Stage& s, Vec2 point) {
    const DragTool& row = *s.chain.tool;
    if (!stages_.onOffer(stages_.indexOf(s)) || !hits(node(row.pickUp), point))
        return TouchAnswer::Continue;
    ScrubTool& tool = *currentTool();
    music_.stopAllEffect();
    tool.take();
    music_.playEffect(row.pickUpSound, false);
    node(row.icon)->setVisible(false);
    tool.toolNode()->setVisible(true);
    // The shampoo is in the hand at once; the others follow at the first move.
    if (&row == &kDragTools[0]) {
        shampo1_->setPosition(point);
        shampo2_->setPosition(point);
    }
    return TouchAnswer::Claim;
}

TouchAnswer GamePlaySceneHairSpa::takeDish(const Stage&, Vec2 point) {
    DraggedItem& dish = *currentDish();
    if (!dish.canPick(point))
        return TouchAnswer::Continue;
    music_.playEffect(kTap, false);
    dish.pick();
    return TouchAnswer::Claim;
}

void GamePlaySceneHairSpa::touchMovedOnTargets(Vec2 point) {
    if (ScrubTool* tool = currentTool())
        tool->drag(point);
    else if (DraggedItem* dish = currentDish())
        dish->drag(point);
}

// Every lift ends the tool's sound for this hold, whatever the stage.
void GamePlaySceneHairSpa::touchEndedOnTargets(Vec2) {
    // A tool that easy touch keeps taken keeps its sound too.
    if (!easyHold().holding())
        toolSoundOn = false;
    if (ScrubTool* tool = currentTool())
        tool->release();
    else if (DraggedItem* dish = currentDish())
        dish->release();
}

// --- the stage chains ----------------------------------------------------------------------

// The end of every scrubbing step; the tool step has already silenced the sounds and
// emptied the bar.
void GamePlaySceneHairSpa::dogReset() {
    dogTimeline_->gotoFrameAndPause(0);
    DogAni();
}

// Shampoo, towel, steamer, dryer, brush: the tool flies back to the bar and the next
// stage is offered.
void GamePlaySceneHairSpa::putToolAway(const DragTool& row) {
    dogReset();
    if (&row == &kDragTools[0]) {
        shampo2_->setVisible(false);
        shampo1_->setVisible(true);
    }
    Node* toolNode = node(row.tool.tool);
    toolNode->runAction(Sequence::create({
        MoveTo::create(kPutAwaySeconds, row.putAway),
        then([this, &row, toolNode] {
            node(row.icon)->setVisible(row.iconBack);
            toolNode->setVisible(false);
            restartStarBurst();
            playReaction(kToolReactionFolder);
        }),
        wait(kUnlockWait),
        then([this] { stages_.offerNext(); }),
    }));
}

void GamePlaySceneHairSpa::showerTapped(const Stage&) {
    music_.playEffect(kTap, false);
    hideHand();
    showerPart_->setVisible(true);
    stopAllActions();
    dogTimeline_->play("ani2", true);
    runAction(Sequence::create({
        then([this] {
            soap_->runAction(FadeTo::create(kShowerFade, 0));
            music_.playEffect(kShowerSound, true);
        }),
        then([this] { drops_->runAction(FadeTo::create(kShowerFade, 255)); }),
        wait(kShowerRun),
        then([this] {
            music_.stopAllEffect();
            restartStarBurst();
            dogTimeline_->gotoFrameAndPause(0);
            showerPart_->setVisible(false);
            DogAni();
        }),
        chimeAndReaction(),
        wait(kReactionWait),
        then([this] { stages_.offerNext(); }),
    }));
}

// Spray and scissors start from their first contact with the dog, where the child left them.
void GamePlaySceneHairSpa::sprayChain(const DragTool& row) {
    dogTimeline_->play("ani2", true);
    spray_->runAction(Sequence::create({
        wait(kContactStart),
        then([this] {
            mainTimeline()->play("sprayMove", false);
            music_.playEffect(kSpraySound, true);
        }),
        wait(kSprayRun),
        then([this, &row] {
            music_.stopAllEffect();
            restartStarBurst();
            dogTimeline_->gotoFrameAndPause(0);
            DogAni();
            node(row.icon)->setVisible(true);
            spray_->setVisible(false);
        }),
        wait(kAfterPutAwaySound),
        then([this] { playReaction(kToolReactionFolder); }),
        wait(kUnlockWait),
        then([this] { stages_.offerNext(); }),
    }));
}

// The scissors cut the rough hair away; then the tool bar leaves before the dryer.
void GamePlaySceneHairSpa::scissorsChain(const DragTool& row) {
    dogTimeline_->play("ani2", true);
    scessor_->runAction(Sequence::create({
        wait(kContactStart),
        then([this] {
            mainTimeline()->play("scessorMove", false);
            music_.playEffect(kScissorsSound, true);
        }),
        wait(kScissorsBeforeCut),
        then([this] { roughHair_->runAction(FadeTo::create(kHairFade, 0)); }),
        wait(kScissorsAfterCut),
        then([this, &row] {
            music_.stopAllEffect();
            restartStarBurst();
            dogTimeline_->gotoFrameAndPause(0);
            node(row.icon)->setVisible(true);
            scessor_->setVisible(false);
        }),
        wait(kAfterPutAwaySound),
        then([this] {
            DogAni();
            playReaction(kToolReactionFolder);
        }),
        wait(kUnlockWait),
        then([this] { mainTimeline()->play("gridOut", false); }),
        wait(kGridOutRun),
        then([this] { stages_.offerNext(); }),
    }));
}

// A button brings the teeth or the ears in; the next stage blinks once they are there.
void GamePlaySceneHairSpa::introTapped(const Stage& s) {
    music_.playEffect(kTap, false);
    hideHand();
    mainTimeline()->play(s.chain.move, false);
    runAction(Sequence::create({
        wait(s.chain.runs),
        then([this] { stages_.offerNext(); }),
    }));
}

// The recurring end of a chain: 0.22 s after the burst, the completion chime and a reaction.
Action* GamePlaySceneHairSpa::chimeAndReaction() {
    return Sequence::create({
        wait(kCompletionDelay),
        then([this] {
            music_.playEffect(kCompletion, false);
            playReaction();
        }),
    });
}

// The paste or the ear cleaner does its work by itself, and ends in a chime.
void GamePlaySceneHairSpa::cleanerTapped(const Stage& s) {
    music_.playEffect(kTap, false);
    hideHand();
    mainTimeline()->play(s.chain.move, false);
    std::vector<Action*> steps{wait(s.chain.runs)};
    if (s.chain.runsTwice)
        steps.push_back(wait(s.chain.runs));
    steps.push_back(then([this] {
        music_.stopAllEffect();
        restartStarBurst();
    }));
    steps.push_back(chimeAndReaction());
    steps.push_back(wait(kReactionWait));
    steps.push_back(then([this] { stages_.offerNext(); }));
    runAction(Sequence::create(steps));
}

void GamePlaySceneHairSpa::doneTapped(const Stage&) {
    music_.playEffect(kTap, false);
    tickBtn_->setVisible(false);
    music_.playEffect(kCompletion, false);
    Fruits_->setVisible(true);
    restartStarBurst();
    runAction(Sequence::create({
        then([this] { music_.stopAllEffect(); }),
        wait(kDoneReactionWait),
        then([this] { playReaction(); }),
        wait(kDoneFruitWait),
        then([this] { stages_.offerNext(); }),
    }));
}

void GamePlaySceneHairSpa::fruitTapped(const Stage& s) {
    music_.playEffect(kTap, false);
    hideHand();
    currentFruit = s.chain.index;
    fruit_[s.chain.index]->stopAllActions();
    workingTimeline_->play(s.chain.move, false);
    music_.playEffect(kDragSound, false);
    runAction(Sequence::create({
        wait(kFruitInRun),
        then([this] { stages_.offerNext(); }),
    }));
}

// The dish is at the mouth; after the munching the next fruit or dish comes (dishes 4
// and 5 with the reaction itself), and after the last dish, a fanfare and the milk.
void GamePlaySceneHairSpa::dishEaten(const Stage& s) {
    stopAllActions();
    workingTimeline_->play(numbered("itemMove", s.chain.index + 1), false);
    eatingDogTimeline_->play("ani2", true);
    music_.playEffect(kEatSound, true);
    runAction(Sequence::create({
        wait(kEatRun),
        then([this, &s] {
            DogAni();
            music_.stopAllEffect();
            if (s.chain.lastDish) {
                music_.playEffect(kCompletion, false);
                restartStarBurst();
                playReaction();
                return;
            }
            playReaction();
            restartStarBurst();
            if (s.chain.offersNextAtOnce)
                stages_.offerNext();
        }),
        wait(s.chain.lastDish ? kLastItemWait : kNextFruitWait),
        then([this, &s] {
            if (!s.chain.offersNextAtOnce)
                stages_.offerNext();
        }),
    }));
}

void GamePlaySceneHairSpa::cupIntro(const Stage& s) {
    music_.playEffect(kTap, false);
    hideHand();
    node(s.target)->stopAllActions();
    workingTimeline_->play(s.chain.move, false);
    runAction(Sequence::create({
        wait(kCupInRun),
        then([this] { stages_.offerNext(); }),
    }));
}

void GamePlaySceneHairSpa::cupTapped(const Stage& s) {
    music_.playEffect(kTap, false);
    hideHand();
    stopAllActions();
    workingTimeline_->play(s.chain.move, false);
    eatingDogTimeline_->play("milk", false);
    music_.playEffect(kDrinkSound, true);
    runAction(Sequence::create({
        wait(kDrinkRun),
        then([this] {
            music_.stopAllEffect();
            restartStarBurst();
            DogAni();
        }),
        chimeAndReaction(),
        wait(s.chain.afterReaction),
        then([this] { stages_.offerNext(); }),
    }));
}

} // namespace snugglevale
