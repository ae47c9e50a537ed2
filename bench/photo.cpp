// The dress-up photo, timed on the real game: the frame in which the camera's
// capture is taken (draw, read the frame back and, where the run writes within the
// frame, encode the PNG and write it) and the frames after it up to the one that
// hears the result (waiting for the worker if need be) and runs the scene's
// completion with its album copy. Each of the three ways a run can take a photo:
//   within the frame     a --fast run, and every run before the worker: encode and
//                        write on the main thread, in the photo's frame;
//   worker, headless     a paced headless run: the frame read back on the main
//                        thread, the PNG encoded and written off it, the result heard
//                        at the next frame whatever the worker's pace (the trace repeats);
//   worker, windowed     a paced windowed run: heard at the first frame after the
//                        worker is done, so no frame waits for it.
// Around a photo the loop lets the GPU finish each frame and sleeps a frame interval,
// as a paced run does, so the worker has the time it has on a device.
//   bench_photo [PHOTOS]     (default 20 per way; SDL_VIDEODRIVER=offscreen)
#include "BenchSamples.h"
#include "app/GameApplication.h"
#include "engine/base/FrameClock.h"
#include "engine/base/Trace.h"
#include "engine/runtime/Runtime.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultPhotos = 20;
constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr auto kFrameInterval = std::chrono::microseconds(33333);
constexpr double kFirstPhoto = 6.0; // the banner has gone and the wardrobe is in
constexpr double kBetweenPhotos = 1.5;

struct Way {
    const char* name;
    bool fast;
    bool headless;
};
constexpr Way kWays[] = {
    {.name = "within the frame", .fast = true, .headless = true},
    {.name = "worker, headless", .fast = false, .headless = true},
    {.name = "worker, windowed", .fast = false, .headless = false},
};

struct Frames {
    std::vector<double> photo;     // the frame of the camera's touch
    std::vector<double> until;     // the slowest frame after it, up to the one that hears it
    std::vector<double> frameGaps; // frames from the touch to the one that hears it
};

std::string script(int photos) {
    std::string text = "at 3.0 tap @cross\n";
    for (int i = 0; i < photos; ++i)
        text += "at " + std::to_string(kFirstPhoto + kBetweenPhotos * i) + " tap @camera\n";
    return text;
}

bool has(const std::string& record, const char* text) {
    return record.find(text) != std::string::npos;
}

Frames takePhotos(const Way& way, int photos, const fs::path& dataDir) {
    engine::RuntimeOptions options;
    options.headless = way.headless;
    options.fast = way.fast;
    options.offline = true;
    options.scene = "GamePlaySceneDressUp";
    options.dataDir = dataDir.string();
    engine::Runtime runtime(options);
    std::string error;
    snugglevale::GameApplication app;
    engine::Trace& trace = engine::Trace::instance();
    trace.setCapture(true);
    trace.clearCaptured();
    if (!runtime.loadScript(script(photos), error) || !runtime.boot(app)) {
        std::fprintf(stderr, "bench_photo: %s%s\n", error.c_str(), runtime.errorMessage().c_str());
        std::exit(1);
    }
    auto* glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    Frames frames;
    bool waiting = false; // a photo has been taken and not yet heard
    double slowest = 0;
    int gap = 0;
    std::size_t seen = 0;
    const double lastPhoto = kFirstPhoto + kBetweenPhotos * (photos - 1);
    while (engine::FrameClock::instance().now() < lastPhoto + 1.0) {
        const double next = engine::FrameClock::instance().now() + 1.0 / 30;
        const double nextPhotoAt = kFirstPhoto + kBetweenPhotos * double(frames.photo.size());
        const bool aPhotoIsNear =
            frames.photo.size() < std::size_t(photos) && next > nextPhotoAt - 0.1;
        if (aPhotoIsNear || waiting) {
            // A paced frame's drawing is done long before the next frame.
            if (glFinish)
                glFinish();
            std::this_thread::sleep_for(kFrameInterval);
        }
        const Clock::time_point start = Clock::now();
        if (!runtime.step())
            break;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        bool touched = false, heard = false;
        for (const std::vector<std::string>& records = trace.captured(); seen < records.size();
             ++seen) {
            touched = touched || (has(records[seen], R"("type":"touch_began")") &&
                                  has(records[seen], R"("target":"camera")"));
            heard = heard || has(records[seen], R"("tag":"photo")") ||
                    has(records[seen], "the photo could not be saved");
        }
        if (touched) {
            frames.photo.push_back(ms);
            waiting = true;
            slowest = 0;
            gap = 0;
        } else if (waiting) {
            slowest = std::max(slowest, ms);
            ++gap;
        }
        if (waiting && heard) {
            frames.until.push_back(touched ? 0.0 : slowest);
            frames.frameGaps.push_back(gap);
            waiting = false;
        }
    }
    runtime.shutdown();
    trace.setCapture(false);
    trace.clearCaptured();
    return frames;
}

void report(const char* way, const Frames& f) {
    std::printf("%-17s photo frame: median %6.2f  p90 %6.2f  max %6.2f ms | slowest frame until "
                "heard: median %6.2f  max %6.2f ms | heard after %.0f-%.0f frames\n",
                way, bench::median(f.photo), bench::percentile(f.photo, 0.9),
                bench::percentile(f.photo, 1.0), bench::median(f.until),
                bench::percentile(f.until, 1.0), bench::percentile(f.frameGaps, 0.0),
                bench::percentile(f.frameGaps, 1.0));
}

} // namespace

int main(int argc, char** argv) {
    const int photos = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultPhotos;
    const bench::BenchDirectory dir("photo");
    std::vector<Frames> all;
    for (const Way& way : kWays) // a fresh data directory each way
        all.push_back(takePhotos(way, photos, dir.path() / ("data-" + std::to_string(all.size()))));
    std::printf("%zu photos each way, 960x640, budget %.1f ms a frame\n", all[0].photo.size(),
                kBudgetMs);
    for (std::size_t i = 0; i < all.size(); ++i)
        report(kWays[i].name, all[i]);
    return 0;
}
