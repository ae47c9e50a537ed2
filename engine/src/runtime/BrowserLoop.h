#pragma once

#ifdef __EMSCRIPTEN__

namespace engine {

class Runtime;

// The frame loop of the browser build. The browser calls tick() once per
// animation frame (emscripten_set_main_loop); a game frame (Runtime::step) runs
// whenever 1/30 s of wall-clock time has gone by, so the game keeps its pace on
// 60, 90 or 120 Hz screens. Nothing blocks: between frames the page is the
// browser's. The canvas fills the browser window and follows it whenever it
// changes size; the view fits the design area into it as on every screen.
//
// A page opened with ?lockstep=1 (the browser test) runs frames only as the
// page grants them (snuggle_grant_frames), so a test can put a touch or take a
// screenshot at an exact frame, as a headless desktop run does.
class BrowserLoop {
public:
    // Takes over the booted runtime; returns only to the browser, never to the caller.
    [[noreturn]] static void run(Runtime& runtime);
    // Sizes the canvas to the whole browser window.
    static void fitCanvas(Runtime& runtime);
    // The tab was hidden or shown again.
    static void visibilityChanged(Runtime& runtime, bool hidden);

private:
    static void tick(void* loop);
};

} // namespace engine

#endif
