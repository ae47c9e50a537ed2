#ifdef __EMSCRIPTEN__

#include "runtime/BrowserLoop.h"

#include "engine/base/BrowserPage.h"
#include "engine/base/FrameClock.h"
#include "engine/director/SceneManager.h"
#include "engine/director/View.h"
#include "engine/runtime/Runtime.h"
#include "engine/settings/StoredSettings.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace engine {

namespace {

// Frames a lockstep tick runs at most, so the page stays responsive.
constexpr int kMostFramesPerTick = 60;

struct LoopState {
    Runtime* runtime = nullptr;
    bool lockstep = false;
    // The browser took the WebGL context away (a GPU reset, a tab put aside for
    // memory); no frame runs until it gives it back.
    bool contextLost = false;
    int grantedFrames = 0;
    double nextFrameMs = 0;
};
LoopState gLoop;

EM_JS(int, jsLockstep, (), { return Module.snuggleLockstep ? 1 : 0; });
// When the first frame has been drawn, in milliseconds since the page's navigation
// began; the page then takes its loading screen away.
EM_JS(void, jsFirstFrameDrawn, (), {
    if (typeof Module.snuggleFirstFrameMs != "undefined")
        return;
    Module.snuggleFirstFrameMs = performance.now();
    if (Module.snuggleFirstFrame)
        Module.snuggleFirstFrame();
});
EM_JS(void, jsGameEnded, (int status), {
    if (Module.snuggleEnded)
        Module.snuggleEnded(status);
});

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    if (gLoop.runtime)
        BrowserLoop::fitCanvas(*gLoop.runtime);
    return EM_FALSE;
}

// A hidden tab gets no animation frames: the game goes to the background, as
// a minimised window does, and comes back when the tab is shown again.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (gLoop.runtime)
        BrowserLoop::visibilityChanged(*gLoop.runtime, event->hidden != 0);
    return EM_FALSE;
}

// Claiming the loss (EM_TRUE: its default prevented) is what lets the browser
// restore the context later; without it the canvas stays black for good.
EM_BOOL onContextLost(int, const void*, void*) {
    gLoop.contextLost = true;
    return EM_TRUE;
}

// The restored context holds none of the renderer's pictures, buffers or
// shaders: the runtime handles it as the device reset an Android device sends,
// making the renderer anew and uploading every picture again.
EM_BOOL onContextRestored(int, const void*, void*) {
    gLoop.contextLost = false;
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&reset);
    return EM_TRUE;
}

// The run is over (the exit dialog's yes, a script's end, a damaged asset):
// what a desktop run prints on its way out goes to the console, then the page
// is told.
void endRun(Runtime& runtime) {
    emscripten_cancel_main_loop();
    const int status = runtime.exitStatus();
    if (!runtime.errorMessage().empty())
        std::fprintf(stderr, "snugglevale: %s\n", runtime.errorMessage().c_str());
    runtime.shutdown();
    gLoop.runtime = nullptr;
    jsGameEnded(status);
}

} // namespace

void BrowserLoop::run(Runtime& runtime) {
    gLoop.runtime = &runtime;
    gLoop.lockstep = jsLockstep() != 0;
    gLoop.nextFrameMs = emscripten_get_now();
    // A test fixes the canvas at the design size; a child's window is whatever it is.
    if (!gLoop.lockstep) {
        fitCanvas(runtime);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, onContextRestored);
    emscripten_set_main_loop_arg(&BrowserLoop::tick, &gLoop, 0, 1);
    __builtin_unreachable(); // the call above throws to the browser instead of returning
}

// The whole page: the view shows the design area whole and in its shape in the middle,
// and the scene's background goes on beside it, as on any other screen.
void BrowserLoop::fitCanvas(Runtime& runtime) {
    const int width = std::max(1, static_cast<int>(BrowserPage::innerWidth()));
    const int height = std::max(1, static_cast<int>(BrowserPage::innerHeight()));
    if (runtime.window())
        SDL_SetWindowSize(runtime.window(), width, height);
    if (View* view = SceneManager::instance().view())
        view->setFrameSize(runtime.windowSize());
}

void BrowserLoop::visibilityChanged(Runtime& runtime, bool hidden) {
    if (hidden) {
        runtime.enterBackground();
    } else {
        runtime.enterForeground();
        gLoop.nextFrameMs = emscripten_get_now();
    }
}

void BrowserLoop::tick(void* state) {
    LoopState& loop = *static_cast<LoopState*>(state);
    Runtime& runtime = *loop.runtime;
    if (loop.contextLost) {
        loop.nextFrameMs = emscripten_get_now();
        return;
    }
    if (loop.lockstep) {
        for (int n = 0; n < kMostFramesPerTick && loop.grantedFrames > 0; ++n) {
            --loop.grantedFrames;
            if (!runtime.step())
                return endRun(runtime);
            jsFirstFrameDrawn();
        }
        return;
    }
    // The only place the browser build reads the wall clock.
    const double now = emscripten_get_now();
    if (now < loop.nextFrameMs)
        return;
    const double interval = SceneManager::instance().animationInterval() * 1000.0;
    loop.nextFrameMs += interval;
    // After a stall (a background tab, a slow load) the schedule restarts from
    // now: one frame, never a burst to catch up.
    if (now > loop.nextFrameMs + interval)
        loop.nextFrameMs = now;
    if (!runtime.step())
        return endRun(runtime);
    jsFirstFrameDrawn();
}

} // namespace engine

// The browser test's handles on a lockstep page.
extern "C" {

EMSCRIPTEN_KEEPALIVE void snuggle_grant_frames(int frames) {
    engine::gLoop.grantedFrames += std::max(0, frames);
}

// Frames run since boot (the frame clock's count), -1 before the loop runs.
EMSCRIPTEN_KEEPALIVE double snuggle_frames_run() {
    if (!engine::gLoop.runtime)
        return -1;
    return static_cast<double>(engine::FrameClock::instance().frames());
}

// A stored bool as the game reads it (the reload test).
EMSCRIPTEN_KEEPALIVE int snuggle_stored_bool(const char* key, int fallback) {
    return engine::StoredSettings::instance().getBool(key, fallback != 0) ? 1 : 0;
}
}

#endif
