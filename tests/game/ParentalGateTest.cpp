// The grown-up gate in front of every address the game opens: the big banner's picture and a
// more-apps tile over a stand-in scene, the rate panel's yes and the privacy page in the real
// main menu. Played as a grown-up would: read the question on the card, tap the number pad.
#include "services/ParentalGate.h"

#include "OverlayHost.h"
#include "app/GameApplication.h"
#include "base/GameConfig.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Label.h"
#include "menus/MainMenu.h"

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>

using namespace overlay_test;

namespace {

constexpr double kFrame = 1.0 / 30;
constexpr double kMenuIdle = 7.0; // splash, fade and the menu's intro
const char* const kBannerLink = "https://example.org/puppy-park";
const char* const kTileLink = "https://example.org/more/3";
const char* const kStorePage = "market://details?id=com.pebbleloom.snugglevale";

// The number the card's question asks for, read the way a grown-up reads it.
int answerOf(const std::string& question) {
    static const std::map<std::string, int> words = {{"two", 2},   {"three", 3}, {"four", 4},
                                                     {"five", 5},  {"six", 6},   {"seven", 7},
                                                     {"eight", 8}, {"nine", 9}};
    std::istringstream in(question);
    std::string what, is, first, plus, second;
    in >> what >> is >> first >> plus >> second;
    EXPECT_EQ(what + " " + is + " " + plus, "What is plus") << question;
    if (!second.empty() && second.back() == '?')
        second.pop_back();
    EXPECT_TRUE(words.count(first) && words.count(second)) << question;
    return words.count(first) && words.count(second) ? words.at(first) + words.at(second) : -1;
}

enum class Opener { BannerPicture, MoreAppsTile, RateYes, PrivacyPage };
enum class Answer { Right, Wrong, Close, Back };

struct GateCase {
    const char* name;
    Opener opener;
    Answer answer;
};

void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.name;
}

class ParentalGateTest : public OverlayFixture {
protected:
    void SetUp() override { GameConfig::instance().parentalGate = true; }
    void TearDown() override {
        OverlayFixture::TearDown();
        GameConfig::instance().parentalGate = false;
    }

    // The stand-in scene with the banner or the more-apps page and this launch's pictures.
    void bootOverlay(Opener opener) {
        boot(
            {.banner = opener == Opener::BannerPicture, .moreApps = opener == Opener::MoreAppsTile},
            [this] {
                write(keys::downloadBigBanner, true);
                write(keys::BiggBannerlinkget0, kBannerLink);
                write(keys::ImagePathgameName(1), putPicture("gameName1.jpg"));
                write(keys::downloadmoreapps, true);
                for (int k = 0; k < GamePlay::kTiles; ++k)
                    write(keys::moregamelinkget(k),
                          "https://example.org/more/" + std::to_string(k));
            });
        harness.advance(1.0);
    }
    // The real game, up to an idle main menu whose cookies notice was answered long ago.
    void bootMenu() {
        data.remember([] { write(keys::cookiesShow, true); });
        game = nativeInit();
        engine::HarnessOptions options;
        options.dataDir = dir.string();
        ASSERT_TRUE(harness.boot(*game, options)) << harness.lastError();
        harness.advance(kMenuIdle);
        ASSERT_NE(dynamic_cast<MainMenu*>(harness.runningLayer()), nullptr);
    }
    // Boots where the opener lives and taps it; the address is what it should open.
    std::string bootAndAsk(Opener opener) {
        switch (opener) {
        case Opener::BannerPicture:
            bootOverlay(opener);
            EXPECT_TRUE(harness.tap("BigBannerland/white"));
            return kBannerLink;
        case Opener::MoreAppsTile:
            bootOverlay(opener);
            EXPECT_TRUE(harness.tap("moreappPromotionland/exitAd_3"));
            return kTileLink;
        case Opener::RateYes:
            bootMenu();
            openRatePanel();
            EXPECT_TRUE(harness.tap("rateusland/yes"));
            return kStorePage;
        case Opener::PrivacyPage:
            bootMenu();
            EXPECT_TRUE(harness.tap("privacybtn"));
            harness.advance(kFrame);
            EXPECT_TRUE(harness.tap("webView"));
            return GameConfig::instance().privacyPageAddress;
        }
        return {};
    }
    void openRatePanel() {
        ASSERT_TRUE(harness.tap("rateUs"));
        harness.advance(0.6);
    }

