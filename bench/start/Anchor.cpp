// What the game's first frame costs at the least, for bench_start to time the game
// against: a bare SDL + GL program, linked as the game is, that opens the same window,
// decodes the splash's two pictures with the same loader, draws them where the splash
// shows them (the background over the whole design area, the paw three times along the
// bottom) and presents, as often as asked, then ends. Offscreen, each present is
// followed by glFinish, as the game's renderer does: a pbuffer's present flushes
// nothing, and without the finish Mesa queues every frame's commands for good.
//   bench_start_anchor ASSET_DIR [--headless] [--frames N]
#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 640;
// The paws' centres in the design area, y up (the splash's node tree).
constexpr float kPawX[] = {410, 480, 550};
constexpr float kPawY = 48;

SDL_Texture* load(SDL_Renderer* renderer, const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    SDL_Surface* pixels = file ? IMG_LoadPNG_RW(file) : nullptr;
    if (file)
        SDL_RWclose(file);
    if (!pixels) {
        std::fprintf(stderr, "bench_start_anchor: cannot decode %s\n", path.c_str());
        std::exit(1);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, pixels);
    SDL_FreeSurface(pixels);
    return texture;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_start_anchor ASSET_DIR [--headless] [--frames N]\n");
        return 2;
    }
    const std::string assets = argv[1];
    bool headless = false;
    int frames = 1;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0)
            headless = true;
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (headless)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "bench_start_anchor: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window =
        SDL_CreateWindow("anchor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bench_start_anchor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* background = load(renderer, assets + "/promotion/loading/bg.png");
    SDL_Texture* paw = load(renderer, assets + "/promotion/loading/paw.png");
    int pawW = 0, pawH = 0;
    SDL_QueryTexture(paw, nullptr, nullptr, &pawW, &pawH);
    const char* video = SDL_GetCurrentVideoDriver();
    const bool offscreen =
        video && (std::strcmp(video, "offscreen") == 0 || std::strcmp(video, "dummy") == 0);
    auto glFinish =
        offscreen ? reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish")) : nullptr;
    for (int frame = 0; frame < frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, background, nullptr, nullptr);
        for (float x : kPawX) {
            const SDL_FRect at{x - pawW / 2.0f, kHeight - kPawY - pawH / 2.0f, float(pawW),
                               float(pawH)};
            SDL_RenderCopyF(renderer, paw, nullptr, &at);
        }
        SDL_RenderPresent(renderer);
        if (glFinish)
            glFinish();
    }
    SDL_DestroyTexture(paw);
    SDL_DestroyTexture(background);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    IMG_Quit();
    SDL_Quit();
    return 0;
}
