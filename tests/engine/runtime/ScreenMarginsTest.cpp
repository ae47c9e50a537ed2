// What goes on into the margins of a screen wider than the design area: the pieces
// that cover the whole design area, and nothing else.
#include "runtime/ScreenMargins.h"

#include "engine/base/RefPtr.h"
#include "engine/textures/Texture.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Corners bottom left, bottom right, top right, top left, as a sprite lays them.
void addRect(RenderQueue& queue, const Texture* picture, Rect r,
             Color4B colour = {255, 255, 255, 255}) {
    const Vertex corners[4] = {{{r.minX(), r.minY()}, colour, 0, 1},
                               {{r.maxX(), r.minY()}, colour, 1, 1},
                               {{r.maxX(), r.maxY()}, colour, 1, 0},
                               {{r.minX(), r.maxY()}, colour, 0, 0}};
    queue.addQuad(0, picture, corners);
}

struct Drawn {
    const Texture* texture;
    Rect area;
    float u0, v0, u1, v1; // the picture's part: left, top, right, bottom
};

std::vector<Drawn> quads(const RenderQueue& queue) {
    std::vector<Drawn> out;
    for (const DrawCommand& c : queue.commands()) {
        for (std::uint32_t q = 0; q + 6 <= c.indexCount; q += 6) {
            const Vertex* v = &queue.vertices()[queue.indices()[c.firstIndex + q]];
            out.push_back({c.texture,
                           {v[0].position.x, v[0].position.y, v[2].position.x - v[0].position.x,
                            v[2].position.y - v[0].position.y},
                           v[3].u,
                           v[3].v,
                           v[1].u,
                           v[1].v});
        }
    }
    return out;
}

// A blank 960 x 640 picture with no wider art; the handle holds its only reference (the
// creator hands over one of its own, as it does to the texture cache).
RefPtr<Texture> blankDesignPicture() {
    Texture* made = Texture::createFromSurface(
        SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32), "no/wide/art.png");
    RefPtr<Texture> held(made);
    made->release();
    return held;
}

class ScreenMarginsTest : public ::testing::Test {
protected:
    // A 20:9 phone: the design area with 231 design units beside it on each side.
    DesignFit fit = DesignFit::compute({960, 640}, {2400, 1080}, ResolutionPolicy::ShowAll);
    RefPtr<Texture> picture = blankDesignPicture();
    ScreenMargins margins;
    RenderQueue in, out;
};

TEST_F(ScreenMarginsTest, ACurtainOverTheDesignAreaCoversTheWholeScreen) {
    addRect(in, nullptr, {0, 0, 960, 640}, {0, 0, 0, 128});
    margins.extend(in, fit, true, out);
    const std::vector<Drawn> drawn = quads(out);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].area.minX(), fit.visibleRect().minX(), 1e-3);
    EXPECT_NEAR(drawn[0].area.size.width, fit.visibleRect().size.width, 1e-3);
    EXPECT_EQ(out.vertices()[0].color.a, 128); // a fading curtain fades everywhere
}

TEST_F(ScreenMarginsTest, APictureWithoutWiderArtGoesOnInItsOwnEdgeColours) {
    addRect(in, picture.get(), {0, 0, 960, 640});
    margins.extend(in, fit, true, out);
    const std::vector<Drawn> drawn = quads(out);
    ASSERT_EQ(drawn.size(), 3u); // the picture, then a band on each side
    EXPECT_EQ(drawn[0].area, Rect(0, 0, 960, 640));
    const float halfPixel = 0.5f / 960;
    EXPECT_NEAR(drawn[1].area.minX(), fit.visibleRect().minX(), 1e-3);
    EXPECT_NEAR(drawn[1].area.maxX(), 0, 1e-3);
    EXPECT_FLOAT_EQ(drawn[1].u0, halfPixel); // the left column drawn on to the left
    EXPECT_FLOAT_EQ(drawn[1].u1, halfPixel);
    EXPECT_NEAR(drawn[2].area.minX(), 960, 1e-3);
    EXPECT_NEAR(drawn[2].area.maxX(), fit.visibleRect().maxX(), 1e-3);
    EXPECT_FLOAT_EQ(drawn[2].u0, 1 - halfPixel);
    for (const Drawn& d : drawn)
        EXPECT_EQ(d.texture, picture.get());
}

TEST_F(ScreenMarginsTest, WhatDoesNotCoverTheDesignAreaStaysWhereItIs) {
    addRect(in, picture.get(), {0, 0, 960, 600}); // a picture short of the top
    addRect(in, nullptr, {100, 100, 62, 62});     // a button
    margins.extend(in, fit, true, out);
    const std::vector<Drawn> drawn = quads(out);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].area, Rect(0, 0, 960, 600));
    EXPECT_EQ(drawn[1].area, Rect(100, 100, 62, 62));
}

} // namespace
