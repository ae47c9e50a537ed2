// The advertisement waiting overlay's timings, played through the harness.
#include "base/loadAd.h"

#include "GameTestSupport.h"
#include "base/StoredKeys.h"
#include "engine/base/Create.h"
#include "engine/director/SceneManager.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/settings/StoredSettings.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace snugglevale;

namespace {

// A scene that puts the waiting overlay over itself when it enters, as the activities do.
class HostLayer : public engine::Layer {
public:
    // Loading starts during entry, so the cover is already a child of this layer when boot
    // returns; the test checks for it before moving the clock at all.
    void onEnter() override {
        Layer::onEnter();
        music.loadInterAd(this, nullptr);
    }
    loadAd music;
};

// One row of the timing table: the values left in the store by an earlier run, and the harness
// time in seconds at which showAd should be traced.
struct TimingCase {
    int storedShow; // 0: not stored, the default 1
    int storedUseCase;
    // A negative time is never compared: the row that uses it has storedUseCase 3, and the test
    // returns early for that value.
    double expectedShowAt; // < 0: never asked
};

// Test listings show the stored values rather than the case's bytes.
void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << "show " << c.storedShow << ", useCase " << c.storedUseCase;
}

class LoadAdTest : public ::testing::TestWithParam<TimingCase> {
protected:
    // Stored values have to be in place before boot, because the overlay reads its timings while
    // the first scene enters. The lambda needs no capture, since GetParam is static.
    void SetUp() override {
        dir.remember([] {
            // A 0 writes nothing, which leaves the key absent and exercises its default instead of
            // a stored zero.
            if (GetParam().storedShow)
                write(keys::show, GetParam().storedShow);
            if (GetParam().storedUseCase)
                write(keys::useCase, GetParam().storedUseCase);
        });
        engine::HarnessOptions options;
        options.dataDir = dir.string();
        ASSERT_TRUE(harness.boot(app, options)) << harness.lastError();
    }
    void TearDown() override { harness.shutdown(); }
    // The cover has no name to search for, so it is recognised by its z-order, 33, among the
    // layer's direct children. Null means it is not there, which the test uses to see the cover
    // removed. Call it only after boot has set app.layer.
    engine::Node* overlay() const {
        for (const auto& child : app.layer->children())
            if (child->localZOrder() == 33)
                return child.get();
        return nullptr;
    }
    // The bar is looked up afresh on each call, so no pointer to it outlives the cover. Null
    // covers both a missing cover and a cover without a bar.
    engine::ProgressBar* bar() const {
        engine::Node* cover = overlay();
        if (!cover)
            return nullptr;
        for (const auto& child : cover->children())
            if (auto* b = dynamic_cast<engine::ProgressBar*>(child.get()))
                return b;
        return nullptr;
    }
    // Times of the ads calls of a method, from the trace.
    std::vector<std::string> adsCalls() const {
        // Whole trace lines are kept, in trace order, so one substring can check the time, the
        // method and the ad kind together.
        std::vector<std::string> calls;
        for (const auto& line : harness.trace())
            if (line.find(R"("kind":"ads")") != std::string::npos)
                calls.push_back(line);
        return calls;
    }

    // Members are destroyed in reverse order, so dir and app would go before the harness. TearDown
    // therefore shuts the harness down while both still exist.
    engine::Harness harness;
    OneLayerApp<HostLayer> app;
    TestDataDir dir{"loadad"};
};

} // namespace

TEST_P(LoadAdTest, CoverBarAndInterstitialRequestKeepTheirTimes) {
    const TimingCase& c = GetParam();
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(read(keys::isOnLoading));
    EXPECT_FALSE(read(keys::BigBannerload));
    EXPECT_EQ(read(keys::load), 1);
    // The bar stands at 0 until 1.0 s and then fills in one second: about 50 at 1.5 s. The 5
    // points of tolerance there equal 0.05 s of the run.
    harness.advance(1.0);
    ASSERT_NE(bar(), nullptr);
    EXPECT_NEAR(bar()->percentage(), 0.0f, 0.5f);
    // With this value the clock goes on to 6.0 s, far beyond the 2.2 s by which the other rows
    // lose their cover, and loadAd remains the single ads call.
    if (c.storedUseCase == 3) {
        harness.advance(5.0);
        EXPECT_NE(overlay(), nullptr); // no bar run, so nothing removes the cover
        EXPECT_EQ(adsCalls().size(), 1u);
        return;
    }
    harness.advance(0.5);
    EXPECT_NEAR(bar()->percentage(), 50.0f, 5.0f);
    // At 2.0 s the loading flag drops while the cover is still up; the cover is gone by 2.2 s.
    // Checking both moments fixes the order of the two.
    harness.advance(0.5);
    EXPECT_FALSE(read(keys::isOnLoading));
    EXPECT_NE(overlay(), nullptr);
    harness.advance(0.2);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(read(keys::BigBannerload));
    // This brings the clock to 5.2 s, past the latest expected request at 4.0 s, so a surplus ads
    // call would also be counted.
    harness.advance(3.0);
    const auto calls = adsCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find(R"({"t":0.000,"kind":"ads","method":"loadAd","adKind":2})"),
              std::string::npos)
        << calls[0];
    // Three decimals match the trace's own time format: 4.0 becomes "t":4.000. The finished text
    // is 53 characters, well within the buffer.
    char expected[96];
    std::snprintf(expected, sizeof expected,
                  R"({"t":%.3f,"kind":"ads","method":"showAd","adKind":2})", c.expectedShowAt);
    EXPECT_NE(calls[1].find(expected), std::string::npos) << calls[1];
}

// The expected times equal one second plus the show value: 1 + 1 = 2.0 with the default, 1 + 3 =
// 4.0 with a stored 3. A stored useCase of 1 gives the same time as none.
INSTANTIATE_TEST_SUITE_P(StoredTimings, LoadAdTest,
                         ::testing::Values(TimingCase{0, 0, 2.0}, TimingCase{3, 0, 4.0},
                                           TimingCase{0, 1, 2.0}, TimingCase{0, 3, -1}),
                         [](const ::testing::TestParamInfo<TimingCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs unique names; the second row becomes show3useCase0.
                             return "show" + std::to_string(info.param.storedShow) + "useCase" +
                                    std::to_string(info.param.storedUseCase);
                         });
