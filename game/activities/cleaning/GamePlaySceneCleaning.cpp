#include "activities/cleaning/GamePlaySceneCleaning.h"

#include "activities/cleaning/CleaningLevel.h"
#include "activities/frame/ChainSteps.h"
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
#include "engine/scene/Sprite.h"

#include <string>
#include <vector>

namespace snugglevale {

using namespace engine;

namespace {

using S = GamePlaySceneCleaning;
using Group = GamePlaySceneCleaning::ItemGroup;
using Stage = GamePlaySceneCleaning::Stage;

// Where the pointer hand points, fixed at set-up.
constexpr std::array<Vec2, 9> kHintPoints{{{645, 520},
                                           {888, 517},
                                           {145, 530},
                                           {455, 495},
                                           {359, 555},
                                           {365, 485},
                                           {540, 380},
                                           {635, 390},
                                           {578, 345}}};
constexpr int kGermHint = 3; // kHintPoints[3 + k] points at germ k
constexpr int kBeltHint = 6; // kHintPoints[6 + k] at belt item k's place
constexpr std::array<std::int32_t, 3> kReplaceItemFrames{500, 610, 710};
constexpr std::array<std::int32_t, 3> kBeltItemFrames{30, 140, 245};

constexpr Vec2 kBinHand{530, 150};
constexpr Vec2 kFloorHand{495, 160};
constexpr Vec2 kTvHand{805, 385};
constexpr Vec2 kPotHand{650, 310};
constexpr Vec2 kFloorToolRest{560, 151};
constexpr Vec2 kFloorToolAway{523.68f, -300};
constexpr Vec2 kDusterRest{50, 162};
constexpr int kHeldToolFrame = 365;
constexpr int kHeldWiperFrame = 470;
constexpr int kPotToolFrame = 890;
constexpr int kDraggedZ = 1;

constexpr double kFlyAway = 0.2;
constexpr double kSettle = 0.22;
constexpr double kButtonDelay = 0.5;
constexpr double kToolArrives = 1.5;
constexpr double kDropChain = 1.5;
constexpr double kStageBreak = 2.0;
constexpr double kOpeningDelay = 1.0;
constexpr double kOpeningToBar = 2.0;
constexpr double kGermFade = 1.0;
constexpr double kGermGone = 1.5;
constexpr double kAfterGerm = 1.0;
constexpr double kAfterPotTool = 1.5;
constexpr double kBeltAppears = 3.0;
constexpr double kBeltOffered = 2.0;
constexpr double kWorkingFade = 1.0;
constexpr double kGirlBreathAfter = 1.0;
constexpr double kGirlWaveAfter = 3.5;
constexpr double kGirlRestAfter = 3.0;

constexpr const char* kStartSound = "sounds/tool/startHouse.mp3";
constexpr const char* kBinSound = "sounds/tool/binItem.mp3";
constexpr const char* kDropSound = "sounds/tool/drag.mp3";
constexpr const char* kPlacedSound = "sounds/tool/placed.mp3";
constexpr const char* kDustLoop = "sounds/tool/dust-clean.mp3";
constexpr const char* kWaterLoop = "sounds/tool/water-clean.mp3";
constexpr const char* kShowerLoop = "sounds/tool/shower.mp3";

// The scrubbing tools, in the order the stages offer them.
constexpr GamePlaySceneCleaning::CleaningTool kToolTable[GamePlaySceneCleaning::kTools] = {
    {.row = {.tool = "brush",
             .contactTarget = "dummyCarpet",
             .particles = {"dustPart", nullptr},
             .loopSound = kDustLoop,
             .perMove = {OpacityStep{.node = "florDust", .delta = -1}},
             .handAt = kFloorHand,
             .pauseFrame = kHeldToolFrame,
             .rest = kFloorToolRest,
             .releaseStopsParticles = true,
             .extraSound = "sounds/tool/flor.mp3"},
     .putAway = kFloorToolAway},
    {.row = {.tool = "wiper",
             .contactTarget = "dummyCarpet",
             .particles = {"waterPart", nullptr},
             .loopSound = kWaterLoop,
             .perMove = {OpacityStep{.node = "florWater", .delta = -1}},
             .handAt = kFloorHand,
             .pauseFrame = kHeldWiperFrame,
             .rest = kFloorToolRest,
             .releaseStopsParticles = true,
             .extraSound = "sounds/tool/flor1.mp3"},
     .putAway = kFloorToolAway,
     .afterDone = 1.0},
    {.row = {.tool = "duster",
             .contactTarget = "bg/tv",
             .particles = {"dustPart1", nullptr},
             .loopSound = kDustLoop,
             .perMove = {OpacityStep{.node = "tvDust", .delta = -1}},
             .handAt = kTvHand,
             .rest = kDusterRest,
             .releaseStopsParticles = true},
     .putAway = kDusterRest,
     .button = "btn4/item"},
    {.row = {.tool = "soap",
             .contactTarget = "potSoap",
             .particles = {"bubbles", nullptr},
             .loopSound = kWaterLoop,
             .perMove = {OpacityStep{.node = "potSoap", .delta = +1, .final = 255}},
             .handAt = kPotHand,
             .pauseFrame = kPotToolFrame,
             .rest = {535, 165},
             .releaseStopsParticles = true},
     .putAway = {535, 165},
     .button = "potBtn1",
     .afterDone = kAfterPotTool,
     .cleansPot = true},
    {.row = {.tool = "shower",
             .contactTarget = "potSoap",
             .particles = {"bubbles", "shower/showerParticles"},
             .loopSound = kShowerLoop,
             .perMove = {OpacityStep{.node = "potSoap", .delta = -1},
                         OpacityStep{.node = "potDrop", .delta = +1, .final = 255}},
             .handAt = kPotHand,
             .pauseFrame = kPotToolFrame,
             .rest = {655, 135},
             .releaseStopsParticles = true},
     .putAway = {653, 135},
     .button = "potBtn2",
     .afterDone = kAfterPotTool},
    {.row = {.tool = "towel",
             .contactTarget = "potSoap",
             .particles = {"bubbles", nullptr},
             .loopSound = kWaterLoop,
             .perMove = {OpacityStep{.node = "potDrop", .delta = -1}},
             .handAt = kPotHand,
             .pauseFrame = kPotToolFrame,
             .rest = {733, 165},
             .releaseStopsParticles = true},
     .putAway = {735, 165},
     .button = "potBtn3",
     .releaseStop = "shower/showerParticles",
     .afterDone = kAfterPotTool,
     .bringsTable = true},
};

// The dropped items: four into the bin, three onto their shelves, three onto the table.
constexpr DraggedItemRow kBinItemRows[] = {
    {.item = "item1", .target = "binBack", .handAt = kBinHand, .raisedZ = kDraggedZ},
    {.item = "item2", .target = "binBack", .handAt = kBinHand, .raisedZ = kDraggedZ},
    {.item = "item3", .target = "binBack", .handAt = kBinHand, .raisedZ = kDraggedZ},
    {.item = "item4", .target = "binBack", .handAt = kBinHand, .raisedZ = kDraggedZ},
};
constexpr DraggedItemRow kReplaceItemRows[] = {
    {.item = "replaceItem1",
     .target = "itemShadow1",
     .handAt = kHintPoints[0],
     .raisedZ = kDraggedZ},
    {.item = "replaceItem2",
     .target = "itemShadow2",
     .handAt = kHintPoints[1],
     .raisedZ = kDraggedZ},
    {.item = "replaceItem3",
     .target = "itemShadow3",
     .handAt = kHintPoints[2],
     .raisedZ = kDraggedZ},
};
constexpr DraggedItemRow kBeltItemRows[] = {
    {.item = "working/beltItem1", .target = "working/shadow1", .handAt = kHintPoints[kBeltHint]},
    {.item = "working/beltItem2",
     .target = "working/shadow2",
     .handAt = kHintPoints[kBeltHint + 1]},
    {.item = "working/beltItem3",
     .target = "working/shadow3",
     .handAt = kHintPoints[kBeltHint + 2]},
};

ParticleSystem* stoppedParticles(Node* node) {
    auto* system = dynamic_cast<ParticleSystem*>(node);
    if (system)
        system->stopSystem();
    return system;
}

} // namespace

// The pieces the stage table is written with; a friend, for the chains it names.
struct CleaningStages {
    // A tool-bar button that brings the next stage's things in.
    static constexpr Stage button(const char* btn, GamePlaySceneCleaning::BringIn brings) {
        return {.target = btn,
                .offer = {.pulse = btn},
                .chain = {.tapped = &S::buttonTapped, .brings = brings}};
    }

