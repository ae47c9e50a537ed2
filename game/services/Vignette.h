#pragma once

namespace engine {
class Layer;
} // namespace engine

namespace snugglevale {

// The soft dark edge ("black.png") every full screen lays over what it draws itself,
// at z-order 20 with its top left corner at the top of the screen.
void addVignette(engine::Layer* layer);

} // namespace snugglevale
