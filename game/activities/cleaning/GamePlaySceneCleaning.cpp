#include "activities/cleaning/GamePlaySceneCleaning.h"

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
#include "engine/scene/Sprite.h"

#include <string>

namespace snugglevale {

using namespace engine;

namespace {
constexpr int kLevel = 1;

// Steps of the stage sequence (indices into stepReady and toolHeld).
constexpr int kBinStep = 0;
constexpr int kBrushButtonStep = 1;
constexpr int kBrushStep = 2;
constexpr int kWiperButtonStep = 3;
constexpr int kWiperStep = 4;
constexpr int kFirstGermStep = 5;
constexpr int kDusterStep = 8;
constexpr int kPotButtonStep = 9;
constexpr int kSoapStep = 10;
constexpr int kShowerStep = 11;
constexpr int kTowelStep = 12;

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
constexpr int kGermHint = 3; // hintPoints[3 + k] points at germ k
constexpr int kBeltHint = 6; // hintPoints[6 + k] at belt item k's place
constexpr std::array<std::int32_t, 3> kReplaceItemFrames{500, 610, 710};
constexpr std::array<std::int32_t, 3> kBeltItemFrames{30, 140, 245};

constexpr Vec2 kBinHand{530, 150};
constexpr Vec2 kFloorHand{495, 160};
constexpr Vec2 kTvHand{805, 385};
constexpr Vec2 kPotHand{650, 310};
constexpr Vec2 kFloorToolRest{560, 151};
constexpr Vec2 kFloorToolAway{523.68f, -300};
constexpr Vec2 kDusterRest{50, 162};
constexpr Vec2 kSoapRest{535, 165};
constexpr Vec2 kSoapAway{535, 165};
constexpr Vec2 kShowerRest{655, 135};
constexpr Vec2 kShowerAway{653, 135};
constexpr Vec2 kTowelRest{733, 165};
constexpr Vec2 kTowelAway{735, 165};
constexpr int kHeldToolFrame = 365;
constexpr int kHeldWiperFrame = 470;
constexpr int kPotToolFrame = 890;
constexpr int kDraggedZ = 1;

constexpr float kPulseSeconds = 0.3f;
constexpr float kPulseBig = 1.1f;
constexpr float kPulseRest = 1.0f;
constexpr double kFlyAway = 0.2;
constexpr double kToolReoffer = 0.2;
constexpr double kSettle = 0.22;
constexpr double kButtonDelay = 0.5;
constexpr double kToolArrives = 1.5;
constexpr double kBinArrives = 1.5;
constexpr double kDropChain = 1.5;
constexpr double kStageBreak = 2.0;
constexpr double kOpeningDelay = 1.0;
constexpr double kOpeningToBar = 2.0;
constexpr double kGermFade = 1.0;
constexpr double kGermGone = 1.5;
constexpr double kAfterGerm = 1.0;
constexpr double kAfterCarpet = 0.5;
constexpr double kAfterFloor = 1.0;
constexpr double kAfterTv = 0.5;
constexpr double kAfterPotTool = 1.5;
constexpr double kPotIn = 2.0;
constexpr double kBeltAppears = 3.0;
constexpr double kBeltOffered = 2.0;
constexpr double kWorkingFade = 1.0;
constexpr double kGirlBreathAfter = 1.0;
constexpr double kGirlWaveAfter = 3.5;
constexpr double kGirlRestAfter = 3.0;

const char* const kStartSound = "sounds/tool/startHouse.mp3";
const char* const kBinSound = "sounds/tool/binItem.mp3";
const char* const kDropSound = "sounds/tool/drag.mp3";
const char* const kPlacedSound = "sounds/tool/placed.mp3";
const char* const kDustLoop = "sounds/tool/dust-clean.mp3";
const char* const kWaterLoop = "sounds/tool/water-clean.mp3";
const char* const kShowerLoop = "sounds/tool/shower.mp3";
const char* const kCarpetCleanSound = "sounds/tool/flor.mp3";
const char* const kFloorDrySound = "sounds/tool/flor1.mp3";

std::string numbered(const char* text, int k) {
    return text + std::to_string(k);
}

// The dropped items: four into the bin, three onto their shelves, three onto the table.
// Item, place, how it arrives, hand, raised z while dragged, each move stops the trail.
// clang-format off
constexpr DraggedItemRow kBinItemRows[] = {
    {"item1", "binBack", DropTest::BoxesMeet, kBinHand, kDraggedZ, true},
    {"item2", "binBack", DropTest::BoxesMeet, kBinHand, kDraggedZ, true},
    {"item3", "binBack", DropTest::BoxesMeet, kBinHand, kDraggedZ, true},
    {"item4", "binBack", DropTest::BoxesMeet, kBinHand, kDraggedZ, true},
};
constexpr DraggedItemRow kReplaceItemRows[] = {
    {"replaceItem1", "itemShadow1", DropTest::BoxesMeet, kHintPoints[0], kDraggedZ, true},
    {"replaceItem2", "itemShadow2", DropTest::BoxesMeet, kHintPoints[1], kDraggedZ, true},
    {"replaceItem3", "itemShadow3", DropTest::BoxesMeet, kHintPoints[2], kDraggedZ, true},
};
constexpr DraggedItemRow kBeltItemRows[] = {
    {"working/beltItem1", "working/shadow1", DropTest::BoxesMeet, kHintPoints[kBeltHint], DraggedItemRow::kNoRaise, true},
    {"working/beltItem2", "working/shadow2", DropTest::BoxesMeet, kHintPoints[kBeltHint + 1], DraggedItemRow::kNoRaise, true},
    {"working/beltItem3", "working/shadow3", DropTest::BoxesMeet, kHintPoints[kBeltHint + 2], DraggedItemRow::kNoRaise, true},
};
// clang-format on

Timeline* runTimeline(Node* node, const char* file) {
    Timeline* timeline = NodeTreeLoader::loadTimeline(file);
    node->runAction(timeline);
    return timeline;
}

ParticleSystem* stoppedParticles(Node* node) {
    auto* system = dynamic_cast<ParticleSystem*>(node);
    if (system)
        system->stopSystem();
    return system;
}

} // namespace

// The scrubbing tools, one row each, in the order the stages offer them. The frame's
// row: tool, contact node, contact target, a node that follows too, particle systems,
// looping sound, the per-move opacity steps, hand, paused frame, returning node, rest
// point, re-offer wait, stops the layer's actions on contact, release stops particles,
// extra sound at the end. Then this scene's: the button the tool goes back into, the
// blink or pulse that offers the step again, a further system an early release stops,
// and the done chain.
// clang-format off
const GamePlaySceneCleaning::CleaningTool GamePlaySceneCleaning::kToolTable[kTools] = {
    {kBrushStep,
     {"brush", nullptr, "dummyCarpet", nullptr, {"dustPart", nullptr}, kDustLoop,
      {OpacityStep{"florDust", -1, 0}, OpacityStep{}},
      kFloorHand, kHeldToolFrame, nullptr, kFloorToolRest, kToolReoffer, false, true, kCarpetCleanSound},
     nullptr, "brushBlink", nullptr, nullptr, &GamePlaySceneCleaning::carpetClean},
    {kWiperStep,
     {"wiper", nullptr, "dummyCarpet", nullptr, {"waterPart", nullptr}, kWaterLoop,
      {OpacityStep{"florWater", -1, 0}, OpacityStep{}},
      kFloorHand, kHeldWiperFrame, nullptr, kFloorToolRest, kToolReoffer, false, true, kFloorDrySound},
     nullptr, "wiperBlink", nullptr, nullptr, &GamePlaySceneCleaning::floorDry},
    {kDusterStep,
     {"duster", nullptr, "bg/tv", nullptr, {"dustPart1", nullptr}, kDustLoop,
      {OpacityStep{"tvDust", -1, 0}, OpacityStep{}},
      kTvHand, ScrubToolRow::kNoPause, nullptr, kDusterRest, kToolReoffer, false, true, nullptr},
     "btn4/item", nullptr, "btn4", nullptr, &GamePlaySceneCleaning::tvClean},
    {kSoapStep,
     {"soap", nullptr, "potSoap", nullptr, {"bubbles", nullptr}, kWaterLoop,
      {OpacityStep{"potSoap", +1, 255}, OpacityStep{}},
      kPotHand, kPotToolFrame, nullptr, kSoapRest, kToolReoffer, false, true, nullptr},
     "potBtn1", "btn1", nullptr, nullptr, &GamePlaySceneCleaning::soapDone},
    {kShowerStep,
     {"shower", nullptr, "potSoap", nullptr, {"bubbles", "shower/showerParticles"}, kShowerLoop,
      {OpacityStep{"potSoap", -1, 0}, OpacityStep{"potDrop", +1, 255}},
      kPotHand, kPotToolFrame, nullptr, kShowerRest, kToolReoffer, false, true, nullptr},
     "potBtn2", "btn2", nullptr, nullptr, &GamePlaySceneCleaning::showerDone},
    {kTowelStep,
     {"towel", nullptr, "potSoap", nullptr, {"bubbles", nullptr}, kWaterLoop,
      {OpacityStep{"potDrop", -1, 0}, OpacityStep{}},
      kPotHand, kPotToolFrame, nullptr, kTowelRest, kToolReoffer, false, true, nullptr},
     "potBtn3", "btn3", nullptr, "shower/showerParticles", &GamePlaySceneCleaning::towelDone},
};
// clang-format on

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
    // 3: every flag clear (the members start so), the fixed points and frames in place.
    hintPoints = kHintPoints;
    replaceItemFrames = kReplaceItemFrames;
    beltItemFrames = kBeltItemFrames;
    return initFrame(activityLevel(kLevel), world);
}

