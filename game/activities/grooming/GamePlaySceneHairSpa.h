#pragma once

#include "activities/frame/ActivityFrame.h"
#include "activities/frame/DraggedItem.h"
#include "activities/frame/ScrubTool.h"

#include <array>
#include <memory>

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

// One drag tool of the step table (a row of the tool table and of the scrubbing
// effects): how it is taken, how it works (the ScrubTool row) and what its
// completion does.
struct DragTool {
    int step;           // index into stepReady and toolHeld
    const char* pickUp; // the node a touch takes it from
    const char* icon;   // hidden while the tool is out, shown when it is back
    const char* pickUpSound;
    const char* blink;    // the main timeline's animation that offers it again
    bool dogReacts;       // the dog plays "ani2" looped from the first contact
    engine::Vec2 putAway; // where the completion flies it
    bool iconBack;        // the icon is shown again when it is put away
    ScrubToolRow tool;
    void (GamePlaySceneHairSpa::*done)(const DragTool&); // the completion chain
    int nextStep;          // offered after the put-away (kShower: the shower)
    const char* nextBlink; // the blink that offers it, or null
};

// The milk and the juice: a fruit brings in a cup, a tap lets the puppy drink.
struct Cup {
    int introStep;        // the fruit's step, which brings the cup in
    int fruit;            // index of that fruit
    const char* in;       // working timeline: the cup comes in
    int tapStep;          // the cup's own step
    const char* cup;      // its node under "Fruits"
    const char* move;     // working timeline: the cup at the mouth
    double afterReaction; // wait between the reaction sound and what comes next
    int nextFruit;        // the fruit pulsed next (with its step), or -1: the finale
    int nextStep;
};

// Grooming and feeding (level 2): the puppy's spa, then its meal. The steps are
// offered one at a time through the ready flags below; the drag tools are rows of
// ScrubTool, the dishes rows of DraggedItem (the mouth takes the finger, not the dish).
class GamePlaySceneHairSpa : public ActivityFrame {
public:
    static constexpr int kSteps = 30;
    static constexpr int kItems = 5;
    static constexpr int kButtons = 8;
    static constexpr int kShower = -1; // DragTool::nextStep: the shower is offered, not a step

    // A scene with a physics world, holding a new layer made with that world.
    static engine::Scene* createScene();
    static GamePlaySceneHairSpa* create(engine::PhysicsWorld* world);
    virtual bool init(engine::PhysicsWorld* world);

    // The idle loop of both puppies; every call starts a new one, and only stopping
    // the scene's actions ends it.
    void DogAni();

    // The state machine, indexed as the step table: a ready flag lets its target take
    // a touch, a held flag marks what follows the finger.
    bool toolSoundOn = false;
    bool stepReady[kSteps] = {};
    bool toolHeld[kSteps] = {};
    bool showerReady = false;
    bool itemReady[kItems] = {};
    bool itemHeld[kItems] = {};
    bool fruitReady[kItems] = {};
    int currentItem = 0;
    int currentFruit = 0;
    int itemPauseFrames[kItems] = {};
    engine::Vec2 itemHomes[kItems] = {};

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

    static const DragTool kDragTools[7];
    static const Cup kCups[2];

    void findToolNodes();
    void findDogHair();
    void findTeethAndEars();
    void findFeedingTable();
    void makeDragTools();
    void makeFoodItems();

    // Touches.
    bool takeTool(int step, engine::Vec2 point);
    bool tapped(bool& ready, const engine::Node* node, engine::Vec2 point);
    bool takeFood(engine::Vec2 point);

    // The chains, in the order of the step list.
    void dogReset();
    void putToolAway(const DragTool& tool);
    void sprayChain(const DragTool& tool);
    void scissorsChain(const DragTool& tool);
    void offerShower();
    void showerTapped();
    void introStep(const char* move, double run, const char* nextBlink, int nextStep);
    engine::Action* chimeAndReaction();
    void teethIntro();
    void pasteTapped();
    void earIntro();
    void earCleanerTapped();
    void doneTapped();
    void fruitTapped(int k);
    void itemEaten(int k);
    void cupIntro(const Cup& cup);
    void cupTapped(const Cup& cup);
    void pulseFruit(int k);
    void blink(int k);

    // The drag tools of the step table (steps 0-5 and 8) and the five dishes.
    std::array<std::unique_ptr<ScrubTool>, kSteps> tools_;
    std::array<std::unique_ptr<DraggedItem>, kItems> food_;

    // Borrowed from the tree.
    engine::Node* shower_ = nullptr;
    engine::Node* towel_ = nullptr;
    engine::Node* scessor_ = nullptr;
    engine::Node* shampo1_ = nullptr;
    engine::Node* shampo2_ = nullptr;
    engine::Node* dummy_ = nullptr;
    std::array<engine::Node*, kButtons> btn_{};
    std::array<engine::Node*, kButtons> btnItem_{};
    engine::Node* roughHair_ = nullptr;
    engine::Node* drops_ = nullptr;
    engine::Node* soap_ = nullptr;
    engine::Node* earCleaner_ = nullptr;
    engine::Node* dryer_ = nullptr;
    engine::Node* steamer_ = nullptr;
    engine::Node* spray_ = nullptr;
    engine::Node* teethDummy_ = nullptr;
    engine::Node* teethWork_ = nullptr;
    engine::Node* teethBrush1_ = nullptr;
    engine::Node* teethBrush_ = nullptr;
    engine::Node* paste_ = nullptr;
    engine::Node* dirtyTeeth_ = nullptr;
    engine::Node* bg_ = nullptr;
    engine::Node* Dog_ = nullptr;
    engine::Node* tickBtn_ = nullptr;
    std::array<engine::Node*, kItems> item_{};
    std::array<engine::Node*, kItems> fruit_{};
    engine::Node* bgEat_ = nullptr;
    engine::Node* Fruits_ = nullptr;
    engine::Node* pot_ = nullptr;
    engine::Node* juice_ = nullptr;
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
