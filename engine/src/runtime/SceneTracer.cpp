/*
 * Polled for the scene on show, this emits one trace record when its address differs from the last
 * one seen, naming it by the run-time type of its first layer or of itself.
 */
#include "runtime/SceneTracer.h"

#include "engine/base/Trace.h"
#include "engine/director/FadeTransition.h"
#include "engine/director/SceneManager.h"
#include "engine/scene/Layer.h"
#include "runtime/NodeFinder.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace engine {

void SceneTracer::check() {
    Scene* running = SceneManager::instance().runningScene();
    auto* fade = dynamic_cast<FadeTransition*>(running);
    Scene* shown = fade ? fade->incoming() : running;
    if (!shown || shown == reported_)
        return;
    // Remembered even while the trace is off, so enabling it later does not report a scene already
    // showing.
    reported_ = shown;
    Trace& trace = Trace::instance();
    if (trace.enabled())
        trace.emit("scene", {{"class", sceneClass(*shown)}, {"fade", fade != nullptr}});
}

std::string SceneTracer::sceneClass(Scene& scene) {
    if (Layer* layer = NodeFinder::firstLayer(&scene))
        return className(*layer);
    return className(scene);
}

std::string SceneTracer::className(const Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Strip namespaces (and enclosing classes) of the class itself, not of template arguments.
    const std::size_t templateStart = name.find('<');
    // Searching back from '<' turns "a::B<c::D>" into "B<c::D>"; without one, npos searches the
    // whole name.
    const std::size_t scope = name.rfind("::", templateStart);
    if (scope != std::string::npos)
        name.erase(0, scope + 2);
    return name;
}

} // namespace engine
