#include "activities/grooming/GamePlaySceneHairSpa.h"

#include "activities/frame/ActivityLevels.h"
#include "activities/frame/ChainSteps.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/nodetree/NodeTreeLoader.h"
#include "engine/nodetree/Timeline.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <string>

namespace snugglevale {

using namespace engine;

namespace {
constexpr int kLevel = 2;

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

// The hair bone's overlays, and the path the dog's bones take to them.
const char* const kHairBone = "centerBone/bodyBone/faceBone/hairBone";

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
constexpr float kPulseSeconds = 0.3f; // scaleUpDown(node, 0.3, 1.1, 1.0)
constexpr float kPulseUp = 1.1f;
constexpr float kPulseDown = 1.0f;
constexpr int kBarZ = 1;
constexpr int kTickZ = 1;
constexpr int kFruitsWithDishes = 3; // fruits 1-3 bring a dish; items 4 and 5 follow item 3

// The contact target of every tool but the brush, and the shape all seven share.
constexpr ScrubToolRow tool(const char* node, const char* target, Vec2 hand, int frame, Vec2 rest) {
    ScrubToolRow row{};
    row.tool = node;
    row.contactTarget = target;
    row.handAt = hand;
    row.pauseFrame = frame;
    row.rest = rest;
    row.reofferAfter = kToolReoffer;
    return row;
}

constexpr ScrubToolRow shampoo() {
    ScrubToolRow row = tool("shampo1", "dummy", kHandOnDog, kFirstPageFrame, {917, 462});
    row.alsoFollows = "shampo2";
    row.contactNode = "shampo2";
    row.loopSound = "sounds/tool/drop.mp3";
    row.perMove = {OpacityStep{"bg/Dog/centerBone/bodyBone/faceBone/hairBone/soap", +1, 255},
                   OpacityStep{}};
    row.stopsSceneActionsOnContact = true;
    row.extraSound = "sounds/tool/speak/shampo.mp3";
    return row;
}

constexpr ScrubToolRow towel() {
    ScrubToolRow row = tool("towel", "dummy", kHandOnDog, kFirstPageFrame, {917, 404});
    row.loopSound = "sounds/tool/water-clean.mp3";
    row.perMove = {OpacityStep{"bg/Dog/centerBone/bodyBone/faceBone/hairBone/drops", -1, 0},
                   OpacityStep{}};
    row.stopsSceneActionsOnContact = true;
    return row;
}

constexpr ScrubToolRow steamer() {
    ScrubToolRow row = tool("steamer", "dummy", kHandOnDog, kFirstPageFrame, {917, 300});
    row.loopSound = "sounds/tool/steamer.mp3";
    row.particles = {"steamer/steamPart", nullptr};
    row.stopsSceneActionsOnContact = true;
    row.releaseStopsParticles = true;
    row.extraSound = "sounds/tool/speak/steam.mp3";
    return row;
}

// Spray and scissors are done at the first touch of the dog; the trail keeps running.
constexpr ScrubToolRow contactTool(const char* node, Vec2 rest) {
    ScrubToolRow row = tool(node, "dummy", kHandOnDog, kFirstPageFrame, rest);
    row.stopsSceneActionsOnContact = true;
    row.completesOnContact = true;
    row.keepsTouchTrail = true;
    return row;
}

constexpr ScrubToolRow dryer() {
    ScrubToolRow row = tool("dryer", "dummy", kHandOnDog, kDryerFrame, {927, 350});
    row.loopSound = "sounds/tool/dryer.mp3";
    row.particles = {"dryer/dryerPart", nullptr};
    row.stopsSceneActionsOnContact = true;
    return row;
}

// The brush scrubs the teeth clean without stopping the scene or moving the dog.
constexpr ScrubToolRow brush() {
    ScrubToolRow row = tool("teethBrush1", "teethDummy", kHandOnMouth, kBrushFrame, {467, 90});
    row.loopSound = "sounds/tool/teeth-brush.mp3";
    row.particles = {"teethPart", nullptr};
    row.perMove = {OpacityStep{"teethWork/dirtyTeeth", -1, 0}, OpacityStep{}};
    return row;
}

// The dishes: dropped when the finger is in the mouth, wherever the dish itself is.
constexpr DraggedItemRow dish(const char* item) {
    return {item, "teethDummy", DropTest::PointInTarget, kHandWhileEating, DraggedItemRow::kNoRaise,
            true};
}

constexpr DraggedItemRow kFood[GamePlaySceneHairSpa::kItems] = {
    dish("Fruits/item1"), dish("Fruits/item2"), dish("Fruits/item3"), dish("Fruits/item4"),
    dish("Fruits/item5")};

std::string numbered(const char* text, int k) {
    return text + std::to_string(k);
}
} // namespace

using S = GamePlaySceneHairSpa;

// clang-format off
const DragTool GamePlaySceneHairSpa::kDragTools[7] = {
//   step  pick-up       icon          pick-up sound                    blink         dog reacts  put away     icon back  tool                              done chain         next    next blink
    {0,    "btn1",       "btn1/item",  kTap,                            "btn1",       true,       {917, 462},  true,      shampoo(),                        &S::putToolAway,   kShower, nullptr},
    {1,    "btn2",       "btn2/item",  kTap,                            "btn2",       true,       {917, 402},  true,      towel(),                          &S::putToolAway,   2,       "btn3"},
    {2,    "btn3",       "btn3/item",  kTap,                            "btn3",       true,       {917, 300},  true,      steamer(),                        &S::putToolAway,   3,       "btn4"},
    {3,    "btn4",       "btn4/item",  kTap,                            "btn4",       false,      {},          true,      contactTool("spray", {917, 241}), &S::sprayChain,    4,       "btn5"},
    {4,    "btn5",       "btn5/item",  "sounds/tool/speak/scissor.mp3", "btn5",       false,      {},          true,      contactTool("scessor", {917, 170}), &S::scissorsChain, 5,     "btn6"},
    {5,    "btn6",       "btn6/item",  kTap,                            "btn6",       true,       {925, 350},  true,      dryer(),                          &S::putToolAway,   6,       "btn7"},
    {8,    "teethBrush", "teethBrush", kTap,                            "brushBlink", false,      {425, -350}, false,     brush(),                          &S::putToolAway,   9,       "btn8"},
};
// clang-format on

const Cup GamePlaySceneHairSpa::kCups[2] = {
    {12, 3, "potIn", 13, "pot", "potMove", kReactionWait, 4, 14},
    {14, 4, "juiceIn", 15, "juice", "juiceMove", 2.0, -1, -1},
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

// Steps 1-4, 6-7 and the buttons, hand, star burst and trail (the `LoadButton()` of
// this level) are the frame's, from the level's row; the rest is the scene's own.
bool GamePlaySceneHairSpa::init(PhysicsWorld* world) {
    return initFrame(activityLevel(kLevel), world);
}

bool GamePlaySceneHairSpa::setUpScene() {
    // 5: every flag clear (their initialisers), the feeding table's pauses and homes.
    std::copy(std::begin(kItemPauseFrames), std::end(kItemPauseFrames), itemPauseFrames);
    std::copy(std::begin(kItemHomes), std::end(kItemHomes), itemHomes);
    // 8-9: the feeding table, the eating kitchen and both puppies, each with its timeline.
    Fruits_ = node("Fruits");
    workingTimeline_ = NodeTreeLoader::loadTimeline(kWorkingFile);
    Fruits_->runAction(workingTimeline_);
    workingTimeline_->gotoFrameAndPause(0);
    Fruits_->setVisible(false);
    bgEat_ = node("Fruits/bgEat");
    eatingBgTimeline_ = NodeTreeLoader::loadTimeline(kEatingBgFile);
    bgEat_->runAction(eatingBgTimeline_);
    eatingBgTimeline_->play("ani", true);
    bg_ = node("bg");
    Dog_ = node("bg/Dog");
    dogTimeline_ = NodeTreeLoader::loadTimeline(kDogFile);
    Dog_->runAction(dogTimeline_);
    dogTimeline_->gotoFrameAndPause(0);
    Dog1_ = node("Fruits/bgEat/Dog1");
    eatingDogTimeline_ = NodeTreeLoader::loadTimeline(kEatingDogFile);
    Dog1_->runAction(eatingDogTimeline_);
    eatingDogTimeline_->gotoFrameAndPause(0);
    // 10-14: the tool bar, the tools, the dog's hair, the teeth and ears, the tick, the table.
    findToolNodes();
    findDogHair();
    findTeethAndEars();
    findFeedingTable();
    makeDragTools();
    makeFoodItems();
    return true;
}

void GamePlaySceneHairSpa::findToolNodes() {
    for (int k = 0; k < kButtons; ++k) {
        btn_[k] = node(numbered("btn", k + 1));
        btnItem_[k] = btn_[k]->getChildByName("item");
    }
    showerReady = false;
    bar()->setVisible(false);
    bar()->setLocalZOrder(kBarZ);
    shower_ = node("bg/shower");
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
    earCleaner_ = node("earCleaner");
    dryer_ = node("dryer");
    steamer_ = node("steamer");
    dummy_ = node("dummy");
    spray_ = node("spray");
    teethDummy_ = node("teethDummy");
    teethWork_ = node("teethWork");
    teethBrush1_ = node("teethBrush1");
    teethBrush_ = node("teethBrush");
    paste_ = node("paste");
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
    // 13: the done tick, hidden and already pulsing for when it is shown.
    tickBtn_ = node("tickBtn");
    tickBtn_->setVisible(false);
    music_.scaleUpDown(tickBtn_, kPulseSeconds, kPulseUp, kPulseDown);
    tickBtn_->setLocalZOrder(kTickZ);
}

void GamePlaySceneHairSpa::findFeedingTable() {
    for (int k = 0; k < kItems; ++k) {
        item_[k] = Fruits_->getChildByName(numbered("item", k + 1));
        fruit_[k] = Fruits_->getChildByName(numbered("fruit", k + 1));
        // the dishes stand where the table says, and fly back there when let go
        item_[k]->setPosition(itemHomes[k]);
    }
    pot_ = Fruits_->getChildByName("pot");
    juice_ = Fruits_->getChildByName("juice");
}

void GamePlaySceneHairSpa::makeDragTools() {
    for (const DragTool& row : kDragTools) {
        const int k = row.step;
        ScrubToolHooks hooks;
        if (row.dogReacts)
            hooks.onFirstContact = [this] { dogTimeline_->play("ani2", true); };
        if (k == 0) { // the shampoo pours while it touches the dog, and stands up when let go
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
        hooks.reoffer = [this, &row] { mainTimeline()->play(row.blink, true); };
        hooks.onComplete = [this, &row] { (this->*row.done)(row); };
        tools_[k] = std::make_unique<ScrubTool>(row.tool, *this, stepReady[k], toolHeld[k],
                                                toolSoundOn, std::move(hooks));
        tools_[k]->bind();
    }
}

void GamePlaySceneHairSpa::makeFoodItems() {
    for (int k = 0; k < kItems; ++k) {
        DraggedItemHooks hooks;
        hooks.onPick = [this, k] {
            workingTimeline_->gotoFrameAndPause(itemPauseFrames[k]);
            currentItem = k;
        };
        hooks.onDrop = [this, k] { itemEaten(k); };
        hooks.reoffer = [this, k] { workingTimeline_->play(numbered("item", k + 1), true); };
        food_[k] = std::make_unique<DraggedItem>(kFood[k], *this, itemReady[k], itemHeld[k],
                                                 std::move(hooks));
        food_[k]->bind();
    }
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
        then([this] {
            blink(1);
            stepReady[0] = true;
        }),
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

TouchAnswer GamePlaySceneHairSpa::touchBeganOnTargets(Vec2 point) {
    if (takeTool(0, point))
        return TouchAnswer::Claim;
    if (tapped(showerReady, shower_, point))
        showerTapped();
    for (int k = 1; k <= 5; ++k)
        if (takeTool(k, point))
            return TouchAnswer::Claim;
    if (tapped(stepReady[6], btn_[6], point))
        teethIntro();
    if (tapped(stepReady[7], paste_, point))
        pasteTapped();
    if (takeTool(8, point))
        return TouchAnswer::Claim;
    if (tapped(stepReady[9], btn_[7], point))
        earIntro();
    if (tapped(stepReady[10], earCleaner_, point))
        earCleanerTapped();
    if (tapped(stepReady[11], tickBtn_, point))
        doneTapped();
    for (int k = 0; k < kFruitsWithDishes; ++k)
        if (tapped(fruitReady[k], fruit_[k], point))
            fruitTapped(k);
    if (takeFood(point))
        return TouchAnswer::Claim;
    for (const Cup& cup : kCups) {
        if (tapped(stepReady[cup.introStep], fruit_[cup.fruit], point))
            cupIntro(cup);
        if (tapped(stepReady[cup.tapStep], Fruits_->getChildByName(cup.cup), point))
            cupTapped(cup);
    }
    return TouchAnswer::Continue;
}

// A ready tap step under the finger: its flag is cleared here, so a second tap is nothing.
bool GamePlaySceneHairSpa::tapped(bool& ready, const Node* target, Vec2 point) {
    if (!ready || !hits(target, point))
        return false;
    ready = false;
    return true;
}

bool GamePlaySceneHairSpa::takeTool(int step, Vec2 point) {
    ScrubTool& tool = *tools_[step];
    const DragTool& row = *std::find_if(std::begin(kDragTools), std::end(kDragTools),
                                        [step](const DragTool& r) { return r.step == step; });
    if (!stepReady[step] || !hits(node(row.pickUp), point))
        return false;
    music_.stopAllEffect();
    tool.take();
    music_.playEffect(row.pickUpSound, false);
    node(row.icon)->setVisible(false);
    tool.toolNode()->setVisible(true);
    if (step == 0) { // the shampoo is in the hand at once; the others follow at the first move
        shampo1_->setPosition(point);
        shampo2_->setPosition(point);
    }
    return true;
}

bool GamePlaySceneHairSpa::takeFood(Vec2 point) {
    for (int k = 0; k < kItems; ++k) {
        if (!food_[k]->canPick(point))
            continue;
        music_.playEffect(kTap, false);
        food_[k]->pick();
        return true;
    }
    return false;
}

void GamePlaySceneHairSpa::touchMovedOnTargets(Vec2 point) {
    for (const DragTool& row : kDragTools)
        tools_[row.step]->drag(point);
    food_[currentItem]->drag(point);
}

void GamePlaySceneHairSpa::touchEndedOnTargets(Vec2) {
    toolSoundOn = false;
    for (const DragTool& row : kDragTools)
        tools_[row.step]->release();
    food_[currentItem]->release();
}

// --- the step chains -----------------------------------------------------------------------

void GamePlaySceneHairSpa::blink(int k) {
    mainTimeline()->play(numbered("btn", k), true);
}

void GamePlaySceneHairSpa::pulseFruit(int k) {
    music_.scaleUpDown(fruit_[k], kPulseSeconds, kPulseUp, kPulseDown);
}

// The end of every scrubbing step; the tool step has already silenced the sounds and
// emptied the bar.
void GamePlaySceneHairSpa::dogReset() {
    dogTimeline_->gotoFrameAndPause(0);
    DogAni();
}

// Shampoo, towel, steamer, dryer, brush: the tool flies back to the bar and the next
// step is offered.
void GamePlaySceneHairSpa::putToolAway(const DragTool& row) {
    dogReset();
    if (row.step == 0) {
        shampo2_->setVisible(false);
        shampo1_->setVisible(true);
    }
    Node* toolNode = node(row.tool.tool);
    toolNode->runAction(Sequence::create({
        MoveTo::create(kPutAwaySeconds, row.putAway),
        then([this, &row, toolNode] {
            if (row.iconBack)
                node(row.icon)->setVisible(true);
            else
                node(row.icon)->setVisible(false);
            toolNode->setVisible(false);
            restartStarBurst();
            playReaction(kToolReactionFolder);
        }),
        wait(kUnlockWait),
        then([this, &row] {
            if (row.nextStep == kShower) {
                offerShower();
                return;
            }
            mainTimeline()->play(row.nextBlink, true);
            stepReady[row.nextStep] = true;
        }),
    }));
}

void GamePlaySceneHairSpa::offerShower() {
    showerReady = true;
    showHandAt(kHandOnShower);
}

void GamePlaySceneHairSpa::showerTapped() {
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
        then([this] {
            blink(2);
            stepReady[1] = true;
        }),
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
        then([this, &row] {
            mainTimeline()->play(row.nextBlink, true);
            stepReady[row.nextStep] = true;
        }),
    }));
}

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
        then([this, &row] {
            mainTimeline()->play(row.nextBlink, true);
            stepReady[row.nextStep] = true;
        }),
    }));
}

