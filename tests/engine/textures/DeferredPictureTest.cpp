// A PNG from the cache is laid out at once but decoded only when its pixels are
// wanted, and a damaged one is still refused or skipped with one line.
#include "engine/base/ReleasePool.h"
#include "engine/base/Trace.h"
#include "engine/files/FileSystem.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"
#include "textures/PictureWorker.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Texture;
using engine::TextureCache;

constexpr int kWide = 48;
constexpr int kHigh = 20;
constexpr Uint32 kColour = 0xff3366cc;

class DeferredPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("snuggle-deferred-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        engine::FileSystem::instance().setAssetRoot(dir_.string());
        engine::Trace::instance().setCapture(true);
        engine::Trace::instance().clearCaptured();
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, kWide, kHigh, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, kColour);
        IMG_SavePNG(surface, (dir_ / "good.png").c_str());
        SDL_FreeSurface(surface);
    }
    void TearDown() override {
        TextureCache::instance().removeAllTextures();
        TextureCache::instance().setDecodesAhead(false);
        engine::ReleasePool::instance().drain(); // what a frame's end does
        engine::Trace::instance().setCapture(false);
        engine::FileSystem::instance().clearSearchPaths();
        fs::remove_all(dir_);
    }

    std::vector<unsigned char> bytes(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write(const std::string& name, const std::vector<unsigned char>& data) const {
        std::ofstream out(dir_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    }
    int logged(const std::string& text) const {
        const std::vector<std::string>& lines = engine::Trace::instance().captured();
        return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    fs::path dir_;
};

TEST_F(DeferredPictureTest, ThePixelsAreDecodedWhenWantedAndAgainAfterTheyWereDropped) {
    const std::size_t before = Texture::liveBytes();
    Texture* texture = TextureCache::instance().addImage("good.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixelsWide(), kWide);
    EXPECT_EQ(texture->pixelsHigh(), kHigh);
    EXPECT_EQ(Texture::liveBytes(), before) << "nothing decoded yet";

    for (int round = 0; round < 2; ++round) {
        SDL_Surface* pixels = texture->surface();
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(pixels->format->format, SDL_PIXELFORMAT_RGBA32);
        EXPECT_EQ(pixels->w, kWide);
        EXPECT_EQ(static_cast<const Uint32*>(pixels->pixels)[kWide * kHigh / 2], kColour);
        EXPECT_EQ(Texture::liveBytes(), before + std::size_t(pixels->pitch) * kHigh);
        texture->releasePixels();
        EXPECT_EQ(Texture::liveBytes(), before);
    }
}

TEST_F(DeferredPictureTest, DamagedPixelDataIsSkippedWithOneLineWhenFirstWanted) {
    std::vector<unsigned char> png = bytes("good.png");
    // The compressed pixels sit between the head (33 bytes) and the end chunk (12).
    for (std::size_t i = 41; i + 16 < png.size(); ++i)
        png[i] = 0x5a;
    write("scrambled.png", png);
    Texture* texture = TextureCache::instance().addImage("scrambled.png");
    ASSERT_NE(texture, nullptr) << "its head and end are whole: it is laid out at its size";
    EXPECT_EQ(texture->pixelsWide(), kWide);
    EXPECT_EQ(texture->surface(), nullptr);
    EXPECT_EQ(texture->surface(), nullptr);
    EXPECT_EQ(logged("cannot decode picture scrambled.png"), 1);
}

TEST_F(DeferredPictureTest, APictureCutShortIsRefusedAtOnce) {
    std::vector<unsigned char> png = bytes("good.png");
    png.resize(png.size() / 2);
    write("cut.png", png);
    EXPECT_EQ(TextureCache::instance().addImage("cut.png"), nullptr);
    EXPECT_EQ(logged("cannot decode picture cut.png"), 1);
}

} // namespace

namespace {

bool allDecoded(const std::vector<Texture*>& textures) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(10);
    while (steady_clock::now() < deadline) {
        if (std::all_of(textures.begin(), textures.end(),
                        [](const Texture* t) { return t->pixelsReady(); }))
            return true;
        std::this_thread::sleep_for(milliseconds(1));
    }
    return false;
}

// A loop that draws every frame has the worker decode each picture as soon as it is
// asked for, and uploads the finished ones oldest first, a budget a frame; those of
// a scene that has left are dropped.
TEST_F(DeferredPictureTest, PicturesDecodedAheadAreTakenWhenDoneOldestFirstUpToTheBudget) {
    for (const char* name : {"a.png", "b.png", "c.png"})
        write(name, bytes("good.png"));
    TextureCache& cache = TextureCache::instance();
    cache.setDecodesAhead(true);
    Texture* a = cache.addImage("a.png");
    Texture* b = cache.addImage("b.png");
    Texture* c = cache.addImage("c.png");
    cache.addImage("a.png"); // already there: nothing new to decode
    ASSERT_TRUE(allDecoded({a, b, c}));

    const std::size_t picture = kWide * kHigh;
    auto first = cache.takeDecoded(picture + 1); // a budget more than one picture takes two
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].get(), a);
    EXPECT_EQ(first[1].get(), b);
    auto capped = cache.takeDecoded(3 * picture, 1); // no more pictures than asked
    ASSERT_EQ(capped.size(), 1u);
    EXPECT_EQ(capped[0].get(), c);
    cache.decodeAgainAhead({c});      // c back in the queue, last
    auto rest = cache.takeDecoded(1); // always at least one
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].get(), c);
    EXPECT_TRUE(cache.takeDecoded(picture).empty());
    ASSERT_NE(c->surface(), nullptr);
    EXPECT_EQ(static_cast<const Uint32*>(c->surface()->pixels)[0], kColour);
    EXPECT_TRUE(c->opaque());

    cache.addImage("good.png");
    cache.removeAllTextures(); // its scene left before it was drawn
    EXPECT_TRUE(cache.takeDecoded(picture).empty());
    cache.setDecodesAhead(false);
}