// Set-up steps 5 to 13, once the frame has loaded "Level1.csb".
bool GamePlaySceneCleaning::setUpScene() {
    currentBinItem = currentReplaceItem = currentBeltItem = 0;
    findNodes();
    prepareNodes();
    makeTools();
    makeItems();
    return true;
}

void GamePlaySceneCleaning::findNodes() {
    // 7: the characters and the belt, each with its own timeline.
    girl_ = node("Girl");
    germs_ = node("bg/germs");
    working_ = node("working");
    // 8-9
    binBack_ = node("binBack");
    itemDrop_ = dynamic_cast<Sprite*>(node("binBack/itemDrop"));
    tv_ = node("bg/tv");
    for (int k = 1; k <= kButtons; ++k) {
        btn_[k - 1] = node(numbered("btn", k));
        btnItem_[k - 1] = btn_[k - 1] ? btn_[k - 1]->getChildByName("item") : nullptr;
    }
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
    // 10-13
    florDust_ = node("florDust");
    florWater_ = node("florWater");
    tvDust_ = node("tvDust");
    germDummy_ = node("germDummy");
    brush_ = node("brush");
    wiper_ = node("wiper");
    dummyCarpet_ = node("dummyCarpet");
    duster_ = node("duster");
    plateWorking_ = node("plateWorking");
    for (int k = 1; k <= kPotButtons; ++k) {
        potBtns_[k - 1] = node(numbered("potBtn", k));
        beltItemNodes_[k - 1] = node("working/" + numbered("beltItem", k));
        beltShadows_[k - 1] = node("working/" + numbered("shadow", k));
    }
    potSoap_ = node("potSoap");
    potDrop_ = node("potDrop");
    potTools_ = {node("soap"), node("shower"), node("towel")};
}