// Steps 8 and 11: the intro's move on the main timeline, then the next tool blinks.
void GamePlaySceneHairSpa::introStep(const char* move, double run, const char* nextBlink,
                                     int nextStep) {
    music_.playEffect(kTap, false);
    hideHand();
    mainTimeline()->play(move, false);
    runAction(Sequence::create({
        wait(run),
        then([this, nextBlink, nextStep] {
            mainTimeline()->play(nextBlink, true);
            stepReady[nextStep] = true;
        }),
    }));
}

void GamePlaySceneHairSpa::teethIntro() {
    introStep("teethIn", kTeethInRun, "pasteBlink", 7);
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

void GamePlaySceneHairSpa::pasteTapped() {
    music_.playEffect(kTap, false);
    hideHand();
    mainTimeline()->play("pasteMove", false);
    runAction(Sequence::create({
        wait(kPasteRun),
        then([this] {
            music_.stopAllEffect();
            restartStarBurst();
        }),
        chimeAndReaction(),
        wait(kReactionWait),
        then([this] {
            mainTimeline()->play("brushBlink", true);
            stepReady[8] = true;
        }),
    }));
}

void GamePlaySceneHairSpa::earIntro() {
    introStep("earIn", kEarInRun, "earBlink", 10);
}

void GamePlaySceneHairSpa::earCleanerTapped() {
    music_.playEffect(kTap, false);
    hideHand();
    mainTimeline()->play("earMove", false);
    runAction(Sequence::create({
        wait(kEarMoveRun),
        wait(kEarMoveRun),
        then([this] {
            music_.stopAllEffect();
            restartStarBurst();
        }),
        chimeAndReaction(),
        wait(kReactionWait),
        then([this] {
            mainTimeline()->play("earOut", false);
            stepReady[11] = true;
            tickBtn_->setVisible(true);
        }),
    }));
}

void GamePlaySceneHairSpa::doneTapped() {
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
        then([this] {
            pulseFruit(0);
            fruitReady[0] = true;
        }),
    }));
}