// A frame that must show a picture (a shot) takes it from the worker, waiting if the
// worker is on it, or decodes it itself if the worker has not begun: the same pixels
// either way, and a damaged one is still reported once.
TEST_F(DeferredPictureTest, AFrameThatMustShowAPictureGetsTheSamePixelsWhoeverDecodesIt) {
    TextureCache& cache = TextureCache::instance();
    cache.setDecodesAhead(true);
    std::vector<Texture*> textures;
    for (int i = 0; i < 24; ++i) {
        const std::string name = "p" + std::to_string(i) + ".png";
        write(name, bytes("good.png"));
        textures.push_back(cache.addImage(name));
    }
    std::vector<unsigned char> png = bytes("good.png");
    for (std::size_t i = 41; i + 16 < png.size(); ++i)
        png[i] = 0x5a;
    write("scrambled.png", png);
    Texture* scrambled = cache.addImage("scrambled.png");
    for (Texture* texture : textures) {
        SDL_Surface* pixels = texture->surface();
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(static_cast<const Uint32*>(pixels->pixels)[kWide * kHigh - 1], kColour);
    }
    EXPECT_EQ(scrambled->surface(), nullptr);
    EXPECT_EQ(scrambled->surface(), nullptr);
    EXPECT_EQ(logged("cannot decode picture scrambled.png"), 1);
    cache.setDecodesAhead(false);
}

// The worker decodes in the order asked, except that a job a frame is waiting for goes
// ahead of those queued before it; with more than one thread, jobs are decoded side by side.
TEST(PictureWorkerTest, AJobAFrameWaitsForGoesFirstAndSeveralThreadsDecodeSideBySide) {
    using engine::PictureJob;
    engine::PictureWorker& worker = engine::PictureWorker::instance();
    worker.setThreads(1);
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::mutex mutex;
    std::vector<int> order;
    const auto recording = [&](int id) {
        return std::make_shared<PictureJob>([&, id]() -> SDL_Surface* {
            std::lock_guard lock(mutex);
            order.push_back(id);
            return nullptr;
        });
    };
    worker.submit(std::make_shared<PictureJob>([opened]() -> SDL_Surface* {
        opened.wait();
        return nullptr;
    }));
    const std::vector<std::shared_ptr<PictureJob>> jobs = {recording(1), recording(2),
                                                           recording(3)};
    for (const auto& job : jobs)
        worker.submit(job);
    worker.hurry(jobs[2]);
    open.set_value();
    const auto allFinished = [](const std::vector<std::shared_ptr<PictureJob>>& these) {
        for (int i = 0; i < 1000; ++i) {
            if (std::all_of(these.begin(), these.end(),
                            [](const auto& j) { return j->finished(); }))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    ASSERT_TRUE(allFinished(jobs));
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));

    // Two jobs that each wait for the other to begin finish only if both run at once.
    worker.setThreads(2);
    EXPECT_EQ(worker.threads(), 2u);
    std::condition_variable begun;
    int started = 0;
    std::vector<bool> sawTheOther;
    const auto meeting = [&] {
        return std::make_shared<PictureJob>([&]() -> SDL_Surface* {
            std::unique_lock lock(mutex);
            ++started;
            begun.notify_all();
            sawTheOther.push_back(
                begun.wait_for(lock, std::chrono::seconds(5), [&] { return started == 2; }));
            return nullptr;
        });
    };
    const std::vector<std::shared_ptr<PictureJob>> pair = {meeting(), meeting()};
    for (const auto& job : pair)
        worker.submit(job);
    ASSERT_TRUE(allFinished(pair));
    EXPECT_EQ(sawTheOther, (std::vector<bool>{true, true}));
    worker.setThreads(1);
}

// Decoders ahead of the uploads wait while the finished pixels not yet taken reach their
// cap; a job a frame waits for goes all the same, and taking pixels lets the rest go on.
TEST(PictureWorkerTest, FinishedPixelsWaitingForTheirUploadHoldTheDecodersBack) {
    using engine::PictureJob;
    engine::PictureWorker& worker = engine::PictureWorker::instance();
    worker.setThreads(1);
    worker.setMostWaitingBytes(kWide * kHigh * 4); // one picture
    const auto picture = [] {
        return std::make_shared<PictureJob>([] {
            return SDL_CreateRGBSurfaceWithFormat(0, kWide, kHigh, 32, SDL_PIXELFORMAT_RGBA32);
        });
    };
    const auto finishes = [](const std::shared_ptr<PictureJob>& job) {
        for (int i = 0; i < 100; ++i) {
            if (job->finished())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    const auto first = picture(), second = picture(), third = picture();
    for (const auto& job : {first, second, third})
        worker.submit(job);
    ASSERT_TRUE(finishes(first));
    EXPECT_EQ(worker.waitingBytes(), std::size_t(kWide * kHigh * 4));
    EXPECT_FALSE(finishes(second)); // held back for half a second
    worker.hurry(third);
    EXPECT_TRUE(finishes(third));
    EXPECT_FALSE(second->finished());
    SDL_FreeSurface(first->take().surface);
    SDL_FreeSurface(third->take().surface);
    EXPECT_TRUE(finishes(second));
    SDL_FreeSurface(second->take().surface);
    EXPECT_EQ(worker.waitingBytes(), 0u);
    worker.setMostWaitingBytes(SIZE_MAX);
}

} // namespace
