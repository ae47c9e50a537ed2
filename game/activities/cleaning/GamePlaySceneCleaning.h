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
// stage: a chain offers the next stage at its end, and touches, moves and ends go to
// the current stage only. The flags below are what the rows read and the stages'
// only state; a tool or item is bound to its entries.
class GamePlaySceneCleaning : public ActivityFrame {
public:
    static constexpr int kSteps = 20;
    static constexpr int kItemFlags = 8;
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

    // stepReady[i]: the tap or tool stage with flag i takes its starting touch (0 to 12 used).
    bool stepReady[kSteps] = {};
    // toolHeld[i]: the tool of scrubbing stage i follows the finger (2, 4, 8, 10, 11, 12).
    bool toolHeld[kSteps] = {};
    // The looping tool sound has been started during the current hold.
    bool toolSoundOn = false;
    bool binItemReady[kItemFlags] = {};
    bool binItemHeld[kItemFlags] = {};
    bool replaceItemReady[kItemFlags] = {};
    bool replaceItemHeld[kItemFlags] = {};
    bool beltItemReady[kItemFlags] = {};
    bool beltItemHeld[kItemFlags] = {};
    // The item last picked up in each group.
    std::int32_t currentBinItem = 0;
    std::int32_t currentReplaceItem = 0;
    std::int32_t currentBeltItem = 0;
    std::int32_t binnedCount = 0;
    std::array<engine::Vec2, kBinItems> binItemHomes{};
    std::array<engine::Vec2, kReplaceItems> replaceItemHomes{};
    std::array<engine::Vec2, kBeltItems> beltItemHomes{};
    std::array<engine::Vec2, 9> hintPoints{};
    std::array<std::int32_t, kReplaceItems> replaceItemFrames{};
    std::array<std::int32_t, kBeltItems> beltItemFrames{};

    // How a stage takes its touch.
    enum class StageKind {
        ButtonTap,   // a tool-bar button starts the chain that brings the next stage
        GermTap,     // a tap on the germs squashes germ `index`
        Tool,        // tool `tool` of the tool table is taken by a tap on `target`
        BinItems,    // the four bin items, thrown in in any order
        ReplaceItem, // replace item `index` onto its shadow
        BeltItem,    // belt item `index` onto its shadow
    };
    // What the offering of a stage shows; the ready flag is set after it.
    struct Offer {
        const char* pulse = nullptr;       // a node that pulses
        const char* mainLoop = nullptr;    // a main-timeline animation, looped
        const char* workingLoop = nullptr; // a working-timeline animation, looped
        int hint = -1;                     // the hintPoints entry the pointer hand shows at
    };
    // The chain a tool-bar button starts: an animation brings the next stage's things in.
    struct BringIn {
        const char* on = nullptr; // the node the chain runs on (null: the layer)
        double lead = 0;          // before the animation
        const char* animation = nullptr;
        const char* sound = nullptr; // with the animation, or null
        double arrives = 0;          // from the animation to the next stage's offer
    };
    // One stage of the sequence.
    struct Stage {
        StageKind kind;
        int flag = -1;                // the stepReady / toolHeld entry (taps and tools)
        int index = 0;                // the germ's or item's number in its group, from 0
        const char* target = nullptr; // the node a tap, or the taking of a tool, hits
        int tool = -1;                // the tool table's row
        BringIn brings = {};          // button taps
        Offer offer = {};
    };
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

    StepHint currentStep() const override;

protected:
    bool setUpScene() override;
    void startOpening() override;
    TouchAnswer touchBeganOnTargets(engine::Vec2 point) override;
    void touchMovedOnTargets(engine::Vec2 point) override;
    void touchEndedOnTargets(engine::Vec2 point) override;

private:
    // Made only through its own initialiser: the plain one stays out of reach.
    using ActivityFrame::init;

    void findNodes();
    void prepareNodes();
    void makeTools();
    void makeItems();
    void requireStageNodes();

    // The stage sequence: the current stage, its offering and its dragged things.
    const Stage& stage() const;
    void showStage(int i);
    void showOffer(const Offer& offer);
    bool& readyFlag(const Stage& stage);
    DraggedItem* heldItem(const Stage& stage);
    ScrubTool* currentTool();

    // The chains between the stages.
    void bringIn(const BringIn& chain);
    void binItemThrown(int k);
    void allBinned();
    void toolDone(const CleaningTool& tool);
    void itemPlaced(StageKind group, int k);
    void germSquashed(int k);
    void girlIdle();

    // Pieces the chains share.
    void run(engine::Node* on, std::initializer_list<engine::Action*> steps);
    void pulse(engine::Node* node);
    void reaction();
    void tapSound();

    // Touches on the current stage.
    TouchAnswer tapStage(const Stage& stage, engine::Vec2 point);
    TouchAnswer takeTool(const Stage& stage, engine::Vec2 point);
    TouchAnswer pickItem(const Stage& stage, engine::Vec2 point);

    StageSequence stages_{kStageCount, [this](int i) { showStage(i); }, [this] { finale(); }};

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

    // The tool steps and the dragged items, bound to the flags above.
    std::array<std::optional<ScrubTool>, kTools> tools_;
    std::array<std::optional<DraggedItem>, kBinItems> binItems_;
    std::array<std::optional<DraggedItem>, kReplaceItems> replaceItems_;
    std::array<std::optional<DraggedItem>, kBeltItems> beltItems_;
};

} // namespace snugglevale
