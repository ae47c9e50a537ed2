#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Event;
class Timeline;
class Touch;
} // namespace engine

namespace snugglevale {

// What the big banner and the more-apps page share: an all-at-once touch
// listener (so they hear only the touches the scene below refuses), their
// node tree centred over the scene above everything else, and the gate they
// open half a second after they close.
class PromotionOverlay : public engine::Layer {
protected:
    void listenToTouches();
    // Loads the tree and its timeline, paused at frame 0, then plays its entrance once.
    void loadTree(const char* file, const char* entrance);
    void openGateSoon();
    // A node of the tree the overlay needs (RequiredTree::require): never nullptr.
    engine::Node* require(std::string_view path) const;
    // Hit test against the last touch, in the tree root's space.
    bool hit(const engine::Node* node) const;
    virtual void onTouchesBegan(const std::vector<engine::Touch*>& touches) = 0;

    engine::Node* root() const { return root_; }
    engine::Timeline* timeline() const { return timeline_; }
    engine::Vec2 lastTouch() const { return lastTouch_; }

private:
    void rememberTouch(const std::vector<engine::Touch*>& touches);

    std::string file_;                     // the tree's file
    engine::Node* root_ = nullptr;         // borrowed: our child
    engine::Timeline* timeline_ = nullptr; // runs on root_
    engine::Vec2 lastTouch_;
};

} // namespace snugglevale
