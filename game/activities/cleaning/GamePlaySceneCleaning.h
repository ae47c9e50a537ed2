#pragma once

#include "activities/frame/ActivityFrame.h"
#include "activities/frame/DraggedItem.h"
#include "activities/frame/ScrubTool.h"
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
// The flags below are the scene's state machine; a step's flag is set only at the
// end of the chain that offers it, so one chore is offered at a time.
class GamePlaySceneCleaning : public ActivityFrame {
public:
    static constexpr int kSteps = 20;
    static constexpr int kItemFlags = 8;
    static constexpr int kBinItems = 4;
    static constexpr int kReplaceItems = 3;
    static constexpr int kBeltItems = 3;
    static constexpr int kButtons = 5;
    static constexpr int kPotButtons = 3;
    static constexpr int kGerms = 3;
    static constexpr int kTools = 6;

    // A scene with a physics world, holding a new layer made with that world.
    static engine::Scene* createScene();
    static GamePlaySceneCleaning* create(engine::PhysicsWorld* world);
    virtual bool init(engine::PhysicsWorld* world);

    // stepReady[i]: step i of the stage sequence takes its starting touch (0 to 12 used).
    bool stepReady[kSteps] = {};
    // toolHeld[i]: the tool of scrubbing step i follows the finger (2, 4, 8, 10, 11, 12).
    bool toolHeld[kSteps] = {};
    // The looping tool sound has been started during the current hold.
    bool toolSoundOn = false;
    bool binItemReady[kItemFlags] = {};
    bool binItemHeld[kItemFlags] = {};
    bool replaceItemReady[kItemFlags] = {};
    bool replaceItemHeld[kItemFlags] = {};
    bool beltItemReady[kItemFlags] = {};
    bool beltItemHeld[kItemFlags] = {};
    // The item last picked up in each group; moves and ends look only at it.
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

    // One scrubbing tool of the tool table: the frame's row, and what this scene adds.
    struct CleaningTool {
        int step;
        ScrubToolRow row;
        const char* button;      // shown again when the tool is put back (null: none)
        const char* offerBlink;  // main-timeline loop that offers the step again, or null
        const char* offerPulse;  // node pulsed to offer the step again, or null
        const char* releaseStop; // a further particle system an early release stops, or null
        void (GamePlaySceneCleaning::*done)();
    };

protected:
    bool setUpScene() override;
    void startOpening() override;
    TouchAnswer touchBeganOnTargets(engine::Vec2 point) override;
    void touchMovedOnTargets(engine::Vec2 point) override;
    void touchEndedOnTargets(engine::Vec2 point) override;

private:
    // Made only through its own initialiser: the plain one stays out of reach.
    using ActivityFrame::init;

    static const CleaningTool kToolTable[kTools];

    void findNodes();
    void prepareNodes();
    void makeTools();
    void makeItems();
    ScrubTool& tool(int step);

    // The chains between the stages, numbered as the stage sequence numbers them.
    void binIn();                  // 1
    void binItemThrown(int k);     // 2
    void allBinned();              // 2, the fourth item
    void brushIn();                // 3
    void carpetClean();            // 4
    void wiperIn();                // 5
    void floorDry();               // 6
    void replaceItemPlaced(int k); // 7
    void germSquashed(int k);      // 8
    void tvClean();                // 9
    void potIn();                  // 10
    void soapDone();               // 11
    void showerDone();             // 12
    void towelDone();              // 13
    void beltItemPlaced(int k);    // 14
    void girlIdle();

    // Pieces the chains share.
    void run(engine::Node* on, std::initializer_list<engine::Action*> steps);
    void pulse(engine::Node* node);
    void reaction();
    void tapSound();
    void offerToolStep(int step);
    void startFromButton(int step, int button, void (GamePlaySceneCleaning::*chain)(),
                         engine::Vec2 point);
    bool takeTool(int step, engine::Node* tapped, engine::Vec2 point);

    // Nodes of the tree, borrowed.
    std::array<engine::Node*, kButtons> btn_{};
    std::array<engine::Node*, kButtons> btnItem_{};
    engine::Node* binBack_ = nullptr;
    engine::Sprite* itemDrop_ = nullptr;
    engine::Node* brush_ = nullptr;
    engine::Node* wiper_ = nullptr;
    engine::Node* duster_ = nullptr;
    engine::Node* dummyCarpet_ = nullptr;
    engine::Node* tv_ = nullptr;
    std::array<engine::Node*, kBinItems> binItemNodes_{};
    std::array<engine::Node*, kReplaceItems> replaceItemNodes_{};
    std::array<engine::Node*, kReplaceItems> itemShadows_{};
    engine::Node* florDust_ = nullptr;
    engine::Node* florWater_ = nullptr;
    engine::Node* tvDust_ = nullptr;
    std::array<engine::Node*, 2> foodPots_{};
    std::array<engine::Node*, 2> pots_{};
    engine::Node* plateWorking_ = nullptr;
    engine::Node* potSoap_ = nullptr;
    engine::Node* potDrop_ = nullptr;
    std::array<engine::Node*, kPotButtons> potBtns_{};
    std::array<engine::Node*, kPotButtons> potTools_{}; // soap, shower, towel
    engine::Node* germs_ = nullptr;
    std::array<engine::Node*, kGerms> germNodes_{};
    engine::Node* germDummy_ = nullptr;
    engine::Node* working_ = nullptr;
    std::array<engine::Node*, kBeltItems> beltItemNodes_{};
    std::array<engine::Node*, kBeltItems> beltShadows_{};
    engine::Node* girl_ = nullptr;
    engine::ParticleSystem* dustPart_ = nullptr;
    engine::ParticleSystem* dustPart1_ = nullptr;
    engine::ParticleSystem* waterPart_ = nullptr;
    engine::ParticleSystem* bubbles_ = nullptr;
    engine::ParticleSystem* showerParticles_ = nullptr;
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