    // A tool taken by a tap on `takenBy` (itself, or the button that holds it).
    static constexpr Stage tool(const char* takenBy, const S::CleaningTool& t, StageOffer offer) {
        return {.gesture = Gesture::ToolScrub,
                .target = takenBy,
                .tool = &t.row,
                .offer = offer,
                .chain = {.tool = &t}};
    }

    // Germ k, squashed by a tap on the germs while the hand points at it.
    static constexpr Stage germ(int k) {
        return {.target = "germDummy",
                .offer = {.hand = kHintPoints[kGermHint + k]},
                .chain = {.tapped = &S::germTapped, .index = k}};
    }

    // Item k of a shelf or the table, carried onto its shadow.
    static constexpr Stage placed(Group group, std::span<const DraggedItemRow> rows, int k,
                                  StageOffer offer) {
        return {.gesture = Gesture::DraggedItem,
                .items = rows.subspan(static_cast<std::size_t>(k), 1),
                .offer = offer,
                .chain = {.group = group, .index = k}};
    }
};

namespace {

// The chores, one row a stage, in the order they are offered.
const Stage kStages[] = {
    CleaningStages::button("btn1", {.on = "binBack",
                                    .lead = kButtonDelay,
                                    .animation = "binIn",
                                    .sound = kBinSound,
                                    .arrives = 1.5}),
    {.gesture = Gesture::DraggedItem,
     .items = kBinItemRows,
     .offer = {.pulsesItems = true},
     .chain = {.group = Group::Bin}},
    CleaningStages::button(
        "btn2",
        {.on = "brush", .lead = kButtonDelay, .animation = "brushIn", .arrives = kToolArrives}),
    CleaningStages::tool("brush", kToolTable[0], {.mainLoop = "brushBlink"}),
    CleaningStages::button(
        "btn3",
        {.on = "wiper", .lead = kButtonDelay, .animation = "wiperIn", .arrives = kToolArrives}),
    CleaningStages::tool("wiper", kToolTable[1], {.mainLoop = "wiperBlink"}),
    CleaningStages::placed(Group::Shelf, kReplaceItemRows, 0, {.mainLoop = "itemAni1"}),
    CleaningStages::placed(Group::Shelf, kReplaceItemRows, 1, {.mainLoop = "itemAni2"}),
    CleaningStages::placed(Group::Shelf, kReplaceItemRows, 2, {.mainLoop = "itemAni3"}),
    CleaningStages::germ(0),
    CleaningStages::germ(1),
    CleaningStages::germ(2),
    CleaningStages::tool("btn4", kToolTable[2], {.pulse = "btn4"}),
    CleaningStages::button("btn5", {.animation = "workingIn", .arrives = 2.0}),
    CleaningStages::tool("potBtn1", kToolTable[3], {.mainLoop = "btn1"}),
    CleaningStages::tool("potBtn2", kToolTable[4], {.mainLoop = "btn2"}),
    CleaningStages::tool("potBtn3", kToolTable[5], {.mainLoop = "btn3"}),
    CleaningStages::placed(Group::Table, kBeltItemRows, 0, {.sideLoop = "item1"}),
    CleaningStages::placed(Group::Table, kBeltItemRows, 1, {.sideLoop = "item2"}),
    CleaningStages::placed(Group::Table, kBeltItemRows, 2, {.sideLoop = "item3"}),
};
static_assert(std::size(kStages) == GamePlaySceneCleaning::kStageCount);

} // namespace

std::span<const Stage> GamePlaySceneCleaning::stageRows() {
    return kStages;
}

Scene* GamePlaySceneCleaning::createScene() {
    PhysicsScene* scene = PhysicsWorld::createScene();
    if (GamePlaySceneCleaning* layer = create(scene->physicsWorld()))
        scene->addChild(layer);
    return scene;
}

GamePlaySceneCleaning* GamePlaySceneCleaning::create(PhysicsWorld* world) {
    return createObject<GamePlaySceneCleaning>(world);
}

bool GamePlaySceneCleaning::init(PhysicsWorld* world) {
    // The fixed points and frames go in; the stages start with nothing offered.
    replaceItemFrames = kReplaceItemFrames;
    beltItemFrames = kBeltItemFrames;
    return initFrame(kCleaningLevel, world);
}

// The scene's own set-up, once the frame has loaded "Level1.csb".
bool GamePlaySceneCleaning::setUpScene() {
    currentBinItem = currentReplaceItem = currentBeltItem = 0;
    findNodes();
    prepareNodes();
    makeTools();
    makeItems();
    requireStageNodes();
    return true;
}

void GamePlaySceneCleaning::findNodes() {
    // The characters and the belt, each with its own timeline.
    girl_ = node("Girl");
    germs_ = node("bg/germs");
    working_ = node("working");
    itemDrop_ = dynamic_cast<Sprite*>(node("binBack/itemDrop"));
    for (int k = 1; k <= kBinItems; ++k)
        binItemNodes_[k - 1] = node(numbered("item", k));
    for (int k = 1; k <= kReplaceItems; ++k) {
        replaceItemNodes_[k - 1] = node(numbered("replaceItem", k));
        itemShadows_[k - 1] = node(numbered("itemShadow", k));
        germNodes_[k - 1] = node("bg/germs/" + numbered("germ", k));
    }
    for (int k = 1; k <= 2; ++k) {
        foodPots_[k - 1] = node(numbered("foodPot", k));
        pots_[k - 1] = node("plateWorking/" + numbered("Pot", k));
    }
    florDust_ = node("florDust");
    florWater_ = node("florWater");
    tvDust_ = node("tvDust");
    for (int k = 1; k <= kBeltItems; ++k) {
        beltItemNodes_[k - 1] = node("working/" + numbered("beltItem", k));
        beltShadows_[k - 1] = node("working/" + numbered("shadow", k));
    }
    potSoap_ = node("potSoap");
    potDrop_ = node("potDrop");
    potTools_ = {node("soap"), node("shower"), node("towel")};
}

void GamePlaySceneCleaning::prepareNodes() {
    // The girl stands still, the germs wobble, the belt waits hidden.
    girlTimeline_ = runTimeline(girl_, "Level1Girl.csb");
    girlTimeline_->gotoFrameAndPause(0);
    insectTimeline_ = runTimeline(germs_, "Level1Insect.csb");
    insectTimeline_->play("ani", true);
    workingTimeline_ = runTimeline(working_, "Level1Working.csb");
    working_->setVisible(false);
    // Homes remembered, the places pulse (hidden until an item is picked up), germs out.
    for (int k = 0; k < kBinItems; ++k)
        binItemHomes[k] = binItemNodes_[k]->position();
    for (int k = 0; k < kReplaceItems; ++k) {
        replaceItemHomes[k] = replaceItemNodes_[k]->position();
        itemShadows_[k]->setVisible(false);
        pulse(itemShadows_[k]);
        germNodes_[k]->setVisible(true);
    }
    // The dirt at full strength, the tools and the bar away, the dust still.
    foodPots_[0]->setVisible(true);
    foodPots_[1]->setVisible(false);
    for (Node* dirt : {florDust_, florWater_, tvDust_})
        dirt->setOpacity(255);
    node("duster")->setVisible(false);
    bar()->setVisible(false);
    for (const char* particles : {"dustPart", "dustPart1", "waterPart"})
        stoppedParticles(node(particles));
    // The belt's homes and pulsing places, the clean pot hidden, soap and water clear.
    for (int k = 0; k < kBeltItems; ++k) {
        beltItemHomes[k] = beltItemNodes_[k]->position();
        beltShadows_[k]->setVisible(false);
        pulse(beltShadows_[k]);
    }
    pots_[0]->setVisible(true);
    pots_[1]->setVisible(false);
    potSoap_->setOpacity(0);
    potDrop_->setOpacity(0);
    for (Node* potTool : potTools_)
        potTool->setVisible(false);
    stoppedParticles(node("shower/showerParticles"));
    stoppedParticles(node("bubbles"));
}

// Each tool stage's tool bound to its stage, with the scene's own touches: the tool
// swapped back for its button, the stage offered again, its done chain.
void GamePlaySceneCleaning::makeTools() {
    for (const Stage& stage : kStages) {
        if (stage.gesture != Gesture::ToolScrub)
            continue;
        const CleaningTool& t = *stage.chain.tool;
        ScrubToolHooks hooks;
        if (t.releaseStop)
            hooks.onRelease = [this, &t] { stoppedParticles(node(t.releaseStop)); };
        if (t.button)
            hooks.afterReturn = [this, &t] {
                node(t.button)->setVisible(true);
                node(t.row.tool)->setVisible(false);
            };
        hooks.reoffer = [this, &stage] { showOffer(stage.offer); };
        hooks.onComplete = [this, &t] { toolDone(t); };
        const int i = stages_.indexOf(stage);
        tools_[i].emplace(t.row, *this, stages_, i, toolSoundOn, std::move(hooks));
        tools_[i]->bind();
    }
}

void GamePlaySceneCleaning::makeItems() {
    for (const Stage& stage : kStages)
        for (int k = 0; k < static_cast<int>(stage.items.size()); ++k)
            makeItem(stage, k);
}

// Item k of an item stage: a bin item is thrown in, a shelf's or the table's item is
// carried onto its shadow, shown while it is carried.
void GamePlaySceneCleaning::makeItem(const Stage& stage, int k) {
    DraggedItemHooks hooks;
    const int n = stage.chain.index;
    switch (stage.chain.group) {
    case ItemGroup::Bin:
        hooks.onPick = [this, k] {
            binItemNodes_[k]->stopAllActions(); // its pulse
            currentBinItem = k;
        };
        hooks.onDrop = [this, k] {
            music().disableSceneTouch();
            ++binnedCount;
            binItemThrown(k);
        };
        hooks.reoffer = [this, k] { pulse(binItemNodes_[k]); };
        break;
    case ItemGroup::Shelf:
        hooks.onPick = [this, n] {
            currentReplaceItem = n;
            mainTimeline()->gotoFrameAndPause(replaceItemFrames[n]);
            itemShadows_[n]->setVisible(true);
        };
        hooks.onDrop = [this, n] {
            itemShadows_[n]->setVisible(false);
            itemPlaced(ItemGroup::Shelf, n);
        };
        hooks.reoffer = [this, &stage] { showOffer(stage.offer); };
        break;
    case ItemGroup::Table:
        hooks.onPick = [this, n] {
            currentBeltItem = n;
            workingTimeline_->gotoFrameAndPause(beltItemFrames[n]);
            beltShadows_[n]->setVisible(true);
        };
        hooks.onDrop = [this, n] {
            beltShadows_[n]->setVisible(false);
            itemPlaced(ItemGroup::Table, n);
        };
        hooks.reoffer = [this, &stage] { showOffer(stage.offer, {}, workingTimeline_); };
        break;
    case ItemGroup::None:
        break;
    }
    const int i = stages_.indexOf(stage);
    auto& item = items_[i][k];
    item.emplace(stage.items[k], *this, stages_, i, k, std::move(hooks));
    item->bind();
}

// Every node a stage names is looked up now, so a tree that lacks one is reported
// before the child plays rather than at the touch that needs it.
void GamePlaySceneCleaning::requireStageNodes() {
    for (const Stage& stage : kStages)
        for (const char* path : {stage.target, stage.chain.brings.on, stage.offer.pulse})
            if (path)
                node(path);
}

// --- the stage sequence ----------------------------------------------------------------------

void GamePlaySceneCleaning::showStage(const Stage& stage) {
    showOffer(stage.offer, stage.items, workingTimeline_);
}

ScrubTool* GamePlaySceneCleaning::currentTool() {
    auto& tool = tools_[stages_.current()];
    return tool ? &*tool : nullptr;
}

DraggedItem* GamePlaySceneCleaning::heldItem() {
    const int k = stages_.heldItem();
    if (k == StageProgress::kNoItem || !items_[stages_.current()][k])
        return nullptr;
    return &*items_[stages_.current()][k];
}

// --- the opening and the stage chains ------------------------------------------------------

void GamePlaySceneCleaning::startOpening() {
    music().stopAllEffect();
    run(this, {
                  wait(kOpeningDelay),
                  then([this] {
                      music().playEffect(kStartSound, false);
                      mainTimeline()->play("gridIn", false);
                  }),
                  wait(kOpeningToBar),
                  then([this] { stages_.offer(0); }),
              });
    girlIdle();
}

// The girl breathes and waves, for as long as the layer's actions run.
void GamePlaySceneCleaning::girlIdle() {
    runAction(RepeatForever::create(Sequence::create({
        wait(kGirlBreathAfter),
        then([this] { girlTimeline_->play("Breathing", false); }),
        wait(kGirlWaveAfter),
        then([this] { girlTimeline_->play("ani1", false); }),
        wait(kGirlRestAfter),
    })));
}

// A tool-bar button was tapped: the bin, a floor tool or the wash tub comes in, and the
// next stage is offered once it has arrived.
void GamePlaySceneCleaning::bringIn(const BringIn& chain) {
    std::vector<Action*> steps;
    if (chain.lead > 0)
        steps.push_back(wait(chain.lead));
    steps.push_back(then([this, &chain] {
        mainTimeline()->play(chain.animation, false);
        if (chain.sound)
            music().playEffect(chain.sound, false);
    }));
    steps.push_back(wait(chain.arrives));
    steps.push_back(then([this] { stages_.offerNext(); }));
    (chain.on ? node(chain.on) : this)->runAction(Sequence::create(steps));
}

// Bin item k thrown in (the throw closed the gate).
void GamePlaySceneCleaning::binItemThrown(int k) {
    run(this, {
                  then([this, k] {
                      itemDrop_->setVisible(true);
                      binItemNodes_[k]->setScale(0);
                      mainTimeline()->play("itemDrop", false);
                      itemDrop_->setTexture("binItem/" + std::to_string(k + 1) + ".png");
                      music().playEffect(kDropSound, false);
                  }),
                  wait(kDropChain),
                  then([this] {
                      if (binnedCount < kBinItems) {
                          playReaction();
                          restartStarBurst();
                          music().enableSceneTouch();
                      } else {
                          allBinned();
                      }
                  }),
              });
}

// The fourth thing is in: the bin leaves and the brush's button is offered.
void GamePlaySceneCleaning::allBinned() {
    run(this, {
                  then([this] {
                      music().playEffect(kCompletionSound, false);
                      music().enableSceneTouch();
                      restartStarBurst();
                      playReaction();
                  }),
                  wait(kStageBreak),
                  then([this] { mainTimeline()->play("binOut", false); }),
                  wait(kStageBreak),
                  then([this] { stages_.offerNext(); }),
              });
}

// A tool has done its work: it flies away (or back into its button) with a reaction,
// and the next stage is offered. The soap already shows the pot clean; the towel
// first sends the wash tub away and brings the table in.
void GamePlaySceneCleaning::toolDone(const CleaningTool& t) {
    if (t.cleansPot) {
        pots_[0]->setVisible(false);
        pots_[1]->setVisible(true);
        foodPots_[0]->setVisible(false);
        foodPots_[1]->setVisible(true);
    }
    Node* tool = node(t.row.tool);
    std::vector<Action*> steps{
        MoveTo::create(kFlyAway, t.putAway),
        then([this, &t, tool] {
            if (t.button) {
                node(t.button)->setVisible(true);
                tool->setVisible(false);
            }
            reaction();
        }),
        wait(kSettle),
        then([this] { playReaction(); }),
        wait(t.afterDone),
    };
    if (t.bringsTable) {
        steps.push_back(then([this] { mainTimeline()->play("workingOut", false); }));
        steps.push_back(wait(kBeltAppears));
        steps.push_back(then([this] { working_->setVisible(true); }));
        steps.push_back(wait(kBeltOffered));
    }
    steps.push_back(then([this] { stages_.offerNext(); }));
    tool->runAction(Sequence::create(steps));
}

// Replace item or belt item k is in its place. The gate stays open: the next item is
// offered only at the end of the chain. After the third of a group a longer chain
// closes the stage: the shelves' items end in a fanfare, the table fades away first.
void GamePlaySceneCleaning::itemPlaced(ItemGroup group, int k) {
    const bool belt = group == ItemGroup::Table;
    const bool last = k == (belt ? kBeltItems : kReplaceItems) - 1;
    Timeline* timeline = belt ? workingTimeline_ : mainTimeline();
    run(this, {
                  then([this, k, timeline] {
                      timeline->play(numbered("itemMove", k + 1), false);
                      music().playEffect(kDropSound, false);
                  }),
                  wait(kDropChain),
                  then([this, belt, last] {
                      if (!last) {
                          playReaction();
                          restartStarBurst();
                          stages_.offerNext();
                          return;
                      }
                      std::vector<Action*> steps{
                          then([this, belt] {
                              music().playEffect(belt ? kCompletionSound : kPlacedSound, false);
                              restartStarBurst();
                              playReaction();
                          }),
                          wait(kStageBreak),
                      };
                      if (belt) {
                          steps.push_back(
                              then([this] { working_->runAction(FadeOut::create(kWorkingFade)); }));
                          steps.push_back(wait(kStageBreak));
                      }
                      steps.push_back(then([this] { stages_.offerNext(); }));
                      runAction(Sequence::create(steps));
                  }),
              });
}

// Germ k squashed: it fades, and the hand moves on to the next one (or button 4).
void GamePlaySceneCleaning::germSquashed(int k) {
    germNodes_[k]->runAction(FadeOut::create(kGermFade));
    run(this, {
                  wait(kGermGone),
                  then([this] {
                      reaction();
                      insectTimeline_->gotoFrameAndPause(0);
                  }),
                  wait(kSettle),
                  then([this] {
                      music().playEffect(kCompletionSound, false);
                      playReaction();
                  }),
                  wait(kAfterGerm),
                  then([this] { stages_.offerNext(); }),
              });
}

void GamePlaySceneCleaning::run(Node* on, std::initializer_list<Action*> steps) {
    on->runAction(Sequence::create(steps));
}

void GamePlaySceneCleaning::reaction() {
    music().stopAllEffect();
    restartStarBurst();
}

void GamePlaySceneCleaning::tapSound() {
    music().playEffect(kTapSound, false);
}

// --- touches -------------------------------------------------------------------------------

// Only the current stage takes a touch. A tap on a button, a tool or the germs leaves
// the touch to the frame, which claims it; picking an item up claims it here.
TouchAnswer GamePlaySceneCleaning::touchBeganOnTargets(Vec2 point) {
    const Stage& s = stages_.row();
    switch (s.gesture) {
    case Gesture::Tap:
        return tapStage(s, point);
    case Gesture::ToolScrub:
        return takeTool(s, point);
    case Gesture::DraggedItem:
        return pickItem(s, point);
    case Gesture::Timed:
        break;
    }
    return TouchAnswer::Continue;
}

// A tap starts the stage's chain, and the stage is no longer on offer.
TouchAnswer GamePlaySceneCleaning::tapStage(const Stage& s, Vec2 point) {
    if (!stages_.onOffer(stages_.indexOf(s)) || !hits(node(s.target), point))
        return TouchAnswer::Continue;
    tapSound();
    stages_.done();
    (this->*s.chain.tapped)(s);
    return TouchAnswer::Continue;
}

// A button brings the next stage's things in.
void GamePlaySceneCleaning::buttonTapped(const Stage& s) {
    node(s.offer.pulse)->stopAllActions();
    bringIn(s.chain.brings);
}

void GamePlaySceneCleaning::germTapped(const Stage& s) {
    hideHand();
    germSquashed(s.chain.index);
}

// A tool taken by a tap on itself or on its button; its stage stays on offer while it
// is out. A button that held the tool shows it empty.
TouchAnswer GamePlaySceneCleaning::takeTool(const Stage& s, Vec2 point) {
    if (!stages_.onOffer(stages_.indexOf(s)) || !hits(node(s.target), point))
        return TouchAnswer::Continue;
    const CleaningTool& t = *s.chain.tool;
    tapSound();
    currentTool()->take();
    if (s.offer.pulse)
        node(s.offer.pulse)->stopAllActions();
    if (t.button) {
        node(t.button)->setVisible(false);
        node(t.row.tool)->setVisible(true);
    }
    return TouchAnswer::Continue;
}

// The first offered item of the stage under the finger is picked up and follows it.
TouchAnswer GamePlaySceneCleaning::pickItem(const Stage& s, Vec2 point) {
    for (auto& item : items_[stages_.indexOf(s)]) {
        if (!item || !item->canPick(point))
            continue;
        tapSound();
        item->pick();
        return TouchAnswer::Claim;
    }
    return TouchAnswer::Continue;
}

// Whatever the current stage holds follows the finger.
void GamePlaySceneCleaning::touchMovedOnTargets(Vec2 point) {
    if (DraggedItem* item = heldItem())
        item->drag(point);
    else if (ScrubTool* tool = currentTool())
        tool->drag(point);
}

// Lifted early, whatever the current stage holds goes back and is offered again;
// progress is kept.
void GamePlaySceneCleaning::touchEndedOnTargets(Vec2) {
    if (DraggedItem* item = heldItem())
        item->release();
    else if (ScrubTool* tool = currentTool())
        tool->release();
}

} // namespace snugglevale
