#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Touch;
} // namespace engine

namespace snugglevale {

// The way into the grown-ups' corner: a small padlock in a corner of the screen that
// does nothing when tapped. Held still for kHoldSeconds it asks the grown-up gate's
// question, and the right answer opens the corner. Its touches are not swallowed, so
// whatever the scene does with a touch there stays as it was. While it is held it
// slowly grows, so a grown-up sees something is happening.
class GrownUpButton : public engine::Sprite {
public:
    static constexpr double kHoldSeconds = 2.0;
    static constexpr const char* kName = "grownUpButton";
    // Beside the main menu's privacy button, and in the same place wherever else it is
    // offered (the goodnight scene), so a grown-up finds it where they found it before.
    static constexpr engine::Vec2 kPosition{150, 596};

    // Adds the button to `layer` at kPosition, above the layer's own nodes.
    static GrownUpButton* addTo(engine::Node* layer);

    bool init() override;

private:
    using engine::Sprite::init;

    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void letGo();
    bool contains(engine::Touch* touch) const;
    void askGrownUp();

    bool holding_ = false;
};

} // namespace snugglevale
