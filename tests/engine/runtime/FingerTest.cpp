// The finger that stays down (press, move, rub, release, cancel), played
// through the harness and through scripts, as the listeners hear it.
#include "RuntimeTestSupport.h"
#include "engine/base/FrameClock.h"
#include "engine/runtime/Harness.h"

#include <map>

using namespace engine;
using namespace runtime_test;

namespace {

// What a claiming listener heard: the phase, the point (design) and the frame.
struct Heard {
    char phase; // b(egan) m(oved) e(nded) c(ancelled)
    Vec2 at;
    std::uint64_t frame;
};

class FingerTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setEcho(false); }
    void TearDown() override {
        harness.shutdown();
        Log::setEcho(true);
    }

    void boot(HarnessOptions options = {}) {
        options.assetRoot = assets.root();
        ASSERT_TRUE(harness.boot(app, options)) << harness.lastError();
        auto* listener = TouchOneByOneListener::create();
        auto note = [this](char phase) {
            return [this, phase](Touch* t, Event*) {
                heard.push_back({phase, t->location(), FrameClock::instance().frames()});
            };
        };
        listener->onTouchBegan = [note](Touch* t, Event* e) {
            note('b')(t, e);
            return true;
        };
        listener->onTouchMoved = note('m');
        listener->onTouchEnded = note('e');
        listener->onTouchCancelled = note('c');
        SceneManager::instance().eventDispatcher().addEventListenerWithFixedPriority(listener, -2);
    }
    std::string phases() const {
        std::string out;
        for (const Heard& h : heard)
            out += h.phase;
        return out;
    }

    TinyAssets assets;
    TinyApp app;
    Harness harness;
    std::vector<Heard> heard;
};

} // namespace

TEST_F(FingerTest, PressMoveReleaseArriveInOrderAtTheirPointsAndFrames) {
    boot();
    harness.advanceFrames(3);
    const std::uint64_t start = FrameClock::instance().frames();
    const double t0 = harness.now();

    ASSERT_TRUE(harness.press(Vec2{100, 100})) << harness.lastError();
    EXPECT_TRUE(harness.fingerDown());
    EXPECT_EQ(harness.now(), t0); // the begin is dispatched at once
    ASSERT_TRUE(harness.moveTo(Vec2{300, 500}, 10, 0.5)) << harness.lastError();
    ASSERT_TRUE(harness.release()) << harness.lastError();
    EXPECT_FALSE(harness.fingerDown());

    ASSERT_EQ(phases(), "bmmmmmmmmmme");
    EXPECT_EQ(heard[0].at, Vec2(100, 100));
    EXPECT_EQ(heard[0].frame, start);
    // Move i is due 0.05 s * i after the press: one or none a frame, the last
    // exactly on the point, and the end where the finger is, with the last move.
    const std::uint64_t frameOf[] = {2, 3, 5, 6, 8, 9, 11, 12, 14, 15};
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(heard[i].at.x, 100 + 20 * i, 1e-3);
        EXPECT_NEAR(heard[i].at.y, 100 + 40 * i, 1e-3);
        EXPECT_EQ(heard[i].frame - start, frameOf[i - 1]);
    }
    EXPECT_EQ(heard[10].at, Vec2(300, 500));
    EXPECT_EQ(heard[11].at, Vec2(300, 500));
    EXPECT_EQ(heard[11].frame, heard[10].frame);
    EXPECT_NEAR(harness.now() - t0, 0.5, 1e-5);

    // A second move starts where the first one ended.
    heard.clear();
    ASSERT_TRUE(harness.press("hero"));
    ASSERT_TRUE(harness.moveTo("menu/play", 2, 0));
    ASSERT_TRUE(harness.release());
    ASSERT_EQ(phases(), "bmme");
    EXPECT_EQ(heard[1].at, Vec2(450, 200));
    EXPECT_EQ(heard[2].at, Vec2(700, 200));
}