void GamePlaySceneCleaning::prepareNodes() {
    // 7: the girl stands still, the germs wobble, the belt waits hidden.
    girlTimeline_ = runTimeline(girl_, "Level1Girl.csb");
    girlTimeline_->gotoFrameAndPause(0);
    insectTimeline_ = runTimeline(germs_, "Level1Insect.csb");
    insectTimeline_->play("ani", true);
    workingTimeline_ = runTimeline(working_, "Level1Working.csb");
    working_->setVisible(false);
    // 9: homes remembered, the places pulse (hidden until an item is picked up), germs out.
    for (int k = 0; k < kBinItems; ++k)
        binItemHomes[k] = binItemNodes_[k]->position();
    for (int k = 0; k < kReplaceItems; ++k) {
        replaceItemHomes[k] = replaceItemNodes_[k]->position();
        itemShadows_[k]->setVisible(false);
        pulse(itemShadows_[k]);
        germNodes_[k]->setVisible(true);
    }
    // 10-11: the dirt at full strength, the tools and the bar away, the dust still.
    foodPots_[0]->setVisible(true);
    foodPots_[1]->setVisible(false);
    for (Node* dirt : {florDust_, florWater_, tvDust_})
        dirt->setOpacity(255);
    duster_->setVisible(false);
    bar()->setVisible(false);
    dustPart_ = stoppedParticles(node("dustPart"));
    dustPart1_ = stoppedParticles(node("dustPart1"));
    waterPart_ = stoppedParticles(node("waterPart"));
    // 12-13: the belt's homes and pulsing places, the clean pot hidden, soap and water clear.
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
    showerParticles_ = stoppedParticles(node("shower/showerParticles"));
    bubbles_ = stoppedParticles(node("bubbles"));
}

