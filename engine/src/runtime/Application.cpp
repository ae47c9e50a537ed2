/*
 * Tracks the current application in a file-level pointer and pauses or resumes the scene manager's
 * animation with the app's visibility. The GL attributes are file-level too, shared rather than
 * kept per instance.
 */
#include "engine/runtime/Application.h"

#include "engine/director/SceneManager.h"

namespace engine {

namespace {
Application* gApplication = nullptr;
GLContextAttrs gAttrs;
} // namespace

Application::Application() {
    gApplication = this;
}

Application::~Application() {
    // If a newer application has taken the slot, destroying the older one leaves it registered.
    if (gApplication == this)
        gApplication = nullptr;
}

Application* Application::instance() {
    return gApplication;
}

void Application::applicationDidEnterBackground() {
    SceneManager::instance().stopAnimation();
}

void Application::applicationWillEnterForeground() {
    SceneManager::instance().startAnimation();
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) {
    gAttrs = attrs;
}

GLContextAttrs Application::glContextAttrs() {
    return gAttrs;
}

} // namespace engine
