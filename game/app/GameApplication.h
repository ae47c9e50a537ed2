#pragma once

#include "engine/runtime/Application.h"

namespace snugglevale {

// The application object the platform drives: it configures the view, the
// search paths and the per-run stored flags at launch, asks for the promotion
// feeds and runs the splash scene; in the background the frame loop stops.
class GameApplication : public engine::Application {
public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// The native initialisation entry: makes the one application object, replacing
// (and destroying) an earlier one. The platform glue calls it once when the
// library is loaded; on the desktop main() does.
GameApplication* nativeInit();
// The application object made by nativeInit, or nullptr.
GameApplication* currentApplication();

} // namespace snugglevale
