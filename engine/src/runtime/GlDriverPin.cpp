#include "runtime/GlDriverPin.h"

#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <future>
#include <initializer_list>
#include <system_error>
#endif

namespace engine {

// SDL unloads libGL and Mesa's driver at SDL_Quit and loads them again at the
// next SDL_Init. Pinning them once makes the harness's repeated boots cheaper
// and, since the driver's code then stays mapped, lets a leak checker name
// Mesa's own never-freed caches, which the suppressions below leave out.
// A thread that loads it ahead waits here for nothing; a caller that comes while it is
// still loading waits for it (the static's guard), so the driver is loaded once.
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

// Mapping and relocating the driver (llvmpipe's LLVM above all, some 30 ms here) needs
// nothing of ours and touches no state of ours, so it runs beside the asset check and the
// settings store's opening instead of after them. The future's end waits for the thread,
// should the process end before anything asks for the driver (a damaged installation).
void pinGlDriverAhead() {
#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    static const std::future<void> loading = []() -> std::future<void> {
        try {
            return std::async(std::launch::async, pinGlDriver);
        } catch (const std::system_error&) {
            return {}; // no thread to be had: the window's creation loads it in place
        }
    }();
    (void)loading;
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
