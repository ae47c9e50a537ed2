#pragma once

#include "activities/frame/ActivityFrame.h"
#include "activities/frame/StageSequence.h"

#include <array>

namespace engine {
class Action;
class Node;
class ParticleSystem;
class PhysicsWorld;
class Scene;
class Timeline;
} // namespace engine

namespace snugglevale {

struct PlayStation;
struct RideStep;

// The playground (level 3): five stations opened one after another from a grid
// of buttons, each a timed ride of the puppy (and a girl at three of them) that
// the child may play again or close; after the last one a radio comes in and
// the puppy and the girl dance, and a done button ends the level.
//
// The stations are rows of one table (PlayStations.h); one station-in, one ride
// and one station-out routine read them. The stages follow one another as one
// sequence with one current stage: per station its button, its toy, then play
// again or done; then the radio and the finish. Each stage's touch tests are made
// from the rows, and a touch goes to the current stage's tests only.
class GamePlayScenePlay : public ActivityFrame {
public:
    static constexpr int kStations = 5;

    // A scene with a physics world, holding a new layer made with that world.
    static engine::Scene* createScene();
    static GamePlayScenePlay* create(engine::PhysicsWorld* world);
    virtual bool init(engine::PhysicsWorld* world);

    // The idle loop: every 7.5 s the eight characters wave ("ani1"), then breathe.
    // Each call starts another loop; only stopping the layer's actions ends them.
    void girlAni();

    // Station k's own timeline and its characters' (null where it has no girl).
    engine::Timeline* stationTimeline(int k) const { return stations_[k - 1].timeline; }
    engine::Timeline* dogTimeline(int k) const { return stations_[k - 1].dogTimeline; }
    engine::Timeline* girlTimeline(int k) const { return stations_[k - 1].girlTimeline; }

    // The stage flags, indexed by station k - 1: what the current stage's tests read.
    // A station's againReady and doneReady belong to one stage and come and go together.
    std::array<bool, kStations> buttonReady{};
    std::array<bool, kStations> toyReady{};
    std::array<bool, kStations> againReady{};
    std::array<bool, kStations> doneReady{};
    bool radioReady = false;
    bool finishReady = false;

    StepHint currentStep() const override;

protected:
    bool setUpScene() override;
    void onBannerClosed() override;
    void startOpening() override;
    TouchAnswer touchBeganOnTargets(engine::Vec2 point) override;

private:
    // Made only through its own initialiser: the plain one stays out of reach.
    using ActivityFrame::init;

    // What one station holds, found in the tree at set-up.
    struct Station {
        engine::Node* node = nullptr; // "working"+k
        engine::Timeline* timeline = nullptr;
        engine::Node* button = nullptr; // "btn"+k of the grid
        engine::Node* toy = nullptr;
        engine::Node* dog = nullptr;
        engine::Timeline* dogTimeline = nullptr;
        engine::Node* girl = nullptr; // stations 1, 2 and 5
        engine::Timeline* girlTimeline = nullptr;
    };
    // One touch test: while `flag` is set, a touch on `node` starts `chain` of station k.
    struct StageTest {
        bool* flag = nullptr;
        engine::Node* node = nullptr;
        void (GamePlayScenePlay::*chain)(int k) = nullptr;
        int k = 0;
        const char* path = nullptr; // the node's slash path from the root
    };
    // One stage of the sequence: its touch tests, in the order they are run (the
    // second only after a station's ride: done, beside play again).
    struct Stage {
        std::array<StageTest, 2> tests{};
    };
    static constexpr int kStagesPerStation = 3; // its button, its toy, play again or done
    static constexpr int kStageCount = kStagesPerStation * kStations + 2;
    static constexpr int buttonStage(int k) { return kStagesPerStation * (k - 1); }
    static constexpr int toyStage(int k) { return buttonStage(k) + 1; }
    static constexpr int afterRideStage(int k) { return buttonStage(k) + 2; }
    static constexpr int kRadioStage = kStagesPerStation * kStations;
    static constexpr int kFinishStage = kRadioStage + 1;

    // The current stage's flags are set.
    void showStage(int i);

    void findStation(int k);
    void makeStageTests();
    void reaction();
    engine::Action* rideAction(const RideStep& step, Station& station);

    // The chains, each started by one touch test (k = 1..5).
    void stationIn(int k);
    void ride(int k);
    void playAgain(int k);
    void stationOut(int k);
    void dance(int);
    void finish(int);

    std::array<Station, kStations> stations_{};
    engine::Node* playAgainBtn_ = nullptr; // "playAgain"
    engine::Node* doneBtn_ = nullptr;
    engine::Node* grid_ = nullptr;
    engine::Node* radio_ = nullptr;
    engine::Node* radioOff_ = nullptr;
    engine::Node* radioOn_ = nullptr;
    engine::ParticleSystem* flashPart_ = nullptr;
    // Dog 1, girl 1, dog 2, girl 2, dog 3, dog 4, dog 5, girl 3: the idle loop's order.
    std::array<engine::Timeline*, 8> idleTimelines_{};
    std::array<Stage, kStageCount> stageRows_{};
    StageSequence stages_{kStageCount, [this](int i) { showStage(i); }, [this] { finale(); }};
};

} // namespace snugglevale
