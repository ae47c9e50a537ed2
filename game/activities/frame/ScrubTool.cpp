#include "activities/frame/ScrubTool.h"

#include "activities/frame/ActivityFrame.h"
#include "activities/frame/ChainSteps.h"
#include "activities/frame/StageProgress.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/nodetree/Timeline.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"

#include <cstdint>

namespace snugglevale {

using namespace engine;

namespace {
constexpr double kReturnSeconds = 0.2;

// Opacities are 8-bit: a step past either end wraps round.
void stepOpacity(Node* node, int delta) {
    node->setOpacity(static_cast<std::uint8_t>(node->opacity() + delta));
}
} // namespace

ScrubTool::ScrubTool(const ScrubToolRow& row, ActivityFrame& frame, StageProgress& stages,
                     int stage, bool& toolSoundOn, ScrubToolHooks hooks)
    : row_(row), frame_(frame), stages_(stages), stage_(stage), toolSoundOn_(toolSoundOn),
      hooks_(std::move(hooks)) {}

bool ScrubTool::ready() const {
    return stages_.onOffer(stage_);
}

bool ScrubTool::held() const {
    return stages_.holding(stage_);
}

void ScrubTool::bind() {
    tool_ = frame_.node(row_.tool);
    contact_ = row_.contactNode ? frame_.node(row_.contactNode) : tool_;
    target_ = frame_.node(row_.contactTarget);
    follower_ = row_.alsoFollows ? frame_.node(row_.alsoFollows) : nullptr;
    returning_ = row_.returnNode ? frame_.node(row_.returnNode) : tool_;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        particles_[i] = row_.particles[i]
                            ? dynamic_cast<ParticleSystem*>(frame_.node(row_.particles[i]))
                            : nullptr;
        dirt_[i] = row_.perMove[i].node ? frame_.node(row_.perMove[i].node) : nullptr;
    }
}

void ScrubTool::take() {
    stages_.hold();
    if (row_.pauseFrame != ScrubToolRow::kNoPause)
        frame_.mainTimeline()->gotoFrameAndPause(row_.pauseFrame);
    // A tool that fills the bar is rubbed on its target, and the hand shows it so; a
    // contact tool needs only a touch.
    frame_.showHandAt(row_.handAt, row_.completesOnContact ? ActivityFrame::HandMotion::Still
                                                           : ActivityFrame::HandMotion::Rub);
    if (EasyHold::on())
        holdEasily();
}

// Easy touch: the tool stays taken between taps, a tap puts it there, and over its
// target it works on its own at the pace of rubbing.
void ScrubTool::holdEasily() {
    frame_.easyHold().hold({
        .tap =
            [this](Vec2 point) {
                if (!held())
                    return false;
                drag(point);
                return true;
            },
        .eachFrame =
            [this] {
                if (held() && ActivityFrame::touches(contact_, target_))
                    workOnTarget();
            },
    });
}

void ScrubTool::drag(Vec2 point) {
    if (!held())
        return;
    tool_->setPosition(point);
    if (follower_)
        follower_->setPosition(point);
    if (!row_.keepsTouchTrail)
        frame_.stopTouchTrail();
    frame_.easyHold().moved();
    if (ActivityFrame::touches(contact_, target_))
        workOnTarget();
}

void ScrubTool::workOnTarget() {
    if (row_.completesOnContact)
        completeOnContact();
    else
        scrub();
}

// A contact step is done the moment it touches: the tool stays where it is and the
// scene's chain takes over.
void ScrubTool::completeOnContact() {
    frame_.easyHold().letGo();
    frame_.hideHand();
    stages_.done();
    if (row_.stopsSceneActionsOnContact)
        frame_.stopAllActions();
    callHook(hooks_.onComplete);
}

// A move in contact: the bar shows, the sound and particles run, and the dirt fades
// one step, until the move after the bar is full completes the step.
void ScrubTool::scrub() {
    if (row_.stopsSceneActionsOnContact)
        frame_.stopAllActions();
    callHook(hooks_.onContact);
    frame_.bar()->setVisible(true);
    frame_.hideHand();
    restartParticles();
    if (!toolSoundOn_) {
        toolSoundOn_ = true;
        frame_.music().playEffect(row_.loopSound, true);
        callHook(hooks_.onFirstContact);
    }
    if (frame_.barFull()) {
        complete();
        return;
    }
    for (std::size_t i = 0; i < dirt_.size(); ++i)
        if (dirt_[i])
            stepOpacity(dirt_[i], row_.perMove[i].delta);
    frame_.advanceBar();
}

void ScrubTool::complete() {
    frame_.easyHold().letGo();
    frame_.music().stopAllEffect();
    frame_.resetBar();
    for (std::size_t i = 0; i < dirt_.size(); ++i)
        if (dirt_[i])
            dirt_[i]->setOpacity(static_cast<std::uint8_t>(row_.perMove[i].final));
    toolSoundOn_ = false;
    stopParticles();
    frame_.music().playEffect(ActivityFrame::kCompletionSound, false);
    frame_.restartStarBurst();
    stages_.done();
    if (row_.extraSound)
        frame_.music().playEffect(row_.extraSound, false);
    callHook(hooks_.onComplete);
}

void ScrubTool::release() {
    // With easy touch the tool stays taken where the finger left it.
    if (!held() || EasyHold::on())
        return;
    stages_.letGo();
    frame_.hideHand();
    frame_.music().stopAllEffect();
    if (row_.releaseStopsParticles)
        stopParticles();
    toolSoundOn_ = false;
    frame_.music().disableSceneTouch();
    callHook(hooks_.onRelease);
    returning_->runAction(Sequence::create({
        MoveTo::create(kReturnSeconds, row_.rest),
        CallFunc::create([this] { callHook(hooks_.afterReturn); }),
        DelayTime::create(row_.reofferAfter),
        CallFunc::create([this] {
            callHook(hooks_.reoffer);
            frame_.music().enableSceneTouch();
        }),
    }));
}

void ScrubTool::restartParticles() {
    if (!particles_[0] || particles_[0]->isActive())
        return;
    for (ParticleSystem* system : particles_)
        if (system)
            system->resetSystem();
}

void ScrubTool::stopParticles() {
    for (ParticleSystem* system : particles_)
        if (system)
            system->stopSystem();
}

} // namespace snugglevale