// Each tool step of the table bound to its flags, with the scene's own touches:
// the tool swapped back for its button, the step offered again, its done chain.
void GamePlaySceneCleaning::makeTools() {
    for (int i = 0; i < kTools; ++i) {
        const CleaningTool& t = kToolTable[i];
        ScrubToolHooks hooks;
        if (t.releaseStop)
            hooks.onRelease = [this, &t] { stoppedParticles(node(t.releaseStop)); };
        if (t.button)
            hooks.afterReturn = [this, &t] {
                node(t.button)->setVisible(true);
                node(t.row.tool)->setVisible(false);
            };
        hooks.reoffer = [this, &t] {
            if (t.offerBlink)
                mainTimeline()->play(t.offerBlink, true);
            if (t.offerPulse)
                pulse(node(t.offerPulse));
        };
        hooks.onComplete = [this, &t] { (this->*t.done)(); };
        tools_[i].emplace(t.row, *this, stepReady[t.step], toolHeld[t.step], toolSoundOn,
                          std::move(hooks));
        tools_[i]->bind();
    }
}

void GamePlaySceneCleaning::makeItems() {
    for (int k = 0; k < kBinItems; ++k) {
        DraggedItemHooks hooks;
        hooks.onDrop = [this, k] {
            music().disableSceneTouch();
            ++binnedCount;
            binItemThrown(k);
        };
        hooks.reoffer = [this, k] { pulse(binItemNodes_[k]); };
        binItems_[k].emplace(kBinItemRows[k], *this, binItemReady[k], binItemHeld[k],
                             std::move(hooks));
        binItems_[k]->bind();
    }
    for (int k = 0; k < kReplaceItems; ++k) {
        DraggedItemHooks hooks;
        hooks.onPick = [this, k] {
            mainTimeline()->gotoFrameAndPause(replaceItemFrames[k]);
            itemShadows_[k]->setVisible(true);
        };
        hooks.onDrop = [this, k] {
            itemShadows_[k]->setVisible(false);
            replaceItemPlaced(k);
        };
        hooks.reoffer = [this, k] { mainTimeline()->play(numbered("itemAni", k + 1), true); };
        replaceItems_[k].emplace(kReplaceItemRows[k], *this, replaceItemReady[k],
                                 replaceItemHeld[k], std::move(hooks));
        replaceItems_[k]->bind();
    }
    for (int k = 0; k < kBeltItems; ++k) {
        DraggedItemHooks hooks;
        hooks.onPick = [this, k] {
            workingTimeline_->gotoFrameAndPause(beltItemFrames[k]);
            beltShadows_[k]->setVisible(true);
        };
        hooks.onDrop = [this, k] {
            beltShadows_[k]->setVisible(false);
            beltItemPlaced(k);
        };
        hooks.reoffer = [this, k] { workingTimeline_->play(numbered("item", k + 1), true); };
        beltItems_[k].emplace(kBeltItemRows[k], *this, beltItemReady[k], beltItemHeld[k],
                              std::move(hooks));
        beltItems_[k]->bind();
    }
}

