/*
 * Acts as a scene that covers the outgoing scene with a coloured curtain, changes to the incoming
 * one behind it and uncovers that. onEnter() starts the sequence, and finish() asks SceneManager
 * for the incoming scene. The switch then calls onExit() and cleanup() here, which pass the
 * outgoing scene its last life-cycle calls and tell the incoming one that the transition is over.
 */
#include "engine/director/FadeTransition.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Create.h"
#include "engine/director/SceneManager.h"

#include <limits>

namespace engine {

FadeTransition* FadeTransition::create(float duration, Scene* incoming, Color3B color) {
    return createObject<FadeTransition>(duration, incoming, color);
}

bool FadeTransition::init(float duration, Scene* incoming, Color3B color) {
    if (!incoming || !Scene::init())
        return false;
    static std::uint64_t made = 0;
    serial_ = ++made;
    duration_ = duration;
    in_ = incoming;
    Scene* running = SceneManager::instance().runningScene();
    // Replacing a scene during a fade: the fade's incoming scene is the one that leaves.
    if (auto* fade = dynamic_cast<FadeTransition*>(running))
        running = fade->incoming();
    out_ = running;
    curtain_ = ColorLayer::create({color.r, color.g, color.b, 0});
    // The curtain covers everything, whatever global z-orders the scenes use.
    curtain_->setGlobalZOrder(std::numeric_limits<float>::max());
    addChild(curtain_.get());
    return true;
}

void FadeTransition::onEnter() {
    Scene::onEnter();
    // Events stay off until onExit() turns them on again.
    SceneManager::instance().eventDispatcher().setEnabled(false);
    // The outgoing scene is still drawn for half the fade, so its onExit() waits for the fade's
    // own.
    if (out_)
        out_->onExitTransitionDidStart();
    // The incoming scene is entered while still hidden, which is why SceneManager does not enter
    // it again after the fade.
    in_->onEnter();
    const double half = duration_ / 2.0;
    curtain_->runAction(
        Sequence::create({FadeIn::create(half), CallFunc::create([this] { showIncoming(); }),
                          FadeOut::create(half), CallFunc::create([this] { finish(); })}));
}

double FadeTransition::secondsUntilIncoming() const {
    if (!showsOutgoing())
        return 0;
    constexpr double kOpaque = 255.0;
    // Opacity climbs from 0 to 255 in the first half. With a duration of 1 s and an opacity of 51,
    // 0.5 * (1 - 0.2) leaves 0.4 s.
    return duration_ / 2.0 * (1.0 - double(curtain_->opacity()) / kOpaque);
}

void FadeTransition::showIncoming() {
    showingIncoming_ = true;
}

void FadeTransition::finish() {
    // This only queues the scene, so the fade is not torn down inside its own running action.
    SceneManager::instance().replaceScene(in_.get());
}

void FadeTransition::onExit() {
    Scene::onExit();
    SceneManager::instance().eventDispatcher().setEnabled(true);
    if (out_)
        out_->onExit();
    in_->onEnterTransitionDidFinish();
}

void FadeTransition::cleanup() {
    Scene::cleanup();
    if (out_)
        out_->cleanup();
    out_.reset();
}

void FadeTransition::visit(RenderQueue& queue, const AffineTransform& parentTransform,
                           float parentOpacity) {
    Scene* shown = showingIncoming_ ? in_.get() : out_.get();
    if (shown)
        shown->visit(queue, parentTransform, parentOpacity);
    // The two scenes are not added as children, so the one shown is visited by hand first and the
    // curtain follows here.
    Node::visit(queue, parentTransform, parentOpacity);
}

void FadeTransition::visitCurtain(RenderQueue& queue, const AffineTransform& parentTransform,
                                  float parentOpacity) {
    Node::visit(queue, parentTransform, parentOpacity);
}

} // namespace engine
