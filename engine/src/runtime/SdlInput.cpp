/*
 * Sorts SDL events by type: mouse and finger events become touch calls on the view, key events go
 * to the scene manager's dispatcher, and the rest are reported as not handled. The finger map and
 * the mouse flag carry a touch from its press to its release, so a move or release whose press is
 * not on record goes nowhere. Clearing both mid-gesture therefore silences the remainder of that
 * gesture.
 */
#include "runtime/SdlInput.h"

#include "engine/director/SceneManager.h"
#include "engine/director/View.h"

namespace engine {

KeyCode SdlInput::keyFor(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Back;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Enter;
    case SDLK_SPACE:
        return KeyCode::Space;
    // Unlisted keys are still dispatched, all under this one code.
    default:
        return KeyCode::Other;
    }
}

void SdlInput::reset() {
    fingers_.clear();
    mouseDown_ = false;
}

// Gives a held finger its existing id, even on a repeated press; only a press may add an entry,
// and an unknown finger otherwise gets -1.
int SdlInput::fingerId(SDL_FingerID finger, bool began) {
    if (auto it = fingers_.find(finger); it != fingers_.end())
        return it->second;
    if (!began)
        return -1;
    // The smallest id no finger holds, so ids stay small and stable.
    const auto taken = [this](int candidate) {
        for (const auto& held : fingers_)
            if (held.second == candidate)
                return true;
        return false;
    };
    // With ids 1 and 3 held, a new finger gets 2; with 1 and 2 held, it gets 3.
    int id = kFirstFingerId;
    while (taken(id))
        ++id;
    fingers_[finger] = id;
    return id;
}

void SdlInput::handleMouse(const SDL_Event& event, View& view) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT)
            return;
        mouseDown_ = true;
        view.handleTouchBegan(kMouseId, float(event.button.x), float(event.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (mouseDown_)
            view.handleTouchMoved(kMouseId, float(event.motion.x), float(event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        // A release without a recorded press, as after a reset, must not end a touch the view was
        // never given.
        if (event.button.button != SDL_BUTTON_LEFT || !mouseDown_)
            return;
        mouseDown_ = false;
        view.handleTouchEnded(kMouseId, float(event.button.x), float(event.button.y));
        break;
    default:
        break;
    }
}

void SdlInput::handleFinger(const SDL_Event& event, View& view) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    // Finger positions are fractions of the window; the view's frame is the window.
    const float x = f.x * view.frameSize().width;
    const float y = f.y * view.frameSize().height;
    const int id = fingerId(f.fingerId, event.type == SDL_FINGERDOWN);
    if (id < 0)
        return;
    switch (event.type) {
    case SDL_FINGERDOWN:
        view.handleTouchBegan(id, x, y);
        break;
    case SDL_FINGERMOTION:
        view.handleTouchMoved(id, x, y);
        break;
    default:
        // Reached only for SDL_FINGERUP, as the caller passes three event types. The id was copied
        // above, so the entry can go first.
        fingers_.erase(f.fingerId);
        view.handleTouchEnded(id, x, y);
        break;
    }
}

bool SdlInput::handle(const SDL_Event& event, View* view) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        // Touch screens also send mouse events made from the first finger; the
        // finger events already carry those touches.
        if ((event.type == SDL_MOUSEMOTION ? event.motion.which : event.button.which) ==
            SDL_TOUCH_MOUSEID)
            return true;
        // Without a view the event still counts as input, but no touch state changes.
        if (view)
            handleMouse(event, *view);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        if (view)
            handleFinger(event, *view);
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat of a held key is swallowed, so holding it down dispatches a single press.
        if (event.key.repeat)
            return true;
        SceneManager::instance().eventDispatcher().dispatchKey(keyFor(event.key.keysym.sym),
                                                               event.type == SDL_KEYDOWN);
        return true;
    default:
        return false;
    }
}

} // namespace engine
