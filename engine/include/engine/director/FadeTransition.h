#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"

#include <cstdint>

namespace engine {

// A scene change through a colour: the old scene fades to black in the first
// half, the new one appears from black in the second. The new scene enters
// when the fade starts and hears that its enter transition finished at the
// end; input is held back for the whole fade.
class FadeTransition : public Scene {
public:
    static FadeTransition* create(float duration, Scene* incoming, Color3B color = {0, 0, 0});
    bool init(float duration, Scene* incoming, Color3B color);

    Scene* incoming() const { return in_.get(); }
    Scene* outgoing() const { return out_.get(); }
    // The first half: the leaving scene under the darkening curtain. Its nodes and
    // actions run on, so a renderer may show it from one picture of its first frame.
    bool showsOutgoing() const { return !showingIncoming_ && out_; }
    // How long the first half has still to run, read from the curtain: 0 once the
    // coming scene shows.
    double secondsUntilIncoming() const;
    // Different for every fade made in the process: tells a renderer's picture of one
    // fade's leaving scene from another's.
    std::uint64_t serial() const { return serial_; }
    // The fade's own curtain alone, without the scene beneath it.
    void visitCurtain(RenderQueue& queue, const AffineTransform& parentTransform,
                      float parentOpacity);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(RenderQueue& queue, const AffineTransform& parentTransform,
               float parentOpacity) override;

private:
    // Made only through its own initialiser: the plain one stays out of reach.
    using Scene::init;

    void showIncoming();
    void finish();

    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    RefPtr<ColorLayer> curtain_;
    float duration_ = 0.5f;
    std::uint64_t serial_ = 0;
    bool showingIncoming_ = false;
};

} // namespace engine
