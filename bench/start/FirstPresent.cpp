// Preloaded into the game by bench_start: when SDL_RenderPresent first returns (and GL
// has finished the frame), the nanoseconds since the launch go to the file
// SNUGGLE_FIRST_PRESENT_FILE names, counted from SNUGGLE_LAUNCH_NS (CLOCK_MONOTONIC),
// and the process ends there: what is timed is the start to the first frame presented.
#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <unistd.h>

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    real(renderer);
    if (auto finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish")))
        finish();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* launch = std::getenv("SNUGGLE_LAUNCH_NS");
    const char* file = std::getenv("SNUGGLE_FIRST_PRESENT_FILE");
    if (!launch || !file)
        return;
    const long long elapsed =
        now.tv_sec * 1000000000LL + now.tv_nsec - std::strtoll(launch, nullptr, 10);
    if (std::FILE* out = std::fopen(file, "w")) {
        std::fprintf(out, "%lld\n", elapsed);
        std::fclose(out);
    }
    _exit(0);
}
