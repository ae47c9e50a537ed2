// Preloaded into a program by bench_start: every frame handed to SDL_RenderPresent is
// read back first, and the first one that shows a picture (at least half its pixels not
// black: the splash, not the black of a frame drawn before its pictures are there) ends
// the process once it is presented and GL has finished it. What is written to the file
// SNUGGLE_FIRST_PRESENT_FILE names is the nanoseconds since SNUGGLE_LAUNCH_NS
// (CLOCK_MONOTONIC) and the number of frames presented before that one. The read-back
// costs the same in every program timed, so the figures stay comparable.
#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <unistd.h>
#include <vector>

namespace {

int gFramesBefore = 0;

bool showsAPicture(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0)
        return false;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3) != 0)
        return false;
    std::size_t lit = 0;
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        lit += (rgb[i] | rgb[i + 1] | rgb[i + 2]) != 0;
    return lit * 2 >= rgb.size() / 3;
}

} // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    const bool shown = showsAPicture(renderer);
    real(renderer);
    if (!shown) {
        ++gFramesBefore;
        return;
    }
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
        std::fprintf(out, "%lld %d\n", elapsed, gFramesBefore);
        std::fclose(out);
    }
    _exit(0);
}
