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
// sequence with one current stage and its phase, its rows generated from the
// station table: per station its button, its toy, then play again or done; then
// the radio and the finish. A touch goes to the current stage alone.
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

    static constexpr int kStagesPerStation = 3; // its button, its toy, play again or done
    static constexpr int kStageCount = kStagesPerStation * kStations + 2;
    static constexpr int buttonStage(int k) { return kStagesPerStation * (k - 1); }
    static constexpr int toyStage(int k) { return buttonStage(k) + 1; }
    static constexpr int afterRideStage(int k) { return buttonStage(k) + 2; }
    static constexpr int kRadioStage = kStagesPerStation * kStations;
    static constexpr int kFinishStage = kRadioStage + 1;

    // What a stage's tap starts: the chain of station k (for play again or done, the
    // second for a tap on the row's `orTarget`).
    struct Chain {
        void (GamePlayScenePlay::*tapped)(int k) = nullptr;
        void (GamePlayScenePlay::*orTapped)(int k) = nullptr;
        int k = 0;
    };
    using Stage = StageRow<Chain>;
    using Stages = StageSequence<Chain>;

    StepHint currentStep() const override { return stages_.hint(); }
    const Stages& stages() const { return stages_; }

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
    // The stage rows, made from the station table.
    static std::array<Stage, kStageCount> makeStages();
    static const std::array<Stage, kStageCount> kStages;

    void findStation(int k);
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
    Stages stages_{kStages, [this](const Stage& s) { showOffer(s.offer); }, [this] { finale(); }};
};

} // namespace snugglevale