void GamePlaySceneHairSpa::fruitTapped(int k) {
    music_.playEffect(kTap, false);
    hideHand();
    currentFruit = k;
    fruit_[k]->stopAllActions();
    workingTimeline_->play(numbered("itemIn", k + 1), false);
    music_.playEffect(kDragSound, false);
    runAction(Sequence::create({
        wait(kFruitInRun),
        then([this, k] {
            workingTimeline_->play(numbered("item", k + 1), true);
            itemReady[k] = true;
        }),
    }));
}

// The dish is at the mouth; after the munching the next dish, fruit or the milk comes.
// Fruits 1-3 bring dishes 1-3; once the third fruit is in, dishes 4 and 5 follow on their own.
void GamePlaySceneHairSpa::itemEaten(int k) {
    stopAllActions();
    workingTimeline_->play(numbered("itemMove", k + 1), false);
    eatingDogTimeline_->play("ani2", true);
    music_.playEffect(kEatSound, true);
    const bool lastDish = currentItem == kItems - 1;
    runAction(Sequence::create({
        wait(kEatRun),
        then([this, lastDish] {
            DogAni();
            music_.stopAllEffect();
            if (lastDish) {
                music_.playEffect(kCompletion, false);
                restartStarBurst();
                playReaction();
                return;
            }
            playReaction();
            restartStarBurst();
            if (currentFruit >= kFruitsWithDishes - 1) {
                workingTimeline_->play(numbered("item", currentItem + 2), true);
                itemReady[currentItem + 1] = true;
            }
        }),
        wait(lastDish ? kLastItemWait : kNextFruitWait),
        then([this, lastDish] {
            if (lastDish) {
                pulseFruit(kCups[0].fruit);
                stepReady[kCups[0].introStep] = true;
            } else if (currentFruit < kFruitsWithDishes - 1) {
                pulseFruit(currentFruit + 1);
                fruitReady[currentFruit + 1] = true;
            }
        }),
    }));
}

void GamePlaySceneHairSpa::cupIntro(const Cup& cup) {
    music_.playEffect(kTap, false);
    hideHand();
    fruit_[cup.fruit]->stopAllActions();
    workingTimeline_->play(cup.in, false);
    runAction(Sequence::create({
        wait(kCupInRun),
        then([this, &cup] {
            showHandAt(kHandOnCup);
            stepReady[cup.tapStep] = true;
        }),
    }));
}

void GamePlaySceneHairSpa::cupTapped(const Cup& cup) {
    music_.playEffect(kTap, false);
    hideHand();
    stopAllActions();
    workingTimeline_->play(cup.move, false);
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
        wait(cup.afterReaction),
        then([this, &cup] {
            if (cup.nextFruit < 0) {
                finale();
                return;
            }
            pulseFruit(cup.nextFruit);
            stepReady[cup.nextStep] = true;
        }),
    }));
}

} // namespace snugglevale