ScrubTool& GamePlaySceneCleaning::tool(int step) {
    for (int i = 0; i < kTools; ++i)
        if (kToolTable[i].step == step)
            return *tools_[i];
    return *tools_[0]; // every caller names a step of the table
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
                  then([this] {
                      pulse(btn_[0]);
                      stepReady[kBinStep] = true;
                  }),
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

// 1. Button 1 tapped: the bin comes, and the four things on the floor are offered.
void GamePlaySceneCleaning::binIn() {
    run(binBack_, {
                      wait(kButtonDelay),
                      then([this] {
                          mainTimeline()->play("binIn", false);
                          music().playEffect(kBinSound, false);
                      }),
                      wait(kBinArrives),
                      then([this] {
                          binnedCount = 0;
                          for (int k = 0; k < kBinItems; ++k) {
                              pulse(binItemNodes_[k]);
                              binItemReady[k] = true;
                          }
                      }),
                  });
}

// 2. Bin item k thrown in (the throw closed the gate).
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

// 2, the fourth thing in: the bin leaves and the brush's button is offered.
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
                  then([this] {
                      for (int k = 0; k < kBinItems; ++k)
                          binItemReady[k] = false;
                      pulse(btn_[1]);
                      stepReady[kBrushButtonStep] = true;
                  }),
              });
}

// 3. Button 2 tapped: the brush comes and blinks.
void GamePlaySceneCleaning::brushIn() {
    run(brush_, {
                    wait(kButtonDelay),
                    then([this] { mainTimeline()->play("brushIn", false); }),
                    wait(kToolArrives),
                    then([this] { offerToolStep(kBrushStep); }),
                });
}

// 4. The rug is clean.
void GamePlaySceneCleaning::carpetClean() {
    run(brush_, {
                    MoveTo::create(kFlyAway, kFloorToolAway),
                    then([this] { reaction(); }),
                    wait(kSettle),
                    then([this] { playReaction(); }),
                    wait(kAfterCarpet),
                    then([this] {
                        pulse(btn_[2]);
                        stepReady[kWiperButtonStep] = true;
                    }),
                });
}

// 5. Button 3 tapped: the mop comes and blinks.
void GamePlaySceneCleaning::wiperIn() {
    run(wiper_, {
                    wait(kButtonDelay),
                    then([this] { mainTimeline()->play("wiperIn", false); }),
                    wait(kToolArrives),
                    then([this] { offerToolStep(kWiperStep); }),
                });
}

// 6. The floor is dry: the first thing to put back wiggles.
void GamePlaySceneCleaning::floorDry() {
    run(wiper_, {
                    MoveTo::create(kFlyAway, kFloorToolAway),
                    then([this] { reaction(); }),
                    wait(kSettle),
                    then([this] { playReaction(); }),
                    wait(kAfterFloor),
                    then([this] {
                        mainTimeline()->play("itemAni1", true);
                        replaceItemReady[0] = true;
                    }),
                });
}

// 7. Replace item k is on its shelf. The gate stays open: the next item is offered
// only at the end of the chain.
void GamePlaySceneCleaning::replaceItemPlaced(int k) {
    const bool last = k == kReplaceItems - 1;
    run(this, {
                  then([this, k] {
                      mainTimeline()->play(numbered("itemMove", k + 1), false);
                      music().playEffect(kDropSound, false);
                  }),
                  wait(kDropChain),
                  then([this, k, last] {
                      if (last) {
                          run(this, {
                                        then([this] {
                                            music().playEffect(kPlacedSound, false);
                                            restartStarBurst();
                                            playReaction();
                                        }),
                                        wait(kStageBreak),
                                        then([this] {
                                            showHandAt(hintPoints[kGermHint]);
                                            stepReady[kFirstGermStep] = true;
                                        }),
                                    });
                          return;
                      }
                      playReaction();
                      restartStarBurst();
                      mainTimeline()->play(numbered("itemAni", k + 2), true);
                      replaceItemReady[k + 1] = true;
                  }),
              });
}

// 8. Germ k squashed: it fades, and the hand moves on to the next one (or button 4).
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
                  then([this, k] {
                      if (k + 1 < kGerms) {
                          showHandAt(hintPoints[kGermHint + k + 1]);
                          stepReady[kFirstGermStep + k + 1] = true;
                          return;
                      }
                      pulse(btn_[3]);
                      stepReady[kDusterStep] = true;
                  }),
              });
}

// 9. The television is clean: the duster goes back into its button.
void GamePlaySceneCleaning::tvClean() {
    run(duster_, {
                     MoveTo::create(kFlyAway, kDusterRest),
                     then([this] {
                         btnItem_[3]->setVisible(true);
                         duster_->setVisible(false);
                         reaction();
                     }),
                     wait(kSettle),
                     then([this] { playReaction(); }),
                     wait(kAfterTv),
                     then([this] {
                         pulse(btn_[4]);
                         stepReady[kPotButtonStep] = true;
                     }),
                 });
}

