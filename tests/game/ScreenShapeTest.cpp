// The game on the screens children use, as a parent would look at it: a 16:9 laptop
// in full screen, a 20:9 phone and a 4:3 tablet beside the 3:2 screen the game is
// drawn for. On every one the design area shows whole, in its own shape, in the
// middle of the screen; the scene's background goes on beside it rather than black
// bands; and a round button or sun is round.
#include "GameTestSupport.h"
#include "app/GameApplication.h"
#include "engine/director/SceneManager.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/Node.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

using namespace snugglevale;
using engine::Vec2;

namespace {

constexpr float kDesignWidth = 960, kDesignHeight = 640;

struct ScreenShape {
    const char* name;
    int width = 960;
    int height = 640;
};

constexpr ScreenShape kShapes[] = {
    {.name = "3x2", .width = 960, .height = 640},
    {.name = "laptop16x9", .width = 1920, .height = 1080},
    {.name = "phone20x9", .width = 2400, .height = 1080},
    {.name = "tablet4x3", .width = 2048, .height = 1536},
};

// A scene as the scripts reach it, and the round thing on it: a round button (its
// node's picture holds the disc), or the sun of the splash picture.
struct Visit {
    const char* name;
    const char* scene = ""; // "": the splash, as the game starts
    double seconds = 3.0;   // the waiting cover gone, the banner card over the scene
    bool banner = true;     // whose cross is tapped, as the scripts do, before the shot
    const char* roundNode = "apppromotionbtn"; // the more-games button
    Vec2 roundAt{};                            // without a node: the middle,
    float roundBox = 0;                        // and a square about it that holds the round thing
};

const Visit kVisits[] = {
    {.name = "splash",
     .seconds = 1.0,
     .banner = false,
     .roundNode = nullptr,
     .roundAt = {70, 570},
     .roundBox = 120},
    {.name = "menu", .scene = "MainMenu", .seconds = 2.0, .banner = false, .roundNode = "playBtn"},
    {.name = "selection", .scene = "GamePlaySceneSelection"},
    {.name = "cleaning", .scene = "GamePlaySceneCleaning"},
    {.name = "grooming", .scene = "GamePlaySceneHairSpa"},
    {.name = "playground", .scene = "GamePlayScenePlay"},
    {.name = "dressup", .scene = "GamePlaySceneDressUp"},
};

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb pixel(const SDL_Surface& s, int x, int y) {
    x = std::clamp(x, 0, s.w - 1);
    y = std::clamp(y, 0, s.h - 1);
    const auto* p = static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch + x * 3;
    return {p[0], p[1], p[2]};
}

// Where the design area must be: one scale for both axes, as large as lets it show
// whole, and the rest of the screen shared evenly on both sides.
struct Placement {
    float scale, left, top;
    explicit Placement(const SDL_Surface& s)
        : scale(std::min(s.w / kDesignWidth, s.h / kDesignHeight)),
          left((s.w - kDesignWidth * scale) / 2), top((s.h - kDesignHeight * scale) / 2) {}
    // The pixel a design point (y up) lands on.
    int x(float designX) const { return int(std::floor(left + designX * scale)); }
    int y(float designY) const { return int(std::floor(top + (kDesignHeight - designY) * scale)); }
};

// The mean difference of colour (0..255 a channel) between the 3:2 shot and the design
// area of this one, sampled every 4 design units: small when the same picture sits
// there at another scale, large when it is stretched, squeezed or off centre.
double designAreaDifference(const SDL_Surface& shot, const SDL_Surface& reference) {
    const Placement at(shot);
    double sum = 0;
    int samples = 0;
    for (float y = 2; y < kDesignHeight; y += 4) {
        for (float x = 2; x < kDesignWidth; x += 4) {
            const Rgb a = pixel(shot, at.x(x + 0.5f), at.y(y + 0.5f));
            const Rgb b = pixel(reference, int(x), int(kDesignHeight - 1 - y));
            sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            samples += 3;
        }
    }
    return sum / samples;
}

// The share of pure black pixels beside the design area.
double blackBesideTheDesign(const SDL_Surface& shot) {
    const Placement at(shot);
    const int x0 = at.x(0), x1 = at.x(kDesignWidth), y0 = at.y(kDesignHeight), y1 = at.y(0);
    long black = 0, beside = 0;
    for (int y = 0; y < shot.h; ++y) {
        for (int x = 0; x < shot.w; ++x) {
            if (x >= x0 && x < x1 && y >= y0 && y < y1)
                continue;
            const Rgb p = pixel(shot, x, y);
            ++beside;
            black += p.r < 8 && p.g < 8 && p.b < 8;
        }
    }
    return beside ? double(black) / beside : 0;
}

// Width over height of the round thing in the middle of a square (pixels): from the
// middle out to the inner edge of its cocoa outline, left, right, up and down. The
// way out starts past the icon inside, and stops at the outline before a fence or a
// neighbour behind it.
double roundness(const SDL_Surface& shot, int cx, int cy, int halfSquare) {
    const auto outline = [](Rgb p) {
        return std::abs(p.r - 0x6B) + std::abs(p.g - 0x4A) + std::abs(p.b - 0x3A) < 30;
    };
    const auto reach = [&](int dx, int dy) {
        int d = int(0.6 * halfSquare);
        while (d < halfSquare * 1.15 && !outline(pixel(shot, cx + dx * d, cy + dy * d)))
            ++d;
        return d;
    };
    return double(reach(-1, 0) + reach(1, 0)) / double(reach(0, -1) + reach(0, 1));
}

class ScreenShapeTest : public ::testing::Test {
protected:
    void TearDown() override { harness.shutdown(); }

