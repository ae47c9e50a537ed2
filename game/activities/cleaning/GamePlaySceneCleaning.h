#pragma once

#include "activities/frame/ActivityFrame.h"
#include "activities/frame/DraggedItem.h"
#include "activities/frame/ScrubTool.h"
#include "activities/frame/StageSequence.h"
#include "engine/base/Geometry.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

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

// House cleaning (level 1): the child tidies an untidy house, one chore at a time:
// four things into the bin, the rug brushed, the floor wiped, three things back on
// their shelves, three germs squashed, the television dusted, the food pot soaped,
// showered and dried, and three things put on the table; then the level-up popup.
//
// The chores are one sequence of stage rows (kStages in the .cpp) with one current
// stage and its phase: a chain offers the next stage at its end, and touches, moves
// and ends go to the current stage only. The tools and items ask the sequence whether
// their stage is on offer or held; the scene keeps no ready or held flag of its own.
class GamePlaySceneCleaning : public ActivityFrame {
public:
    static constexpr int kBinItems = 4;
    static constexpr int kReplaceItems = 3;
    static constexpr int kBeltItems = 3;
    static constexpr int kPotButtons = 3;
    static constexpr int kGerms = 3;
    static constexpr int kTools = 6;
    static constexpr int kStageCount = 20;

    // A scene with a physics world, holding a new layer made with that world.
    static engine::Scene* createScene();
    static GamePlaySceneCleaning* create(engine::PhysicsWorld* world);
    virtual bool init(engine::PhysicsWorld* world);

    // The looping tool sound has been started during the current hold.
    bool toolSoundOn = false;
    // The item last picked up in each group.
    std::int32_t currentBinItem = 0;
    std::int32_t currentReplaceItem = 0;
    std::int32_t currentBeltItem = 0;
    std::int32_t binnedCount = 0;
    std::array<engine::Vec2, kBinItems> binItemHomes{};
    std::array<engine::Vec2, kReplaceItems> replaceItemHomes{};
    std::array<engine::Vec2, kBeltItems> beltItemHomes{};
    std::array<std::int32_t, kReplaceItems> replaceItemFrames{};
    std::array<std::int32_t, kBeltItems> beltItemFrames{};

    // The chain a tool-bar button starts: an animation brings the next stage's things in.
    struct BringIn {
        const char* on = nullptr; // the node the chain runs on (null: the layer)
        double lead = 0;          // before the animation
        const char* animation = nullptr;
        const char* sound = nullptr; // with the animation, or null
        double arrives = 0;          // from the animation to the next stage's offer
    };
    struct CleaningTool;
    // Where a dragged item goes: the bin, a shelf (the main timeline shows it carried),
    // or the table (the working timeline does).
    enum class ItemGroup { None, Bin, Shelf, Table };
    // What a stage's touch starts, besides what the frame's row says.
    struct Chain {
        void (GamePlaySceneCleaning::*tapped)(const StageRow<Chain>&) = nullptr; // a tap's chain
        BringIn brings = {};                // a button's: what it brings in
        const CleaningTool* tool = nullptr; // a tool stage's tool
        ItemGroup group = ItemGroup::None;  // an item stage's group
        int index = 0;                      // the germ's or item's number in its group, from 0
    };
    using Stage = StageRow<Chain>;
    using Stages = StageSequence<Chain>;

    // One scrubbing tool of the tool table: the frame's row, and what this scene adds.
    struct CleaningTool {
        ScrubToolRow row;
        engine::Vec2 putAway{};            // where the done chain flies it
        const char* button = nullptr;      // swapped for the tool while it is out (null: none)
        const char* releaseStop = nullptr; // a further particle system an early release stops
        double afterDone = 0.5;            // from the reaction sound to the next offer
        bool cleansPot = false;            // done: the pots show clean, here and in the room
        bool bringsTable = false;          // done: the tub goes and the table comes first
    };

    StepHint currentStep() const override { return stages_.hint(); }
    const Stages& stages() const { return stages_; }

protected:
    bool setUpScene() override;
    void startOpening() override;
    TouchAnswer touchBeganOnTargets(engine::Vec2 point) override;
    void touchMovedOnTargets(engine::Vec2 point) override;
    void touchEndedOnTargets(engine::Vec2 point) override;

private:
    friend struct CleaningStages;
    // Made only through its own initialiser: the plain one stays out of reach.
    using ActivityFrame::init;

    void findNodes();
    void prepareNodes();
    void makeTools();
    void makeItems();
    void makeItem(const Stage& stage, int k);
    void requireStageNodes();
    void showStage(const Stage& stage);

    // The current stage's tool, or the item of it that is held (null when none).
    ScrubTool* currentTool();
    DraggedItem* heldItem();

    // The chains between the stages.
    void buttonTapped(const Stage& stage);
    void germTapped(const Stage& stage);
    void bringIn(const BringIn& chain);
    void binItemThrown(int k);
    void allBinned();
    void toolDone(const CleaningTool& tool);
    void itemPlaced(ItemGroup group, int k);
    void germSquashed(int k);
    void girlIdle();

    // Pieces the chains share.
    void run(engine::Node* on, std::initializer_list<engine::Action*> steps);
    void reaction();
    void tapSound();

    // Touches on the current stage.
    TouchAnswer tapStage(const Stage& stage, engine::Vec2 point);
    TouchAnswer takeTool(const Stage& stage, engine::Vec2 point);
    TouchAnswer pickItem(const Stage& stage, engine::Vec2 point);

    static std::span<const Stage> stageRows();
    Stages stages_{stageRows(), [this](const Stage& s) { showStage(s); }, [this] { finale(); }};

    // Nodes of the tree, borrowed.
    engine::Sprite* itemDrop_ = nullptr;
    std::array<engine::Node*, kBinItems> binItemNodes_{};
    std::array<engine::Node*, kReplaceItems> replaceItemNodes_{};
    std::array<engine::Node*, kReplaceItems> itemShadows_{};
    engine::Node* florDust_ = nullptr;
    engine::Node* florWater_ = nullptr;
    engine::Node* tvDust_ = nullptr;
    std::array<engine::Node*, 2> foodPots_{};
    std::array<engine::Node*, 2> pots_{};
    engine::Node* potSoap_ = nullptr;
    engine::Node* potDrop_ = nullptr;
    std::array<engine::Node*, kPotButtons> potTools_{}; // soap, shower, towel
    engine::Node* germs_ = nullptr;
    std::array<engine::Node*, kGerms> germNodes_{};
    engine::Node* working_ = nullptr;
    std::array<engine::Node*, kBeltItems> beltItemNodes_{};
    std::array<engine::Node*, kBeltItems> beltShadows_{};
    engine::Node* girl_ = nullptr;
    engine::Timeline* girlTimeline_ = nullptr;
    engine::Timeline* insectTimeline_ = nullptr;
    engine::Timeline* workingTimeline_ = nullptr;

    // The tool steps and the dragged items, by stage row (and item), bound to the sequence.
    std::array<std::optional<ScrubTool>, kStageCount> tools_;
    std::array<std::array<std::optional<DraggedItem>, kBinItems>, kStageCount> items_;
};

} // namespace snugglevale