// 10. Button 5 tapped: the wash tub with the pot comes in.
void GamePlaySceneCleaning::potIn() {
    run(this, {
                  then([this] { mainTimeline()->play("workingIn", false); }),
                  wait(kPotIn),
                  then([this] { offerToolStep(kSoapStep); }),
              });
}

// 11. The pot is soaped: already it shows clean under the foam, here and in the room.
void GamePlaySceneCleaning::soapDone() {
    pots_[0]->setVisible(false);
    pots_[1]->setVisible(true);
    foodPots_[0]->setVisible(false);
    foodPots_[1]->setVisible(true);
    run(potTools_[0], {
                          MoveTo::create(kFlyAway, kSoapAway),
                          then([this] {
                              potBtns_[0]->setVisible(true);
                              potTools_[0]->setVisible(false);
                              reaction();
                          }),
                          wait(kSettle),
                          then([this] { playReaction(); }),
                          wait(kAfterPotTool),
                          then([this] { offerToolStep(kShowerStep); }),
                      });
}

// 12. The pot is rinsed.
void GamePlaySceneCleaning::showerDone() {
    run(potTools_[1], {
                          MoveTo::create(kFlyAway, kShowerAway),
                          then([this] {
                              potBtns_[1]->setVisible(true);
                              potTools_[1]->setVisible(false);
                              reaction();
                          }),
                          wait(kSettle),
                          then([this] { playReaction(); }),
                          wait(kAfterPotTool),
                          then([this] { offerToolStep(kTowelStep); }),
                      });
}

// 13. The pot is dry: the tub goes, and the table with its belt comes.
void GamePlaySceneCleaning::towelDone() {
    run(potTools_[2], {
                          MoveTo::create(kFlyAway, kTowelAway),
                          then([this] {
                              potBtns_[2]->setVisible(true);
                              potTools_[2]->setVisible(false);
                              reaction();
                          }),
                          wait(kSettle),
                          then([this] { playReaction(); }),
                          wait(kAfterPotTool),
                          then([this] { mainTimeline()->play("workingOut", false); }),
                          wait(kBeltAppears),
                          then([this] { working_->setVisible(true); }),
                          wait(kBeltOffered),
                          then([this] {
                              workingTimeline_->play("item1", true);
                              beltItemReady[0] = true;
                          }),
                      });
}

// 14. Belt item k is on the table; after the third, the level is done (15).
void GamePlaySceneCleaning::beltItemPlaced(int k) {
    const bool last = k == kBeltItems - 1;
    run(this,
        {
            then([this, k] {
                workingTimeline_->play(numbered("itemMove", k + 1), false);
                music().playEffect(kDropSound, false);
            }),
            wait(kDropChain),
            then([this, k, last] {
                if (last) {
                    run(this,
                        {
                            then([this] {
                                music().playEffect(kCompletionSound, false);
                                restartStarBurst();
                                playReaction();
                            }),
                            wait(kStageBreak),
                            then([this] { working_->runAction(FadeOut::create(kWorkingFade)); }),
                            wait(kStageBreak),
                            then([this] { finale(); }),
                        });
                    return;
                }
                playReaction();
                restartStarBurst();
                workingTimeline_->play(numbered("item", k + 2), true);
                beltItemReady[k + 1] = true;
            }),
        });
}

// A tool step is offered by its blink (brush, mop, pot tools); the flag comes last.
void GamePlaySceneCleaning::offerToolStep(int step) {
    for (const CleaningTool& t : kToolTable)
        if (t.step == step && t.offerBlink)
            mainTimeline()->play(t.offerBlink, true);
    stepReady[step] = true;
}

void GamePlaySceneCleaning::run(Node* on, std::initializer_list<Action*> steps) {
    on->runAction(Sequence::create(steps));
}

void GamePlaySceneCleaning::pulse(Node* node) {
    music().scaleUpDown(node, kPulseSeconds, kPulseBig, kPulseRest);
}

void GamePlaySceneCleaning::reaction() {
    music().stopAllEffect();
    restartStarBurst();
}

void GamePlaySceneCleaning::tapSound() {
    music().playEffect(kTapSound, false);
}

// --- touches -------------------------------------------------------------------------------