    ParentalGate* gate() const { return ParentalGate::shown(); }
    std::string question() const {
        auto* label = dynamic_cast<engine::Label*>(harness.find("gateQuestion"));
        return label ? label->text() : std::string();
    }
    void type(int number) {
        for (char digit : std::to_string(number))
            ASSERT_TRUE(harness.tap(std::string("gateKey") + digit));
    }
    void give(Answer answer) {
        const int right = answerOf(question());
        switch (answer) {
        case Answer::Right:
            type(right);
            break;
        case Answer::Wrong:
            type(right == 18 ? 17 : right + 1);
            break;
        case Answer::Close:
            ASSERT_TRUE(harness.tap("gateClose"));
            break;
        case Answer::Back:
            harness.key(engine::KeyCode::Back);
            break;
        }
        harness.advance(kFrame);
    }
    // The index in the trace of the first line holding `text` at or after `from`, or -1.
    int traceIndex(const std::string& text, int from = 0) const {
        const auto& lines = harness.trace();
        for (int i = from; i < static_cast<int>(lines.size()); ++i)
            if (lines[static_cast<std::size_t>(i)].find(text) != std::string::npos)
                return i;
        return -1;
    }

    GameApplication* game = nullptr;
};

class ParentalGateCaseTest : public ParentalGateTest,
                             public ::testing::WithParamInterface<GateCase> {};

// Nothing opens until the right answer; then exactly the address the tap asked for, through
// the opener. A wrong answer, the cross and the back key open nothing and the card goes.
TEST_P(ParentalGateCaseTest, TheAddressOpensOnlyAfterTheRightAnswer) {
    const GateCase c = GetParam();
    const std::string address = bootAndAsk(c.opener);
    ASSERT_NE(gate(), nullptr) << "no card after the tap";
    EXPECT_TRUE(openedUrls().empty());
    EXPECT_FALSE(read(keys::touchState));
    EXPECT_NE(traceIndex(R"("kind":"gate","event":"shown")"), -1);

    give(c.answer);
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(harness.find("gateKey0"), nullptr) << "the card is off the scene";
    const auto urls = openedUrls();
    if (c.answer == Answer::Right) {
        ASSERT_EQ(urls.size(), 1u);
        EXPECT_NE(urls[0].find("\"url\":\"" + address + "\",\"allowed\":true"), std::string::npos)
            << urls[0];
        const int passed = traceIndex(R"("kind":"gate","event":"passed")");
        ASSERT_NE(passed, -1);
        EXPECT_NE(traceIndex(R"("kind":"open_url")", passed), -1) << "opened after the answer";
    } else {
        EXPECT_TRUE(urls.empty());
        const char* reason = c.answer == Answer::Wrong   ? "wrong"
                             : c.answer == Answer::Close ? "close"
                                                         : "back";
        EXPECT_NE(traceIndex(std::string(R"("kind":"gate","event":"refused","reason":")") + reason +
                             "\""),
                  -1);
    }
    EXPECT_FALSE(read(keys::exitVisible)) << "the back key stayed with the card";
    // The records say what happened and nothing of the question or its answer.
    const std::regex record(
        R"(\{"t":[0-9.]+,"kind":"gate","event":"[a-z]+"(,"reason":"[a-z]+")?\})");
    for (const auto& line : harness.trace())
        if (line.find(R"("kind":"gate")") != std::string::npos) {
            EXPECT_TRUE(std::regex_match(line, record)) << line;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Gate, ParentalGateCaseTest,
    ::testing::Values(GateCase{"bannerRight", Opener::BannerPicture, Answer::Right},
                      GateCase{"bannerWrong", Opener::BannerPicture, Answer::Wrong},
                      GateCase{"bannerBack", Opener::BannerPicture, Answer::Back},
                      GateCase{"tileRight", Opener::MoreAppsTile, Answer::Right},
                      GateCase{"tileClose", Opener::MoreAppsTile, Answer::Close},
                      GateCase{"rateRight", Opener::RateYes, Answer::Right},
                      GateCase{"rateWrong", Opener::RateYes, Answer::Wrong},
                      GateCase{"rateClose", Opener::RateYes, Answer::Close},
                      GateCase{"privacyRight", Opener::PrivacyPage, Answer::Right},
                      GateCase{"privacyClose", Opener::PrivacyPage, Answer::Close}),
    [](const auto& info) { return std::string(info.param.name); });

// While the card is up the menu beneath takes no touch (play, the sound button); after a
// refusal the rate panel is as it was, its yes asks again with a new question, and the menu
// takes touches again.
TEST_F(ParentalGateTest, TheMenuBeneathIsStillWhileTheCardIsUpAndAsItWasAfter) {
    bootMenu();
    openRatePanel();
    ASSERT_TRUE(harness.tap("rateusland/yes"));
    ASSERT_NE(gate(), nullptr);
    const std::string first = question();
    ASSERT_TRUE(harness.tap("playBtn"));
    ASSERT_TRUE(harness.tap(engine::Vec2{760, 35})); // the sound button, beside the card
    harness.advance(2.0);
    EXPECT_TRUE(read(keys::firstLoad)) << "play did not fire";
    EXPECT_TRUE(read(keys::soundState));
    EXPECT_NE(dynamic_cast<MainMenu*>(harness.runningLayer()), nullptr);

    give(Answer::Close);
    EXPECT_TRUE(read(keys::touchState));
    std::vector<std::string> asked{first};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(harness.tap("rateusland/yes")) << "the panel is still up, yes still armed";
        ASSERT_NE(gate(), nullptr);
        EXPECT_NE(question(), asked.back()) << "a new question each time";
        asked.push_back(question());
        give(Answer::Close);
    }
    EXPECT_TRUE(openedUrls().empty());
    ASSERT_TRUE(harness.tap(engine::Vec2{760, 35}));
    harness.advance(0.1);
    EXPECT_FALSE(read(keys::soundState)) << "the menu takes touches again";
}

