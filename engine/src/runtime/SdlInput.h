#pragma once

#include "engine/input/KeyCode.h"

#include <SDL.h>
#include <map>

namespace engine {

class View;

// Turns SDL's mouse, finger and key events into the view's touches (in view
// pixels) and the dispatcher's key events. The mouse is touch 0; fingers get
// ids from kFirstFingerId up, reused once lifted, so they never meet the mouse.
class SdlInput {
public:
    static constexpr int kMouseId = 0;
    static constexpr int kFirstFingerId = 1;

    // False for events that are not input.
    bool handle(const SDL_Event& event, View* view);
    static KeyCode keyFor(SDL_Keycode key);
    // Forgets touches in flight (the window lost them).
    void reset();

private:
    void handleMouse(const SDL_Event& event, View& view);
    void handleFinger(const SDL_Event& event, View& view);
    int fingerId(SDL_FingerID finger, bool began);

    std::map<SDL_FingerID, int> fingers_;
    bool mouseDown_ = false;
};

} // namespace engine