    // The scene on a screen of this shape, as a shot, and where its round thing is.
    Surface play(const Visit& visit, const ScreenShape& shape, engine::Rect& round) {
        TestDataDir data(std::string("shape-") + visit.name);
        engine::HarnessOptions options;
        options.dataDir = data.string();
        options.scene = visit.scene;
        options.windowWidth = shape.width;
        options.windowHeight = shape.height;
        app = std::make_unique<GameApplication>();
        EXPECT_TRUE(harness.boot(*app, options)) << harness.lastError();
        harness.advance(visit.seconds);
        if (visit.banner) {
            EXPECT_TRUE(harness.tap("cross")) << harness.lastError();
            harness.advance(1.5);
        }
        const float half = visit.roundBox / 2;
        round = {visit.roundAt.x - half, visit.roundAt.y - half, visit.roundBox, visit.roundBox};
        if (visit.roundNode) {
            const engine::Node* node = harness.find(visit.roundNode);
            EXPECT_NE(node, nullptr) << visit.roundNode;
            if (node) {
                const engine::Rect box = node->boundingBox();
                const Vec2 corner = node->parent()->convertToWorldSpace(box.origin);
                round = {corner.x, corner.y, box.size.width, box.size.height};
            }
        }
        const std::string path = (data.path() / "shot.png").string();
        EXPECT_TRUE(harness.shot(path));
        harness.shutdown();
        SDL_Surface* file = IMG_Load(path.c_str());
        SDL_Surface* rgb =
            file ? SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
        SDL_FreeSurface(file);
        return Surface(rgb, &SDL_FreeSurface);
    }

    std::unique_ptr<GameApplication> app;
    engine::Harness harness;
};

TEST_F(ScreenShapeTest, EveryScreenShowsTheWholeDesignCentredRoundAndWithoutBlackBands) {
    for (const Visit& visit : kVisits) {
        Surface reference(nullptr, &SDL_FreeSurface);
        for (const ScreenShape& shape : kShapes) {
            SCOPED_TRACE(std::string(visit.name) + " on " + shape.name);
            engine::Rect round;
            Surface shot = play(visit, shape, round);
            ASSERT_TRUE(shot);
            ASSERT_EQ(shot->w, shape.width);
            ASSERT_EQ(shot->h, shape.height);
            const Placement at(*shot);
            const int halfSquare = int(round.size.width / 2 * at.scale) + 2;
            EXPECT_NEAR(roundness(*shot, at.x(round.midX()), at.y(round.midY()), halfSquare), 1.0,
                        0.01);
            if (!reference) {
                reference = std::move(shot);
                continue;
            }
            EXPECT_LT(designAreaDifference(*shot, *reference), 6.0);
            EXPECT_LT(blackBesideTheDesign(*shot), 0.01);
        }
    }
}

} // namespace
