#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"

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
    bool showingIncoming_ = false;
};

} // namespace engine
