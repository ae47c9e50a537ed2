#include "runtime/GlDriverPin.h"

#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <initializer_list>
#endif

namespace engine {

// SDL unloads libGL and Mesa's driver at SDL_Quit and loads them again at the
// next SDL_Init. Pinning them once makes the harness's repeated boots cheaper
// and, since the driver's code then stays mapped, lets a leak checker name
// Mesa's own never-freed caches, which the suppressions below leave out.
void pinGlDriver() {
#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    static const bool pinned = [] {
        for (const char* library :
             {"libGL.so.1", "libEGL.so.1", "libEGL_mesa.so.0", "libGLX_mesa.so.0",
              "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(library, RTLD_NOW | RTLD_NODELETE); // a library that is not there is fine
        return true;
    }();
    (void)pinned;
#endif
}

} // namespace engine

// Read by LeakSanitizer in sanitizer builds; ignored otherwise. Only the GL
// stack's allocations are left out, never the engine's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGLdispatch.so\n";
}