// The scene's targets, in the order they are tested. A tap on a button, a tool or the
// germs does not end the tests: the later ones run with the same point, and find
// their flags clear, since each is set only at the end of a chain.
TouchAnswer GamePlaySceneCleaning::touchBeganOnTargets(Vec2 point) {
    startFromButton(kBinStep, 0, &GamePlaySceneCleaning::binIn, point);
    for (int k = 0; k < kBinItems; ++k)
        if (binItems_[k]->canPick(point)) {
            tapSound();
            binItemNodes_[k]->stopAllActions();
            currentBinItem = k;
            binItems_[k]->pick();
            return TouchAnswer::Claim;
        }
    startFromButton(kBrushButtonStep, 1, &GamePlaySceneCleaning::brushIn, point);
    takeTool(kBrushStep, brush_, point);
    startFromButton(kWiperButtonStep, 2, &GamePlaySceneCleaning::wiperIn, point);
    takeTool(kWiperStep, wiper_, point);
    for (int k = 0; k < kReplaceItems; ++k)
        if (replaceItems_[k]->canPick(point)) {
            tapSound();
            currentReplaceItem = k;
            replaceItems_[k]->pick();
            return TouchAnswer::Claim;
        }
    for (int k = 0; k < kGerms; ++k)
        if (stepReady[kFirstGermStep + k] && hits(germDummy_, point)) {
            tapSound();
            stepReady[kFirstGermStep + k] = false;
            hideHand();
            germSquashed(k);
        }
    if (takeTool(kDusterStep, btn_[3], point)) {
        btn_[3]->stopAllActions();
        btnItem_[3]->setVisible(false);
        duster_->setVisible(true);
    }
    startFromButton(kPotButtonStep, 4, &GamePlaySceneCleaning::potIn, point);
    for (int k = 0; k < kPotButtons; ++k)
        if (takeTool(kSoapStep + k, potBtns_[k], point)) {
            potBtns_[k]->setVisible(false);
            potTools_[k]->setVisible(true);
        }
    for (int k = 0; k < kBeltItems; ++k)
        if (beltItems_[k]->canPick(point)) {
            tapSound();
            currentBeltItem = k;
            beltItems_[k]->pick();
            return TouchAnswer::Claim;
        }
    return TouchAnswer::Continue;
}

// A tool-bar button that starts its stage's chain (buttons 1, 2, 3 and 5): the step
// is no longer on offer, the pulse stops, the chain runs.
void GamePlaySceneCleaning::startFromButton(int step, int button,
                                            void (GamePlaySceneCleaning::*chain)(), Vec2 point) {
    if (!stepReady[step] || !hits(btn_[button], point))
        return;
    tapSound();
    stepReady[step] = false;
    btn_[button]->stopAllActions();
    (this->*chain)();
}

// A tool taken by a tap on itself or on its button; its step stays on offer while it is out.
bool GamePlaySceneCleaning::takeTool(int step, Node* tapped, Vec2 point) {
    if (!stepReady[step] || !hits(tapped, point))
        return false;
    tapSound();
    tool(step).take();
    return true;
}

// Whatever is held follows the finger: the current bin item, the brush, the mop, the
// current replace item, the duster, the soap, the shower, the towel, the current belt item.
void GamePlaySceneCleaning::touchMovedOnTargets(Vec2 point) {
    binItems_[currentBinItem]->drag(point);
    tool(kBrushStep).drag(point);
    tool(kWiperStep).drag(point);
    replaceItems_[currentReplaceItem]->drag(point);
    tool(kDusterStep).drag(point);
    tool(kSoapStep).drag(point);
    tool(kShowerStep).drag(point);
    tool(kTowelStep).drag(point);
    beltItems_[currentBeltItem]->drag(point);
}

// Lifted early, everything held goes back and is offered again; progress is kept.
void GamePlaySceneCleaning::touchEndedOnTargets(Vec2) {
    binItems_[currentBinItem]->release();
    tool(kBrushStep).release();
    tool(kWiperStep).release();
    tool(kDusterStep).release();
    tool(kSoapStep).release();
    tool(kShowerStep).release();
    tool(kTowelStep).release();
    replaceItems_[currentReplaceItem]->release();
    beltItems_[currentBeltItem]->release();
}

} // namespace snugglevale