TEST_F(FingerTest, RubGoesBackAndForthAcrossThePointWithinTheWidth) {
    boot();
    ASSERT_TRUE(harness.press("hero"));
    const std::uint64_t start = FrameClock::instance().frames();
    ASSERT_TRUE(harness.rub("hero", 30, 0.5, 40)) << harness.lastError();
    ASSERT_TRUE(harness.release());

    ASSERT_EQ(heard.size(), 32u);
    EXPECT_EQ(heard.front().at, Vec2(200, 200));
    std::map<std::uint64_t, int> perFrame;
    for (int i = 1; i <= 30; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(heard[i].phase, 'm');
        // Odd moves to the left edge, even ones to the right, at the point's height.
        EXPECT_EQ(heard[i].at, Vec2(i % 2 == 1 ? 180.0f : 220.0f, 200));
        ++perFrame[heard[i].frame - start];
    }
    // 60 moves a second: two in each of the 15 frames.
    EXPECT_EQ(perFrame.size(), 15u);
    for (const auto& [frame, moves] : perFrame)
        EXPECT_EQ(moves, 2) << "frame " << frame;
    EXPECT_EQ(heard.back().phase, 'e');
    EXPECT_EQ(heard.back().at, Vec2(220, 200));

    // The trace names the pressed node, and every move of the rub.
    const auto& trace = harness.trace();
    EXPECT_TRUE(hasLine(
        trace, R"("type":"touch_began","x":200.0000,"y":200.0000,"target":"hero","line":0})"));
    int moves = 0;
    for (const std::string& line : trace)
        moves += line.find("touch_moved") != std::string::npos;
    EXPECT_EQ(moves, 30);
}

TEST_F(FingerTest, CancelCallsTheCancelledHookWhereTheFingerIs) {
    boot();
    ASSERT_TRUE(harness.press(Vec2{50, 60}));
    ASSERT_TRUE(harness.moveTo(Vec2{70, 80}, 1, 0));
    ASSERT_TRUE(harness.cancel());
    EXPECT_EQ(phases(), "bmc");
    EXPECT_EQ(heard.back().at, Vec2(70, 80));
    EXPECT_TRUE(hasLine(harness.trace(), R"("type":"touch_cancelled","x":70.0000,"y":80.0000)"));

    // A finger still down when the run ends is cancelled too: the game hears of it.
    heard.clear();
    ASSERT_TRUE(harness.press(Vec2{10, 10}));
    harness.shutdown();
    EXPECT_EQ(phases(), "bc");
}

TEST_F(FingerTest, AGestureThatDoesNotFitTheFingerIsRefused) {
    boot();
    struct Case {
        bool pressedFirst;
        std::function<bool(Harness&)> gesture;
        const char* says;
    };
    const Case cases[] = {
        {false,
         [](Harness& h) {
             return h.moveTo(Vec2{1, 1});
         },
         "move with no finger down"},
        {false, [](Harness& h) { return h.rub("hero"); }, "rub with no finger down"},
        {false, [](Harness& h) { return h.release(); }, "release with no finger down"},
        {false, [](Harness& h) { return h.cancel(); }, "cancel with no finger down"},
        {true,
         [](Harness& h) {
             return h.press(Vec2{1, 1});
         },
         "press while the pressed finger"},
        {true, [](Harness& h) { return h.tap("hero"); }, "tap while the pressed finger"},
        {true, [](Harness& h) { return h.drag("hero", "menu/play"); }, "drag while the pressed"},
        {true, [](Harness& h) { return h.moveTo("nobody"); }, "no node 'nobody'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        heard.clear();
        if (c.pressedFirst) {
            ASSERT_TRUE(harness.press(Vec2{5, 5}));
        }
        EXPECT_FALSE(c.gesture(harness));
        EXPECT_NE(harness.lastError().find(c.says), std::string::npos) << harness.lastError();
        // Nothing of the refused gesture arrives, and a finger that was down is
        // cancelled, so the next gesture starts clean.
        EXPECT_EQ(phases(), c.pressedFirst ? "bc" : "");
        EXPECT_FALSE(harness.fingerDown());
    }
    heard.clear();
    EXPECT_TRUE(harness.tap("hero"));
    EXPECT_EQ(phases(), "be");
}

TEST_F(FingerTest, ATouchAtTheTimeTheTouchBeforeIsOverBeginsAfterItsEnd) {
    // A tap's end comes a frame after its begin; the press written for the same
    // time waits for it, and the release follows in the press's frame.
    boot();
    std::string error;
    ASSERT_TRUE(harness.runtime().loadScript("at 0.5 tap 10 10\n"
                                             "at 0.5 press 20 20\n"
                                             "at 0.5 release\n"
                                             "at 0.5 tap 30 30\n",
                                             error))
        << error;
    harness.advance(1);
    ASSERT_EQ(phases(), "bebebe");
    EXPECT_EQ(heard[0].at, Vec2(10, 10));
    EXPECT_EQ(heard[1].frame, heard[0].frame + 1);
    EXPECT_EQ(heard[2].at, Vec2(20, 20));
    EXPECT_EQ(heard[2].frame, heard[1].frame);
    EXPECT_EQ(heard[3].frame, heard[2].frame);
    EXPECT_EQ(heard[4].at, Vec2(30, 30));
    EXPECT_EQ(heard[4].frame, heard[3].frame);
    EXPECT_EQ(heard[5].frame, heard[4].frame + 1);
}
