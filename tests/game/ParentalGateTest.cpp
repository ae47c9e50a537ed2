// The grown-up gate in front of every address the game opens: the big banner's picture and a
// more-apps tile over a stand-in scene, the rate panel's yes and the privacy page in the real
// main menu. Played as a grown-up would: read the question on the card, tap the number pad.
#include "services/ParentalGate.h"

#include "GateAnswer.h"
#include "OverlayHost.h"
#include "app/GameApplication.h"
#include "base/GameConfig.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Label.h"
#include "menus/MainMenu.h"
#include "services/GateQuestion.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>

using namespace overlay_test;

namespace {

constexpr double kFrame = 1.0 / 30;
constexpr double kMenuIdle = 7.0; // splash, fade and the menu's intro
const char* const kBannerLink = "https://example.org/puppy-park";
const char* const kTileLink = "https://example.org/more/3";
const char* const kStorePage = "market://details?id=com.pebbleloom.snugglevale";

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
    // On for the stand-in hosts, and for the real game, which reads its settings
    // afresh when it starts (the environment over game.conf).
    void SetUp() override {
        GameConfig::instance().parentalGate = true;
        ::setenv("SNUGGLE_PARENTAL_GATE", "on", 1);
        ParentalGate::forgetWrongAnswers();
    }
    void TearDown() override {
        OverlayFixture::TearDown();
        GameConfig::instance().parentalGate = false;
        ::unsetenv("SNUGGLE_PARENTAL_GATE");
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
        ASSERT_TRUE(harness.tap("gateDone"));
    }
    void give(Answer answer) {
        const int right = gateAnswerOf(question());
        switch (answer) {
        case Answer::Right:
            type(right);
            break;
        case Answer::Wrong:
            type(right + 1);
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

// What a child pressing keys can hope for. The answers are spread evenly from 20 to 198,
// of two and three digits and every first digit, so no fixed guess passes more than one
// question in a hundred (before: every answer was 10 to 18, "1" was always right first).
TEST(GateQuestionTest, NoGuessPassesMoreThanOneQuestionInAHundred) {
    std::srand(1);
    constexpr int kDraws = 17900;
    std::map<int, int> answers;
    std::map<std::size_t, int> lengths;
    std::map<char, int> firstDigits;
    int last = 0;
    for (int i = 0; i < kDraws; ++i) {
        const GateQuestion question = GateQuestion::draw(last);
        ASSERT_EQ(gateAnswerOf(question.text), question.answer) << question.text;
        ASSERT_NE(question.answer, last) << "never the question just asked";
        last = question.answer;
        ++answers[question.answer];
        const std::string digits = std::to_string(question.answer);
        ++lengths[digits.size()];
        ++firstDigits[digits[0]];
    }
    EXPECT_EQ(answers.begin()->first, GateQuestion::kSmallestAnswer);
    EXPECT_EQ(answers.rbegin()->first, GateQuestion::kLargestAnswer);
    const int likeliest = std::max_element(answers.begin(), answers.end(), [](auto a, auto b) {
                              return a.second < b.second;
                          })->second;
    EXPECT_LT(likeliest, kDraws / 100) << "the likeliest answer";
    EXPECT_GT(lengths[2], kDraws / 3);
    EXPECT_GT(lengths[3], kDraws / 3);
    EXPECT_EQ(firstDigits.size(), 9u) << "every first digit from 1 to 9";
    EXPECT_LT(firstDigits['1'], kDraws * 6 / 10) << "1 is no safe first guess";
}

// The old way through, "1" then "1" (it passed 9 of 40 questions), passes none now; and
// after a wrong answer the next card only asks once the pause is over, longer each time.
TEST_F(ParentalGateTest, AfterAWrongAnswerTheNextCardWaitsBeforeItAsks) {
    bootOverlay(Opener::MoreAppsTile);
    ASSERT_TRUE(harness.tap("moreappPromotionland/exitAd_3"));
    ASSERT_NE(gateAnswerOf(question()), -1) << "no pause before the first wrong answer";
    int passed = gateAnswerOf(question()) == 11;
    type(11);
    const double pauses[] = {10, 20, 40, 60, 60};
    for (const double pause : pauses) {
        SCOPED_TRACE(pause);
        ASSERT_TRUE(harness.tap("moreappPromotionland/exitAd_3"));
        ASSERT_NE(gate(), nullptr);
        EXPECT_EQ(question(), "Please wait a moment.");
        type(11);
        EXPECT_NE(gate(), nullptr) << "the keys take nothing during the pause";
        harness.advance(pause - 1);
        EXPECT_EQ(question(), "Please wait a moment.") << "a second before its end";
        harness.advance(1 + kFrame);
        ASSERT_NE(gateAnswerOf(question()), -1);
        passed += gateAnswerOf(question()) == 11;
        if (gateAnswerOf(question()) != 11)
            type(11);
        else
            give(Answer::Wrong);
    }
    EXPECT_EQ(passed, 0);
    EXPECT_TRUE(openedUrls().empty());
    // The right answer, once asked, ends the series: the next card asks at once.
    harness.advance(60);
    ASSERT_TRUE(harness.tap("moreappPromotionland/exitAd_3"));
    give(Answer::Right);
    EXPECT_EQ(openedUrls().size(), 1u);
    harness.advance(5);
    ASSERT_TRUE(harness.tap("moreappPromotionland/exitAd_3"));
    EXPECT_NE(gateAnswerOf(question()), -1) << "no pause after a right answer";
}

TEST_F(ParentalGateTest, OkWithNothingTypedIsNoAnswerAndAFourthDigitIsNotTaken) {
    bootOverlay(Opener::MoreAppsTile);
    ASSERT_TRUE(harness.tap("moreappPromotionland/exitAd_3"));
    ASSERT_TRUE(harness.tap("gateDone"));
    EXPECT_NE(gate(), nullptr) << "nothing typed: still asking";
    for (const char* key : {"gateKey1", "gateKey2", "gateKey3", "gateKey4"})
        ASSERT_TRUE(harness.tap(key));
    auto* third = dynamic_cast<engine::Label*>(harness.find("gateTyped2"));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->text(), "3");
    EXPECT_NE(gate(), nullptr);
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
