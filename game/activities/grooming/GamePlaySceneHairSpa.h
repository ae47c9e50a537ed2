#pragma once

#include "activities/frame/ActivityFrame.h"
#include "activities/frame/DraggedItem.h"
#include "activities/frame/ScrubTool.h"
#include "activities/frame/StageSequence.h"

#include <array>
#include <memory>
#include <optional>

namespace engine {
class Action;
class Node;
class ParticleSystem;
class PhysicsWorld;
class Scene;
class Sprite;
class Timeline;
} // namespace engine

namespace snugglevale {

class GamePlaySceneHairSpa;

// One drag tool of the tool table: how it is taken, how it works (the ScrubTool row)
// and what its completion does.
struct DragTool {
    const char* pickUp = nullptr; // the node a touch takes it from
    const char* icon = nullptr;   // hidden while the tool is out, shown when it is back
    const char* pickUpSound = ActivityFrame::kTapSound;
    bool dogReacts = false; // the dog plays "ani2" looped from the first contact
    engine::Vec2 putAway{}; // where the completion flies it
    bool iconBack = true;   // the icon is shown again when it is put away
    ScrubToolRow tool;
    void (GamePlaySceneHairSpa::*done)(const DragTool&) = nullptr; // the completion chain
};

// Grooming and feeding (level 2): the puppy's spa, then its meal. The steps are one
// sequence of stage rows (kStages in the .cpp) with one current stage and its phase:
// each chain offers the next stage at its end, and touches, moves and ends go to the
// current stage only. The drag tools are rows of ScrubTool, the dishes rows of
// DraggedItem (the mouth takes the finger, not the dish); both ask the sequence
// whether their stage is on offer or held.
class GamePlaySceneHairSpa : public ActivityFrame {
public:
    static constexpr int kItems = 5;
    static constexpr int kTools = 7;
    static constexpr int kStageCount = 25;

    // A scene with a physics world, holding a new layer made with that world.
    static engine::Scene* createScene();
    static GamePlaySceneHairSpa* create(engine::PhysicsWorld* world);
    virtual bool init(engine::PhysicsWorld* world);

    // The idle loop of both puppies; every call starts a new one, and only stopping
    // the scene's actions ends it.
    void DogAni();

    // The looping tool sound and the dog's reaction have been started for this contact.
    bool toolSoundOn = false;
    // The dish last picked up, the fruit last tapped; where the dishes pause and rest.
    int currentItem = 0;
    int currentFruit = 0;
    int itemPauseFrames[kItems] = {};
    engine::Vec2 itemHomes[kItems] = {};

    // What a stage's touch starts, besides what the frame's row says: a tap's chain and
    // its animation and times, a tool's completion (its DragTool row), a dish's meal.
    struct Chain {
        void (GamePlaySceneHairSpa::*tapped)(const StageRow<Chain>&) = nullptr;
        const DragTool* tool = nullptr;
        int index = 0;                 // the fruit's or dish's number, from 0
        const char* move = nullptr;    // the tap chain's animation
        double runs = 0;               // how long it runs
        bool runsTwice = false;        // ... and then as long again
        double afterReaction = 0;      // a cup: from the reaction to the next offer
        bool offersNextAtOnce = false; // a dish: the next one comes with the reaction
        bool lastDish = false;         // the meal's end: a fanfare, and the cups follow
    };
    using Stage = StageRow<Chain>;
    using Stages = StageSequence<Chain>;

    StepHint currentStep() const override { return stages_.hint(); }
    const Stages& stages() const { return stages_; }

    engine::Timeline* dogTimeline() const { return dogTimeline_; }
    engine::Timeline* workingTimeline() const { return workingTimeline_; }
    engine::Timeline* eatingDogTimeline() const { return eatingDogTimeline_; }

protected:
    bool setUpScene() override;
    void onBannerClosed() override;
    void startOpening() override;
    TouchAnswer touchBeganOnTargets(engine::Vec2 point) override;
    void touchMovedOnTargets(engine::Vec2 point) override;
    void touchEndedOnTargets(engine::Vec2 point) override;

private:
    // Made only through its own initialiser: the plain one stays out of reach.
    using ActivityFrame::init;

    static const DragTool kDragTools[kTools];
    static const Stage kStages[kStageCount];

    void findToolNodes();
    void findDogHair();
    void findTeethAndEars();
    void findFeedingTable();
    void makeDragTools();
    void makeFoodItems();
    void requireStageNodes();

    // The stage sequence.
    void showStage(const Stage& stage);
    ScrubTool* currentTool();
    DraggedItem* currentDish();

    // Touches on the current stage.
    TouchAnswer takeTool(const Stage& stage, engine::Vec2 point);
    TouchAnswer tapStage(const Stage& stage, engine::Vec2 point);
    TouchAnswer takeDish(const Stage& stage, engine::Vec2 point);

    // The chains, in the order the stages run them.
    void dogReset();
    void putToolAway(const DragTool& tool);
    void sprayChain(const DragTool& tool);
    void scissorsChain(const DragTool& tool);
    void showerTapped(const Stage& stage);
    void introTapped(const Stage& stage);
    engine::Action* chimeAndReaction();
    void cleanerTapped(const Stage& stage);
    void doneTapped(const Stage& stage);
    void fruitTapped(const Stage& stage);
    void dishEaten(const Stage& stage);
    void cupIntro(const Stage& stage);
    void cupTapped(const Stage& stage);

    Stages stages_{kStages, [this](const Stage& s) { showStage(s); }, [this] { finale(); }};

    // The drag tools and the five dishes, by stage row, bound to the sequence.
    std::array<std::unique_ptr<ScrubTool>, kStageCount> tools_;
    std::array<std::unique_ptr<DraggedItem>, kStageCount> food_;

    // Borrowed from the tree.
    engine::Node* towel_ = nullptr;
    engine::Node* scessor_ = nullptr;
    engine::Node* shampo1_ = nullptr;
    engine::Node* shampo2_ = nullptr;
    engine::Node* roughHair_ = nullptr;
    engine::Node* drops_ = nullptr;
    engine::Node* soap_ = nullptr;
    engine::Node* dryer_ = nullptr;
    engine::Node* steamer_ = nullptr;
    engine::Node* spray_ = nullptr;
    engine::Node* teethWork_ = nullptr;
    engine::Node* teethBrush1_ = nullptr;
    engine::Node* dirtyTeeth_ = nullptr;
    engine::Node* Dog_ = nullptr;
    engine::Node* tickBtn_ = nullptr;
    std::array<engine::Node*, kItems> item_{};
    std::array<engine::Node*, kItems> fruit_{};
    engine::Node* bgEat_ = nullptr;
    engine::Node* Fruits_ = nullptr;
    engine::Node* Dog1_ = nullptr;
    engine::ParticleSystem* showerPart_ = nullptr;
    engine::ParticleSystem* steamPart_ = nullptr;
    engine::ParticleSystem* dryerPart_ = nullptr;
    engine::ParticleSystem* teethPart_ = nullptr;
    // The four timelines besides the frame's main and background ones; they run on
    // nodes of the tree, which own them.
    engine::Timeline* dogTimeline_ = nullptr;
    engine::Timeline* workingTimeline_ = nullptr;
    engine::Timeline* eatingBgTimeline_ = nullptr;
    engine::Timeline* eatingDogTimeline_ = nullptr;
};

} // namespace snugglevale
