// Where the 960 x 640 design area lands on screens of other shapes, and what a touch
// there becomes.
#include "engine/director/DesignFit.h"

#include "CoreFixture.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchOneByOneListener.h"

#include <vector>

using namespace engine;

namespace {

struct FitCase {
    const char* screen;
    Size surface;
    float scale, left, bottom;
    Rect visible;
};

// Show-all: one scale, the smaller; the rest shared evenly on both sides.
constexpr FitCase kShowAll[] = {
    {"3:2 as designed", {960, 640}, 1.0f, 0, 0, {0, 0, 960, 640}},
    {"3:2 larger", {1440, 960}, 1.5f, 0, 0, {0, 0, 960, 640}},
    {"16:9 laptop", {1920, 1080}, 1.6875f, 150, 0, {-88.888885f, 0, 1137.7778f, 640}},
    {"20:9 phone", {2400, 1080}, 1.6875f, 390, 0, {-231.11111f, 0, 1422.2222f, 640}},
    {"4:3 tablet", {2048, 1536}, 2048.0f / 960, 0, 85.333313f, {0, -40, 960, 720}},
};

} // namespace

TEST(DesignFitTest, ShowAllKeepsTheShapeAndCentresTheDesignArea) {
    for (const FitCase& c : kShowAll) {
        SCOPED_TRACE(c.screen);
        const DesignFit fit = DesignFit::compute({960, 640}, c.surface, ResolutionPolicy::ShowAll);
        EXPECT_FLOAT_EQ(fit.scaleX, c.scale);
        EXPECT_FLOAT_EQ(fit.scaleY, c.scale);
        EXPECT_NEAR(fit.left, c.left, 1e-3);
        EXPECT_NEAR(fit.bottom, c.bottom, 1e-3);
        EXPECT_EQ(fit.hasMargins(), c.left > 0 || c.bottom > 0);
        const Rect visible = fit.visibleRect();
        EXPECT_NEAR(visible.minX(), c.visible.minX(), 1e-3);
        EXPECT_NEAR(visible.minY(), c.visible.minY(), 1e-3);
        EXPECT_NEAR(visible.size.width, c.visible.size.width, 1e-3);
        EXPECT_NEAR(visible.size.height, c.visible.size.height, 1e-3);
        // The design area's corners land where its margins end, and come back.
        EXPECT_NEAR(fit.toSurface({0, 640}).x, c.left, 1e-3);
        EXPECT_NEAR(fit.toSurface({0, 0}).y, c.surface.height - c.bottom, 1e-3);
        const Vec2 back = fit.toDesign(fit.toSurface({123.5f, 456.25f}));
        EXPECT_NEAR(back.x, 123.5f, 1e-3);
        EXPECT_NEAR(back.y, 456.25f, 1e-3);
    }
}

// A 3:2 screen must draw every frame as exact fit did, to the last bit.
TEST(DesignFitTest, OnA3To2ScreenShowAllIsExactFitBitForBit) {
    for (Size surface : {Size{960, 640}, Size{1440, 960}, Size{1200, 800}}) {
        const DesignFit all = DesignFit::compute({960, 640}, surface, ResolutionPolicy::ShowAll);
        for (Vec2 p : {Vec2{0.1f, 0.3f}, Vec2{479.7f, 320.3f}, Vec2{959.9f, 639.9f}}) {
            EXPECT_EQ(all.toSurface(p).x, p.x * (surface.width / 960));
            EXPECT_EQ(all.toSurface(p).y, surface.height - p.y * (surface.height / 640));
        }
    }
}

TEST(DesignFitTest, ExactFitStillStretches) {
    const DesignFit fit = DesignFit::compute({960, 640}, {1920, 1080}, ResolutionPolicy::ExactFit);
    EXPECT_FLOAT_EQ(fit.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(fit.scaleY, 1.6875f);
    EXPECT_FALSE(fit.hasMargins());
}

class MarginTouchTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        View* view = SceneManager::instance().view();
        view->setFrameSize({2400, 1080}); // a 20:9 phone: 390 pixels beside the design
        view->setDesignResolutionSize(960, 640, ResolutionPolicy::ShowAll);
        auto* l = TouchOneByOneListener::create();
        l->onTouchBegan = [this](Touch* t, Event*) {
            heard.push_back(t->location());
            return true;
        };
        l->onTouchMoved = [this](Touch* t, Event*) { heard.push_back(t->location()); };
        l->onTouchEnded = [this](Touch* t, Event*) { heard.push_back(t->location()); };
        SceneManager::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(l, layer);
    }
    std::vector<Vec2> heard;
};

TEST_F(MarginTouchTest, ATouchBesideTheDesignAreaIsNoTouchAndOneFromInsideStaysInside) {
    View* view = SceneManager::instance().view();
    // In the left margin: nothing hears it begin, move or end.
    view->handleTouchBegan(0, 100, 540);
    view->handleTouchMoved(0, 1200, 540);
    view->handleTouchEnded(0, 1200, 540);
    EXPECT_TRUE(heard.empty());
    // The middle of the screen is the middle of the design; a finger that slides out
    // into the right margin is held at the design's edge.
    view->handleTouchBegan(1, 1200, 540);
    view->handleTouchMoved(1, 2300, 100);
    view->handleTouchEnded(1, 2390, 1080);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_NEAR(heard[0].x, 480, 1e-3);
    EXPECT_NEAR(heard[0].y, 320, 1e-3);
    EXPECT_NEAR(heard[1].x, 960, 1e-3); // (2300 - 390) / 1.6875 = 1131.9, held at 960
    EXPECT_NEAR(heard[1].y, 580.74, 1e-2);
    EXPECT_NEAR(heard[2].x, 960, 1e-3);
    EXPECT_NEAR(heard[2].y, 0, 1e-3);
}