// Over the banner: its cross does nothing while the card is up and closes the banner after.
TEST_F(ParentalGateTest, TheOverlayBeneathTakesNoTouchUntilTheCardHasGone) {
    bootOverlay(Opener::BannerPicture);
    ASSERT_TRUE(harness.tap("BigBannerland/white"));
    ASSERT_NE(gate(), nullptr);
    ASSERT_TRUE(harness.tap("BigBannerland/cross"));
    harness.advance(1.0);
    EXPECT_FALSE(read(keys::BigBannerCross));
    EXPECT_NE(gate(), nullptr) << "a tap off the keys leaves the card up";
    give(Answer::Wrong);
    ASSERT_TRUE(harness.tap("BigBannerland/cross"));
    EXPECT_TRUE(read(keys::BigBannerCross));
    EXPECT_TRUE(openedUrls().empty());
}

// The scene-touch gate comes back as it was, unless whoever ends a phase opened it meanwhile.
TEST_F(ParentalGateTest, TheSceneTouchGateIsRestoredOrLeftOpenIfSomeoneOpenedIt) {
    struct Case {
        bool before;
        bool openedMeanwhile;
        bool after;
    };
    bootOverlay(Opener::MoreAppsTile);
    for (const Case c :
         {Case{true, false, true}, Case{false, false, false}, Case{false, true, true}}) {
        SCOPED_TRACE(std::to_string(c.before) + std::to_string(c.openedMeanwhile));
        write(keys::touchState, c.before);
        ASSERT_TRUE(harness.tap("moreappPromotionland/exitAd_3"));
        ASSERT_NE(gate(), nullptr);
        EXPECT_FALSE(read(keys::touchState));
        if (c.openedMeanwhile)
            write(keys::touchState, true);
        give(Answer::Close);
        EXPECT_EQ(read(keys::touchState), c.after);
    }
}

// Off, an address opens at the tap and no card is ever made.
TEST_F(ParentalGateTest, OffTheTapOpensAtOnce) {
    GameConfig::instance().parentalGate = false;
    bootOverlay(Opener::MoreAppsTile);
    ASSERT_TRUE(harness.tap("moreappPromotionland/exitAd_3"));
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(openedUrls().size(), 1u);
    EXPECT_EQ(traceIndex(R"("kind":"gate")"), -1);
}

struct ConfigCase {
    const char* conf;
    const char* environment; // SNUGGLE_PARENTAL_GATE, or null for unset
    bool on;
};

TEST(ParentalGateConfigTest, GameConfAndTheEnvironmentSwitchTheGate) {
    const ConfigCase cases[] = {
        {"", nullptr, true}, // on unless someone says off
        {"parental_gate = on\n", nullptr, true},
        {"parental_gate = off\n", nullptr, false},
        {"  parental_gate=off  \n", nullptr, false},
        {"parental_gate = maybe\n", nullptr, true},
        {"# parental_gate = off\n", nullptr, true},
        {"", "0", false},
        {"parental_gate = off\n", "1", true},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(std::string(c.conf) + " / " + (c.environment ? c.environment : "unset"));
        if (c.environment)
            ::setenv("SNUGGLE_PARENTAL_GATE", c.environment, 1);
        else
            ::unsetenv("SNUGGLE_PARENTAL_GATE");
        GameConfig config;
        config.apply(c.conf);
        config.applyEnvironment();
        EXPECT_EQ(config.parentalGate, c.on);
    }
    ::unsetenv("SNUGGLE_PARENTAL_GATE");
}

} // namespace
