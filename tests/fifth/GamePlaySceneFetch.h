#pragma once

#include "activities/frame/ActivityFrame.h"
#include "activities/frame/StageSequence.h"

namespace engine {
class Scene;
} // namespace engine

namespace snugglevale {

// The tests' fifth activity, built only into their program: a ball in the park
// pulses until the child taps it, the puppy's ball rolls away, and the level-up popup
// ends it. It is what a new activity takes at the least: its scene on the frame, its
// level row and one stage row; everything else comes from the frame and the registry.
class GamePlaySceneFetch : public ActivityFrame {
public:
    // The one stage needs no chain data of its own.
    struct Chain {};
    using Stage = StageRow<Chain>;

    // A plain scene holding a new layer.
    static engine::Scene* createScene();
    static GamePlaySceneFetch* create();
    bool init() override;

    StepHint currentStep() const override { return stages_.hint(); }
    const StageSequence<Chain>& stages() const { return stages_; }

protected:
    void startOpening() override;
    TouchAnswer touchBeganOnTargets(engine::Vec2 point) override;

private:
    void fetched();

    static const Stage kStages[1];
    StageSequence<Chain> stages_{kStages, [this](const Stage& s) { showOffer(s.offer); },
                                 [this] { finale(); }};
};

} // namespace snugglevale
